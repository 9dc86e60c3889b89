#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/features/tests/FeatureFixture.h"

namespace {

// A real grid window of 20 rows and 4 columns with every feature, on a library started afresh.
std::unique_ptr<CGXGridWnd> OpenGridWnd() {
    GXTerminateLibrary();
    GXInitWithFeatures();
    auto wnd = std::make_unique<CGXGridWnd>();
    wnd->Create(nullptr, {0, 0, 400, 300}, 0, fw::WS_VISIBLE);
    wnd->Initialize();
    wnd->SetRowCount(20, 0);
    wnd->SetColCount(4, 0);
    return wnd;
}

ROWCOL CurrentRow(CGXGridCore& grid) {
    ROWCOL r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    return r;
}

// A grid that remembers what it was told was not found.
class NotFoundCore : public CGXGridCore {
public:
    using CGXGridCore::CGXGridCore;
    void OnTextNotFound(const std::string& text) override { notFound.push_back(text); }
    std::vector<std::string> notFound;
};

class FindReplaceTest : public FeatureFixtureT<NotFoundCore> {
protected:
    void SetUp() override {
        FeatureFixtureT<NotFoundCore>::SetUp();
        CGXFindReplaceSettings::Get().transaction = true;
        Set(3, 2, "xAby");
        Set(8, 2, "ab");
        Set(12, 2, "AB");
        Set(5, 3, "ab");             // another column: not searched
        Set(15, 2, "\xC3\x84rger");  // Ärger
        Core().SetCurrentCell(1, 2);
    }
    // The current cell as "row,col".
    std::string Current() {
        ROWCOL r = 0, c = 0;
        Core().GetCurrentCell(r, c);
        return std::to_string(r) + "," + std::to_string(c);
    }
};

TEST_F(FindReplaceTest, FindNextGoesDownTheColumnAndStopsAtTheEnd) {
    EXPECT_TRUE(Core().OnFindNext("ab", true, false));
    EXPECT_EQ(Current(), "3,2");  // xAby, without regard to case
    EXPECT_TRUE(Core().OnFindNext("ab", true, false));
    EXPECT_EQ(Current(), "8,2");
    EXPECT_TRUE(Core().OnFindNext("ab", true, false));
    EXPECT_EQ(Current(), "12,2");
    EXPECT_FALSE(Core().OnFindNext("ab", true, false));  // no wrapping around
    EXPECT_EQ(Current(), "12,2");
    EXPECT_EQ(Core().notFound, std::vector<std::string>{"ab"});
    // Back up.
    EXPECT_TRUE(Core().OnFindNext("ab", false, false));
    EXPECT_EQ(Current(), "8,2");
    EXPECT_TRUE(Core().OnFindNext("ab", false, false));
    EXPECT_EQ(Current(), "3,2");
    EXPECT_FALSE(Core().OnFindNext("ab", false, false));
}

TEST_F(FindReplaceTest, MatchCaseAndLettersBeyondAToZ) {
    EXPECT_TRUE(Core().OnFindNext("ab", true, true));
    EXPECT_EQ(Current(), "8,2");                        // not xAby
    EXPECT_FALSE(Core().OnFindNext("ab", true, true));  // not AB
    Core().SetCurrentCell(1, 2);
    EXPECT_TRUE(Core().OnFindNext("\xC3\xA4rg", true, false));  // ärg finds Ärger
    EXPECT_EQ(Current(), "15,2");
    Core().SetCurrentCell(1, 2);
    EXPECT_FALSE(Core().OnFindNext("\xC3\xA4rg", true, true));
}

TEST_F(FindReplaceTest, ReplacingNeverSearchesTheReplacementAgain) {
    Set(4, 2, "aaa");
    Core().SetCurrentCell(4, 2);
    Core().OnReplaceAll("a", "aa", true);
    EXPECT_EQ(Get(4, 2), "aaaaaa");
    EXPECT_EQ(Get(3, 2), "xAby");  // match case: A is no a
    EXPECT_EQ(Get(8, 2), "aab");   // ab: a replaced, b kept
}

TEST_F(FindReplaceTest, ReplaceTakesTheFoundCellAndMovesOn) {
    EXPECT_TRUE(Core().OnFindNext("ab", true, false));
    EXPECT_EQ(Current(), "3,2");
    Core().OnReplaceSel("ab", true, false, "-");
    EXPECT_EQ(Get(3, 2), "x-y");
    EXPECT_EQ(Current(), "8,2");
    Core().OnReplaceSel("ab", true, false, "-");
    EXPECT_EQ(Get(8, 2), "-");
    EXPECT_EQ(Current(), "12,2");
}

TEST_F(FindReplaceTest, ReplaceAllOfAHundredThousandCellsIsOneUndo) {
    SetRows(100000);
    SetCols(1);
    CGXStyle s;
    s.SetValue("cell nr one");
    for (ROWCOL r = 1; r <= 100000; ++r) Param().GetData()->StoreStyleAt(r, 1, &s, gxOverride, 0);
    Param().GetUndoList().clear();
    Core().SetCurrentCell(1, 1);
    Core().OnReplaceAll("NR", "number", false);
    EXPECT_EQ(Get(1, 1), "cell number one");
    EXPECT_EQ(Get(100000, 1), "cell number one");
    EXPECT_EQ(UndoCount(), 1u);
    ASSERT_TRUE(Core().Undo());
    EXPECT_EQ(Core().GetValueRowCol(1, 1), "cell nr one");
    EXPECT_EQ(Core().GetValueRowCol(54321, 1), "cell nr one");
    EXPECT_TRUE(Core().notFound.empty());
}

TEST(FindReplaceDialog, OpensOnceAndItsButtonsReachTheGridWindow) {
    auto wnd = OpenGridWnd();
    wnd->SetValueRange(CGXRange(6, 2), std::string("find me"), gxOverride, 0);
    wnd->SetCurrentCell(1, 2);
    {
        wnd->ShowFindReplaceDialog(true);
        CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
        ASSERT_NE(s.dialog, nullptr);
        fw::FindReplaceDialog* first = s.dialog.get();
        wnd->ShowFindReplaceDialog(true);  // the open one comes to the front
        EXPECT_EQ(s.dialog.get(), first);
        s.findText = "ME";
        wnd->ShowFindReplaceDialog(false);  // the other kind replaces it
        ASSERT_NE(s.dialog, nullptr);
        EXPECT_EQ(s.dialog->GetFindString(), "ME");
        s.dialog->PressFindNext();  // the registered message goes to the grid window
        ROWCOL r = 0, c = 0;
        ASSERT_TRUE(wnd->GetCurrentCell(r, c));
        EXPECT_EQ(r, 6u);
        s.dialog->PressReplaceAll();
        EXPECT_EQ(wnd->GetValueRowCol(6, 2), "find ");  // an empty replacement removes "me"
    }
    CGXFindReplaceSettings::Get().dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

TEST_F(FindReplaceTest, AGridWithoutRowsOpensNoDialog) {
    CGXFindReplaceSettings::Get().dialog.reset();
    Core().SetRowCount(0, 0);
    Core().ShowFindReplaceDialog(true);
    EXPECT_EQ(CGXFindReplaceSettings::Get().dialog, nullptr);
}

}  // namespace

namespace {

// In a real grid window the cell being edited is searched in its edit window: a found text is
// selected there, searching again finds the next one in the same cell before the cells below,
// and Replace All keeps the text before the selection.
TEST(FindInTheEditedCell, FindsEachMatchInTheWindowThenGoesOn) {
    auto wnd = OpenGridWnd();
    wnd->SetValueRange(CGXRange(2, 2), std::string("one two one"), gxOverride, 0);
    wnd->SetValueRange(CGXRange(5, 2), std::string("one"), gxOverride, 0);
    wnd->SetCurrentCell(1, 2);
    auto* edit = dynamic_cast<CGXEditControl*>(wnd->GetRegisteredControl(GX_IDS_CTRL_EDIT));
    ASSERT_NE(edit, nullptr);
    const auto current = [&] { return CurrentRow(*wnd); };
    const auto selection = [&] {
        int a = 0, b = 0;
        edit->GetSel(a, b);
        return std::make_pair(a, b);
    };
    ASSERT_TRUE(wnd->OnFindNext("ONE", true, false));
    EXPECT_EQ(current(), 2u);
    ASSERT_TRUE(edit->IsActive());
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    ASSERT_TRUE(wnd->OnFindNext("ONE", true, false));
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(selection(), std::make_pair(8, 11));
    ASSERT_TRUE(wnd->OnFindNext("ONE", true, false));
    EXPECT_EQ(current(), 5u);

    wnd->SetCurrentCell(2, 2);
    ASSERT_TRUE(wnd->OnFindNext("two", true, false));
    EXPECT_EQ(selection(), std::make_pair(4, 7));
    wnd->OnReplaceAll("one", "1", false);
    EXPECT_EQ(wnd->GetValueRowCol(2, 2), "one two 1");
    EXPECT_EQ(wnd->GetValueRowCol(5, 2), "1");
    wnd.reset();
    GXTerminateLibrary();
}

}  // namespace

namespace {

// Replace through the dialog into a real grid window: each press replaces the match the cell's
// edit window shows selected, then the search goes on behind the replacement, so a replacement
// that holds the find text moves on instead of growing the same cell. Closing the dialog
// forgets it.
TEST(FindReplaceDialog, ReplaceMovesOnBehindAReplacementHoldingTheFindText) {
    auto wnd = OpenGridWnd();
    for (ROWCOL r : {2u, 4u}) wnd->SetValueRange(CGXRange(r, 2), std::string("a"), gxOverride, 0);
    wnd->SetValueRange(CGXRange(3, 2), std::string("b a b a"), gxOverride, 0);
    wnd->SetCurrentCell(2, 2);
    const auto current = [&] { return CurrentRow(*wnd); };
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->ShowFindReplaceDialog(false);
    ASSERT_NE(s.dialog, nullptr);
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "a");
    s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "aa");
    s.dialog->PressReplace();  // row 2: "aa", on to row 3's first "a"
    EXPECT_EQ(wnd->GetValueRowCol(2, 2), "aa");
    EXPECT_EQ(current(), 3u);
    s.dialog->PressReplace();  // row 3's first, then its second "a" is selected
    EXPECT_EQ(current(), 3u);
    s.dialog->PressReplace();
    EXPECT_EQ(current(), 4u);
    EXPECT_EQ(wnd->GetValueRowCol(3, 2), "b aa b aa");
    {
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
        s.dialog->PressReplace();  // row 4, and nothing after it
        EXPECT_EQ(notFound.asked.size(), 1u);
    }
    wnd->SetCurrentCell(1, 1);
    EXPECT_EQ(wnd->GetValueRowCol(4, 2), "aa");
    EXPECT_EQ(wnd->GetValueRowCol(2, 2), "aa");

    QTest::keyClick(s.dialog.get(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.dialog, nullptr);
    wnd.reset();
    GXTerminateLibrary();
}

}  // namespace

namespace {

// The find dialog as the user meets it: no whole-word box (the search matches parts of words,
// so "cat" is found in "concatenate"), each label shown whole, and a text that is nowhere
// is said so in a box naming it.
TEST(FindReplaceDialog, OffersOnlyWhatTheSearchDoesAndSaysWhenNothingIsFound) {
    auto wnd = OpenGridWnd();
    wnd->SetValueRange(CGXRange(3, 2), std::string("concatenate"), gxOverride, 0);
    wnd->SetCurrentCell(1, 2);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->ShowFindReplaceDialog(true);
    ASSERT_NE(s.dialog, nullptr);
    fw::FindReplaceDialog& dlg = *s.dialog;
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.GetDlgItem(fw::IDC_FR_WHOLEWORD), nullptr);
    const std::vector<fw::UINT> ids = {
        fw::IDC_FR_FINDWHAT, fw::IDC_FR_MATCHCASE, fw::IDC_FR_UP, fw::IDC_FR_DOWN, fw::IDOK,
        fw::IDCANCEL};
    for (fw::UINT id : ids) {
        SCOPED_TRACE(id);
        fw::Window* item = dlg.GetDlgItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_GE(item->width(), item->sizeHint().width());
        EXPECT_TRUE(dlg.rect().contains(item->geometry()));
        for (fw::UINT other : ids) {
            if (other != id) {
                EXPECT_FALSE(item->geometry().intersects(dlg.GetDlgItem(other)->geometry()))
                    << other;
            }
        }
    }

    auto* findNext = dlg.GetDlgItem(fw::IDOK)->findChild<QAbstractButton*>();
    ASSERT_NE(findNext, nullptr);
    dlg.SetDlgItemText(fw::IDC_FR_FINDWHAT, "cat");
    QTest::mouseClick(findNext, Qt::LeftButton);
    EXPECT_EQ(CurrentRow(*wnd), 3u);
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDOK});
        dlg.SetDlgItemText(fw::IDC_FR_FINDWHAT, "dog");
        QTest::mouseClick(findNext, Qt::LeftButton);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_NE(answers.asked[0].text.find("\"dog\""), std::string::npos);
    }
    EXPECT_EQ(CurrentRow(*wnd), 3u);
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

}  // namespace

namespace {

// Replace All pressed in the dialog, from the current row down a column of editable and
// read-only cells, of edit cells and of cells whose control has no edit window (drop-down
// lists, static texts): the row above the current one and the read-only cells keep their text
// (a replacement never writes where the user cannot type), every other match is replaced, and
// one undo gives every replaced cell back. Replace on a read-only cell replaces nothing either.
TEST(FindReplaceDialog, ReplacingSparesReadOnlyCellsAndUndoesEveryKindOfCell) {
    auto wnd = OpenGridWnd();
    for (ROWCOL r = 1; r <= 6; ++r)
        wnd->SetValueRange(CGXRange(r, 2), "lamp " + std::to_string(r), gxOverride, 0);
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    wnd->SetStyleRange(CGXRange(3, 2), &readOnly, gxOverride, 0);
    CGXStyle list;
    list.SetControl(GX_IDS_CTRL_CBS_DROPDOWN).SetChoiceList("lamp 4\nlamp 5\ndimmer 4\ndimmer 5");
    wnd->SetStyleRange(CGXRange(4, 2, 5, 2), &list, gxOverride, 0);
    CGXStyle label;
    label.SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(true);
    wnd->SetStyleRange(CGXRange(6, 2), &label, gxOverride, 0);
    wnd->GetParam()->GetUndoList().clear();
    const auto column = [&] {
        std::string out;
        for (ROWCOL r = 1; r <= 6; ++r) out += wnd->GetValueRowCol(r, 2) + "|";
        return out;
    };
    const std::string before = "lamp 1|lamp 2|lamp 3|lamp 4|lamp 5|lamp 6|";
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    s.transaction = true;
    wnd->SetCurrentCell(2, 2);
    wnd->ShowFindReplaceDialog(false);
    ASSERT_NE(s.dialog, nullptr);
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "LAMP");
    s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "dimmer");
    s.dialog->PressReplaceAll();
    EXPECT_EQ(column(), "lamp 1|dimmer 2|lamp 3|dimmer 4|dimmer 5|lamp 6|");
    ASSERT_TRUE(wnd->Undo());
    EXPECT_EQ(column(), before);
    {
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK, fw::IDOK});
        wnd->SetCurrentCell(6, 2);
        s.dialog->PressReplace();
        wnd->SetCurrentCell(3, 2);
        s.dialog->PressReplace();
    }
    EXPECT_EQ(column(), before);
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

}  // namespace

namespace {

// A header row holds the grid's titles, not the user's text: Replace All started from a cell of
// a header row replaces from the first data row on and leaves the title as it is. (Departs from
// replacing from the current row whatever it is.)
TEST_F(FindReplaceTest, ReplaceAllFromAHeaderRowLeavesTheTitle) {
    Core().SetFrozenRows(1, 1);
    ASSERT_EQ(Core().GetHeaderRows(), 1u);
    Set(1, 2, "lamp");
    Set(2, 2, "lamp 2");
    Core().SetCurrentCell(1, 2);
    Core().OnReplaceAll("lamp", "dimmer", false);
    EXPECT_EQ(Block(1, 2, 2, 2), "lamp|dimmer 2");
}

}  // namespace

namespace {

// Replace All pressed in the dialog, one cell text at a time: each match is replaced once, from
// left to right, and the search goes on behind it, so matches never overlap; letters beyond
// ASCII match with and without case as Find matches them. A text found nowhere leaves the cell
// as it was and is said so in a box naming it.
TEST(FindReplaceDialog, ReplaceAllReplacesEachMatchOnceFromLeftToRight) {
    auto wnd = OpenGridWnd();
    const struct {
        const char* text;
        const char* find;
        const char* with;
        bool matchCase;
        const char* replaced;  // null: found nowhere
    } cases[] = {
        {"aaaa", "aa", "b", false, "bb"},
        {"aaa", "aa", "b", false, "ba"},
        {"abab", "AB", "x", false, "xx"},
        {"dim dim dim", "dim ", "", false, "dim"},
        {"\xC3\x84rger \xC3\xA4rger", "\xC3\xA4RG", "X", false, "Xer Xer"},  // Ärger ärger
        {"\xC3\x84rger \xC3\xA4rger", "\xC3\xA4rg", "X", true, "\xC3\x84rger Xer"},
        {"xAby", "ab", "-", true, nullptr},
    };
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->SetCurrentCell(1, 2);
    wnd->ShowFindReplaceDialog(false);
    ASSERT_NE(s.dialog, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        wnd->SetValueRange(CGXRange(2, 2), std::string(c.text), gxOverride, 0);
        wnd->SetCurrentCell(1, 2);
        s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, c.find);
        s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, c.with);
        s.dialog->CheckDlgButton(fw::IDC_FR_MATCHCASE,
                                 c.matchCase ? fw::BST_CHECKED : fw::BST_UNCHECKED);
        fw::ScopedMessageBoxAnswers answers({fw::IDOK});
        s.dialog->PressReplaceAll();
        EXPECT_EQ(wnd->GetValueRowCol(2, 2), c.replaced ? c.replaced : c.text);
        std::string told;
        for (const auto& box : answers.asked) told += box.text;
        EXPECT_EQ(told, c.replaced ? "" : "Cannot find \"" + std::string(c.find) + "\".");
    }
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

// Find Next in the find dialog, upwards: the search passes over a disabled cell (the user cannot
// go there), reaches the first row and stops there: the next press says the text is not found
// and leaves the current cell where it is.
TEST(FindReplaceDialog, SearchingUpPassesDisabledCellsAndEndsAtTheFirstRow) {
    auto wnd = OpenGridWnd();
    for (ROWCOL r : {1u, 4u, 9u})
        wnd->SetValueRange(CGXRange(r, 3), "dimmer " + std::to_string(r), gxOverride, 0);
    CGXStyle disabled;
    disabled.SetEnabled(false);
    wnd->SetStyleRange(CGXRange(4, 3), &disabled, gxOverride, 0);
    wnd->SetCurrentCell(12, 3);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->ShowFindReplaceDialog(true);
    ASSERT_NE(s.dialog, nullptr);
    QCoreApplication::processEvents();
    auto* up = s.dialog->GetDlgItem(fw::IDC_FR_UP)->findChild<QAbstractButton*>();
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "DIMMER");
    {
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK, fw::IDOK, fw::IDOK});
        s.dialog->PressFindNext();
        EXPECT_EQ(CurrentRow(*wnd), 9u);
        s.dialog->PressFindNext();
        EXPECT_EQ(CurrentRow(*wnd), 1u);
        EXPECT_TRUE(notFound.asked.empty());
        s.dialog->PressFindNext();
        ASSERT_EQ(notFound.asked.size(), 1u);
        EXPECT_NE(notFound.asked[0].text.find("\"DIMMER\""), std::string::npos);
    }
    EXPECT_EQ(CurrentRow(*wnd), 1u);
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

// The dialog opened while no cell is current makes the first cell in view current (the top row
// and the left column), so that Find Next searches down from there at once.
TEST(FindReplaceDialog, OpenedWithoutACurrentCellSearchesFromTheFirstCellInView) {
    auto wnd = OpenGridWnd();
    wnd->SetValueRange(CGXRange(2, 1), std::string("patch 2"), gxOverride, 0);
    wnd->SetValueRange(CGXRange(7, 1), std::string("patch 7"), gxOverride, 0);
    wnd->SetTopRow(3);
    wnd->ResetCurrentCell();
    ROWCOL row = 0, col = 0;
    ASSERT_FALSE(wnd->GetCurrentCell(row, col));
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->ShowFindReplaceDialog(true);
    ASSERT_NE(s.dialog, nullptr);
    ASSERT_TRUE(wnd->GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL{3}, ROWCOL{1}));
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "patch");
    {
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
        s.dialog->PressFindNext();
    }
    ASSERT_TRUE(wnd->GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL{7}, ROWCOL{1}));
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

// Replace in a cell whose control has no edit window (a static text the user may change only
// by replacing): only the match is replaced, counted in letters, not in bytes, so the letters
// after a match beyond ASCII stay.
TEST(FindReplaceDialog, ReplaceInACellWithoutAnEditWindowReplacesOnlyTheMatch) {
    auto wnd = OpenGridWnd();
    CGXStyle label;
    label.SetControl(GX_IDS_CTRL_STATIC);
    wnd->SetStyleRange(CGXRange(3, 2, 4, 2), &label, gxOverride, 0);
    const struct {
        const char* text;
        const char* find;
        const char* with;
        const char* replaced;
    } cases[] = {
        // Grüße aus Köln: ü by ue.
        {"Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln",
         "\xC3\xBC", "ue",
         "Grue\xC3\x9F"
         "e aus K\xC3\xB6ln"},
        // Three letters of three bytes each, the middle one replaced.
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA1\x94 1", "\xE4\xBA\xAC", "-",
         "\xE6\x9D\xB1-\xE5\xA1\x94 1"},
        {"rig 1 rig 2", "rig", "truss", "truss 1 rig 2"},
    };
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->SetCurrentCell(3, 2);
    wnd->ShowFindReplaceDialog(false);
    ASSERT_NE(s.dialog, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wnd->SetValueRange(CGXRange(3, 2), std::string(c.text), gxOverride, 0);
        wnd->SetCurrentCell(3, 2);
        s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, c.find);
        s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, c.with);
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK, fw::IDOK});
        s.dialog->PressReplace();
        EXPECT_EQ(wnd->GetValueRowCol(3, 2), c.replaced);
    }
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

// Replace All passes over a disabled cell as Find does: the user cannot reach it, so a
// replacement does not write there either (a departure from letting every row's cell replace).
TEST(FindReplaceDialog, ReplaceAllLeavesDisabledCells) {
    auto wnd = OpenGridWnd();
    for (ROWCOL r = 1; r <= 3; ++r)
        wnd->SetValueRange(CGXRange(r, 2), "lamp " + std::to_string(r), gxOverride, 0);
    CGXStyle disabled;
    disabled.SetEnabled(false);
    wnd->SetStyleRange(CGXRange(2, 2), &disabled, gxOverride, 0);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->SetCurrentCell(1, 2);
    wnd->ShowFindReplaceDialog(false);
    ASSERT_NE(s.dialog, nullptr);
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "lamp");
    s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "spot");
    {
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
        s.dialog->PressReplaceAll();
    }
    EXPECT_EQ(wnd->GetValueRowCol(1, 2) + "|" + wnd->GetValueRowCol(2, 2) + "|" +
                  wnd->GetValueRowCol(3, 2),
              "spot 1|lamp 2|spot 3");
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

}  // namespace

namespace {

// The dialog opens as the last search left it: its text (no cell being edited offers one), its
// direction and whether case must match, so that Find Next searches on as before.
TEST(FindReplaceDialog, OpensWithTheLastSearchsTextAndOptions) {
    auto wnd = OpenGridWnd();
    wnd->SetValueRange(CGXRange(5, 2), std::string("Dimmer"), gxOverride, 0);
    wnd->SetCurrentCell(9, 2);
    ASSERT_TRUE(wnd->OnFindNext("Dim", false, true));  // up, matching case
    wnd->SetCurrentCell(12, 1);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd->ShowFindReplaceDialog(true);
    ASSERT_NE(s.dialog, nullptr);
    EXPECT_EQ(s.dialog->GetDlgItemText(fw::IDC_FR_FINDWHAT), "Dim");
    EXPECT_EQ(s.dialog->IsDlgButtonChecked(fw::IDC_FR_MATCHCASE), fw::BST_CHECKED);
    EXPECT_EQ(s.dialog->IsDlgButtonChecked(fw::IDC_FR_UP), fw::BST_CHECKED);
    EXPECT_EQ(s.dialog->IsDlgButtonChecked(fw::IDC_FR_DOWN), fw::BST_UNCHECKED);
    s.dialog.reset();
    wnd.reset();
    GXTerminateLibrary();
}

}  // namespace

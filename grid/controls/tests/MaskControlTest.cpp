// Masked-edit cells in a grid: drawn with literals and prompts, typing into an inactive cell
// replaces its value, typed characters skip literals and refused ones are dropped, Backspace
// moves the rest up, the cell stores the typed characters alone, and a cell without a mask is
// free input.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/core/CGXRange.h"

#include <QApplication>
#include <functional>
#include <utility>

namespace {

// A grid that hears of clicks on selected cell text; it can move the current cell away while
// it handles one.
class SelectedTextClickGrid : public CGXGridWnd {
public:
    int clicks = 0, dragsAsked = 0;
    std::pair<int, int> selAtClick{-1, -1};
    bool leaveCell = false;
    std::function<std::pair<int, int>()> sel;
    bool OnSelectedTextClick(ROWCOL row, ROWCOL col) override {
        ++clicks;
        EXPECT_EQ(row, 1u);
        EXPECT_EQ(col, 1u);
        selAtClick = sel();
        if (leaveCell)
            SetCurrentCell(2, 1);
        return true;
    }
    bool StartTextDrag(ROWCOL, ROWCOL) override {
        ++dragsAsked;
        return true;
    }
};

// Cells (1, 1) and (2, 1) are masked "###-##"; (1, 1) holds `value`.
template <class Grid>
class MaskEditT : public gxtest::ControlFixtureT<Grid> {
protected:
    void SetUpMask(const char* value) {
        gxtest::ControlFixtureT<Grid>::SetUp();
        CGXGridCore& core = this->Core();
        core.SetRowCount(3);
        core.SetColCount(2);
        core.SetColWidth(1, 2, 120);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_MASKEDIT).SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "###-##");
        core.SetStyleRange(CGXRange(1, 1, 2, 1), &s);
        core.SetValueRange(CGXRange(1, 1), value, gxOverride, 0);
        mask_ = dynamic_cast<CGXMaskControl*>(core.GetRegisteredControl(GX_IDS_CTRL_MASKEDIT));
        this->Paint();
    }
    CGXMaskControl* mask_ = nullptr;
};

class MaskEdit : public MaskEditT<CGXGridWnd> {
protected:
    void SetUp() override { SetUpMask("12"); }
};

TEST_F(MaskEdit, DisplayTextsAndConversions) {
    ASSERT_NE(mask_, nullptr);
    std::string text;
    ASSERT_TRUE(mask_->GetControlText(text, 1, 1, nullptr, *Style(1, 1)));
    EXPECT_EQ(text, "12_-__");
    ASSERT_TRUE(mask_->GetControlText(text, 2, 1, nullptr, *Style(2, 1)));
    EXPECT_EQ(text, "");  // an empty value shows no literals
    std::string shown = "123-45";
    ASSERT_TRUE(mask_->ConvertControlTextToValue(shown, 1, 1, nullptr));
    EXPECT_EQ(shown, "12345");
    std::string typed = "678";
    ASSERT_TRUE(mask_->ConvertControlTextToValue(typed, 1, 1, nullptr));
    EXPECT_EQ(typed, "678");
}

TEST_F(MaskEdit, TypingSkipsLiteralsAndStoresTheTypedCharacters) {
    Core().SetCurrentCell(1, 1);
    Paint();
    QTest::keyClicks(wnd_.get(), "9");  // replaces the value
    ASSERT_TRUE(mask_->IsActive());
    std::string shown;
    mask_->GetCurrentText(shown);
    EXPECT_EQ(shown, "9__-__");
    QTest::keyClicks(Focus(), "8x76");  // "x" is refused, "6" goes past the hyphen
    mask_->GetCurrentText(shown);
    EXPECT_EQ(shown, "987-6_");
    QTest::keyClick(Focus(), Qt::Key_Backspace);
    mask_->GetCurrentText(shown);
    EXPECT_EQ(shown, "987-__");
    QTest::keyClicks(Focus(), "54");
    // Insert mode with every position filled: a typed character has no room and nothing
    // moves off the end.
    QTest::keyClick(Focus(), Qt::Key_Home);
    QTest::keyClicks(Focus(), "1");
    mask_->GetCurrentText(shown);
    EXPECT_EQ(shown, "987-54");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "98754");
}

// A right-aligned cell being edited is shown left-aligned while its text (with the literals
// and prompts) is wider than the window less one character, so the caret stays in sight; a
// text that fits keeps the cell's alignment.
TEST_F(MaskEdit, AWideTextIsEditedLeftAligned) {
    Core().SetColWidth(2, 2, 50);
    struct Case {
        ROWCOL row;
        const char* mask;
        bool right;
    };
    for (const Case& c : {Case{1, "##########", false}, Case{2, "##", true}}) {
        SCOPED_TRACE(c.mask);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_MASKEDIT)
            .SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, c.mask)
            .SetHorizontalAlignment(fw::DT_RIGHT);
        Core().SetStyleRange(CGXRange(c.row, 2), &s);
        Core().SetCurrentCell(c.row, 2);
        Paint();
        QTest::keyClicks(wnd_.get(), "1");
        Paint();
        ASSERT_TRUE(mask_->IsActive());
        EXPECT_EQ((mask_->GetEditWnd()->GetStyle() & fw::ES_RIGHT) != 0, c.right);
        QTest::keyClick(Focus(), Qt::Key_Escape);
    }
}

// Replace All (what the find feature asks of the cell's control) stores a value, not the
// display text with its literals.
TEST_F(MaskEdit, ReplaceAllStoresTheTypedCharacters) {
    Core().SetValueRange(CGXRange(1, 1), "12345", gxOverride, 0);
    ASSERT_TRUE(mask_->ReplaceAll("3", "9", false, 1, 1));
    EXPECT_EQ(Value(1, 1), "12945");
}

void PutOnClipboard(const std::string& text) {
    fw::Clipboard clip;
    ASSERT_TRUE(clip.IsOpen());
    clip.Empty();
    clip.SetText(text);
}

// A pasted text goes into the mask: typed characters alone or a text with the literals, by
// Ctrl+V and by Shift+Insert, and Enter stores what the window shows.
TEST_F(MaskEdit, PastedTextIsStored) {
    struct Case {
        const char* clip;
        Qt::Key key;
        Qt::KeyboardModifier mod;
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {
        {"12345", Qt::Key_V, Qt::ControlModifier, "123-45", "12345"},
        {"678-90", Qt::Key_V, Qt::ControlModifier, "678-90", "67890"},
        {"345", Qt::Key_Insert, Qt::ShiftModifier, "345-__", "345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Core().SetCurrentCell(2, 1);
        Core().SetCurrentCell(1, 1);
        Paint();
        QTest::keyClicks(wnd_.get(), "9");  // edits the cell, the caret behind the 9
        ASSERT_TRUE(mask_->IsActive());
        QTest::keyClick(Focus(), Qt::Key_Home);
        QTest::keyClick(Focus(), Qt::Key_End, Qt::ShiftModifier);  // selects the whole text
        PutOnClipboard(c.clip);
        QTest::keyClick(Focus(), c.key, c.mod);
        std::string shown;
        mask_->GetCurrentText(shown);
        EXPECT_EQ(shown, c.shown);
        QTest::keyClick(Focus(), Qt::Key_Return);
        EXPECT_EQ(Value(1, 1), c.stored);
    }
}

// End on a cell that is not being edited puts the caret behind the last typed character, so
// the next character lands there; Delete there empties the value that Enter then stores.
TEST_F(MaskEdit, EndAndDeleteOnACellNotBeingEdited) {
    Core().SetCurrentCell(1, 1);
    Paint();
    ASSERT_FALSE(mask_->IsActive());
    QTest::keyClick(wnd_.get(), Qt::Key_End);
    ASSERT_TRUE(mask_->IsActive());
    QTest::keyClicks(Focus(), "3");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "123");
    Core().SetCurrentCell(1, 1);
    Paint();
    QTest::keyClick(wnd_.get(), Qt::Key_Delete);
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "");
}

// The characters in the mask's own clipboard format (none: "(none)").
std::string MaskData() {
    const fw::Clipboard clip;
    const auto data = clip.GetData(CGXMaskControl::MaskDataFormat());
    return data ? std::string(data->begin(), std::find(data->begin(), data->end(), 0))
                : std::string("(none)");
}

// Copying while editing puts the selected positions' typed characters on the clipboard in the
// mask's own format next to the text shown; Shift+Delete cuts them; pasted into another masked
// cell they are typed in, and Enter stores them.
TEST_F(MaskEdit, CopyCutAndPasteCarryTheTypedCharacters) {
    Core().SetValueRange(CGXRange(1, 1), "12345", gxOverride, 0);
    Core().SetCurrentCell(1, 1);
    Paint();
    QTest::keyClick(wnd_.get(), Qt::Key_End);  // edits the cell
    ASSERT_TRUE(mask_->IsActive());
    QTest::keyClick(Focus(), Qt::Key_Home);
    QTest::keyClick(Focus(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(Focus(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(MaskData(), "12345");
    EXPECT_EQ(fw::Clipboard().GetText(), "123-45");

    QTest::keyClick(Focus(), Qt::Key_Home);
    QTest::keyClick(Focus(), Qt::Key_Right);
    QTest::keyClick(Focus(), Qt::Key_Right);
    for (int i = 0; i < 3; ++i) QTest::keyClick(Focus(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Focus(), Qt::Key_Delete, Qt::ShiftModifier);  // "3-4" cut
    EXPECT_EQ(MaskData(), "34");
    std::string shown;
    mask_->GetCurrentText(shown);
    EXPECT_EQ(shown, "125-__");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "125");

    Core().SetCurrentCell(2, 1);
    Paint();
    QTest::keyClick(wnd_.get(), Qt::Key_End);
    ASSERT_TRUE(mask_->CanPaste());
    QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
    mask_->GetCurrentText(shown);
    EXPECT_EQ(shown, "34_-__");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Value(2, 1), "34");
}

}  // namespace

namespace {

class MaskEditClicks : public MaskEditT<SelectedTextClickGrid> {
protected:
    void SetUp() override {
        SetUpMask("12345");
        ASSERT_NE(mask_, nullptr);
        Core().SetCurrentCell(1, 1);
        Paint();
        QTest::keyClick(Focus(), Qt::Key_End);  // opens the cell for editing
        Paint();
        ASSERT_TRUE(mask_->IsActive());
        Core().sel = [this] { return Sel(); };
    }
    CGXEditWnd* EditWnd() { return mask_->GetEditWnd(); }
    // A point of the window whose nearest caret position is `index`.
    QPoint At(int index) {
        QWidget* inner = EditWnd()->Inner();
        const int y = inner->height() / 2;
        for (int x = 0; x < inner->width(); ++x)
            if (EditWnd()->CharFromPos({x, y}) == index)
                return {x, y};
        ADD_FAILURE() << "no point for " << index;
        return {0, y};
    }
    std::pair<int, int> Sel() {
        int start = -1, end = -1;
        EditWnd()->GetSel(start, end);
        return {start, end};
    }
    void Click(int index) {
        const QPoint p = At(index);
        QTest::mousePress(EditWnd()->Inner(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(EditWnd()->Inner(), Qt::LeftButton, Qt::NoModifier, p);
        Paint();
    }
};

// The display text is "123-45": positions 0 to 2 and 4 to 5 take input, 3 is the hyphen.
// A press inside the selection goes to the grid's selected-text click with the selection
// still in place (no text dragging in a masked cell); the caret then goes to the click point
// while the cell is still being edited, and stays where the handler left it otherwise.
TEST_F(MaskEditClicks, APressInsideTheSelectionIsASelectedTextClick) {
    struct Case {
        bool leaveCell;
        bool stillActive;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.leaveCell);
        Core().leaveCell = c.leaveCell;
        Core().clicks = Core().dragsAsked = 0;
        Core().SetCurrentCell(1, 1);
        Paint();
        QTest::keyClick(Focus(), Qt::Key_End);
        Paint();
        ASSERT_TRUE(mask_->IsActive());
        EditWnd()->SetSel(0, 3);
        Click(1);
        EXPECT_EQ(Core().clicks, 1);
        EXPECT_EQ(Core().dragsAsked, 0);
        EXPECT_EQ(Core().selAtClick, std::make_pair(0, 3));
        EXPECT_EQ(mask_->IsActive(), c.stillActive);
        if (c.stillActive) {
            EXPECT_EQ(Sel(), std::make_pair(1, 1));
        }
        EXPECT_EQ(Value(1, 1), "12345");
    }
}

// A click on the hyphen (no selection) puts the caret on the next input position; a click
// past the end of the input puts it at the end of the input; a click outside the selection
// is an ordinary click that the grid does not hear of.
TEST_F(MaskEditClicks, AClickPutsTheCaretOnTheNearestInputPosition) {
    Core().SetValueRange(CGXRange(1, 1), "12", gxOverride, 0);  // "12_-__"
    Core().SetCurrentCell(2, 1);
    Core().SetCurrentCell(1, 1);
    Paint();
    QTest::keyClick(Focus(), Qt::Key_End);
    Paint();
    ASSERT_TRUE(mask_->IsActive());
    struct Case {
        int at;
        int caret;
    };
    for (const Case& c : {Case{3, 2}, Case{5, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.at);
        Click(c.at);
        EXPECT_EQ(Sel(), std::make_pair(c.caret, c.caret));
    }
    EditWnd()->SetSel(0, 1);
    Click(2);
    EXPECT_EQ(Core().clicks, 0);
    EXPECT_EQ(Sel(), std::make_pair(2, 2));
}

}  // namespace

// The combo-window cells (drop-down list and editable): choosing by mouse and keys, Escape and
// clicks outside, typing, the stored value ("Port" is never taken for an earlier "Port A"),
// index values read as whole integers, and how the cell and its list look.
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXGridCombo.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/core/GXColor.h"
#include "testsupport/DoubleClick.h"

#include <QTest>

namespace {

using gxtest::ControlFixture;

constexpr const char* kComboPorts = "Port A\r\nPort\r\nUniverse";
constexpr unsigned kIndexCombo = 60001;  // a combo window that stores zero-based indexes

class ComboWnd : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        Core().SetRowCount(6);
        Core().SetColCount(3);
        Core().SetColWidth(1, 3, 100);
        Core().SetRowHeight(1, 6, 20);
        Core().RegisterControl(kIndexCombo,
                               std::make_unique<CGXComboBoxWnd>(&Core(), true, 0, true));
        Put(1, 1, GX_IDS_CTRL_CBS_DROPDOWNLIST, kComboPorts, "Universe");
        Put(2, 1, GX_IDS_CTRL_CBS_DROPDOWN, kComboPorts, "Port");
        Paint();
    }
    void Put(ROWCOL row, ROWCOL col, unsigned control, const char* list, const char* value) {
        CGXStyle s;
        s.SetControl(static_cast<std::uint16_t>(control))
            .SetChoiceList(list)
            .SetValue(std::string(value));
        Core().SetStyleRange(CGXRange(row, col), &s);
    }
    CGXComboBoxWnd* Control(unsigned id) {
        return static_cast<CGXComboBoxWnd*>(Core().GetRegisteredControl(id));
    }
    // A click on the drop-down button at the cell's right.
    void Open(ROWCOL row, ROWCOL col, unsigned id) {
        const fw::Rect c = Cell(row, col);
        Click({c.right - 6, c.top + 5});
        ASSERT_TRUE(Control(id)->IsDropDownVisible());
    }
    void ClickLine(unsigned id, int index) {
        CGXComboListBox* list = Control(id)->GetList();
        const fw::Rect r = list->ItemRect(index);
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 10, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(wnd_.get(), key, mods);
        QCoreApplication::processEvents();
    }
};

TEST_F(ComboWnd, ChoosingByMouseStoresTheLineAndPortIsNeverPortA) {
    Put(3, 1, GX_IDS_CTRL_CBS_DROPDOWNLIST, kComboPorts, "Port");
    Core().SetCurrentCell(3, 1);
    EXPECT_EQ(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->GetCurSel(), 1);  // not "Port A"
    Open(1, 1, GX_IDS_CTRL_CBS_DROPDOWNLIST);
    CGXComboBoxWnd* c = Control(GX_IDS_CTRL_CBS_DROPDOWNLIST);
    EXPECT_EQ(c->GetList()->GetCurSel(), 2);
    EXPECT_EQ(QApplication::focusWidget(), wnd_.get());
    ClickLine(GX_IDS_CTRL_CBS_DROPDOWNLIST, 1);
    EXPECT_FALSE(c->IsDropDownVisible());
    Core().SetCurrentCell(4, 1);
    EXPECT_EQ(Value(1, 1), "Port");
}

TEST_F(ComboWnd, KeysEscapeAndClicksOutside) {
    Core().SetCurrentCell(1, 1);
    Key(Qt::Key_F4);
    ASSERT_TRUE(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->IsDropDownVisible());
    Key(Qt::Key_Home);
    Key(Qt::Key_Escape);  // discards
    EXPECT_FALSE(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->IsDropDownVisible());
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->IsDropDownVisible());
    Key(Qt::Key_Up);
    const fw::Rect other = Cell(5, 2);
    Click({other.left + 5, other.top + 5});  // closes, keeps the choice, moves the cell
    EXPECT_FALSE(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->IsDropDownVisible());
    EXPECT_EQ(Value(1, 1), "Port");
    // Closed, Down is the grid's; nothing typed ever opens the list.
    Core().SetCurrentCell(1, 1);
    EXPECT_FALSE(
        Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->ProcessKeys(fw::WM_KEYDOWN, fw::VK_DOWN, 1, 0));
    QTest::keyClick(wnd_.get(), '(');
    EXPECT_FALSE(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->IsDropDownVisible());
}

TEST_F(ComboWnd, TypingSelectsInTheListAndWritesInTheEditableStyle) {
    Core().SetCurrentCell(1, 1);
    QTest::keyClick(wnd_.get(), 'p');
    EXPECT_EQ(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->GetCurSel(), 0);
    Core().SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), "Port A");
    QTest::keyClicks(wnd_.get(), "Pox");
    QTest::keyClick(wnd_.get(), Qt::Key_Backspace);
    QTest::keyClicks(wnd_.get(), "rt 9");
    Core().SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), "Port 9");  // the typed text replaces the shown "Port"
}

// Typed characters are whole characters: "été" is stored as such, and Backspace takes back one
// character, not one byte of it.
TEST_F(ComboWnd, TypingIsUnicodeInTheEditableStyle) {
    Core().SetCurrentCell(2, 1);
    for (const QChar c : QString::fromUtf8("\u00e9t\u00e9\u00e9")) {
        const int key = c.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Press, wnd_.get(), Qt::Key(key), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, wnd_.get(), Qt::Key(key), QString(c), Qt::NoModifier);
    }
    QTest::keyClick(wnd_.get(), Qt::Key_Backspace);
    Core().SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), "\u00e9t\u00e9");
}

// The editable style's text has a caret and a selection: Left and Right move inside the text,
// typing goes in at the caret or over the selection, and Right at the end of the text leaves
// the cell, storing what was typed.
TEST_F(ComboWnd, TheEditableStyleEditsAtTheCaret) {
    Core().SetCurrentCell(2, 1);
    QTest::keyClicks(wnd_.get(), "Prt");
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    QTest::keyClicks(wnd_.get(), "o");
    Key(Qt::Key_End);
    QTest::keyClicks(wnd_.get(), " 9");
    CGXComboBoxWnd* combo = Control(GX_IDS_CTRL_CBS_DROPDOWN);
    EXPECT_EQ(combo->GetEditPart().GetText(), "Port 9");
    Key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    std::string selected;
    combo->GetSelectedText(selected);
    EXPECT_EQ(selected, "Port");
    QTest::keyClicks(wnd_.get(), "Gate");
    Key(Qt::Key_Delete);  // the blank after the caret
    EXPECT_EQ(combo->GetEditPart().GetText(), "Gate9");
    ROWCOL row = 0, col = 0;
    Key(Qt::Key_Right);  // the caret was before the 9: it moves behind it, in the cell
    ASSERT_TRUE(Core().GetCurrentCell(row, col));
    EXPECT_EQ(col, 1u);
    Key(Qt::Key_Right);  // at the end: to the next cell
    ASSERT_TRUE(Core().GetCurrentCell(row, col));
    EXPECT_EQ(col, 2u);
    EXPECT_EQ(Value(2, 1), "Gate9");
}

// A text set into the cell edits it: the drop-down list selects the line of that text (any
// case), the editable style takes the text itself. An empty text set through the grid leaves a
// drop-down list's value as it is.
TEST_F(ComboWnd, SettingTheCurrentTextEditsTheCell) {
    struct Case {
        ROWCOL row;
        unsigned id;
        const char* text;
        const char* stored;
    };
    for (const Case& c : {Case{1, GX_IDS_CTRL_CBS_DROPDOWNLIST, "port", "Port"},
                          Case{2, GX_IDS_CTRL_CBS_DROPDOWN, "Gate 7", "Gate 7"}}) {
        Core().SetCurrentCell(c.row, 1);
        Control(c.id)->SetCurrentText(c.text);
        EXPECT_TRUE(Control(c.id)->GetModify());
        Core().SetCurrentCell(4, 1);
        EXPECT_EQ(Value(c.row, 1), c.stored);
    }
    EXPECT_TRUE(Core().SetControlTextRowCol(1, 1, "", 0, nullptr));
    EXPECT_EQ(Value(1, 1), "Port");
}

// With the button in every cell the cells that are not current show it too; without drop on
// button a click makes the cell current and leaves the list closed.
TEST_F(ComboWnd, ButtonInEveryCellAndDropOnButton) {
    CGXComboBoxWnd* list = Control(GX_IDS_CTRL_CBS_DROPDOWNLIST);
    Core().SetCurrentCell(3, 2);
    const fw::Rect c = Cell(1, 1);
    const QPoint onButton(c.right - 4, c.top + 3);  // beside the arrow
    const auto face = GXGetSysColor(fw::COLOR_BTNFACE) & 0xFFFFFFu;
    const auto pixel = [&] {
        const QRgb p = RepaintAll().pixel(onButton);
        return static_cast<unsigned>(qBlue(p) << 16 | qGreen(p) << 8 | qRed(p));
    };
    EXPECT_NE(pixel(), face);
    list->m_bButtonInEveryCell = true;
    EXPECT_EQ(pixel(), face);
    list->m_bDropOnButton = false;
    Click({c.left + 10, c.top + 5});
    EXPECT_TRUE(Core().IsCurrentCell(1, 1));
    EXPECT_FALSE(list->IsDropDownVisible());
}

// The button drops the list down; a click elsewhere in the cell (a double click) edits the
// cell only when the grid's activation flags say so, and then drops only a drop-down list's
// lines down.
TEST_F(ComboWnd, ClicksFollowTheActivationFlags) {
    struct Case {
        unsigned flags;
        ROWCOL row;  // 1: the drop-down list, 2: the editable style
        bool onButton;
        bool twice;
        const char* result;
    };
    const Case cases[] = {
        {0x0, 1, false, false, "not edited"}, {0x0, 1, true, false, "open"},
        {0x0, 2, true, false, "open"},        {0x1, 1, false, false, "open"},
        {0x2, 2, false, false, "edited"},     {0x4, 2, false, false, "edited"},
        {0x0, 1, false, true, "not edited"},  {0x8, 1, false, true, "open"},
        {0x8, 2, false, true, "edited"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.flags) + " row " + std::to_string(k.row) +
                     (k.onButton ? " button" : "") + (k.twice ? " double" : ""));
        Core().GetParam()->m_nActivateCell = k.flags;
        Core().SetCurrentCell(k.row, 1);
        const fw::Rect c = Cell(k.row, 1);
        const fw::Point at{k.onButton ? c.right - 6 : c.left + 10, c.top + 5};
        if (k.twice)
            ixo::testsupport::DoubleClick(wnd_.get(), At(at));
        else
            Click(at);
        QCoreApplication::processEvents();
        CGXComboBoxWnd* combo =
            Control(k.row == 1 ? GX_IDS_CTRL_CBS_DROPDOWNLIST : GX_IDS_CTRL_CBS_DROPDOWN);
        const char* result = combo->IsDropDownVisible() ? "open"
                             : combo->IsActive()        ? "edited"
                                                        : "not edited";
        EXPECT_STREQ(result, k.result);
        combo->ShowDropDown(false);
        Core().SetCurrentCell(5, 3);
    }
}

// End and Home on a cell not yet edited edit it with the caret behind or before its text
// (they do not move the grid's current cell).
TEST_F(ComboWnd, EndAndHomeEditTheCell) {
    for (const auto& [key, stored] : {std::pair{Qt::Key_End, "Ports"}, {Qt::Key_Home, "sPort"}}) {
        Put(2, 2, GX_IDS_CTRL_CBS_DROPDOWN, kComboPorts, "Port");
        Core().SetCurrentCell(2, 2);
        Key(key);
        EXPECT_TRUE(Core().IsCurrentCell(2, 2));
        QTest::keyClick(wnd_.get(), 's');
        Core().SetCurrentCell(4, 1);
        EXPECT_EQ(Value(2, 2), stored);
    }
}

// With the grid's activate-on-init flag the new current cell is edited at once: the first
// typed character goes in at the caret (all of the text is selected, so it replaces it).
TEST_F(ComboWnd, TheActivateOnInitFlagEditsTheNewCurrentCell) {
    Core().GetParam()->m_nActivateCell = 0x04;
    Core().SetCurrentCell(2, 1);
    EXPECT_TRUE(Control(GX_IDS_CTRL_CBS_DROPDOWN)->IsActive());
    EXPECT_FALSE(Control(GX_IDS_CTRL_CBS_DROPDOWN)->GetModify());
    QTest::keyClicks(wnd_.get(), "Gate");
    Core().SetCurrentCell(4, 1);
    EXPECT_EQ(Value(2, 1), "Gate");
}

// A read-only cell's choice does not change: not by keys in the open list, not by a click on
// a line, not by typing.
TEST_F(ComboWnd, AReadOnlyCellKeepsItsChoice) {
    CGXStyle s;
    s.SetReadOnly(true);
    Core().SetStyleRange(CGXRange(1, 1), &s, gxApplyNew);
    Core().SetCurrentCell(1, 1);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->IsDropDownVisible());
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    Open(1, 1, GX_IDS_CTRL_CBS_DROPDOWNLIST);
    ClickLine(GX_IDS_CTRL_CBS_DROPDOWNLIST, 0);
    QTest::keyClick(wnd_.get(), 'p');
    Core().SetCurrentCell(4, 1);
    EXPECT_EQ(Value(1, 1), "Universe");
    Core().SetCurrentCell(1, 1);
    EXPECT_EQ(Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->GetCurSel(), 2);
}

// Sized to the text, the button is as high as a line of text and its margins, at the top of
// a tall cell or in its middle as the text is aligned; otherwise it is as high as the cell.
TEST_F(ComboWnd, TheButtonSizedToTheText) {
    Core().SetRowHeight(3, 3, 60);
    Put(3, 1, GX_IDS_CTRL_CBS_DROPDOWNLIST, kComboPorts, "Port");
    Core().SetCurrentCell(3, 1);
    CGXComboBoxWnd* list = Control(GX_IDS_CTRL_CBS_DROPDOWNLIST);
    const fw::Rect c = Cell(3, 1);
    const auto face = GXGetSysColor(fw::COLOR_BTNFACE) & 0xFFFFFFu;
    const auto isFace = [&](int y) {
        const QRgb p = RepaintAll().pixel(c.right - 4, c.top + y);
        return static_cast<unsigned>(qBlue(p) << 16 | qGreen(p) << 8 | qRed(p)) == face;
    };
    EXPECT_TRUE(isFace(3));
    EXPECT_TRUE(isFace(50));
    list->m_bSizeButtonToText = true;
    EXPECT_TRUE(isFace(3));
    EXPECT_FALSE(isFace(50));
    CGXStyle centred;
    centred.SetVerticalAlignment(fw::DT_VCENTER);
    Core().SetStyleRange(CGXRange(3, 1), &centred);
    Core().SetCurrentCell(3, 1);
    EXPECT_FALSE(isFace(3));
    EXPECT_TRUE(isFace(30));
    EXPECT_FALSE(isFace(57));
    RepaintAll().save(QString(GRID_BUILD_DIR) + "/grid_controls_combownd_button_to_text.png");
}

TEST_F(ComboWnd, IndexValuesAreWholeIntegers) {
    CGXComboBoxWnd* c = Control(kIndexCombo);
    CGXStyle s;
    s.SetChoiceList(kComboPorts);
    std::string text;
    struct Case {
        std::string value;
        bool shown;
        std::string text;
    };
    for (const Case& k :
         {Case{"1", true, "Port"}, Case{"2", true, "Universe"}, Case{"3", false, ""},
          Case{"65537", false, ""}, Case{"4294967297", false, ""}, Case{"-1", false, ""},
          Case{"", false, ""}, Case{"1x", false, ""}}) {
        EXPECT_EQ(c->GetControlText(text, 1, 1, &k.value, s), k.shown) << k.value;
        EXPECT_EQ(text, k.text) << k.value;
    }
    std::string typed = "univ";
    Put(3, 2, kIndexCombo, kComboPorts, "0");
    EXPECT_TRUE(c->ConvertControlTextToValue(typed, 3, 2, nullptr));
    EXPECT_EQ(typed, "2");
}

TEST_F(ComboWnd, GoldenCellAndOpenList) {
    gxtest::ExpectGolden(RepaintAll(), "combownd_inactive");
    Open(1, 1, GX_IDS_CTRL_CBS_DROPDOWNLIST);
    gxtest::ExpectGolden(Paint(), "combownd_active_cell");
    CGXGridCombo* popup = Control(GX_IDS_CTRL_CBS_DROPDOWNLIST)->GetDropDown();
    QImage image(popup->GetWindowRect().Width(), popup->GetWindowRect().Height(),
                 QImage::Format_RGB32);
    popup->render(&image);
    gxtest::ExpectGolden(image, "combownd_list");
}

}  // namespace

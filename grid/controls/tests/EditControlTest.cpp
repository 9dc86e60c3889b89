// The edit control in a real grid window: a click and typed keys put the cell's text into an
// edit window over the cell; Enter, Tab and the arrows store it and move on, Escape restores
// it, a refused value stays with one warning box; limits count characters.
#include "framework/controls/ControlStyles.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

using RC = std::pair<ROWCOL, ROWCOL>;

class EditControl : public gxtest::ControlFixture {
protected:
    void SetUp() override {
        gxtest::ControlFixture::SetUp();
        Core().SetRowCount(20, 0);
        Core().SetColCount(6, 0);
        CGXStyle style;
        style.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_EDIT_CONTROL));
        Core().SetStyleRange(CGXRange().SetTable(), &style, gxOverride, 0, nullptr, 0);
        Core().GetParam()->m_nEnterKeyAction = GX_DOWN;
        edit_ = dynamic_cast<CGXEditControl*>(Core().GetRegisteredControl(GX_IDS_CTRL_EDIT));
        ASSERT_NE(edit_, nullptr);
        Paint();
    }
    void Type(const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(Focus(), QString(c));
            } else {
                // A character without a key of its own, as an input method delivers it.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(Focus(), &press);
                QApplication::sendEvent(Focus(), &release);
            }
            Paint();
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, mods);
        Paint();
    }
    void ClickCell(ROWCOL row, ROWCOL col) {
        const fw::Rect r = Cell(row, col);
        Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Paint();
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL row = 0, col = 0;
        Core().GetCurrentCell(row, col);
        return {row, col};
    }
    bool WindowShown() { return edit_->GetWnd() && edit_->GetWnd()->IsWindowVisible(); }
    std::string WindowText() { return edit_->GetWindowText(); }

    CGXEditControl* edit_ = nullptr;
};

TEST_F(EditControl, TypingShowsTheWindowOverTheCellAndEnterStores) {
    Core().SetValueRange(CGXRange(2, 2), "old", gxOverride, 0);
    ClickCell(2, 2);
    EXPECT_FALSE(WindowShown());  // a click alone does not activate
    Type("new");
    ASSERT_TRUE(WindowShown());
    // The typed character replaced the whole text; the window lies inside the cell and has the
    // keyboard.
    EXPECT_EQ(WindowText(), "new");
    const fw::Rect cell = Cell(2, 2);
    const fw::Rect placed = Core().ScreenToClient(edit_->GetWnd()->GetWindowRect());
    EXPECT_GE(placed.left, cell.left);
    EXPECT_LE(placed.right, cell.right);
    EXPECT_GE(placed.top, cell.top);
    EXPECT_LE(placed.bottom, cell.bottom);
    EXPECT_EQ(fw::Window::GetFocus(), edit_->GetWnd());
    EXPECT_EQ(Core().GetValueRowCol(2, 2), "old");  // nothing stored while typing
    // The screen: the grid's image with the edit window drawn where it lies.
    QImage shot = RepaintAll();
    {
        QPainter painter(&shot);
        edit_->GetWnd()->render(&painter, QPoint(placed.left, placed.top));
    }
    shot.save(QString(GRID_BUILD_DIR) + "/grid_controls_edit_active.png");
    Key(Qt::Key_Return);
    EXPECT_EQ(Core().GetValueRowCol(2, 2), "new");
    EXPECT_EQ(Current(), (RC{3, 2}));
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(fw::Window::GetFocus(), &Core());
}

// A column's number format shows each number typed under it in that form, with the column's
// places: what the cell shows once the typed text is stored. A text stays as it was typed.
TEST_F(EditControl, ANumberTypedUnderAColumnsFormatShowsInThatForm) {
    const struct {
        unsigned format, places;
        const char* typed;
        const char* shown;
    } cases[] = {
        {4, 2, "-1234567.5", "($1,234,567.50)"},
        // Nothing owed is no debt: zero takes the form of an amount, not the parentheses.
        {4, 2, "0", "$0.00 "},
        {5, 2, "0", "0.00 "},
        {23, 2, "0", " 0.00 "},
        {4, 0, "1234.6", "$1,235 "},
        {2, 3, "3.14159", "3.142"},
        {14, 1, "0.256", "25.6%"},
        {16, 2, "44255", "28.02.2021"},
        {26, 2, "44197.5", "12:00:00 PM"},
        {26, 2, "44197", "12:00:00 AM"},
        {4, 2, "words", "words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CGXStyle column;
        column.SetFormat(c.format).SetPlaces(c.places);
        Core().SetStyleRange(CGXRange().SetCols(3, 3), &column, gxOverride, 0, nullptr, 0);
        ClickCell(4, 3);
        Type(c.typed);
        Key(Qt::Key_Return);
        ASSERT_EQ(Core().GetValueRowCol(4, 3), c.typed);  // the text itself is kept
        ClickCell(4, 3);
        std::string shown;
        edit_->GetCurrentText(shown);
        EXPECT_EQ(shown, c.shown);
    }
}

// An amount typed in the form a money cell shows amounts in is the number the grid reads in it,
// and the cell shows that amount, not one of nothing.
TEST_F(EditControl, AnAmountTypedInTheMoneyFormShowsAsThatAmount) {
    CGXStyle column;
    column.SetFormat(4).SetPlaces(2);
    Core().SetStyleRange(CGXRange().SetCols(3, 3), &column, gxOverride, 0, nullptr, 0);
    for (const auto& [typed, shown] :
         {std::pair{"$1,234.6", "$1,234.60 "}, std::pair{"(1,234.5)", "($1,234.50)"},
          std::pair{"12,345", "$12,345.00 "}}) {
        ClickCell(4, 3);
        Type(typed);
        Key(Qt::Key_Return);
        ASSERT_EQ(Core().GetValueRowCol(4, 3), typed);
        ClickCell(4, 3);
        std::string text;
        edit_->GetCurrentText(text);
        EXPECT_EQ(text, shown);
    }
}

TEST_F(EditControl, TabAndArrowsStoreAndMoveAtTheEndsOfTheText) {
    ClickCell(2, 2);
    Type("ab");
    // Left inside the text moves the caret; at the start it leaves the cell.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), (RC{2, 2}));
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), (RC{2, 1}));
    EXPECT_EQ(Core().GetValueRowCol(2, 2), "ab");
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        RC expected;
    };
    const Step steps[] = {
        {"tab", Qt::Key_Tab, Qt::NoModifier, {2, 2}},
        {"right at the end", Qt::Key_Right, Qt::NoModifier, {2, 3}},
        {"down", Qt::Key_Down, Qt::NoModifier, {3, 3}},
        {"up", Qt::Key_Up, Qt::NoModifier, {2, 3}},
        {"shift tab", Qt::Key_Backtab, Qt::ShiftModifier, {2, 2}},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const auto [row, col] = Current();
        const std::string typed = "v" + std::to_string(n++);
        Type(QString::fromStdString(typed));
        ASSERT_TRUE(WindowShown());
        Key(s.key, s.mods);
        EXPECT_EQ(Current(), s.expected);
        EXPECT_EQ(Core().GetValueRowCol(row, col), typed);
    }
}

// Tab stores the cell and moves on: the next cell's window holds that cell's own text, not the
// text of the cell just left, whatever was typed there.
TEST_F(EditControl, TabBringsTheNextCellsOwnText) {
    Core().SetValueRange(CGXRange(1, 1), "abc", gxOverride, 0);
    Core().SetValueRange(CGXRange(1, 2), "hello", gxOverride, 0);
    Core().SetValueRange(CGXRange(1, 3), "", gxOverride, 0);
    ClickCell(1, 1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), (RC{1, 2}));
    Key(Qt::Key_End);
    EXPECT_EQ(WindowText(), "hello");
    Type("!");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Core().GetValueRowCol(1, 2), "hello!");
    EXPECT_EQ(Core().GetValueRowCol(1, 1), "abc");
    // A typed value and Tab: the next cell's window starts from its own (empty) text.
    ClickCell(1, 1);
    Type("xyz");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Core().GetValueRowCol(1, 1), "xyz");
    EXPECT_EQ(WindowText(), "hello!");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), (RC{1, 3}));
    EXPECT_EQ(WindowText(), "");
    Key(Qt::Key_Home);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Core().GetValueRowCol(1, 3), "");
}

// After keyboard moves the framed cell shows its own text: here an empty cell, drawn blank
// inside its frame, never the text of the cell the moves started from.
TEST_F(EditControl, TheCurrentCellShowsItsOwnTextAfterKeyMoves) {
    Core().SetRowCount(400, 0);
    for (ROWCOL row = 1; row <= 400; row += 2)
        Core().SetValueRange(CGXRange(row, 2), "Node 0001", gxOverride, 0);
    const auto inkInside = [&](ROWCOL row, ROWCOL col) {
        const QImage shot = Paint();
        fw::Rect r = Cell(row, col);
        int ink = 0;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x) ink += qGray(shot.pixel(x, y)) < 128;
        return ink;
    };
    struct Step {
        const char* name;
        Qt::Key key;
    };
    for (const Step& s : {Step{"page down", Qt::Key_PageDown}, Step{"down", Qt::Key_Down},
                          Step{"page up", Qt::Key_PageUp}}) {
        SCOPED_TRACE(s.name);
        ClickCell(1, 2);
        Key(Qt::Key_Escape);
        Key(s.key);
        if (s.key == Qt::Key_PageUp)
            Key(Qt::Key_Down);
        const auto [row, col] = Current();
        ASSERT_EQ(row % 2, 0u) << row;  // an empty cell
        EXPECT_EQ(inkInside(row, col), 0);
        EXPECT_EQ(Core().LookupStyleRowCol(row, col).GetValue(), "");
        Core().SetCurrentCell(1, 1);
        Core().ScrollCellInView(1, 1);
    }
}

TEST_F(EditControl, EscapeRestoresTheStoredText) {
    Core().SetValueRange(CGXRange(4, 3), "kept", gxOverride, 0);
    ClickCell(4, 3);
    Type("gone");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Current(), (RC{4, 3}));
    EXPECT_FALSE(edit_->IsActive());
    EXPECT_FALSE(edit_->GetModify());
    EXPECT_FALSE(WindowShown());
    Key(Qt::Key_Down);
    EXPECT_EQ(Core().GetValueRowCol(4, 3), "kept");
}

TEST_F(EditControl, ARefusedValueKeepsTheTextAndShowsOneBox) {
    CGXStyle limits;
    limits.SetUserAttribute(51012, "50").SetUserAttribute(51013, "At most 50");
    Core().SetStyleRange(CGXRange(3, 3), &limits, gxApplyNew, 0, nullptr, 0);
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    ClickCell(3, 3);
    Type("99");
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        const std::size_t before = boxes.asked.size();
        Key(key);
        ASSERT_EQ(boxes.asked.size(), before + 1);
        EXPECT_EQ(boxes.asked.back().text, "At most 50");
        EXPECT_EQ(Current(), (RC{3, 3}));
        EXPECT_TRUE(edit_->IsActive());
        EXPECT_TRUE(WindowShown());
        EXPECT_EQ(WindowText(), "99");
        EXPECT_EQ(Core().GetValueRowCol(3, 3), "");
        EXPECT_FALSE(Core().IsCurrentCellBusy());
    }
    // Mending the text in the window lets the cell go.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Type("12");
    const std::size_t before = boxes.asked.size();
    Key(Qt::Key_Tab);
    EXPECT_EQ(boxes.asked.size(), before);
    EXPECT_EQ(Core().GetValueRowCol(3, 3), "12");
    EXPECT_EQ(Current(), (RC{3, 4}));
}

TEST_F(EditControl, LengthLimitsCountCharacters) {
    CGXStyle limit;
    limit.SetMaxLength(3);
    Core().SetStyleRange(CGXRange(2, 2, 2, 3), &limit, gxApplyNew, 0, nullptr, 0);
    ClickCell(2, 2);
    Type(QString::fromUtf8("äöüß"));
    EXPECT_EQ(WindowText(), "äöü");
    Key(Qt::Key_Return);
    EXPECT_EQ(Core().GetValueRowCol(2, 2), "äöü");
    // Text set through the control is cut at three characters, never inside one.
    EXPECT_TRUE(Core().SetControlTextRowCol(2, 3, "ééééé", GX_INVALIDATE, nullptr));
    EXPECT_EQ(Core().GetValueRowCol(2, 3), "ééé");
}

TEST_F(EditControl, KeysOnAnInactiveCell) {
    Core().SetValueRange(CGXRange(5, 2), "hello", gxOverride, 0);
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool active;
        std::string text;
        int caret;
    };
    const Case cases[] = {
        {"home puts the caret first", Qt::Key_Home, Qt::NoModifier, true, "hello", 0},
        {"end puts it last", Qt::Key_End, Qt::NoModifier, true, "hello", 5},
        {"delete empties the cell", Qt::Key_Delete, Qt::NoModifier, true, "", 0},
        {"shift delete does nothing", Qt::Key_Delete, Qt::ShiftModifier, false, "hello", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core().SetCurrentCell(5, 2);
        Paint();
        ASSERT_FALSE(edit_->IsActive());
        Key(c.key, c.mods);
        EXPECT_EQ(edit_->IsActive(), c.active);
        EXPECT_EQ(WindowText(), c.text);
        if (c.caret >= 0) {
            int start = -1, end = -1;
            edit_->GetSel(start, end);
            EXPECT_EQ(end, c.caret);
            EXPECT_EQ(fw::Window::GetFocus(), edit_->GetWnd());
        }
        EXPECT_EQ(edit_->GetModify(), c.key == Qt::Key_Delete && c.active);
        Key(Qt::Key_Escape);
    }
}

TEST_F(EditControl, ReplaceAllBuildsAResultOfAnyLength) {
    // 1200 bytes that grow to 2400: beyond any fixed work area.
    std::string value;
    for (int i = 0; i < 600; ++i) value += "aB";
    Core().SetValueRange(CGXRange(6, 2), value, gxOverride, 0);
    EXPECT_TRUE(edit_->ReplaceAll("b", "xyz", false, 6, 2));
    std::string expected;
    for (int i = 0; i < 600; ++i) expected += "axyz";
    EXPECT_EQ(Core().GetValueRowCol(6, 2), expected);
    EXPECT_FALSE(edit_->ReplaceAll("B", "q", true, 6, 2));  // matching case: none left
    EXPECT_FALSE(edit_->ReplaceAll("", "q", false, 6, 2));
}

TEST_F(EditControl, TheFactoryMakesTheEditControlForItsIdAndUnknownIds) {
    for (unsigned id : {GX_IDS_CTRL_EDIT_CONTROL, 52530u, 52533u, 20210u}) {
        std::unique_ptr<CGXControl> control = CGXControlFactory().CreateControlById(id, Core());
        auto* edit = dynamic_cast<CGXEditControl*>(control.get());
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->GetControlId(), GX_IDS_CTRL_EDIT_CONTROL) << id;
        EXPECT_NE(edit->GetCellTip(), nullptr) << id;
        EXPECT_TRUE(edit->IsKindOfControlClass(CGXStatic::kClassInfo));
    }
}

}  // namespace

namespace {

TEST_F(EditControl, TheWindowTakesTheCellsAlignment) {
    CGXStyle right;
    right.SetHorizontalAlignment(fw::DT_RIGHT);
    Core().SetStyleRange(CGXRange(4, 4), &right, gxOverride, 0, nullptr, 0);
    for (const auto& [cell, align] : {std::pair{RC{4, 4}, fw::ES_RIGHT}, std::pair{RC{4, 3}, 0u}}) {
        ClickCell(cell.first, cell.second);
        Type("5");
        ASSERT_TRUE(WindowShown());
        EXPECT_EQ(edit_->GetWnd()->GetStyle() & (fw::ES_RIGHT | fw::ES_CENTER), align);
        Key(Qt::Key_Escape);
    }
}

// A change of the edited window's style (made by someone other than the cell's drawing) goes
// into the cell's style: right alignment set stores right, both alignment bits cleared stores
// left; right-to-left reading set or cleared stores the "RTL Reading Value" attribute as "1"
// or "0". The edit goes on. A window not being edited stores nothing.
TEST_F(EditControl, StyleChangesOfTheEditedWindowGoIntoTheCellsStyle) {
    CGXStyle centred;
    centred.SetHorizontalAlignment(fw::DT_CENTER);
    Core().SetStyleRange(CGXRange(4, 4), &centred, gxOverride, 0, nullptr, 0);
    Core().SetStyleRange(CGXRange(6, 4), &centred, gxOverride, 0, nullptr, 0);
    ClickCell(4, 4);
    Type("5");
    ASSERT_TRUE(WindowShown());
    fw::Window* wnd = edit_->GetWnd();
    const auto rtl = [&](ROWCOL row) {
        return Style(row, 4)->GetUserAttribute(GX_IDS_UA_RTLREADING).GetValue();
    };
    wnd->ModifyStyle(fw::ES_CENTER, fw::ES_RIGHT);
    EXPECT_EQ(Style(4, 4)->GetHorizontalAlignment(), fw::DT_RIGHT);
    wnd->ModifyStyle(fw::ES_RIGHT, fw::ES_CENTER);  // neither: nothing stored
    EXPECT_EQ(Style(4, 4)->GetHorizontalAlignment(), fw::DT_RIGHT);
    wnd->ModifyStyle(fw::ES_CENTER, 0);
    EXPECT_EQ(Style(4, 4)->GetHorizontalAlignment(), fw::DT_LEFT);
    wnd->ModifyStyleEx(0, fw::WS_EX_RTLREADING);
    EXPECT_EQ(rtl(4), "1");
    wnd->ModifyStyleEx(fw::WS_EX_RTLREADING, 0);
    EXPECT_EQ(rtl(4), "0");
    EXPECT_EQ(WindowText(), "5");
    EXPECT_TRUE(edit_->GetModify());
    Key(Qt::Key_Escape);

    ClickCell(6, 4);  // current, not edited
    wnd->ModifyStyle(0, fw::ES_RIGHT);
    wnd->ModifyStyleEx(0, fw::WS_EX_RTLREADING);
    EXPECT_EQ(Style(6, 4)->GetHorizontalAlignment(), fw::DT_CENTER);
    EXPECT_EQ(rtl(6), "");
}

// The box around the pixels of one colour in an image (empty when there are none).
QRect BoxOf(const QImage& image, const QRect& area, fw::ColorRef color) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (fw::FromPixel(image.pixel(x, y)) == color)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Typing into a cell shows the text as the cell shows it: the style's font at the grid's zoom,
// its text colour on its interior colour.
TEST_F(EditControl, TheWindowTakesTheCellsFontAndColours) {
    const fw::ColorRef ink = fw::Rgb(192, 0, 0);
    const fw::ColorRef paper = fw::Rgb(255, 240, 120);
    CGXStyle look;
    look.SetFont(CGXFont().SetWeight(fw::FW_BOLD).SetSize(14)).SetTextColor(ink).SetInterior(paper);
    Core().SetStyleRange(CGXRange(3, 2), &look, gxOverride, 0, nullptr, 0);
    Core().SetColWidth(2, 2, 120, nullptr, 0);
    Core().SetRowHeight(3, 3, 34, nullptr, 0);
    Core().SetValueRange(CGXRange(3, 2), "WMW", gxOverride, 0);
    for (const int zoom : {100, 150}) {
        SCOPED_TRACE(zoom);
        Core().SetZoom(zoom);
        // The cell as the grid draws it, not being edited.
        QImage still = RepaintAll();
        const fw::Rect cell = Cell(3, 2);
        const QRect cellArea(cell.left, cell.top, cell.Width() - 1, cell.Height() - 1);
        const QRect drawnText = BoxOf(still, cellArea, ink);
        ASSERT_FALSE(drawnText.isEmpty());

        ClickCell(3, 2);
        Key(Qt::Key_End);  // activates with the caret after the text
        ASSERT_TRUE(WindowShown());
        auto* wnd = edit_->GetEditWnd();
        const fw::LogFont font = wnd->GetFont();
        EXPECT_EQ(font, Style(3, 2)->GetFont().GetLogFontZoomed(zoom));
        EXPECT_EQ(font.weight, fw::FW_BOLD);
        EXPECT_EQ(wnd->GetTextColor(), ink);
        EXPECT_EQ(wnd->GetBkColor(), paper);

        // The edit window rendered: the text in the cell's colour on the cell's interior, its
        // letters as high and as wide as the grid draws them (within a pixel or two).
        const QImage typed = wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect typedText = BoxOf(typed, typed.rect(), ink);
        ASSERT_FALSE(typedText.isEmpty());
        EXPECT_NEAR(typedText.height(), drawnText.height(), 2);
        EXPECT_NEAR(typedText.width(), drawnText.width(), 3);
        EXPECT_EQ(fw::FromPixel(typed.pixel(typed.width() - 2, 1)), paper);

        // The screen: the grid's image with the edit window drawn where it lies.
        const fw::Rect placed = Core().ScreenToClient(wnd->GetWindowRect());
        QImage shot = RepaintAll();
        {
            QPainter painter(&shot);
            painter.drawImage(QPoint(placed.left, placed.top), typed);
        }
        shot.save(QString(GRID_BUILD_DIR) + "/grid_controls_edit_font_" + QString::number(zoom) +
                  ".png");
        Key(Qt::Key_Escape);
    }
}

}  // namespace

// Dragging selected text in an open edit cell, by a real press, move and release on the cell's
// window: the text moves (with Ctrl: is copied) to where it is let go, and Enter stores the
// result; a press and release inside the selection without moving puts the caret there; a
// press outside the selection is the window's own (it places the caret).
class EditTextDrag : public EditControl {
protected:
    void SetUp() override {
        EditControl::SetUp();
        Core().SetColWidth(2, 2, 160, nullptr, 0);
        Core().SetValueRange(CGXRange(3, 2), "abc def", gxOverride, 0);
        Core().SetCurrentCell(3, 2);
        Paint();
        Key(Qt::Key_End);  // opens the cell for editing, the caret after the text
        ASSERT_TRUE(edit_->IsActive());
        inner_ = edit_->GetEditWnd()->Inner();
        y_ = inner_->height() / 2;
    }
    // A point of the window whose nearest caret position is `index`.
    QPoint At(int index) {
        for (int x = 0; x < inner_->width(); ++x)
            if (edit_->GetEditWnd()->CharFromPos({x, y_}) == index)
                return {x, y_};
        ADD_FAILURE() << "no point for " << index;
        return {0, y_};
    }
    void Select(int start, int end) {
        edit_->GetEditWnd()->SetSel(start, end);
        Paint();
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(inner_, Qt::LeftButton, mods, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(inner_, i == 4 ? to : from + step * i);
        QTest::mouseRelease(inner_, Qt::LeftButton, mods, to);
        Paint();
    }
    std::pair<int, int> Sel() {
        int start = -1, end = -1;
        edit_->GetEditWnd()->GetSel(start, end);
        return {start, end};
    }

    QWidget* inner_ = nullptr;
    int y_ = 0;
};

TEST_F(EditTextDrag, SelectedTextMovesOrCopiesWhereItIsLetGo) {
    struct Case {
        const char* name;
        int selStart, selEnd;  // picked up
        int dropAt;            // caret position under the release
        Qt::KeyboardModifiers mods;
        std::string text;
        std::pair<int, int> selection;  // the dropped text, selected
    };
    const Case cases[] = {
        {"moved behind the text", 0, 3, 7, Qt::NoModifier, " defabc", {4, 7}},
        {"moved before the text", 4, 7, 0, Qt::NoModifier, "defabc ", {0, 3}},
        {"copied with ctrl", 0, 3, 7, Qt::ControlModifier, "abc defabc", {7, 10}},
        {"let go on itself", 0, 7, 6, Qt::NoModifier, "abc def", {0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_->GetEditWnd()->SetWindowText("abc def");
        Select(c.selStart, c.selEnd);
        const QPoint from = At(c.selStart + 1);
        const QPoint to = At(c.dropAt);
        Drag(from, to, c.mods);
        EXPECT_EQ(WindowText(), c.text);
        EXPECT_EQ(Sel(), c.selection);
        EXPECT_TRUE(edit_->IsActive());
    }
    // What the drag left is what Enter stores.
    edit_->GetEditWnd()->SetWindowText("abc def");
    Select(0, 3);
    Drag(At(1), At(7));
    Key(Qt::Key_Return);
    EXPECT_EQ(Core().GetValueRowCol(3, 2), " defabc");
}

TEST_F(EditTextDrag, AClickWithoutMovingPutsTheCaretWhereItFell) {
    Select(0, 3);
    const QPoint inside = At(2);
    QTest::mouseClick(inner_, Qt::LeftButton, Qt::NoModifier, inside);
    Paint();
    EXPECT_EQ(Sel(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(WindowText(), "abc def");
    // Outside the selection the window places the caret itself; a drag from there selects.
    Select(0, 3);
    QTest::mouseClick(inner_, Qt::LeftButton, Qt::NoModifier, At(5));
    Paint();
    EXPECT_EQ(Sel(), (std::pair<int, int>{5, 5}));
    Drag(At(4), At(7));
    EXPECT_EQ(WindowText(), "abc def");
    EXPECT_EQ(Sel(), (std::pair<int, int>{4, 7}));
}

// Text dropped outside the window, or in a read-only cell, changes nothing.
TEST_F(EditTextDrag, NothingMovesOutsideTheWindowOrInAReadOnlyCell) {
    Select(0, 3);
    Drag(At(1), QPoint(inner_->width() + 40, y_));
    EXPECT_EQ(WindowText(), "abc def");
    EXPECT_EQ(Sel(), (std::pair<int, int>{0, 3}));
    Key(Qt::Key_Escape);
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    Core().SetStyleRange(CGXRange(3, 2), &readOnly, gxOverride, 0, nullptr, 0);
    Core().SetCurrentCell(3, 2);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(edit_->IsActive());  // open, but its window takes no changes
    Select(0, 3);
    Drag(At(1), At(7));
    EXPECT_EQ(WindowText(), "abc def");
}

// A grid that refuses to let cell text be dragged: a press inside the selection is then an
// ordinary press of the window (it places the caret, and a drag from there selects).
class NoTextDragGrid : public CGXGridWnd {
public:
    int asked = 0;
    bool StartTextDrag(ROWCOL, ROWCOL) override {
        ++asked;
        return false;
    }
};

class RefusedTextDrag : public gxtest::ControlFixtureT<NoTextDragGrid> {};

TEST_F(RefusedTextDrag, APressInsideTheSelectionIsAnOrdinaryPress) {
    Core().SetRowCount(5, 0);
    Core().SetColCount(3, 0);
    Core().SetColWidth(2, 2, 160, nullptr, 0);
    CGXStyle style;
    style.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_EDIT_CONTROL));
    Core().SetStyleRange(CGXRange().SetTable(), &style, gxOverride, 0, nullptr, 0);
    Core().SetValueRange(CGXRange(3, 2), "abc def", gxOverride, 0);
    Core().SetCurrentCell(3, 2);
    Paint();
    QTest::keyClick(Focus(), Qt::Key_End);
    Paint();
    auto* edit = dynamic_cast<CGXEditControl*>(Core().GetRegisteredControl(GX_IDS_CTRL_EDIT));
    ASSERT_TRUE(edit && edit->IsActive());
    CGXEditWnd* wnd = edit->GetEditWnd();
    QWidget* inner = wnd->Inner();
    const int y = inner->height() / 2;
    auto at = [&](int index) {
        for (int x = 0; x < inner->width(); ++x)
            if (wnd->CharFromPos({x, y}) == index)
                return QPoint(x, y);
        return QPoint(0, y);
    };
    wnd->SetSel(0, 3);
    QTest::mousePress(inner, Qt::LeftButton, Qt::NoModifier, at(1));
    for (int i = 2; i <= 7; ++i) QTest::mouseMove(inner, at(i));
    QTest::mouseRelease(inner, Qt::LeftButton, Qt::NoModifier, at(7));
    Paint();
    EXPECT_EQ(Core().asked, 1);
    EXPECT_EQ(wnd->GetWindowText(), "abc def");
    int start = -1, end = -1;
    wnd->GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 7);
}

// The grid session's actions performed as a user performs them: keys and text to the window
// with the keyboard, clicks, drags and the wheel at the cells' places, menu commands, the
// clipboard as another program fills it, the focus going away and coming back.
#include "sessions/GridPrint.h"
#include "sessions/GridSession.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"

#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "testsupport/DoubleClick.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace sessions {

// Where the keyboard is: an open pop-up, the window with the focus, else the grid.
QWidget* GridSession::Focus() {
    if (QWidget* p = QApplication::activePopupWidget())
        return p;
    // The other window keeps Qt's focus on the offscreen platform once it had it; the user is
    // back in the grid.
    QWidget* w = QApplication::focusWidget();
    return w && w != other_.get() ? w : wnd_.get();
}

// The grid the user works in: the one holding the focus, else the first.
CGXGridWnd* GridSession::ActiveGrid() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == formula_.get())
            return formula_.get();
    return wnd_.get();
}

// The widget under a point of a grid window, and the point in it.
std::pair<QWidget*, QPoint> GridSession::At(CGXGridWnd* g, QPoint p) {
    return ixo::testsupport::WidgetAt(g, p);
}

// A double click as the window system delivers it (see testsupport/DoubleClick.h): the test
// library's own double click sends the double-click event alone and left the button held for
// what followed.
void GridSession::DoubleClick(CGXGridWnd* g, QPoint p, Qt::KeyboardModifiers mods) {
    ixo::testsupport::DoubleClick(g, p, mods);
}

// The grid an action's column lies in, and the column there: the columns after the first
// grid's are the formula block's, and its row headers are kFormulaRowHeaders.
std::pair<CGXGridWnd*, int> GridSession::GridOf(int col) {
    if (col == kFormulaRowHeaders)
        return {formula_.get(), 0};
    if (col > Cols())
        return {formula_.get(), col - Cols()};
    return {wnd_.get(), col};
}

// The part of a cell the user sees: a cell's rectangle runs on past the window's edge when the
// cell is cut off there, and a press beyond the edge reaches no cell at all.
fw::Rect GridSession::VisibleCellRect(CGXGridWnd* g, ROWCOL row, ROWCOL col) {
    fw::Rect r = g->CalcRectFromRowCol(row, col);
    r.right = std::min(r.right, g->width());
    r.bottom = std::min(r.bottom, g->height());
    return r;
}

// The handle is the block's bottom-right corner: a user cannot take it where the window cuts
// the corner cell off.
bool GridSession::FillHandlePoint(CGXGridWnd* g, const CGXRange& block, QPoint& p) {
    const fw::Rect whole = g->CalcRectFromRowCol(block.bottom, block.right);
    const fw::Rect shown = VisibleCellRect(g, block.bottom, block.right);
    if (whole.right - whole.left < 4 || whole.bottom - whole.top < 4 ||
        whole.right - 2 >= shown.right || whole.bottom - 2 >= shown.bottom)
        return false;
    p = QPoint(whole.right - 2, whole.bottom - 2);
    return true;
}

bool GridSession::CellPoint(CGXGridWnd* g, int row, int col, bool button, QPoint& p) {
    if (row < 0 || col < 0 || static_cast<ROWCOL>(row) > g->GetRowCount() ||
        static_cast<ROWCOL>(col) > g->GetColCount())
        return false;
    const fw::Rect whole =
        g->CalcRectFromRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
    const fw::Rect r = VisibleCellRect(g, static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
    if (r.right - r.left < 4 || r.bottom - r.top < 4)
        return false;
    // A cell's button sits at its right end: out of sight when the window cuts the cell off.
    if (button && (whole.right - 6 <= r.left || whole.right - 6 >= r.right))
        return false;
    p = button ? QPoint(whole.right - 6, (r.top + r.bottom) / 2)
               : QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

// Removes the selected rows (the current row when none are), from the bottom up so that each
// run's numbers still hold.
void GridSession::RemoveSelectedRows(CGXGridWnd* g, bool current, ROWCOL row) {
    std::vector<ROWCOL> rows;
    g->GetSelectedRows(rows, true, false);
    if (rows.empty() && current)
        rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    for (std::size_t i = rows.size(); i-- > 0;) {
        std::size_t j = i;
        while (j > 0 && rows[j - 1] + 1 == rows[j]) --j;
        g->RemoveRows(rows[j], rows[i]);
        i = j;
    }
}

// A program's menu commands: Insert Row before the current row, Remove Rows, the freezing
// commands, the Edit menu's, Print and Print Preview.
void GridSession::MenuCommand(const std::string& name) {
    CGXGridWnd* g = ActiveGrid();
    ROWCOL row = 0, col = 0;
    const bool current = g->GetCurrentCell(row, col) && row > 0;
    if (name == "InsertRow")
        g->InsertRows(current ? row : 1, 1);
    else if (name == "RemoveRows")
        RemoveSelectedRows(g, current, row);
    else if (name == "FreezeCols" && g->CanFreezeCols())
        g->FreezeCols();
    else if (name == "UnfreezeCols")
        g->UnfreezeCols();
    else if (name == "FreezeRows" && g->CanFreezeRows())
        g->FreezeRows();
    else if (name == "UnfreezeRows")
        g->UnfreezeRows();
    else if (name == "Copy")
        g->Copy();
    else if (name == "Cut")
        g->Cut();
    else if (name == "Paste")
        g->Paste();
    else if (name == "Undo")
        g->Undo();
    else if (name == "Redo")
        g->Redo();
    else if (name == "Clear")
        g->Clear(false);
    else if (name == "Print")
        PrintGrid(*g, printed_);
    else if (name == "Preview")
        PreviewGrid(*g);
}

// A press at p, the mouse moved half way and on to q, and released there.
void GridSession::Press(QWidget* w, QPoint p, QPoint q) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(w, (p + q) / 2);
    QTest::mouseMove(w, q);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, q);
}

void GridSession::PerformClick(const Action& a) {
    auto [g, col] = GridOf(a.col);
    QPoint p;
    if (!CellPoint(g, a.row, col, a.kind == ActionKind::ClickButton, p))
        return;
    auto [w, q] = At(g, p);
    const Qt::KeyboardModifiers mods = ParseModifiers(a.key);
    // A context menu runs its own loop until it is answered: the user closes it with Escape
    // (the session would otherwise wait in it for ever).
    if (a.kind == ActionKind::RightClick)
        QTimer::singleShot(0, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                QTest::keyClick(menu, Qt::Key_Escape);
        });
    if (a.kind == ActionKind::DoubleClick)
        DoubleClick(g, p, mods);
    else
        QTest::mouseClick(w, a.kind == ActionKind::RightClick ? Qt::RightButton : Qt::LeftButton,
                          mods, q);
}

void GridSession::PerformDrag(const Action& a) {
    auto [g, col] = GridOf(a.col);
    auto [g2, col2] = GridOf(a.col2);
    QPoint p, q;
    if (g != g2 || !CellPoint(g, a.row, col, false, p) || !CellPoint(g, a.row2, col2, false, q))
        return;
    Press(g, p, q);
}

// The boundary above the row, grabbed just below it in the row header: it sizes the row above,
// or, when that row is hidden, brings it back.
void GridSession::PerformResize(const Action& a) {
    if (a.row < 1 || static_cast<ROWCOL>(a.row) > wnd_->GetRowCount())
        return;
    const fw::Rect r = wnd_->CalcRectFromRowCol(static_cast<ROWCOL>(a.row), 0);
    if (r.bottom - r.top < 4)
        return;
    const QPoint p((r.left + r.right) / 2, r.top + 3);
    if (a.row2 == 0)
        DoubleClick(wnd_.get(), p, Qt::NoModifier);
    else
        Press(wnd_.get(), p, QPoint(p.x(), std::max(1, p.y() + a.row2)));
}

// The right boundary of a column's header, grabbed just left of it: dragged left past the
// column's start it hides the column; a double click shows hidden columns or resets a width.
void GridSession::PerformColResize(const Action& a) {
    auto [g, col] = GridOf(a.col);
    if (col < 1 || static_cast<ROWCOL>(col) > g->GetColCount())
        return;
    const fw::Rect r = g->CalcRectFromRowCol(0, static_cast<ROWCOL>(col));
    if (r.right - r.left < 4)
        return;
    const QPoint p(r.right - 2, (r.top + r.bottom) / 2);
    if (a.row2 == 0)
        DoubleClick(g, p, Qt::NoModifier);
    else
        Press(g, p, QPoint(std::max(1, p.x() + a.row2), p.y()));
}

// The fill handle sits at the bottom-right corner of the selected block: dragged to a cell it
// fills the block's rows or columns out to there, or clears what it shrinks off.
void GridSession::PerformFill(const Action& a) {
    auto [g, col] = GridOf(a.col);
    const CGXRangeList& selected = g->GetParam()->m_SelRects;
    QPoint q;
    if (selected.GetCount() == 0 || !CellPoint(g, a.row, col, false, q))
        return;
    const CGXRange block = *std::prev(selected.end());
    QPoint handle;
    if (!block.IsCells() || !FillHandlePoint(g, block, handle))
        return;
    Press(g, handle, q);
}

void GridSession::PerformWheel(const Action& a) {
    auto [g, col] = GridOf(a.col);
    QPoint p;
    if (!CellPoint(g, a.row, col, false, p))
        return;
    auto [w, q] = At(g, p);
    SendWheel(w, q, a.row2);
}

// Coming back, the focus returns where it was (the formula grid's editor, say), as the window
// manager gives it back: moving it to the first grid would be a second leaving of the edited
// cell. A window hidden meanwhile (the editor of a cell whose edit ended as the focus went)
// gets no focus: reactivating passes it to the next window that is shown, as Qt's own
// activation does, so keys never go to a list or an edit the user cannot see.
void GridSession::PerformFocusAway() {
    const QPointer<QWidget> had = QApplication::focusWidget();
    QApplication::setActiveWindow(other_.get());
    other_->setFocus();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(frame_.get());
    other_->clearFocus();
    const QWidget* now = QApplication::focusWidget();
    if (had && had->window() == frame_.get() && had->isVisible())
        had->setFocus(Qt::ActiveWindowFocusReason);
    else if (!now || now->window() != frame_.get())
        wnd_->SetFocus();
}

// Finding starts from a menu or a button: the click there, outside an open drop-down list,
// closes the list first. The user presses Escape as soon as the search begins: it waits in the
// input of the window that has the keyboard.
void GridSession::PerformLongFind() {
    QTest::mouseClick(frame_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(680, FormulaTop() + 180));
    if (!long_)
        MakeLongColumn();
    long_->SetCurrentCell(1, 1, GX_CCNOSETFOCUS);
    QWidget* keys = Focus();
    QCoreApplication::postEvent(keys,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(keys,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    const std::uint64_t started = now_;
    long_->OnFindNext("needle", true, false);
    longFindTicks_ = now_ - started;
}

void GridSession::Perform(const Action& a) {
    switch (a.kind) {
        case ActionKind::Type:
            SendText(a.text, [this] { return Focus(); });
            break;
        case ActionKind::Key:
            SendKey(a.key, Focus());
            break;
        case ActionKind::Click:
        case ActionKind::ClickButton:
        case ActionKind::DoubleClick:
        case ActionKind::RightClick:
            PerformClick(a);
            break;
        case ActionKind::Drag:
            PerformDrag(a);
            break;
        case ActionKind::Resize:
            PerformResize(a);
            break;
        case ActionKind::ColResize:
            PerformColResize(a);
            break;
        case ActionKind::Fill:
            PerformFill(a);
            break;
        case ActionKind::Wheel:
            PerformWheel(a);
            break;
        case ActionKind::OutsideText:
        case ActionKind::ClipEmpty:
        case ActionKind::ClipHtml:
            PutOnClipboard(a);
            break;
        case ActionKind::FocusAway:
            PerformFocusAway();
            break;
        case ActionKind::Find:
            ActiveGrid()->OnFindNext(a.text, a.text2.find("up") == std::string::npos,
                                     a.text2.find("case") != std::string::npos);
            break;
        case ActionKind::ReplaceAll:
            ActiveGrid()->OnReplaceAll(a.text, a.text2, false);
            break;
        case ActionKind::Menu:
            MenuCommand(a.text);
            break;
        case ActionKind::LongFind:
            PerformLongFind();
            break;
        case ActionKind::Widget:
            // A click puts the caret where it points; Tab into the edit selects all of it.
            if (a.text == "currency")
                QTest::mouseClick(currency_.get(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(20, currency_->height() / 2));
            else if (a.text == "currency-tab")
                currency_->setFocus(Qt::TabFocusReason);
            break;
        case ActionKind::Exit:
        case ActionKind::Save:
        case ActionKind::Dialog:
            break;  // Tessaly's
    }
    QCoreApplication::processEvents();
}

}  // namespace sessions

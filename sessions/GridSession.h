// The grid session of the grid target: the window a session runs in (a grid with a column
// for every control the factory makes, a formula block, a currency edit), the actions
// performed on it as a user's keys, clicks and clipboard, and the invariants checked after
// each. GridSession.cpp makes the window and keeps its picture for undo; GridPerform.cpp
// performs the actions; GridChecks.cpp holds the invariants.
#pragma once

#include "sessions/Action.h"
#include "sessions/FormulaBlock.h"
#include "sessions/GridColumns.h"
#include "sessions/SessionRunner.h"
#include "sessions/WatchedSheet.h"

#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/formulasheet/CGXFormulaSheet.h"

#include <QLineEdit>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CGXStyle;
class QWidget;

namespace sessions {

inline constexpr int kRows = 12;
// The column of an action in the formula block's row headers (its body's columns follow the
// first grid's).
inline constexpr int kFormulaRowHeaders = -1;
inline int Cols() {
    return static_cast<int>(GridColumns().size());
}

// One cell as the checks see it after an action.
struct CellInfo {
    std::string value;
    unsigned control = 0;
    bool readOnly = false;
    // The valid range of its style (a column's, or one a paste brought with a cell's style):
    // the user attributes' texts, empty when absent.
    std::string validMin, validMax, validMessage;
    // The maximum length its style sets (a column's, or one a paste brought); 0 for none.
    unsigned maxLength = 0;
    // The number format of its style (0: none) and the decimal places (13 when not set).
    unsigned format = 0, places = 13;
};
using Table = std::vector<std::vector<CellInfo>>;  // [row][col], row and column 0 empty

class GridSession {
public:
    struct Before {
        CGXGridWnd* grid = nullptr;
        bool editing = false;
        bool modified = false;
        bool active = false;
        bool focused = false;  // the keyboard was in this grid or its editor
        ROWCOL row = 0, col = 0;
        ROWCOL rows = 0;  // the grid's row count
        std::string shown;
        std::string stored;
        // Where the caret or the selection starts in the open edit's text (bytes into `shown`):
        // an edit's replace-all replaces from there on.
        std::size_t caret = 0;
    };

    // What the commands on whole rows work from, read before each action: which grid has the
    // keyboard, the main grid's current cell, selection, header rows, hidden rows and row
    // heights (GridCommandChecks.cpp).
    struct CommandBefore {
        bool mainActive = true;
        bool current = false;     // a body cell is current (row and col below)
        bool anyCurrent = false;  // any cell is, a header's too
        ROWCOL row = 0, col = 0;
        ROWCOL headerRows = 0;
        std::vector<CGXRange> selection;
        std::vector<bool> hidden;        // [row]
        std::vector<int> heights;        // [row], a row's own height (-1: the default)
        std::vector<bool> pressable;     // [row], its header large enough to press
        std::vector<int> headerHeights;  // [row], its header's height on the screen
        // The column header a double click on row 0 presses: large enough to press, and its
        // width on the screen.
        bool headerClickable = false;
        int headerWidth = 0;
    };
    // The column the last sort by a header went by and whether it went up: the next double
    // click on that header sorts the other way. Nothing where the session cannot tell (a sort
    // that a refused edit may or may not have let happen).
    struct SortMemory {
        std::optional<ROWCOL> col = GX_INVALID;
        std::optional<bool> ascending = false;
    };

    GridSession();
    ~GridSession() { fw::SetMessageBoxHook(hook_); }

    // The action, then the invariants that hold after each action; "" when they hold.
    std::string Do(const Action& a);
    // Undoing every step gives the first state, redoing all the last.
    std::string End();

private:
    void MakeMainGrid();
    void MakeFormulaBlock();
    static int FormulaTop() { return 40 + 22 * (kRows + 1) + 20; }
    void MakeCurrencyEdit();
    void MakeLongColumn();
    void Trace(const Action& a);

    // What a cell holds: its value, or in the formula block what editing it shows (a formula
    // cell's formula text).
    // The sheet holds the body alone: it takes a header's row or column for the first one.
    std::string Stored(CGXGridWnd* g, ROWCOL row, ROWCOL col) {
        return g == formula_.get() && row > 0 && col > 0 ? sheet_->GetFormulaText(row, col)
                                                         : g->GetValueRowCol(row, col);
    }
    Before Snapshot(CGXGridWnd* g);
    const Column* ColumnAt(CGXGridWnd* g, ROWCOL col);
    void NumberFormatOf(ROWCOL col, const CGXStyle& own, CellInfo& info);
    std::string ColName(CGXGridWnd* g, ROWCOL col);
    // A main-grid cell behind a covering that starts at another cell: no one sees it, and
    // find and replace pass it by.
    bool BehindACovering(ROWCOL row, ROWCOL col);
    // What a main-grid cell must hold: the model of its control and of its valid range.
    std::optional<Column> KindOf(ROWCOL row, ROWCOL col);
    // A formula-block cell that a styles paste gave another control than the block's own edit
    // (the pasted cell's whole style came along): that control's kind, when it stores or shows
    // other than the text itself; null for the block's own cells, judged as formula inputs.
    const Column* FormulaKindOf(ROWCOL row, ROWCOL col);
    // A formula-block cell's model when its style holds a valid range (a paste brought one);
    // nothing without one.
    std::optional<model::Cell> FormulaRangeOf(ROWCOL row, ROWCOL col);
    Table TableNow();

    std::string Checks(const Action& a, const Before (&before)[2], const Table& was);
    CommandBefore CommandStateNow(const Action& a);
    std::string CommandChecks(const Action& a, const Before& b, const Table& was);
    std::string SortedRowsCheck(const Action& a, const Before& b, const Table& was);
    std::string MovedRowsCheck(const Action& a, const Before& b, const Table& was);
    bool EditRefusedSilently(const Before& b);
    std::string FilledCellsCheck(const Action& a, const Before& b, const Table& was);
    std::string ReplacedRangeCheck(const Action& a, const Before& b, const Table& was);
    std::string LeftCellCheck(const Action& a, const Before& b);
    std::string LeftMainCell(const Action& a, const Before& b, ROWCOL at,
                             const std::string& stored);
    std::string HiddenEditCheck(const Action& a, const Before& b);
    std::string ReplacedColumnCheck(const Action& a, const Before& b, const Table& was);
    std::string RedoCheck(const Action& a, const Before& b, const Table& was);
    std::string ReadOnlyCheck(const Action& a, const Table& was);
    std::string PastedCellCheck(const Action& a, const Before& b, const Table& was);
    std::string NoteCopiedBlock(const Action& a, const Before& b, const Table& was);
    std::string PastedBlockCheck(const Action& a, const Before& b, const Table& was);
    std::string PastedTextBlockCheck(ROWCOL top, ROWCOL left, const Table& was);
    // Whether a key or menu command of the action reaches the main grid, not its editor alone.
    bool ReachesMainGrid(const Action& a, const Before& b) const;
    std::string StoredValuesCheck(const Table& was);
    std::string TypedCharactersCheck();
    std::string CurrencyEditCheck();
    std::string IdleControlCheck(CGXGridWnd* g);
    void NoteTyped(const std::string& text);
    std::vector<std::string> ReadOnlyRows(const Table& t);

    // The cells of the edits given are left out: printing ends them as leaving would.
    std::string Dump(std::initializer_list<const Before*> edited = {});
    static std::string StyleText(const CGXStyle& s);
    static std::string OneLine(std::string v);
    static std::string Diff(const std::string& want, const std::string& got) {
        return FirstDifference(want, got, "line", 1);
    }

    QWidget* Focus();
    CGXGridWnd* ActiveGrid();
    static std::pair<QWidget*, QPoint> At(CGXGridWnd* g, QPoint p);
    static void DoubleClick(CGXGridWnd* g, QPoint p, Qt::KeyboardModifiers mods);
    std::pair<CGXGridWnd*, int> GridOf(int col);
    static fw::Rect VisibleCellRect(CGXGridWnd* g, ROWCOL row, ROWCOL col);
    // Where the user presses the fill handle of the block; false when the handle is out of
    // sight (its corner cell cut off by the window's edge) or the cell too small to press.
    static bool FillHandlePoint(CGXGridWnd* g, const CGXRange& block, QPoint& p);
    bool CellPoint(CGXGridWnd* g, int row, int col, bool button, QPoint& p);
    void MenuCommand(const std::string& name);
    void RemoveSelectedRows(CGXGridWnd* g, bool current, ROWCOL row);
    void Perform(const Action& a);
    void PerformClick(const Action& a);
    void PerformDrag(const Action& a);
    void PerformResize(const Action& a);
    void PerformColResize(const Action& a);
    void PerformFill(const Action& a);
    void PerformWheel(const Action& a);
    void PerformFocusAway();
    void PerformLongFind();
    static void Press(QWidget* w, QPoint p, QPoint q);

    std::unique_ptr<fw::Window> frame_;
    std::unique_ptr<CGXGridWnd> wnd_;
    std::unique_ptr<CGXGridWnd> formula_;
    CGXFormulaSheet* sheet_ = nullptr;
    // The block's contents as the moves of its cells give them.
    BlockFollower follower_;
    std::unique_ptr<CGXGridWnd> long_;
    std::unique_ptr<CGXBCurrencyEdit> currency_;
    std::unique_ptr<QLineEdit> other_;
    fw::MessageBoxHook hook_;
    int boxes_ = 0;
    std::uint64_t now_ = 1000;
    std::uint64_t longFindTicks_ = 0;
    std::string lastBox_;
    std::string first_;
    Table table_;
    CommandBefore commandBefore_;
    SortMemory sortMemory_;
    // An undo changed the main grid since its last change of another kind: a redo may change it.
    bool redoable_ = false;
    // Every character that reached the grid from outside: typed, pasted or there at the start.
    std::set<char32_t> typed_;
    // A copy or move in the formula block took a reference off the sheet, which the sheet writes
    // "??": an edit of that formula shows it, and what is typed before its "=" keeps it as text.
    bool errorReferenceMade_ = false;
    // Every value a rich-text cell has held: a styles paste brings a cell's own stored value as
    // it stands, so another cell may hold one in the rich-text control's stored form.
    std::set<std::string> richValues_;
    // Every text a fill copied into a cell: the copy text of its source cell, stored as it stands
    // whatever the cell's control (a list's cell may so hold a text none of its lines is).
    std::set<std::string> filledValues_;
    // The contents of every row's read-only cells seen so far, by column name.
    std::set<std::string> readOnlySeen_;
    std::string printed_;  // the file a print writes
    // The clipboard's first cell before the action, and whether it held text at all.
    std::string pasted_;
    bool clipHasText_ = false;
    // The clipboard held one cell's plain text alone, as another program puts it there.
    bool clipOneCell_ = false;
    // The clipboard's whole text before the action, and whether the keyboard was in the main
    // grid (or its editor).
    QString clipBefore_;
    // The clipboard held plain text alone, as another program puts it there.
    bool clipPlainOnly_ = false;
    bool mainFocused_ = false;
    // The block of selected main-grid cells that the last copy or cut put on the clipboard:
    // the values its cells held, where it was, and the clipboard's text just after. A paste of
    // that clipboard gives each cell of the target block the value it was copied with, as the
    // harness saw it, not as the grid reads its clipboard back.
    struct CopiedBlock {
        // [row][col] from the block's top left; none for a password, which never leaves the
        // grid in clear text.
        std::vector<std::vector<std::optional<std::string>>> values;
        std::vector<std::string> columns;  // the names of its columns
        QString text;
    };
    std::optional<CopiedBlock> copied_;
};

}  // namespace sessions

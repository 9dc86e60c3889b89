#include "sessions/GridTarget.h"
#include "sessions/ActionGen.h"
#include "sessions/FormulaBlock.h"
#include "sessions/GridColumns.h"
#include "sessions/GridPrint.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Archive.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/GXLibraryStartup.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace sessions {

namespace {

constexpr int kRows = 12;
constexpr int kReadOnlyRow = 5;
constexpr int kHiddenRow = 11;
constexpr int kEmptyRow = 3;
constexpr int kOwnStyleRows = 2;
constexpr int kColWidth = 62;
// The column of an action in the formula block's row headers (its body's columns follow the
// first grid's).
constexpr int kFormulaRowHeaders = -1;
int Cols() {
    return static_cast<int>(GridColumns().size());
}

// The long column a find runs down: "needle" near its end.
constexpr ROWCOL kLongRows = 3000;
// A long operation looks at the clock once per step; this is how far the clock moves each time.
constexpr std::uint64_t kTickStep = 100;
// A find that ran this long on that clock with Escape waiting has not heard it.
constexpr std::uint64_t kEscapeHeardWithin = 10000;

// Keys that end an edit by throwing it away: Escape, and Undo while the cell holds typing.
bool Discards(const Action& a) {
    return IsKey(a, {"Escape", "Ctrl+Z", "Alt+Backspace"});
}
// Every occurrence of `find` replaced, left to right, without regard to case, as replace-all
// does in a cell; the replacements are not searched again.
std::string ReplacedAll(const std::string& text, const std::string& find, const std::string& with) {
    if (find.empty())
        return text;
    const auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string t = upper(text), f = upper(find);
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = t.find(f, at)) != std::string::npos; at = hit + f.size())
        out += text.substr(at, hit - at) + with;
    return out + text.substr(at);
}

bool Pastes(const Action& a);
// The changes of many cells that the open fault leaves without a recalculation: a paste, a
// replace-all, a fill, rows moved, sorted, inserted or removed.
bool BulkChange(const Action& a) {
    return Pastes(a) || a.kind == ActionKind::ReplaceAll || a.kind == ActionKind::Fill ||
           (a.kind == ActionKind::Drag && (a.col <= 0 || a.row == 0)) ||
           (a.kind == ActionKind::DoubleClick && a.row == 0) ||
           (a.kind == ActionKind::Menu && a.text != "Undo" && a.text != "Redo");
}

bool Pastes(const Action& a) {
    return IsKey(a, {"Ctrl+V", "Shift+Insert"}) ||
           (a.kind == ActionKind::Menu && a.text == "Paste");
}
// Actions after which a cell may hold another row's or column's content: rows or columns
// moved, inserted, removed, sorted or frozen, steps undone or redone, a fill or a replace.
bool Restructures(const Action& a) {
    switch (a.kind) {
        case ActionKind::Menu:
            return a.text != "Paste" && a.text != "Copy" && a.text != "Print" &&
                   a.text != "Preview";
        case ActionKind::ReplaceAll:
        case ActionKind::Fill:
            return true;
        case ActionKind::Drag:
            return a.row == 0 || a.col <= 0 || a.row2 == 0 || a.col2 <= 0;
        case ActionKind::DoubleClick:
            return a.row == 0 || a.col <= 0;
        default:
            return IsKey(a, {"Ctrl+Z", "Alt+Backspace", "Ctrl+Y", "Ctrl+Backspace"});
    }
}

// The code points of a UTF-8 text; false when it is no valid UTF-8 (a lone half of a pair
// written on its own, a cut sequence).
bool CodePoints(const std::string& s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
        if (n == 0 || i + n > s.size())
            return false;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp >= 0xD800 && cp < 0xE000)
            return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

// A formula's text without its references that a copy or a move took off the sheet: the sheet
// writes such a reference "??", and reads it back as the same error reference. Only outside
// string literals: in a literal, "??" is text like any other.
std::string WithoutErrorReferences(const std::string& text) {
    if (text.empty() || text[0] != '=')
        return text;
    std::string out;
    bool literal = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (literal && text[i] == '\\' && i + 1 < text.size()) {
            out += text.substr(i++, 2);
            continue;
        }
        if (text[i] == '"')
            literal = !literal;
        if (!literal && text.compare(i, 2, "??") == 0) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// One cell as the checks see it after an action.
struct CellInfo {
    std::string value;
    unsigned control = 0;
    bool readOnly = false;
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
    std::string ColName(CGXGridWnd* g, ROWCOL col);
    const Column* KindOf(ROWCOL row, ROWCOL col);
    Table TableNow();

    std::string Checks(const Action& a, const Before (&before)[2], const Table& was);
    std::string LeftCellCheck(const Action& a, const Before& b);
    std::string LeftMainCell(const Action& a, const Before& b, const std::string& stored);
    std::string HiddenEditCheck(const Action& a, const Before& b);
    std::string ReadOnlyCheck(const Action& a, const Table& was);
    std::string PastedCellCheck(const Action& a, const Before& b, const Table& was);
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
    std::pair<CGXGridWnd*, int> GridOf(int col);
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
    // Every character that reached the grid from outside: typed, pasted or there at the start.
    std::set<char32_t> typed_;
    // The contents of every row's read-only cells seen so far, by column name.
    std::set<std::string> readOnlySeen_;
    std::string printed_;  // the file a print writes
    // The clipboard's first cell before the action, and whether it held text at all.
    std::string pasted_;
    bool clipHasText_ = false;
    // The clipboard held one cell's plain text alone, as another program puts it there.
    bool clipOneCell_ = false;
};

GridSession::GridSession() {
    QLocale::setDefault(QLocale::c());
    GXTerminateLibrary();
    GXInitWithControlFactory(0, 0, 0);
    formula::GXResetEngineState();
    formula::GXGetEngineState().UseDefaultWorksheetFunctions();
    hook_ = fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) -> std::optional<int> {
        ++boxes_;
        lastBox_ = r.text;
        return r.DefaultAnswer();
    });
    // One window holds the grids and the currency edit, as a program's form does: a click
    // moves the focus between them.
    frame_ = std::make_unique<fw::Window>();
    frame_->Create(nullptr, {0, 0, 80 + kColWidth * Cols(), FormulaTop() + 200}, 0, fw::WS_VISIBLE);
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_.get());
    MakeMainGrid();
    MakeFormulaBlock();
    MakeCurrencyEdit();
    wnd_->SetFocus();
    other_ = std::make_unique<QLineEdit>();
    other_->setGeometry(0, 600, 200, 30);
    other_->show();
    // Shown, the other window became the active one: the user starts in the form.
    QCoreApplication::processEvents();
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_.get());
    wnd_->SetFocus();
    QCoreApplication::processEvents();
    // Long operations look at a clock that moves a fixed step per look: what counts is how
    // many looks an operation takes, not how fast the machine is.
    GXGetLibraryState().m_longOperation.tickCount = [this] { return now_ += kTickStep; };
    printed_ = "/tmp/ixo-session-print-" + std::to_string(getpid()) + ".pdf";
    for (const Column& c : GridColumns()) {
        NoteTyped(c.value);
        NoteTyped(c.name);
    }
    table_ = TableNow();
    for (const std::string& r : ReadOnlyRows(table_)) readOnlySeen_.insert(r);
    first_ = Dump();
}

void GridSession::MakeMainGrid() {
    const int cols = Cols();
    wnd_ = std::make_unique<CGXGridWnd>();
    wnd_->Create(frame_.get(), {0, 0, 60 + kColWidth * cols, 40 + 22 * (kRows + 1)}, 1,
                 fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP);
    wnd_->Initialize();
    CGXStyle font;
    font.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    wnd_->ChangeStandardStyle(font, gxOverride, 0, 1);
    wnd_->GetParam()->EnableUndo(false);
    wnd_->SetRowCount(kRows, 0);
    wnd_->SetColCount(cols, 0);
    wnd_->SetColWidth(1, cols, kColWidth, nullptr, 0);
    for (int c = 1; c <= cols; ++c) {
        const Column& col = GridColumns()[static_cast<std::size_t>(c - 1)];
        CGXStyle s;
        s.SetControl(col.control);
        col.extra(s);
        wnd_->SetStyleRange(CGXRange().SetCols(c, c), &s, gxOverride, 0, 0);
        // The first rows' cells name their control themselves, as a program that styles cells
        // one by one does: a copy of them carries the control along.
        wnd_->SetStyleRange(CGXRange(1, c, kOwnStyleRows, c), &s, gxOverride, 0, 0);
        wnd_->SetStyleRange(CGXRange(0, c), &CGXStyle().SetValue(std::string(col.name)), gxOverride,
                            0, 0);
        wnd_->SetValueRange(CGXRange(1, c, kRows, c), std::string(col.value), gxOverride, 0, 0);
        wnd_->SetValueRange(CGXRange(kEmptyRow, c), std::string(), gxOverride, 0, 0);
    }
    CGXStyle ro;
    ro.SetReadOnly(true);
    wnd_->SetStyleRange(CGXRange().SetRows(kReadOnlyRow, kReadOnlyRow), &ro, gxOverride, 0, 0);
    wnd_->SetFrozenRows(1, 0, 0);
    wnd_->SetCoveredCellsRowCol(9, 1, 10, 2, 0);
    wnd_->SetMergeCellsMode(2, false);
    wnd_->SetStyleRange(CGXRange(7, 1, 8, 3), &CGXStyle().SetMergeCell(3), gxOverride, 0, 0);
    wnd_->HideRows(kHiddenRow, kHiddenRow, true, nullptr, 0);
    CGXGridParam* param = wnd_->GetParam();
    param->EnableMoveRows(true);
    // A double click on a column header sorts the rows by that column; the selection has a
    // frame with a fill handle; the wheel scrolls.
    param->m_bSortRowsByColHeader = true;
    param->m_bExcelLikeFill = true;
    param->m_bExcelLikeSelectionFrame = true;
    wnd_->EnableIntelliMouse();
    param->EnableUndo(true);
    wnd_->SetCurrentCell(1, 1);
}

void GridSession::MakeFormulaBlock() {
    formula_ = std::make_unique<CGXGridWnd>();
    formula_->Create(frame_.get(),
                     {0, FormulaTop(), 60 + kColWidth * kFormulaCols,
                      FormulaTop() + 40 + 22 * (kFormulaRows + 1)},
                     2, fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP);
    formula_->SetParam(new CGXGridParam, true);
    formula_->SetDataClass(CGXFormulaSheet::kClass);
    formula_->Initialize();
    sheet_ = dynamic_cast<CGXFormulaSheet*>(formula_->GetParam()->GetData());
    CGXStyle font;
    font.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    formula_->ChangeStandardStyle(font, gxOverride, 0, 1);
    formula_->GetParam()->EnableUndo(false);
    formula_->SetRowCount(kFormulaRows, 0);
    formula_->SetColCount(kFormulaCols, 0);
    formula_->SetColWidth(1, kFormulaCols, kColWidth, nullptr, 0);
    for (int r = 0; r < kFormulaRows; ++r)
        for (int c = 0; c < kFormulaCols; ++c)
            if (*kFormulaInputs[r][c])
                sheet_->SetFormulaInput(static_cast<ROWCOL>(r + 1), static_cast<ROWCOL>(c + 1),
                                        kFormulaInputs[r][c]);
    // Filled, the sheet computes once, as a program recalculates after loading its cells.
    formula_->Recalc(true);
    // Rows move by their headers, as in the first grid: the references to them follow.
    formula_->GetParam()->EnableMoveRows(true);
    formula_->GetParam()->m_bSortRowsByColHeader = true;
    formula_->GetParam()->m_bExcelLikeFill = true;
    formula_->GetParam()->m_bExcelLikeSelectionFrame = true;
    formula_->GetParam()->EnableUndo(true);
    formula_->Redraw();
}

// A currency edit of its own, as a form places one: the focus selects all of it.
void GridSession::MakeCurrencyEdit() {
    currency_ = std::make_unique<CGXBCurrencyEdit>();
    currency_->Create(fw::WS_VISIBLE | fw::WS_CHILD | fw::WS_TABSTOP,
                      {420, FormulaTop(), 620, FormulaTop() + 24}, frame_.get(), 3);
    currency_->SetValue(0);
}

// The long column a find runs down, made when first needed.
void GridSession::MakeLongColumn() {
    long_ = std::make_unique<CGXGridWnd>();
    long_->Create(frame_.get(), {700, FormulaTop(), 900, FormulaTop() + 120}, 4,
                  fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP);
    long_->SetParam(new CGXGridParam, true);
    long_->Initialize();
    long_->GetParam()->EnableUndo(false);
    long_->SetRowCount(kLongRows, 0);
    long_->SetColCount(1, 0);
    long_->SetValueRange(CGXRange(1, 1, kLongRows, 1), std::string("1"), gxOverride, 0);
    long_->SetValueRange(CGXRange(kLongRows - 10, 1), std::string("needle"), gxOverride, 0);
}

// IXO_SESSIONS_TRACE=file: what each action left (the current cell, its edit, the store).
void GridSession::Trace(const Action& a) {
    static FILE* f = [] {
        const char* p = std::getenv("IXO_SESSIONS_TRACE");
        return p && *p ? std::fopen(p, "a") : nullptr;
    }();
    if (!f)
        return;
    // The formula block's edit on a line of its own, below the main grid's.
    for (CGXGridWnd* g : {wnd_.get(), formula_.get()}) {
        ROWCOL row = 0, col = 0;
        CGXControl* c = g->GetCurrentCellControl();
        std::string text;
        const bool cur = g->GetCurrentCell(row, col);
        if (c)
            c->GetCurrentText(text);
        std::fprintf(f,
                     "%-28s cell %u,%u active %d modified %d text \"%s\" stored \"%s\" focus %s "
                     "boxes %d currency \"%s\"\n",
                     g == wnd_.get() ? ToLine(a).c_str() : "  (formula block)", cur ? row : 0,
                     cur ? col : 0, c && c->IsActive(), c && c->GetModify(), text.c_str(),
                     cur ? g->GetValueRowCol(row, col).c_str() : "",
                     QApplication::focusWidget()
                         ? QApplication::focusWidget()->metaObject()->className()
                         : "-",
                     boxes_, currency_->GetWindowText().c_str());
    }
    // IXO_SESSIONS_TRACE_STORE=1: the whole cell store after each action too.
    if (const char* all = std::getenv("IXO_SESSIONS_TRACE_STORE"); all && *all == '1')
        std::fprintf(f, "%s", Dump().c_str());
    std::fflush(f);
}

// The column's kind by its header (the user can move columns).
const Column* GridSession::ColumnAt(CGXGridWnd* g, ROWCOL col) {
    if (g != wnd_.get() || col < 1 || col > g->GetColCount())
        return nullptr;
    return ColumnNamed(g->GetValueRowCol(0, col));
}

std::string GridSession::ColName(CGXGridWnd* g, ROWCOL col) {
    if (g == formula_.get())
        return "formula " + std::string(1, static_cast<char>('A' + col - 1));
    const Column* c = ColumnAt(g, col);
    return c ? c->name : "header";
}

// What a cell's value must be: its column's kind while the cell keeps the column's control,
// else the first kind with the control a paste gave it.
const Column* GridSession::KindOf(ROWCOL row, ROWCOL col) {
    if (row < table_.size() && col < table_[row].size()) {
        const Column* kind = ColumnAt(wnd_.get(), col);
        const unsigned control = table_[row][col].control;
        if (kind && kind->control == control)
            return kind;
        return ColumnOfControl(control);
    }
    return nullptr;
}

Table GridSession::TableNow() {
    const ROWCOL rows = wnd_->GetRowCount(), cols = wnd_->GetColCount();
    Table t(rows + 1, std::vector<CellInfo>(cols + 1));
    const std::unique_ptr<CGXStyle> s = wnd_->CreateStyle();
    for (ROWCOL r = 1; r <= rows; ++r)
        for (ROWCOL c = 1; c <= cols; ++c) {
            s->Free();
            wnd_->ComposeStyleRowCol(r, c, s.get());
            t[r][c] = {wnd_->GetValueRowCol(r, c), s->GetControl(),
                       s->GetIncludeReadOnly() && s->GetReadOnly()};
        }
    return t;
}

GridSession::Before GridSession::Snapshot(CGXGridWnd* g) {
    Before b;
    b.grid = g;
    b.rows = g->GetRowCount();
    CGXControl* c = g->GetCurrentCellControl();
    if (!c || !g->GetCurrentCell(b.row, b.col) || !(c->GetModify() || c->IsActive()))
        return b;
    c->GetCurrentText(b.shown);
    b.stored = Stored(g, b.row, b.col);
    b.modified = c->GetModify();
    b.active = c->IsActive();
    const QWidget* focus = QApplication::focusWidget();
    b.focused = focus && (focus == g || g->isAncestorOf(focus));
    // An active control holds typing when it says so, or when it shows other than the cell's
    // value shows (an empty cell's edit may show a blank amount or date: no typing).
    if (g == formula_.get()) {
        b.editing = b.modified || (!b.stored.empty() && b.shown != b.stored &&
                                   b.shown != g->GetValueRowCol(b.row, b.col));
    } else {
        const Column* kind = KindOf(b.row, b.col);
        const std::optional<bool> shows =
            kind ? model::Shows(kind->cell, b.stored, b.shown) : std::optional<bool>();
        b.editing = b.modified || (!b.stored.empty() && shows && !*shows);
    }
    return b;
}

std::string GridSession::Do(const Action& a) {
    const Before before[2] = {Snapshot(wnd_.get()), Snapshot(formula_.get())};
    // Printing ends an open edit as leaving the cell does; nothing else may change.
    const bool printing = a.kind == ActionKind::Menu && (a.text == "Print" || a.text == "Preview");
    // Both grids may hold an open edit (one the other refused as the user clicked there).
    const std::initializer_list<const Before*> edited = {&before[0], &before[1]};
    const std::string dumpBefore = printing ? Dump(edited) : std::string();
    const QString clip = QApplication::clipboard()->text();
    pasted_ = clip.section(QRegularExpression("[\t\r\n]"), 0, 0).toStdString();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    clipHasText_ = mime && mime->hasText();
    clipOneCell_ = clipHasText_ && mime->formats() == QStringList{"text/plain"} &&
                   !clip.contains(QRegularExpression("[\t\r\n]"));
    Table was;
    was.swap(table_);
    boxes_ = 0;
    longFindTicks_ = 0;
    if (a.kind == ActionKind::Type || a.kind == ActionKind::OutsideText ||
        a.kind == ActionKind::ClipHtml || a.kind == ActionKind::ReplaceAll) {
        NoteTyped(a.text);
        NoteTyped(a.text2);
    }
    Perform(a);
    QCoreApplication::processEvents();
    Trace(a);
    table_ = TableNow();
    if (printing)
        if (std::string now = Dump(edited); now != dumpBefore && !Skipped("print"))
            return "[printing changed the grid]\n" + Diff(dumpBefore, now);
    return Checks(a, before, was);
}

std::string GridSession::Checks(const Action& a, const Before (&before)[2], const Table& was) {
    // A double click is two clicks: a refused edit is told of at each (a real box would take
    // the second click). A find the user stopped asks first and then says that it found
    // nothing, after the click that starts it told of an edit its cell refused.
    const int allowed = a.kind == ActionKind::DoubleClick ? 2
                        : a.kind == ActionKind::LongFind  ? 3
                                                          : 1;
    if (boxes_ > allowed && !Skipped("boxes"))
        return "[several message boxes for one action] " + std::to_string(boxes_) +
               " boxes, last \"" + lastBox_ + "\"";
    if (longFindTicks_ > kEscapeHeardWithin && boxes_ == 0 && !Skipped("escape"))
        return "[Escape during a long find is not heard] the find ran " +
               std::to_string(longFindTicks_ / 1000) + " s on the clock and asked nothing";
    for (const Before& b : before)
        if (std::string f = LeftCellCheck(a, b); !f.empty() && !Skipped("left"))
            return f;
    if (std::string f = ReadOnlyCheck(a, was); !f.empty() && !Skipped("readonly"))
        return f;
    if (std::string f = PastedCellCheck(a, before[0], was); !f.empty() && !Skipped("pasted"))
        return f;
    if (std::string f = StoredValuesCheck(was); !f.empty() && !Skipped("values"))
        return f;
    if (std::string f = TypedCharactersCheck(); !f.empty() && !Skipped("typed"))
        return f;
    if (std::string f = CurrencyEditCheck(); !f.empty() && !Skipped("values"))
        return f;
    if (!Skipped("idle"))
        for (CGXGridWnd* g : {wnd_.get(), formula_.get()})
            if (std::string f = IdleControlCheck(g); !f.empty())
                return f;
    if (Skipped("formulas"))
        return {};
    // Looking past the open fault of bulk changes that do not recalculate: the harness
    // recalculates after them as the mended grid will, and checks every other action.
    if (Skipped("formulas-after-bulk") && BulkChange(a))
        formula_->Recalc(true);
    return StaleFormulaCheck(*formula_, *sheet_);
}

// An edit that ends by moving on, Enter or the focus going away is stored as its model says
// for what was shown; one thrown away leaves the cell as it was; one a message box refused is
// still open with what was typed. Never is typed text just gone.
std::string GridSession::LeftCellCheck(const Action& a, const Before& b) {
    if (b.grid && b.modified && !b.active)
        return Skipped("hidden") ? std::string() : HiddenEditCheck(a, b);
    // The open fault of Edit, Paste throwing an edit away (IXO_SESSIONS_SKIP "menu-paste").
    if (Skipped("menu-paste") && a.kind == ActionKind::Menu && a.text == "Paste")
        return {};
    const bool discarded = Discards(a) && b.modified;
    // A replace-all works on the stored edit; an inserted row moves it down (in the formula
    // block its references move too, and it is not followed): both are checked below. Other moves
    // of rows, fills and undone steps may put other content there.
    const bool followed =
        a.kind == ActionKind::ReplaceAll ||
        (a.kind == ActionKind::Menu && a.text == "InsertRow" && b.grid == wnd_.get());
    if (!b.grid || !b.editing || (Restructures(a) && !discarded && !followed))
        return {};
    CGXGridWnd* g = b.grid;
    ROWCOL row = 0, col = 0;
    CGXControl* c = g->GetCurrentCellControl();
    const bool open = c && g->GetCurrentCell(row, col) && row == b.row && col == b.col &&
                      (c->GetModify() || c->IsActive());
    // The edit goes on while its cell stays current with the edit open; losing the focus ends
    // it even so, unless the cell refused the text and said so.
    std::string now;
    if (open)
        c->GetCurrentText(now);
    // Keys that only leave the cell or copy change no text: a box shown as one of them
    // refused the edit, and what was typed stays in the editor as it was.
    const bool typing =
        a.kind == ActionKind::Type ||
        (a.kind == ActionKind::Key && !IsKey(a, {"Return", "Tab", "Shift+Tab", "Ctrl+Home",
                                                 "Ctrl+End", "Ctrl+C", "Ctrl+Insert"}));
    if (open && a.kind != ActionKind::FocusAway) {
        if (boxes_ > 0 && !typing && now != b.shown)
            return "[typed text gone as a message box showed] column " + ColName(g, b.col) +
                   ": the edit showed \"" + b.shown + "\", now \"" + now + "\"";
        return {};
    }
    const Column* kind = g == wnd_.get() ? KindOf(b.row, b.col) : nullptr;
    const bool refused = kind ? model::StaysOpen(kind->cell, b.shown) : boxes_ > 0;
    if (open && now == b.shown && (refused || boxes_ > 0)) {
        // A number out of a cell's range is told with the range's own warning.
        if (kind && refused && boxes_ == 1 && !kind->cell.message.empty() &&
            lastBox_ != kind->cell.message && !Skipped("boxes"))
            return "[refused edit told with another text] column " + ColName(g, b.col) + ": \"" +
                   b.shown + "\" told \"" + lastBox_ + "\", not \"" + kind->cell.message + "\"";
        return {};
    }
    // The focus leaving the window ends only the edit of the grid that had it: an edit left
    // open in the other grid (refused as the user clicked there) stays as it was.
    if (open && now == b.shown && a.kind == ActionKind::FocusAway && !b.focused)
        return {};
    // A row inserted goes in at the current row or at the first: the edited cell is one down
    // whenever the grid grew, whatever the cell held before.
    std::string stored = Stored(g, b.row, b.col);
    if (a.kind == ActionKind::Menu && a.text == "InsertRow" && g->GetRowCount() > b.rows)
        stored = Stored(g, b.row + 1, b.col);
    if (discarded) {
        if (stored == b.stored)
            return {};
        return "[thrown-away edit changed the cell] column " + ColName(g, b.col) + ": held \"" +
               b.stored + "\", now \"" + stored + "\" after \"" + b.shown + "\" was thrown away";
    }
    const std::string replaced =
        a.kind == ActionKind::ReplaceAll ? ReplacedAll(b.shown, a.text, a.text2) : b.shown;
    if (g == formula_.get()) {
        if (SameInput(b.shown, stored) || SameInput(replaced, stored) ||
            (Pastes(a) && clipHasText_ && SameInput(pasted_, stored)))
            return {};
        return "[left cell holds other than what was edited] column " + ColName(g, b.col) +
               ": the edit showed \"" + b.shown + "\", the cell now holds \"" + stored + "\"";
    }
    if (std::string f = LeftMainCell(a, b, stored); !f.empty()) {
        const Column* kind = KindOf(b.row, b.col);
        const std::optional<bool> right =
            kind ? model::Stores(kind->cell, replaced, stored) : std::optional<bool>();
        if (a.kind == ActionKind::ReplaceAll && (!right || *right || stored == replaced))
            return {};
        return f;
    }
    return {};
}

// The open fault of a paste that stores a text a list cannot hold (IXO_SESSIONS_SKIP
// "values-lists"): the list box and the check-list combo box are looked past.
bool SkippedKind(const Column& kind) {
    return Skipped("values-lists") &&
           (kind.cell.kind == model::Kind::ListBox || kind.cell.kind == model::Kind::CheckList);
}

// Actions that only leave the current cell or the grid: they change no value by themselves.
bool OnlyLeaves(const Action& a, const GridSession::Before& b) {
    if (a.kind == ActionKind::FocusAway || a.kind == ActionKind::Widget ||
        a.kind == ActionKind::LongFind)
        return true;
    if (a.kind == ActionKind::Click && a.key.empty())
        return a.row != static_cast<int>(b.row) || a.col != static_cast<int>(b.col);
    return IsKey(a, {"Return", "Tab", "Shift+Tab", "Up", "Down", "Left", "Right", "PgUp", "PgDown",
                     "Ctrl+Home", "Ctrl+End", "Escape"});
}

// A control that says it holds a change while it shows no edit (the typing was undone, the
// window is gone) holds nothing the user sees: leaving the cell keeps its value.
std::string GridSession::HiddenEditCheck(const Action& a, const Before& b) {
    if (!OnlyLeaves(a, b) || (a.kind == ActionKind::Click && GridOf(a.col).first != b.grid))
        return {};
    CGXGridWnd* g = b.grid;
    ROWCOL row = 0, col = 0;
    CGXControl* c = g->GetCurrentCellControl();
    if (c && g->GetCurrentCell(row, col) && row == b.row && col == b.col && c->IsActive())
        return {};
    const std::string stored = Stored(g, b.row, b.col);
    if (stored == b.stored)
        return {};
    return "[cell changed by an edit nobody saw] column " + ColName(g, b.col) + ": held \"" +
           b.stored + "\", now \"" + stored + "\" (its control held a change but showed no edit)";
}

std::string GridSession::LeftMainCell(const Action& a, const Before& b, const std::string& stored) {
    const Column* kind = KindOf(b.row, b.col);
    if (!kind)
        return {};
    // A list whose value the open fault of list pastes made none of its lines shows no line.
    if (SkippedKind(*kind) && !model::Producible(kind->cell, b.stored))
        return {};
    // Delete, Cut and Shift+Delete that end the edit empty the cell, as asked.
    if (IsKey(a, {"Delete", "Ctrl+X", "Shift+Delete"}) && stored.empty())
        return {};
    if (model::StaysOpen(kind->cell, b.shown)) {
        if (stored == b.stored)
            return "[refused edit thrown away] column " + ColName(wnd_.get(), b.col) +
                   ": the edit showed \"" + b.shown + "\", which the cell refuses; it is gone";
        return {};
    }
    const std::optional<bool> right = model::Stores(kind->cell, b.shown, stored);
    if (!right || *right)
        return {};
    // A paste into a cell whose control does not paste itself replaces the cell's value.
    if (Pastes(a) && clipHasText_) {
        const std::optional<bool> pasted = model::Stores(kind->cell, pasted_, stored);
        if (stored == pasted_ || (pasted && *pasted))
            return {};
    }
    return "[left cell holds other than what was edited] column " + ColName(wnd_.get(), b.col) +
           ": the edit showed \"" + b.shown + "\", the cell now holds \"" + stored + "\"";
}

// The contents of each row's read-only cells, by column name, one text a row.
std::vector<std::string> GridSession::ReadOnlyRows(const Table& t) {
    std::vector<std::string> out;
    for (ROWCOL r = 1; r < t.size(); ++r) {
        std::map<std::string, std::string> cells;
        for (ROWCOL c = 1; c < t[r].size(); ++c)
            if (t[r][c].readOnly)
                cells[ColName(wnd_.get(), c)] = t[r][c].value;
        std::string row;
        for (const auto& [name, value] : cells) row += name + "=" + OneLine(value) + "; ";
        if (!row.empty())
            out.push_back(row);
    }
    return out;
}

// A read-only cell never changes. Where rows and columns stay in place, each keeps its value;
// where they moved, every row's read-only cells hold contents seen before.
std::string GridSession::ReadOnlyCheck(const Action& a, const Table& was) {
    if (!Restructures(a)) {
        for (ROWCOL r = 1; r < was.size() && r < table_.size(); ++r)
            for (ROWCOL c = 1; c < was[r].size() && c < table_[r].size(); ++c)
                if (was[r][c].readOnly && was[r][c].value != table_[r][c].value)
                    return "[read-only cell changed] column " + ColName(wnd_.get(), c) + ", row " +
                           std::to_string(r) + ": \"" + was[r][c].value + "\" became \"" +
                           table_[r][c].value + "\"";
    } else {
        for (const std::string& row : ReadOnlyRows(table_))
            if (!readOnlySeen_.count(row))
                return "[read-only cells hold what they never held] " + row;
    }
    for (const std::string& row : ReadOnlyRows(table_)) readOnlySeen_.insert(row);
    return {};
}

// Another program's text pasted into a text cell that was not being edited: the cell takes it
// as its model says (a limited one its first characters, never a character cut), or keeps
// what it held (read-only, or the paste went to the other grid).
std::string GridSession::PastedCellCheck(const Action& a, const Before& b, const Table& was) {
    ROWCOL row = 0, col = 0;
    if (!Pastes(a) || !clipOneCell_ || b.active || !wnd_->GetCurrentCell(row, col) ||
        row >= was.size() || row >= table_.size() || col >= was[row].size() ||
        col >= table_[row].size())
        return {};
    const Column* kind = KindOf(row, col);
    const std::string& stored = table_[row][col].value;
    if (!kind || table_[row][col].readOnly)
        return {};
    // A number outside a cell's valid range is refused: the cell keeps what it held (a text
    // that is no number is no number out of range).
    if (kind->cell.kind == model::Kind::Ranged && stored != was[row][col].value &&
        !model::Producible(kind->cell, pasted_))
        return "[pasted number outside the valid range stored] column " + ColName(wnd_.get(), col) +
               ": \"" + stored + "\"";
    if (stored == was[row][col].value ||
        (kind->cell.kind != model::Kind::Text && kind->cell.kind != model::Kind::Password &&
         kind->cell.kind != model::Kind::ComboWindow))
        return {};
    const std::optional<bool> right = model::Stores(kind->cell, pasted_, stored);
    if (!right || *right)
        return {};
    return "[pasted text stored other than its cell takes] column " + ColName(wnd_.get(), col) +
           ", row " + std::to_string(row) + ": pasted \"" + pasted_ + "\", the cell holds \"" +
           stored + "\"";
}

// Every value is one its cell's control could produce, the one its program gave it, or empty
// (what clearing a cell leaves).
std::string GridSession::StoredValuesCheck(const Table& was) {
    // A cell moved or copied within the grid keeps its value as it was: a valid range checks
    // what is typed or pasted as text, not what a move brings from another cell.
    const auto carried = [&was](const std::string& v) {
        for (const auto& row : was)
            for (const CellInfo& cell : row)
                if (cell.value == v)
                    return true;
        return false;
    };
    for (ROWCOL c = 1; c <= wnd_->GetColCount(); ++c) {
        if (!ColumnAt(wnd_.get(), c))
            continue;
        for (ROWCOL r = 1; r <= wnd_->GetRowCount(); ++r) {
            const Column* kind = KindOf(r, c);
            const std::string& v = table_[r][c].value;
            if (kind && !v.empty() && !model::Producible(kind->cell, v) && v != kind->value &&
                !SkippedKind(*kind) && !(kind->cell.kind == model::Kind::Ranged && carried(v)))
                return "[stored value its control could not produce] column " +
                       ColName(wnd_.get(), c) + " (" + kind->name + "): \"" + v + "\" in row " +
                       std::to_string(r);
        }
    }
    return {};
}

void GridSession::NoteTyped(const std::string& text) {
    std::vector<char32_t> cps;
    CodePoints(text, cps);
    typed_.insert(cps.begin(), cps.end());
}

// No cell holds a character nobody typed: no "?" or replacement character for one that was
// typed, no half of a pair, no character made up.
std::string GridSession::TypedCharactersCheck() {
    const auto check = [this](const std::string& where, std::string value,
                              bool rich) -> std::string {
        if (rich)
            value = model::RtfPlainText(value);
        std::vector<char32_t> cps;
        if (!CodePoints(value, cps))
            return "[stored text is no valid text] " + where + ": \"" + value + "\"";
        for (char32_t cp : cps)
            if (cp == U'?' || cp == 0xFFFD || (cp >= 0x80 && !typed_.count(cp)))
                return "[character stored that was not typed] " + where + ": \"" + value + "\"";
        return {};
    };
    for (ROWCOL r = 1; r < table_.size(); ++r)
        for (ROWCOL c = 1; c < table_[r].size(); ++c) {
            const Column* kind = KindOf(r, c);
            // The open fault of a character cut at a cell's limit (IXO_SESSIONS_SKIP
            // "typed-at-limit").
            if (kind && kind->cell.maxLength > 0 && Skipped("typed-at-limit"))
                continue;
            if (std::string f =
                    check("column " + ColName(wnd_.get(), c) + ", row " + std::to_string(r),
                          table_[r][c].value, kind && kind->cell.kind == model::Kind::Rich);
                !f.empty())
                return f;
        }
    for (ROWCOL r = 1; r <= formula_->GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= formula_->GetColCount(); ++c)
            if (std::string f = check(ColName(formula_.get(), c) + std::to_string(r),
                                      WithoutErrorReferences(sheet_->GetFormulaText(r, c)), false);
                !f.empty())
                return f;
    return {};
}

// The stand-alone currency edit always shows an amount.
std::string GridSession::CurrencyEditCheck() {
    const std::string text = currency_->GetWindowText();
    double value = 0;
    bool negative = false;
    if (text.empty() || currency_->GetFormatRef().ParseText(text, value, negative))
        return {};
    return "[currency edit shows no amount] \"" + text + "\"";
}

// A current cell that is not being edited shows what is stored, as its model shows it.
std::string GridSession::IdleControlCheck(CGXGridWnd* g) {
    ROWCOL row = 0, col = 0;
    CGXControl* c = g->GetCurrentCellControl();
    // A control not bound to the cell (a paste elsewhere reset it) shows nothing of its own:
    // the cell is drawn from its style, and a key binds the control again first.
    if (!c || !g->GetCurrentCell(row, col) || c->GetModify() || c->IsActive() || row == 0 ||
        col == 0 || !c->IsInitFor(row, col))
        return {};
    std::string current;
    c->GetCurrentText(current);
    const std::string stored = Stored(g, row, col);
    if (g == formula_.get()) {
        if (current == stored || current == g->GetValueRowCol(row, col))
            return {};
    } else if (const Column* kind = KindOf(row, col)) {
        const std::optional<bool> shows = model::Shows(kind->cell, stored, current);
        if (!shows || *shows)
            return {};
    } else {
        return {};
    }
    return "[current cell's control shows other than stored] column " + ColName(g, col) +
           ": shows \"" + current + "\", stored \"" + stored + "\"";
}

std::string GridSession::End() {
    if (CGXControl* c = wnd_->GetCurrentCellControl(); c && c->GetModify())
        Perform(*FromLine("key Escape"));
    // An edit Escape leaves open (an open drop-down list takes the key) is thrown away by the
    // first Undo, which is no step of the session.
    for (CGXGridWnd* g : {wnd_.get(), formula_.get()})
        if (CGXControl* c = g->GetCurrentCellControl(); c && c->GetModify())
            g->Undo();
    QCoreApplication::processEvents();
    const std::string last = Dump();
    // Steps undone during the session stay undone: redo gives back only what this undid.
    int undone[2] = {0, 0};
    int i = 0;
    for (CGXGridWnd* g : {wnd_.get(), formula_.get()}) {
        while (undone[i] < 2000 && g->Undo()) {
            ++undone[i];
            QCoreApplication::processEvents();
        }
        ++i;
    }
    if (std::string now = Dump(); now != first_ && !Skipped("undo"))
        return "[undo of every step does not give the first state]\n" + Diff(first_, now);
    i = 0;
    for (CGXGridWnd* g : {wnd_.get(), formula_.get()}) {
        for (int k = 0; k < undone[i] && g->Redo(); ++k) QCoreApplication::processEvents();
        ++i;
    }
    if (std::string now = Dump(); now != last && !Skipped("undo"))
        return "[redo of every step does not give the last state]\n" + Diff(last, now);
    return {};
}

// Every attribute a style holds, as text: what its own archive form writes.
std::string GridSession::StyleText(const CGXStyle& s) {
    if (s.IsEmpty())
        return "-";
    std::vector<std::uint8_t> bytes;
    {
        fw::Archive ar(fw::StoreTo{bytes});
        const_cast<CGXStyle&>(s).Serialize(ar);
    }
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// A value on one line of the dump (a scroll edit's value holds line breaks).
std::string GridSession::OneLine(std::string v) {
    for (std::size_t i = 0; (i = v.find('\n', i)) != std::string::npos;) v.replace(i, 1, "\\n");
    return v;
}

// Everything undo must give back: every cell's own style with every attribute (the headers'
// too), row heights, column widths, hidden and frozen rows and columns, covered cells, and
// the formula block's inputs and styles.
std::string GridSession::Dump(std::initializer_list<const Before*> edited) {
    std::ostringstream os;
    for (CGXGridWnd* g : {wnd_.get(), formula_.get()}) {
        const ROWCOL rows = g->GetRowCount(), cols = g->GetColCount();
        os << "grid " << rows << "x" << cols << ", frozen " << g->GetFrozenRows() << "/"
           << g->GetFrozenCols() << "\n";
        const std::unique_ptr<CGXStyle> st = g->CreateStyle();
        for (ROWCOL r = 0; r <= rows; ++r) {
            for (ROWCOL c = 0; c <= cols; ++c) {
                st->Free();
                g->GetStyleRowCol(r, c, *st, gxCopy, 0);
                // A formula's result follows the inputs dumped; it is checked by the fresh
                // evaluation, and an edit stored by printing rightly changes those after it.
                if (g == formula_.get() && r > 0 && c > 0)
                    st->SetIncludeValue(false);
                CGXRange covered;
                if (std::any_of(edited.begin(), edited.end(), [&](const Before* e) {
                        return e->grid == g && e->editing && e->row == r && e->col == c;
                    })) {
                    os << r << "," << c << " (the edit)\n";
                    continue;
                }
                os << r << "," << c << " " << OneLine(Stored(g, r, c)) << " " << StyleText(*st);
                if (g->GetCoveredCellsRowCol(r, c, covered))
                    os << " covered " << covered.top << "," << covered.left << ".."
                       << covered.bottom << "," << covered.right;
                os << "\n";
            }
        }
        os << "hidden rows:";
        for (ROWCOL r = 0; r <= rows; ++r)
            if (g->IsRowHidden(r))
                os << ' ' << r;
        os << "\nhidden columns:";
        for (ROWCOL c = 0; c <= cols; ++c)
            if (g->IsColHidden(c))
                os << ' ' << c;
        // A row's own height (-1: the default one) and the height it is drawn with; the same
        // for widths.
        os << "\nrow heights:";
        for (ROWCOL r = 0; r <= rows; ++r)
            os << ' ' << g->GetOwnRowHeight(r) << '/' << g->GetRowHeight(r);
        os << "\ncolumn widths:";
        for (ROWCOL c = 0; c <= cols; ++c)
            os << ' ' << g->GetOwnColWidth(c) << '/' << g->GetColWidth(c);
        os << "\n";
    }
    return os.str();
}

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
    QWidget* w = g->childAt(p);
    if (!w)
        return {g, p};
    return {w, w->mapFrom(g, p)};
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

bool GridSession::CellPoint(CGXGridWnd* g, int row, int col, bool button, QPoint& p) {
    if (row < 0 || col < 0 || static_cast<ROWCOL>(row) > g->GetRowCount() ||
        static_cast<ROWCOL>(col) > g->GetColCount())
        return false;
    const fw::Rect r = g->CalcRectFromRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
    if (r.right - r.left < 4 || r.bottom - r.top < 4)
        return false;
    p = button ? QPoint(r.right - 6, (r.top + r.bottom) / 2)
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
        QTest::mouseDClick(w, Qt::LeftButton, mods, q);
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
        QTest::mouseDClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, p);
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
        QTest::mouseDClick(g, Qt::LeftButton, Qt::NoModifier, p);
    else
        Press(g, p, QPoint(std::max(1, p.x() + a.row2), p.y()));
}

// The fill handle sits at the bottom-right corner of the selected block: dragged to a cell it
// fills the block's rows or columns out to there, or clears what it shrinks off.
void GridSession::PerformFill(const Action& a) {
    auto [g, col] = GridOf(a.col);
    const CGXRangeList& marked = g->GetParam()->m_MarkedCells;
    QPoint q;
    if (marked.GetCount() == 0 || !CellPoint(g, a.row, col, false, q))
        return;
    const CGXRange block = *std::prev(marked.end());
    if (!block.IsCells())
        return;
    const fw::Rect r = g->CalcRectFromRowCol(block.bottom, block.right);
    if (r.right - r.left < 4 || r.bottom - r.top < 4)
        return;
    Press(g, QPoint(r.right - 2, r.bottom - 2), q);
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

}  // namespace

int GridTarget::Rows() {
    return kRows;
}
int GridTarget::Cols() {
    return sessions::Cols() + kFormulaCols;
}

namespace {

// What a user types and another program puts on the clipboard. No text holds "?": one stored
// is a character lost on its way.
rc::Gen<std::string> TypedTexts() {
    using namespace rc;
    const auto texts = gen::element<std::string>(
        "5", "-", "-5", "3.5", "x", "abc", "\xc3\xa9", "12", "0", "-7", "1/2/2020", " ", "99",
        "1234", ".", "-1.25", "=A1*2", "=SUM(A1:B3)", "=1+", "'x", "\xf0\x9f\x98\x80",
        "a\xf0\x9f\x98\x80", "one", "gr", "$1,234.5", "(3)", "1234567", "abcdefg", "12345",
        "abc\xf0\x9f\x98\x80");
    const auto chars =
        gen::container<std::string>(gen::element('0', '1', '5', '9', '-', '.', 'a', 'x', ' ', '/'));
    // One digit alone, as a user types a day or an hour into a date's field, or a count.
    const auto digit = gen::map(gen::inRange('0', static_cast<char>('9' + 1)),
                                [](char c) { return std::string(1, c); });
    // An amount as a user types it into a money or number field: signs, digits and a point,
    // a sign typed again to turn it back.
    const auto amount =
        gen::resize(4, gen::container<std::string>(gen::element('-', '1', '5', '.')));
    return gen::oneOf(texts, gen::resize(6, chars), digit, amount);
}

rc::Gen<std::string> ClipboardTexts() {
    using namespace rc;
    // Rows and cells as another program copies them: tabs between cells, line breaks between
    // rows; an empty text too.
    const auto blocks = gen::element<std::string>(
        "", "a\tb", "1\t2\r\n3\t4\r\n", "x\ny", "5\r\n", "\t", "red", "one", "two\tthree", "=A1+1",
        "7\t=B1*2\n", "1234567\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\t\xc3\xa9",
        // Longer than a limited edit takes, with letters of two and four bytes where it cuts.
        "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "abc\xf0\x9f\x98\x80x");
    return gen::oneOf(TypedTexts(), blocks);
}

rc::Gen<Action> ColResizeAction(rc::Gen<int> cols) {
    using namespace rc;
    return gen::map(gen::pair(cols, gen::element(-80, -30, -8, 0, 0, 10, 40)), [](auto p) {
        Action a = MakeAction(ActionKind::ColResize);
        a.col = p.first;
        a.row2 = p.second;
        return a;
    });
}

// A click with Shift or Ctrl held now and then: the selection grows or gains a range.
rc::Gen<Action> ModifiedClick(rc::Gen<int> rows, rc::Gen<int> cols) {
    using namespace rc;
    return gen::map(gen::pair(CellAction(ActionKind::Click, rows, cols),
                              gen::element<std::string>("Shift", "Ctrl")),
                    [](auto p) {
                        p.first.key = p.second;
                        return p.first;
                    });
}

rc::Gen<Action> FindAction() {
    using namespace rc;
    return gen::map(gen::pair(TextAction(ActionKind::Find, TypedTexts()),
                              gen::element<std::string>("", "", "up", "case", "up case")),
                    [](auto p) {
                        p.first.text2 = p.second;
                        return p.first;
                    });
}

rc::Gen<std::string> Keys() {
    using namespace rc;
    // The keys of editing and the clipboard come most; the others now and then.
    const auto editing =
        gen::element<std::string>("Return", "Tab", "Escape", "F2", "Delete", "Backspace", "Ctrl+C",
                                  "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Shift+Insert", "Down", "Up");
    const auto others = gen::element<std::string>(
        "Shift+Tab", "Left", "Right", "Home", "End", "PgUp", "PgDown", "Space", "Alt+Down",
        "Ctrl+Insert", "Shift+Delete", "Ctrl+Y", "Alt+Backspace", "Ctrl+Backspace", "Ctrl+A",
        "Shift+End", "Shift+Home", "Shift+Left", "Shift+Right", "Shift+Up", "Shift+Down",
        "Ctrl+Home", "Ctrl+End", "Ctrl+Left", "Ctrl+Right", "Ctrl+Up", "Ctrl+Down");
    return gen::weightedOneOf<std::string>({{2, editing}, {1, others}});
}

}  // namespace

// The columns whose cells take a pasted text only in part or not at all: a maximum length, a
// list of lines, a valid range. A paste from another program lands there often.
std::vector<int> PasteTargetColumns() {
    std::vector<int> out;
    const std::vector<Column>& columns = GridColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const model::Cell& c = columns[i].cell;
        if (c.maxLength > 0 || c.kind == model::Kind::ListBox || c.kind == model::Kind::DropList ||
            c.kind == model::Kind::CheckList || c.kind == model::Kind::Ranged)
            out.push_back(static_cast<int>(i) + 1);
    }
    return out;
}

bool SetsClipboard(const Action& a) {
    return a.kind == ActionKind::OutsideText || a.kind == ActionKind::ClipEmpty ||
           a.kind == ActionKind::ClipHtml || IsKey(a, {"Ctrl+C", "Ctrl+X"}) ||
           (a.kind == ActionKind::Menu && (a.text == "Copy" || a.text == "Cut"));
}

// The column the user works in: the one of the last cell action; 0 before any.
int HomeColumn(const std::vector<Action>& history) {
    for (auto it = history.rbegin(); it != history.rend(); ++it) switch (it->kind) {
            case ActionKind::Click:
            case ActionKind::DoubleClick:
            case ActionKind::ClickButton:
            case ActionKind::RightClick:
            case ActionKind::Fill:
                if (it->col > 0)
                    return it->col;
                break;
            default:
                break;
        }
    return 0;
}

rc::Gen<Action> GridTarget::Actions(const std::vector<Action>& history) const {
    using namespace rc;
    const Action* last = history.empty() ? nullptr : &history.back();
    const auto anyText = TypedTexts();
    const int cols = Cols();
    const auto row = gen::inRange(0, kRows + 1);
    const auto bodyRow = gen::inRange(1, kRows + 1);
    const auto formulaRow = gen::inRange(1, kFormulaRows + 1);
    const auto col = gen::inRange(0, cols + 1);
    // A user stays in a column a while, or moves next to it: what is typed, copied and
    // pasted there meets what is already there.
    const int home = HomeColumn(history);
    const auto bodyCol =
        home == 0 ? gen::inRange(1, cols + 1)
                  : gen::weightedOneOf<int>(
                        {{3, gen::just(home)},
                         {1, gen::inRange(std::max(1, home - 1), std::min(cols, home + 1) + 1)},
                         {1, gen::inRange(1, cols + 1)}});
    const auto resize =
        gen::map(gen::pair(bodyRow, gen::element(-40, -25, -8, 0, 0, 6, 25)), [](auto p) {
            Action a = MakeAction(ActionKind::Resize);
            a.row = p.first;
            a.row2 = p.second;
            return a;
        });
    const auto menus = gen::element<std::string>(
        "InsertRow", "RemoveRows", "FreezeCols", "UnfreezeCols", "FreezeRows", "UnfreezeRows",
        "Print", "Preview", "Copy", "Cut", "Paste", "Undo", "Redo", "Clear");
    auto next = gen::weightedOneOf<Action>({
        {6, TextAction(ActionKind::Type, anyText)},
        {10, KeyAction(Keys())},
        {6, CellAction(ActionKind::Click, bodyRow, bodyCol)},
        {1, CellAction(ActionKind::Click, row, col)},
        {1, ModifiedClick(row, bodyCol)},
        {1, CellAction(ActionKind::DoubleClick, row, bodyCol)},
        {2, CellAction(ActionKind::ClickButton, bodyRow, bodyCol)},
        {1, CellAction(ActionKind::RightClick, row, bodyCol)},
        {1, DragAction(row, bodyCol)},
        // A row header dragged onto another: the selected rows move there. In the formula
        // block the references to them follow; a click there selects the row first.
        {1, DragAction(bodyRow, gen::just(0))},
        {1, DragAction(formulaRow, gen::just(kFormulaRowHeaders))},
        {1, CellAction(ActionKind::Click, formulaRow, gen::just(kFormulaRowHeaders))},
        {1, CellAction(ActionKind::Fill, bodyRow, bodyCol)},
        {1, resize},
        {1, ColResizeAction(bodyCol)},
        {1, WheelAction(bodyRow, bodyCol)},
        {3, TextAction(ActionKind::OutsideText, ClipboardTexts())},
        {1, gen::just(MakeAction(ActionKind::ClipEmpty))},
        {1, TextAction(ActionKind::ClipHtml, gen::element<std::string>("<b>5</b>", "<p>x</p>"))},
        {1, gen::just(MakeAction(ActionKind::FocusAway))},
        {1, FindAction()},
        {1, ReplaceAllAction(anyText)},
        {2, TextAction(ActionKind::Menu, menus)},
        {1, gen::just(MakeAction(ActionKind::LongFind))},
        {1, TextAction(ActionKind::Widget, gen::element<std::string>("currency", "currency-tab"))},
    });
    // A session starts in a cell. A user who has just clicked a cell or gone into the currency
    // edit often types into it; one who has just typed often ends the edit there, with Enter,
    // Tab, an arrow or Escape; one who has just put something on the clipboard often pastes it.
    if (!last)
        return LeavingOut(CellAction(
            ActionKind::Click, bodyRow,
            gen::weightedOneOf<int>({{2, gen::inRange(1, sessions::Cols() + 1)},
                                     {1, gen::inRange(sessions::Cols() + 1, cols + 1)}})));
    // One who has just pasted, moved or cleared cells often takes it back.
    const bool undoable =
        IsKey(*last, {"Ctrl+V", "Shift+Insert", "Delete"}) || last->kind == ActionKind::Drag ||
        (last->kind == ActionKind::Menu && (last->text == "Paste" || last->text == "Clear"));
    // Having clicked where it goes, the user pastes it.
    const auto paste = gen::weightedOneOf<Action>(
        {{1, KeyAction(gen::element<std::string>("Ctrl+V", "Shift+Insert"))},
         {1, TextAction(ActionKind::Menu, gen::just(std::string("Paste")))}});
    const bool clickedAfterClip = history.size() >= 2 &&
                                  SetsClipboard(history[history.size() - 2]) &&
                                  last->kind == ActionKind::Click && last->key.empty();
    if (SetsClipboard(*last))
        next = gen::weightedOneOf<Action>(
            {{2, next},
             {1, CellAction(ActionKind::Click, bodyRow, bodyCol)},
             {1, CellAction(ActionKind::Click, bodyRow, gen::elementOf(PasteTargetColumns()))},
             {2, paste}});
    else if (clickedAfterClip)
        next = gen::weightedOneOf<Action>({{1, next}, {1, paste}});
    else if (last && (((last->kind == ActionKind::Click || last->kind == ActionKind::DoubleClick) &&
                       last->row > 0 && last->col > 0) ||
                      last->kind == ActionKind::Widget))
        next = gen::weightedOneOf<Action>({{3, next}, {1, TextAction(ActionKind::Type, anyText)}});
    else if (undoable)
        next = gen::weightedOneOf<Action>(
            {{3, next},
             {1, KeyAction(gen::element<std::string>("Ctrl+Z", "Ctrl+Z", "Ctrl+Y"))},
             {1, TextAction(ActionKind::Menu, gen::just(std::string("Undo")))}});
    else if (last && last->kind == ActionKind::Type)
        next = gen::weightedOneOf<Action>(
            {{3, next},
             {1, KeyAction(gen::element<std::string>("Return", "Tab", "Shift+Tab", "Down", "Up",
                                                     "Escape", "Ctrl+V", "Ctrl+Z"))},
             {1, gen::just(MakeAction(ActionKind::FocusAway))}});
    return LeavingOut(next);
}

std::string GridTarget::Run(const std::vector<Action>& actions,
                            const std::function<void(std::size_t)>& beforeStep) {
    GridSession s;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        beforeStep(i);
        if (std::string f = s.Do(actions[i]); !f.empty())
            return f + "\n  after step " + std::to_string(i + 1) + " (" + ToLine(actions[i]) + ")";
    }
    beforeStep(actions.size());
    return s.End();
}

}  // namespace sessions

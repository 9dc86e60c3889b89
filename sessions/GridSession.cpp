// The grid session's window, made as a program's form makes it, its trace, its picture of
// everything undo must give back, and the run of one action with its checks.
#include "sessions/GridSession.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"

#include "framework/persist/Archive.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/GXLibraryStartup.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sessions {

namespace {

constexpr int kReadOnlyRow = 5;
constexpr int kHiddenRow = 11;
constexpr int kEmptyRow = 3;
constexpr int kOwnStyleRows = 2;
constexpr int kColWidth = 62;
// The long column a find runs down: "needle" near its end.
constexpr ROWCOL kLongRows = 3000;
// A long operation looks at the clock once per step; this is how far the clock moves each time.
constexpr std::uint64_t kTickStep = 100;

}  // namespace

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
    formula_->SetDataClass(WatchedSheet::kClass);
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
    follower_.Start(*static_cast<WatchedSheet*>(sheet_), *formula_);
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
        for (const CGXRange& r : g->GetParam()->m_SelRects)
            std::fprintf(f, "%-28s selected %u,%u..%u,%u\n", "", r.top, r.left, r.bottom, r.right);
    }
    if (boxes_ > 0)
        std::fprintf(f, "  (last box) \"%s\"\n", OneLine(lastBox_).c_str());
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

// A column the session did not make (one a paste added past the last) is named by its number:
// no column of the session's is named so, so that a value is never taken for one that landed
// in the column it came from.
std::string GridSession::ColName(CGXGridWnd* g, ROWCOL col) {
    if (g == formula_.get())
        return "formula " + std::string(1, static_cast<char>('A' + col - 1));
    if (const Column* c = ColumnAt(g, col))
        return c->name;
    return col == 0 ? "row headers" : "added column " + std::to_string(col);
}

bool GridSession::BehindACovering(ROWCOL row, ROWCOL col) {
    CGXRange covering;
    return wnd_->GetCoveredCellsRowCol(row, col, covering) &&
           (covering.top != row || covering.left != col);
}

namespace {

// Gives a cell's model the valid range of its style (either end may be absent) and the range's
// warning; an edit with a range is a ranged edit.
void WithValidRange(model::Cell& cell, const std::string& low, const std::string& high,
                    const std::string& message) {
    if (!low.empty())
        cell.validLow = std::atof(low.c_str());
    if (!high.empty())
        cell.validHigh = std::atof(high.c_str());
    cell.message = message;
    if (cell.kind == model::Kind::Text || cell.kind == model::Kind::Ranged) {
        cell.kind = model::Kind::Ranged;
        cell.low = cell.validLow.value_or(-HUGE_VAL);
        cell.high = cell.validHigh.value_or(HUGE_VAL);
    }
}

}  // namespace

// What a cell's value must be: its column's kind while the cell keeps the column's control,
// else the first kind with the control a paste gave it; either with the valid range the cell's
// style holds now, its column's or one a paste brought. An edit with a range is a ranged edit.
std::optional<Column> GridSession::KindOf(ROWCOL row, ROWCOL col) {
    if (row >= table_.size() || col >= table_[row].size())
        return std::nullopt;
    const CellInfo& info = table_[row][col];
    const Column* column = ColumnAt(wnd_.get(), col);
    if (!column || column->control != info.control)
        column = ColumnOfControl(info.control);
    if (!column)
        return std::nullopt;
    Column kind = *column;
    kind.cell.maxLength = info.maxLength;
    kind.cell.format = info.format;
    kind.cell.places = info.places;
    if (info.validMin.empty() && info.validMax.empty())
        return kind;
    WithValidRange(kind.cell, info.validMin, info.validMax, info.validMessage);
    return kind;
}

const Column* GridSession::FormulaKindOf(ROWCOL row, ROWCOL col) {
    if (row < 1 || col < 1 || row > formula_->GetRowCount() || col > formula_->GetColCount())
        return nullptr;
    const std::unique_ptr<CGXStyle> s = formula_->CreateStyle();
    formula_->ComposeStyleRowCol(row, col, s.get());
    const unsigned control = s->GetControl();
    if (control == GX_IDS_CTRL_EDIT)
        return nullptr;
    const Column* kind = ColumnOfControl(control);
    return kind && kind->cell.kind != model::Kind::Text ? kind : nullptr;
}

std::optional<model::Cell> GridSession::FormulaRangeOf(ROWCOL row, ROWCOL col) {
    if (row < 1 || col < 1 || row > formula_->GetRowCount() || col > formula_->GetColCount())
        return std::nullopt;
    const std::unique_ptr<CGXStyle> s = formula_->CreateStyle();
    formula_->ComposeStyleRowCol(row, col, s.get());
    const std::string low = s->GetUserAttribute(GX_IDS_UA_VALID_MIN).GetValue();
    const std::string high = s->GetUserAttribute(GX_IDS_UA_VALID_MAX).GetValue();
    if (low.empty() && high.empty())
        return std::nullopt;
    const Column* kind = FormulaKindOf(row, col);
    model::Cell cell = kind ? kind->cell : model::Cell{};
    WithValidRange(cell, low, high, s->GetUserAttribute(GX_IDS_UA_VALID_MSG).GetValue());
    return cell;
}

// The number format a cell shows its value in: its own style's where that has one, else its
// column's as the session set the column up; never the grid's merge of the two, which is what
// the formatted text checks look at.
void GridSession::NumberFormatOf(ROWCOL col, const CGXStyle& own, CellInfo& info) {
    if (const Column* column = ColumnAt(wnd_.get(), col)) {
        CGXStyle set;
        column->extra(set);
        info.format = set.GetIncludeFormat() ? set.GetFormat() : 0u;
        info.places = set.GetIncludePlaces() ? set.GetPlaces() : 13u;
    }
    if (own.GetIncludeFormat())
        info.format = own.GetFormat();
    if (own.GetIncludePlaces())
        info.places = own.GetPlaces();
}

Table GridSession::TableNow() {
    const ROWCOL rows = wnd_->GetRowCount(), cols = wnd_->GetColCount();
    Table t(rows + 1, std::vector<CellInfo>(cols + 1));
    const std::unique_ptr<CGXStyle> s = wnd_->CreateStyle();
    const std::unique_ptr<CGXStyle> own = wnd_->CreateStyle();
    for (ROWCOL r = 1; r <= rows; ++r)
        for (ROWCOL c = 1; c <= cols; ++c) {
            s->Free();
            wnd_->ComposeStyleRowCol(r, c, s.get());
            own->Free();
            wnd_->GetStyleRowCol(r, c, *own, gxCopy, 0);
            t[r][c] = {wnd_->GetValueRowCol(r, c),
                       s->GetControl(),
                       s->GetIncludeReadOnly() && s->GetReadOnly(),
                       s->GetUserAttribute(GX_IDS_UA_VALID_MIN).GetValue(),
                       s->GetUserAttribute(GX_IDS_UA_VALID_MAX).GetValue(),
                       s->GetUserAttribute(GX_IDS_UA_VALID_MSG).GetValue(),
                       s->GetIncludeMaxLength() ? s->GetMaxLength() : 0u};
            NumberFormatOf(c, *own, t[r][c]);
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
    if (const auto* line = qobject_cast<const QLineEdit*>(focus); line && b.focused) {
        const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const std::string before = line->text().left(at).toStdString();
        if (b.shown.starts_with(before))
            b.caret = before.size();
    }
    // An active control holds typing when it says so, or when it shows other than the cell's
    // value shows (an empty cell's edit may show a blank amount or date: no typing).
    if (g == formula_.get() && !FormulaKindOf(b.row, b.col)) {
        b.editing = b.modified || (!b.stored.empty() && b.shown != b.stored &&
                                   b.shown != g->GetValueRowCol(b.row, b.col));
    } else if (g == formula_.get()) {
        const std::string value = g->GetValueRowCol(b.row, b.col);
        const std::optional<bool> shows =
            model::Shows(FormulaKindOf(b.row, b.col)->cell, value, b.shown);
        b.editing = b.modified || (!value.empty() && shows && !*shows);
    } else {
        const std::optional<Column> kind = KindOf(b.row, b.col);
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
    clipBefore_ = clip;
    {
        const QWidget* focus = QApplication::focusWidget();
        mainFocused_ = focus && (focus == wnd_.get() || wnd_->isAncestorOf(focus));
    }
    pasted_ = clip.section(QRegularExpression("[\t\r\n]"), 0, 0).toStdString();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    clipHasText_ = mime && mime->hasText();
    clipPlainOnly_ = clipHasText_ && mime->formats() == QStringList{"text/plain"};
    clipOneCell_ = clipPlainOnly_ && !clip.contains(QRegularExpression("[\t\r\n]"));
    commandBefore_ = CommandStateNow(a);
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
    if (std::string f = NoteCopiedBlock(a, before[0], was); !f.empty() && !Skipped("cut"))
        return f;
    if (printing)
        if (std::string now = Dump(edited); now != dumpBefore && !Skipped("print"))
            return "[printing changed the grid]\n" + Diff(dumpBefore, now);
    return Checks(a, before, was);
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

}  // namespace sessions

// The invariants of the grid session, checked after each action: what an edit left, read-only
// cells, pasted and stored values against the columns' models, characters typed, the idle
// controls and the formula block's results.
#include "sessions/CellModel.h"
#include "sessions/GridSession.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"

#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/formulasheet/CGXFormulaSheet.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

namespace sessions {

namespace {

// A find that ran this long on the session's clock with Escape waiting has not heard it.
constexpr std::uint64_t kEscapeHeardWithin = 10000;

// Keys that end an edit by throwing it away: Escape, and Undo while the cell holds typing.
bool Discards(const Action& a) {
    return IsKey(a, {"Escape", "Ctrl+Z", "Alt+Backspace"});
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

// The first cell, row by row, whose value differs between the two tables, apart from the cell
// at `skipRow`, `skipCol` (row 0: none); {0, 0} when rows came or went.
std::optional<std::pair<std::size_t, std::size_t>> FirstChangedCell(const Table& was,
                                                                    const Table& now,
                                                                    std::size_t skipRow,
                                                                    std::size_t skipCol) {
    if (now.size() != was.size())
        return std::pair<std::size_t, std::size_t>(0, 0);
    for (std::size_t r = 1; r < was.size(); ++r)
        for (std::size_t c = 1; c < was[r].size() && c < now[r].size(); ++c)
            if ((r != skipRow || c != skipCol) && now[r][c].value != was[r][c].value)
                return std::pair(r, c);
    return std::nullopt;
}

// Undo while the edited cell holds typing takes back that typing and nothing else: every other
// cell keeps what it held, and no row comes or goes. `b`: the main grid's edit before.
template <typename ColName>
std::string UndoneTypingCheck(const Action& a, const GridSession::Before& b, const Table& was,
                              const Table& now, ColName colName) {
    if (!IsKey(a, {"Ctrl+Z", "Alt+Backspace"}) || !b.focused || !b.active || !b.modified)
        return {};
    const auto at = FirstChangedCell(was, now, b.row, b.col);
    if (!at)
        return {};
    if (at->first == 0)
        return "[undoing typing changed the rows] " + std::to_string(was.size() - 1) +
               " rows before, " + std::to_string(now.size() - 1) + " after";
    const auto [r, c] = *at;
    return "[undoing typing changed another cell] column " + colName(static_cast<ROWCOL>(c)) +
           " row " + std::to_string(r) + ": held \"" + was[r][c].value + "\", now \"" +
           now[r][c].value + "\" (the typing was in row " + std::to_string(b.row) + ")";
}

}  // namespace

std::string GridSession::Checks(const Action& a, const Before (&before)[2], const Table& was) {
    // The formula block's model takes every action's moves, whatever is checked.
    const std::string rewritten = follower_.Follow();
    // A double click is two clicks: a refused edit is told of at each (a real box would take
    // the second click); so is the double click on a column's edge that fits its width. A find
    // the user stopped asks first and then says that it found nothing, after the click that
    // starts it told of an edit its cell refused.
    const bool doubleClick =
        a.kind == ActionKind::DoubleClick || (a.kind == ActionKind::ColResize && a.row2 == 0);
    const int allowed = doubleClick ? 2 : a.kind == ActionKind::LongFind ? 3 : 1;
    if (boxes_ > allowed && !Skipped("boxes"))
        return "[several message boxes for one action] " + std::to_string(boxes_) +
               " boxes, last \"" + lastBox_ + "\"";
    if (longFindTicks_ > kEscapeHeardWithin && boxes_ == 0 && !Skipped("escape"))
        return "[Escape during a long find is not heard] the find ran " +
               std::to_string(longFindTicks_ / 1000) + " s on the clock and asked nothing";
    for (const Before& b : before)
        if (std::string f = LeftCellCheck(a, b); !f.empty() && !Skipped("left"))
            return f;
    if (std::string f = UndoneTypingCheck(a, before[0], was, table_,
                                          [&](ROWCOL c) { return ColName(wnd_.get(), c); });
        !f.empty() && !Skipped("undo"))
        return f;
    if (std::string f = ReplacedColumnCheck(a, before[0], was); !f.empty() && !Skipped("replaced"))
        return f;
    if (std::string f = CommandChecks(a, before[0], was); !f.empty() && !Skipped("commands"))
        return f;
    if (std::string f = RedoCheck(a, before[0], was); !f.empty() && !Skipped("redo"))
        return f;
    if (std::string f = ReadOnlyCheck(a, was); !f.empty() && !Skipped("readonly"))
        return f;
    if (std::string f = PastedCellCheck(a, before[0], was); !f.empty() && !Skipped("pasted"))
        return f;
    if (std::string f = PastedBlockCheck(a, before[0], was); !f.empty() && !Skipped("pasted-block"))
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
    if (!rewritten.empty() && !Skipped("rewrites"))
        return rewritten;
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
        // A replace-all replaces in the open edit as in any cell; an edit's own, from where its
        // caret or selection starts, keeping the text before it.
        const bool replacedHere =
            a.kind == ActionKind::ReplaceAll &&
            (now == model::ReplacedAll(b.shown, a.text, a.text2) ||
             now == b.shown.substr(0, b.caret) +
                        model::ReplacedAll(b.shown.substr(b.caret), a.text, a.text2));
        if (boxes_ > 0 && !typing && now != b.shown && !replacedHere)
            return "[typed text gone as a message box showed] column " + ColName(g, b.col) +
                   ": the edit showed \"" + b.shown + "\", now \"" + now + "\"";
        return {};
    }
    // The focus leaving the window ends only the edit of the grid that had it: an edit left
    // open in the other grid (refused as the user clicked there) stays as it was, and a box
    // that shows then is the focused grid's.
    if (open && now == b.shown && a.kind == ActionKind::FocusAway && !b.focused)
        return {};
    const std::optional<Column> kind =
        g == wnd_.get() ? KindOf(b.row, b.col) : std::optional<Column>();
    // In the formula block a valid range a paste brought refuses as it does in the main grid,
    // without a word when the user clicks away.
    const std::optional<model::Cell> range =
        g == formula_.get() ? FormulaRangeOf(b.row, b.col) : std::optional<model::Cell>();
    const bool refused = kind    ? model::StaysOpen(kind->cell, b.shown)
                         : range ? model::StaysOpen(*range, b.shown) || boxes_ > 0
                                 : boxes_ > 0;
    if (open && now == b.shown && (refused || boxes_ > 0)) {
        // A number out of a cell's range is told with the range's own warning.
        if (kind && refused && boxes_ == 1 && !kind->cell.message.empty() &&
            lastBox_ != kind->cell.message && !Skipped("boxes"))
            return "[refused edit told with another text] column " + ColName(g, b.col) + ": \"" +
                   b.shown + "\" told \"" + lastBox_ + "\", not \"" + kind->cell.message + "\"";
        return {};
    }
    // A row inserted goes in at the current row or at the first: the edited cell is one down
    // whenever the grid grew, whatever the cell held before.
    const ROWCOL at =
        a.kind == ActionKind::Menu && a.text == "InsertRow" && g->GetRowCount() > b.rows ? b.row + 1
                                                                                         : b.row;
    const std::string stored = Stored(g, at, b.col);
    if (discarded) {
        if (stored == b.stored)
            return {};
        return "[thrown-away edit changed the cell] column " + ColName(g, b.col) + ": held \"" +
               b.stored + "\", now \"" + stored + "\" after \"" + b.shown + "\" was thrown away";
    }
    const std::string replaced =
        a.kind == ActionKind::ReplaceAll ? model::ReplacedAll(b.shown, a.text, a.text2) : b.shown;
    if (g == formula_.get()) {
        if (SameInput(b.shown, stored) || SameInput(replaced, stored) ||
            (Pastes(a) && clipHasText_ && SameInput(pasted_, stored)))
            return {};
        // A control a styles paste brought stores what its kind stores for the text shown
        // (the sheet keeps a number as a number, which SameInput above allows for).
        if (const Column* kind = FormulaKindOf(b.row, b.col)) {
            const std::string value = g->GetValueRowCol(b.row, b.col);
            const std::optional<bool> right = model::Stores(kind->cell, b.shown, value);
            if (!right || *right)
                return {};
        }
        return "[left cell holds other than what was edited] column " + ColName(g, b.col) +
               ": the edit showed \"" + b.shown + "\", the cell now holds \"" + stored + "\"";
    }
    if (std::string f = LeftMainCell(a, b, at, stored); !f.empty()) {
        const std::optional<Column> kind = KindOf(at, b.col);
        const std::optional<bool> right =
            kind ? model::Stores(kind->cell, replaced, stored) : std::optional<bool>();
        if (a.kind == ActionKind::ReplaceAll && (!right || *right || stored == replaced))
            return {};
        return f;
    }
    return {};
}

namespace {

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

}  // namespace

// A replace-all in the main grid replaces, in the current cell's column, every occurrence in the
// plain text cells from the current row to the last, as the model replaces it, and leaves the
// rows above as they were. Cells whose control turns the text into another value, a limit or a
// valid range may cut or refuse, a number format that shows the value in another form (the
// replacing goes by what the cell shows), and the current cell's open edit (checked as the edit
// it is) are left to the other checks. A cell behind a covering keeps what it held.
std::string GridSession::ReplacedColumnCheck(const Action& a, const Before& b, const Table& was) {
    ROWCOL row = 0, col = 0;
    if (a.kind != ActionKind::ReplaceAll || ActiveGrid() != wnd_.get() || boxes_ > 0 ||
        !wnd_->GetCurrentCell(row, col) || col == 0 || table_.size() != was.size())
        return {};
    for (ROWCOL r = 1; r < was.size(); ++r) {
        if ((r == b.row && col == b.col && (b.active || b.modified)) || col >= was[r].size() ||
            col >= table_[r].size())
            continue;
        const CellInfo& old = was[r][col];
        const std::optional<Column> kind = KindOf(r, col);
        if (!kind || kind->cell.kind != model::Kind::Text || kind->cell.maxLength > 0 ||
            kind->cell.format != 0 || kind->cell.validLow || kind->cell.validHigh || old.readOnly ||
            old.control != table_[r][col].control)
            continue;
        const std::string want = r < row || BehindACovering(r, col)
                                     ? old.value
                                     : model::ReplacedAll(old.value, a.text, a.text2);
        if (table_[r][col].value != want)
            return "[replace-all left a cell other than replaced] column " +
                   ColName(wnd_.get(), col) + " row " + std::to_string(r) + ": held \"" +
                   old.value + "\", now \"" + table_[r][col].value + "\", not \"" + want +
                   "\" (replacing from row " + std::to_string(row) + ")";
    }
    return {};
}

// A change of the main grid other than an undo leaves nothing to redo: a redo right after it
// changes no cell (but the one whose open edit it stores first). Only an undo that changed the
// grid gives a redo something to bring back.
std::string GridSession::RedoCheck(const Action& a, const Before& b, const Table& was) {
    const bool menu = a.kind == ActionKind::Menu;
    const bool undo = IsKey(a, {"Ctrl+Z", "Alt+Backspace"}) || (menu && a.text == "Undo");
    const bool redo = IsKey(a, {"Ctrl+Y", "Ctrl+Backspace"}) || (menu && a.text == "Redo");
    const bool main = ActiveGrid() == wnd_.get();
    const auto changed = [&](bool skipEdit) {
        const bool edit = skipEdit && (b.active || b.modified);
        return FirstChangedCell(was, table_, edit ? b.row : 0, edit ? b.col : 0);
    };
    if (redo && main && !redoable_) {
        if (const auto at = changed(true)) {
            if (at->first == 0)
                return "[redo after a new change changed the rows]";
            return "[redo after a new change changed a cell] column " +
                   ColName(wnd_.get(), static_cast<ROWCOL>(at->second)) + " row " +
                   std::to_string(at->first) + ": held \"" + was[at->first][at->second].value +
                   "\", now \"" + table_[at->first][at->second].value + "\"";
        }
        return {};
    }
    if (undo && main && changed(false))
        redoable_ = true;
    else if (!redo && changed(false))
        redoable_ = false;
    return {};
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

std::string GridSession::LeftMainCell(const Action& a, const Before& b, ROWCOL at,
                                      const std::string& stored) {
    // The cell's kind where it now is (a row inserted above moved it down with its control).
    const std::optional<Column> kind = KindOf(at, b.col);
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
        const std::optional<bool> same = model::Stores(kind->cell, b.shown, stored);
        if (same && *same && !Pastes(a))
            return "[refused edit stored] column " + ColName(wnd_.get(), b.col) +
                   ": the edit showed \"" + b.shown + "\", which the cell refuses; it holds \"" +
                   stored + "\"";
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
    // A clipboard without text holds cells copied empty (their styles): an editor opened but
    // not typed into takes nothing from it, and the cells are pasted over the cell, emptying
    // it. Only typing keeps a cell from such a paste.
    if (Pastes(a) && !clipHasText_ && !b.modified && stored.empty())
        return {};
    return "[left cell holds other than what was edited] column " + ColName(wnd_.get(), b.col) +
           ": the edit showed \"" + b.shown + "\", the cell now holds \"" + stored + "\"";
}

bool GridSession::ReachesMainGrid(const Action& a, const Before& b) const {
    if (b.active)
        return false;
    if (a.kind == ActionKind::Key)
        return mainFocused_;
    return a.kind == ActionKind::Menu && commandBefore_.mainActive;
}

// A copy or cut of one block of selected main-grid cells is remembered with the values its
// cells held; anything else that puts something on the clipboard forgets it. A cut that put
// the block on the clipboard empties its cells (one holding a read-only cell is judged by the
// read-only check alone); the finding is returned.
std::string GridSession::NoteCopiedBlock(const Action& a, const Before& b, const Table& was) {
    const QString clip = QApplication::clipboard()->text();
    const bool copies = IsKey(a, {"Ctrl+C", "Ctrl+Insert", "Ctrl+X", "Shift+Delete"}) ||
                        (a.kind == ActionKind::Menu && (a.text == "Copy" || a.text == "Cut"));
    if (!copies && a.kind != ActionKind::OutsideText && a.kind != ActionKind::ClipHtml &&
        a.kind != ActionKind::ClipEmpty) {
        if (copied_ && clip != copied_->text)
            copied_.reset();
        return {};
    }
    copied_.reset();
    const std::vector<CGXRange>& sel = commandBefore_.selection;
    if (!copies || !ReachesMainGrid(a, b) || boxes_ > 0 || sel.size() != 1 || !sel[0].IsCells() ||
        clip.isEmpty())
        return {};
    const CGXRange& r = sel[0];
    if (r.top <= commandBefore_.headerRows || r.left < 1 || r.bottom >= was.size() ||
        r.right >= was[r.bottom].size())
        return {};
    CopiedBlock block;
    for (ROWCOL col = r.left; col <= r.right; ++col)
        block.columns.push_back(ColName(wnd_.get(), col));
    for (ROWCOL row = r.top; row <= r.bottom; ++row) {
        block.values.emplace_back();
        for (ROWCOL col = r.left; col <= r.right; ++col)
            block.values.back().push_back(was[row][col].control == GX_IDS_CTRL_PASSWORD
                                              ? std::nullopt
                                              : std::optional<std::string>(was[row][col].value));
    }
    block.text = clip;
    copied_ = std::move(block);
    if (!IsKey(a, {"Ctrl+X", "Shift+Delete"}) && !(a.kind == ActionKind::Menu && a.text == "Cut"))
        return {};
    for (ROWCOL row = r.top; row <= r.bottom; ++row)
        for (ROWCOL col = r.left; col <= r.right; ++col)
            if (was[row][col].readOnly)
                return {};
    // A password never reaches the clipboard: a cut leaves it.
    for (ROWCOL row = r.top; row <= r.bottom && row < table_.size(); ++row)
        for (ROWCOL col = r.left; col <= r.right && col < table_[row].size(); ++col)
            if (!table_[row][col].value.empty() && was[row][col].control != GX_IDS_CTRL_PASSWORD)
                return "[cut cell not emptied] column " + ColName(wnd_.get(), col) + ", row " +
                       std::to_string(row) + ": it holds \"" + OneLine(table_[row][col].value) +
                       "\"";
    return {};
}

// A paste into the main grid, from the selection's top left (the current cell's without
// one), of a block the last copy or cut took from it gives every cell of the target block the
// value it was copied with where it lands in the column it came from: the grid's own clipboard
// format carries the cells' stored styles (in another column the value goes in as that
// column's control takes it). Rows and columns past the grid's end are added or left out, as
// the grid allows; a target holding a read-only cell is judged by the read-only check alone.
std::string GridSession::PastedBlockCheck(const Action& a, const Before& b, const Table& was) {
    if (!Pastes(a) || !ReachesMainGrid(a, b) || boxes_ > 0)
        return {};
    const std::vector<CGXRange>& sel = commandBefore_.selection;
    ROWCOL top = commandBefore_.row, left = commandBefore_.col;
    if (sel.size() > 1 || (sel.empty() && !commandBefore_.current))
        return {};
    if (sel.size() == 1) {
        if (!sel[0].IsCells())
            return {};
        top = sel[0].top;
        left = sel[0].left;
    }
    top = std::max<ROWCOL>(top, commandBefore_.headerRows + 1);
    left = std::max<ROWCOL>(left, 1);
    if (clipPlainOnly_)
        return PastedTextBlockCheck(top, left, was);
    if (!copied_ || clipBefore_ != copied_->text)
        return {};
    const auto& values = copied_->values;
    for (ROWCOL r = 0; r < values.size(); ++r)
        for (ROWCOL c = 0; c < values[r].size(); ++c)
            if (top + r < was.size() && left + c < was[top + r].size() &&
                was[top + r][left + c].readOnly)
                return {};
    for (ROWCOL r = 0; r < values.size(); ++r)
        for (ROWCOL c = 0; c < values[r].size(); ++c) {
            const ROWCOL row = top + r, col = left + c;
            if (row >= table_.size() || col >= table_[row].size() ||
                ColName(wnd_.get(), col) != copied_->columns[c] || !values[r][c])
                continue;
            if (table_[row][col].value != *values[r][c])
                return "[pasted block cell other than copied] column " + ColName(wnd_.get(), col) +
                       ", row " + std::to_string(row) + " (block cell " + std::to_string(r + 1) +
                       ", " + std::to_string(c + 1) + "): copied \"" + OneLine(*values[r][c]) +
                       "\", the cell holds \"" + OneLine(table_[row][col].value) + "\"";
        }
    return {};
}

// Another program's rows and cells pasted: a paste stores all of them or, where a cell refuses
// its text, none. Once any cell changed, every text cell of the block holds its text as its
// model says (a limited one its first characters).
std::string GridSession::PastedTextBlockCheck(ROWCOL top, ROWCOL left, const Table& was) {
    const std::string text = clipBefore_.toStdString();
    if (text.empty())
        return {};
    const std::vector<std::vector<std::string>> cells = model::TextCells(text);
    bool changed = false;
    for (ROWCOL r = 0; r < cells.size(); ++r)
        for (ROWCOL c = 0; c < cells[r].size(); ++c) {
            const ROWCOL row = top + r, col = left + c;
            if (row < table_.size() && col < table_[row].size())
                changed = changed || row >= was.size() || col >= was[row].size() ||
                          table_[row][col].value != was[row][col].value;
        }
    if (!changed)
        return {};
    for (ROWCOL r = 0; r < cells.size(); ++r)
        for (ROWCOL c = 0; c < cells[r].size(); ++c) {
            const ROWCOL row = top + r, col = left + c;
            if (row >= table_.size() || col >= table_[row].size() ||
                (row < was.size() && col < was[row].size() && was[row][col].readOnly))
                continue;
            const std::optional<Column> kind = KindOf(row, col);
            if (!kind ||
                (kind->cell.kind != model::Kind::Text && kind->cell.kind != model::Kind::Password &&
                 kind->cell.kind != model::Kind::ComboWindow))
                continue;
            const std::string& stored = table_[row][col].value;
            const std::optional<bool> right = model::Stores(kind->cell, cells[r][c], stored);
            if (right && !*right)
                return "[pasted rows stored other than their cells take] column " +
                       ColName(wnd_.get(), col) + ", row " + std::to_string(row) + " (block cell " +
                       std::to_string(r + 1) + ", " + std::to_string(c + 1) + "): pasted \"" +
                       OneLine(cells[r][c]) + "\", the cell holds \"" + OneLine(stored) + "\"";
        }
    return {};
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
    const std::optional<Column> kind = KindOf(row, col);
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

// Every value is one its cell's control could produce, the one its program gave it, one a fill
// copied there as it stands, or empty (what clearing a cell leaves).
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
            const std::optional<Column> kind = KindOf(r, c);
            const std::string& v = table_[r][c].value;
            if (kind && !v.empty() && !model::Producible(kind->cell, v) && v != kind->value &&
                !SkippedKind(*kind) && !(kind->cell.kind == model::Kind::Ranged && carried(v)) &&
                !filledValues_.count(v))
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
        for (ROWCOL c = 1; c < table_[r].size(); ++c)
            if (const std::optional<Column> kind = KindOf(r, c);
                kind && kind->cell.kind == model::Kind::Rich)
                richValues_.insert(table_[r][c].value);
    for (ROWCOL r = 1; r < table_.size(); ++r)
        for (ROWCOL c = 1; c < table_[r].size(); ++c) {
            const std::optional<Column> kind = KindOf(r, c);
            // The open fault of a character cut at a cell's limit (IXO_SESSIONS_SKIP
            // "typed-at-limit").
            if (kind && kind->cell.maxLength > 0 && Skipped("typed-at-limit"))
                continue;
            // Without the composed-style flag a styles paste brings the cut or copied cell's
            // own stored value, not its control: a rich-text cell's document pasted into another
            // cell is what the rich-text cell stored for what was typed.
            const bool rich = (kind && kind->cell.kind == model::Kind::Rich) ||
                              richValues_.count(table_[r][c].value) > 0;
            if (std::string f =
                    check("column " + ColName(wnd_.get(), c) + ", row " + std::to_string(r),
                          table_[r][c].value, rich);
                !f.empty())
                return f;
        }
    // The same in the formula block, where a pasted document is kept as a text ("'" before it).
    for (ROWCOL r = 1; r <= formula_->GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= formula_->GetColCount(); ++c) {
            const std::string formula = sheet_->GetFormulaText(r, c);
            std::string text = WithoutErrorReferences(formula);
            if (text != formula)
                errorReferenceMade_ = true;
            else if (errorReferenceMade_ && !text.empty() && text[0] != '=')
                text = WithoutErrorReferences("=" + text).substr(1);
            const std::string kept = !text.empty() && text[0] == '\'' ? text.substr(1) : text;
            const bool rich = richValues_.count(kept) > 0;
            if (std::string f =
                    check(ColName(formula_.get(), c) + std::to_string(r), rich ? kept : text, rich);
                !f.empty())
                return f;
        }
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
        const std::string value = g->GetValueRowCol(row, col);
        if (current == stored || current == value)
            return {};
        // A control a styles paste brought shows the value as its kind does.
        if (const Column* kind = FormulaKindOf(row, col)) {
            const std::optional<bool> shows = model::Shows(kind->cell, value, current);
            if (!shows || *shows)
                return {};
        } else {
            // An edit a styles paste gave a number format (a time of day, a date) shows the
            // value in that format.
            const std::unique_ptr<CGXStyle> s = g->CreateStyle();
            g->ComposeStyleRowCol(row, col, s.get());
            if (s->GetIncludeFormat() && s->GetFormat() != 0) {
                model::Cell edit;
                edit.kind = model::Kind::Text;
                edit.format = s->GetFormat();
                edit.places = s->GetIncludePlaces() ? s->GetPlaces() : 13u;
                const std::optional<bool> shows = model::Shows(edit, value, current);
                if (!shows || *shows)
                    return {};
            }
        }
    } else if (const std::optional<Column> kind = KindOf(row, col)) {
        // A text a fill copied as it stands, which the control would never store itself (the
        // text another tabbed combo shows for its key): what the control makes of it is its own.
        if (filledValues_.count(stored) && !model::Producible(kind->cell, stored))
            return {};
        const std::optional<bool> shows = model::Shows(kind->cell, stored, current);
        if (!shows || *shows)
            return {};
    } else {
        return {};
    }
    return "[current cell's control shows other than stored] column " + ColName(g, col) +
           ": shows \"" + current + "\", stored \"" + stored + "\"";
}

}  // namespace sessions

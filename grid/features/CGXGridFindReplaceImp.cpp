#include "grid/features/CGXGridFindReplaceImp.h"

#include "framework/base/TextCase.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/persist/StringTable.h"
#include "framework/window/WindowStyles.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXFindMatch.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXGridCellBlocks.h"

#include <algorithm>

namespace {

constexpr unsigned kSearchingText = 20157;   // "Searching values ..."
constexpr unsigned kReplacingText = 20155;   // "Replacing values ..."
constexpr unsigned kReplaceAllText = 20156;  // "Replace All"

// The cell the last search stopped at: searching again from the current position passes it.
struct LastMatch {
    CGXGridCore* grid = nullptr;
    ROWCOL row = 0, col = 0;
};
LastMatch& Last() {
    static LastMatch last;
    return last;
}

// Progress of a search or replacement row by row: each row adds 100; once the wait has passed
// the share done is shown and the user may abort. TRUE when the user aborted.
class RowProgress {
public:
    RowProgress(CGXLongOperation& op, ROWCOL rows) : op_(op), rows_(rows) {}
    bool Step() {
        counter_ += 100;
        // One look per row, and it is the one that may ask: a plain progress check before it
        // would take the Escape from the input and restart the clock, so that the abort check
        // would never be due.
        const GXLongOperationState& state = GXGetLibraryState().m_longOperation;
        if (state.nStatusLevel == -1 || op_.m_nLevel <= state.nStatusLevel)
            CGXLongOperation::SetPercentDone(static_cast<int>(
                std::min<std::uint64_t>(100, counter_ / (std::uint64_t(rows_) + 1))));
        bool abort = false;
        op_.CheckProgressCanAbort(abort);
        return abort;
    }

private:
    CGXLongOperation& op_;
    ROWCOL rows_;
    std::uint64_t counter_ = 0;
};

// Stores a cell's new value with the command that puts the old cell back. FALSE when the grid
// refused it: the cell is as it was, and there is nothing to take back.
bool StoreValue(CGXGridCore* grid, ROWCOL row, ROWCOL col, const std::string& value,
                unsigned flags) {
    const CGXRange cell(row, col);
    const bool record = GXIsRecordingUndo(grid, 0);
    std::vector<std::unique_ptr<CGXStyle>> old;
    if (record)
        old = GXSaveCellStyles(grid, cell, gxValueStore);
    if (!grid->SetValueRange(cell, value, gxOverride, flags, 1))
        return false;
    if (record)
        grid->AddCommand(std::make_unique<CGXSetStyleRangeCmd>(cell, gxValueStore, std::move(old)),
                         0);
    return true;
}

// The value a replaced text makes in a cell, with every check typing it meets (the valid
// range, read-only, the control's own reading): FALSE when the cell takes none.
bool ValueOfText(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style,
                 const std::string& text, std::string& value) {
    if (!control) {
        value = text;
        return true;
    }
    return control->ControlTextToValue(row, col, text, style, value) ==
           CGXControl::TextValue::Store;
}

bool IsEnabled(const CGXStyle& style) {
    return !style.GetIncludeEnabled() || style.GetEnabled();
}

// A cell behind a covering that starts elsewhere: the covering's first cell is drawn over it,
// and making it current makes that first cell current instead.
bool IsHiddenByCovering(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXRange covering;
    return grid->GetCoveredCellsRowCol(row, col, covering) &&
           (covering.top != row || covering.left != col);
}

// A read-only cell is searched but never changed by a replacement.
bool IsReadOnly(const CGXStyle& style) {
    return style.GetIncludeReadOnly() && style.GetReadOnly();
}

}  // namespace

// --- the find state ----------------------------------------------------------------------------

CGXFindReplaceSettings::~CGXFindReplaceSettings() = default;

CGXFindReplaceSettings& CGXFindReplaceSettings::Get() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!state.m_pFindReplaceSettings)
        state.m_pFindReplaceSettings = std::make_unique<CGXFindReplaceSettings>();
    return static_cast<CGXFindReplaceSettings&>(*state.m_pFindReplaceSettings);
}

void CGXFindReplaceSettings::PrepareSearchText() {
    compareText = GXFindCompared(findText, matchCase);
}

// --- the component ---------------------------------------------------------------------------

CGXGridFindReplaceImp::~CGXGridFindReplaceImp() {
    if (Last().grid == grid_)
        Last() = {};
    // The open dialog belongs to the window of the grid that opened it: it goes with that
    // grid, and the settings name no grid that is gone. The settings are not made for this.
    auto* s =
        dynamic_cast<CGXFindReplaceSettings*>(GXGetLibraryState().m_pFindReplaceSettings.get());
    if (!grid_ || !s || s->ownerGrid != grid_)
        return;
    s->ownerGrid = nullptr;
    s->dialog.reset();
}

// --- matching in one cell ----------------------------------------------------------------------

std::u32string CGXGridFindReplaceImp::CellText(CGXGridCore*, CGXControl* control, ROWCOL row,
                                               ROWCOL col, const CGXStyle& style, bool matchCase) {
    std::string text;
    if (!control || !control->GetControlText(text, row, col, nullptr, style))
        text = style.GetValue();
    return GXFindCompared(text, matchCase);
}

namespace {
std::u32string CompareTextOf(const std::string& find, bool matchCase) {
    return GXFindCompared(find, matchCase);
}
}  // namespace

bool CGXGridFindReplaceImp::FindInCell(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                       bool fromCurrentPos, bool setCurrentCell) {
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    if (s.compareText.empty() || (!fromCurrentPos && grid->IsCurrentCell(row, col)))
        return false;
    // The cell's control searches: one with a window of its own searches what it shows.
    CGXControl* control = grid->GetControl(row, col);
    if (!control)
        return FindText(grid, nullptr, s.findText, s.matchCase, row, col, fromCurrentPos,
                        setCurrentCell);
    return control->FindText(s.findText, s.matchCase, row, col, fromCurrentPos, setCurrentCell);
}

bool CGXGridFindReplaceImp::FindText(CGXGridCore* grid, CGXControl* control,
                                     const std::string& find, bool matchCase, ROWCOL row,
                                     ROWCOL col, bool, bool select) {
    const std::u32string compare = CompareTextOf(find, matchCase);
    if (compare.empty())
        return false;
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, style.get());
    const bool found =
        CellText(grid, control, row, col, *style, matchCase).find(compare) != std::u32string::npos;
    grid->RecycleStyle(std::move(style));
    if (found) {
        Last() = {grid, row, col};
        if (select)
            grid->SetCurrentCell(row, col);
    }
    return found;
}

bool CGXGridFindReplaceImp::ReplaceInCell(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                          bool* refused) {
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    if (s.compareText.empty())
        return false;
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, style.get());
    // A grid locked against changes stores no replacement: none is counted as made.
    const bool changeable = IsEnabled(*style) && !IsReadOnly(*style) && !grid->IsLockReadOnly();
    CGXControl* control = grid->GetRegisteredControl(style->GetControl());
    bool replaced = false;
    if (changeable) {
        replaced =
            control ? control->ReplaceAll(s.findText, s.replaceText, s.matchCase, row, col)
                    : ReplaceAll(grid, nullptr, s.findText, s.replaceText, s.matchCase, row, col);
        // Nothing replaced in a cell that holds the text (the style is still the cell's): the
        // cell refused its new text. Where the cell is being edited, the typing is what was
        // searched, not the value the cell keeps until it is stored.
        if (!replaced && refused != nullptr) {
            std::string typed;
            const bool editing = control && control->IsActive() && control->IsInitFor(row, col);
            if (editing)
                control->GetCurrentText(typed);
            const std::u32string held =
                editing ? GXFindCompared(typed, s.matchCase)
                        : CellText(grid, control, row, col, *style, s.matchCase);
            *refused = held.find(s.compareText) != std::u32string::npos;
        }
    }
    grid->RecycleStyle(std::move(style));
    return replaced;
}

bool CGXGridFindReplaceImp::ReplaceAll(CGXGridCore* grid, CGXControl* control,
                                       const std::string& find, const std::string& replacement,
                                       bool matchCase, ROWCOL row, ROWCOL col) {
    const std::u32string compare = CompareTextOf(find, matchCase);
    if (compare.empty())
        return false;
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, style.get());
    std::string own;
    if (!control || !control->GetControlText(own, row, col, nullptr, *style))
        own = style->GetValue();
    // The new text grows as it needs: a long cell text is replaced whole, however long it gets.
    const std::optional<std::string> replaced = GXReplaceEvery(own, find, replacement, matchCase);
    // The text is what the cell shows: its control turns it back into a value (a currency
    // amount, a date), and a text it cannot read or the cell refuses leaves the cell as it was.
    std::string value;
    const bool taken = replaced && ValueOfText(control, row, col, *style, *replaced, value);
    grid->RecycleStyle(std::move(style));
    return taken && StoreValue(grid, row, col, value, 0);
}

bool CGXGridFindReplaceImp::ReplaceFirstInCell(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, style.get());
    if (IsReadOnly(*style)) {
        grid->RecycleStyle(std::move(style));
        return false;
    }
    std::string own;
    CGXControl* control = grid->GetRegisteredControl(style->GetControl());
    if (!control || !control->GetControlText(own, row, col, nullptr, *style))
        own = style->GetValue();
    std::u32string source = fw::DecodeUtf8(own);
    const std::u32string searched = GXFindCompared(own, s.matchCase);
    const std::size_t at =
        s.compareText.empty() ? std::u32string::npos : searched.find(s.compareText);
    std::string value;
    bool taken = false;
    if (at != std::u32string::npos) {
        source.replace(at, s.compareText.size(), fw::DecodeUtf8(s.replaceText));
        taken = ValueOfText(control, row, col, *style, fw::EncodeUtf8(source), value);
    }
    grid->RecycleStyle(std::move(style));
    return taken && StoreValue(grid, row, col, value, GX_UPDATENOW);
}

// --- searching ---------------------------------------------------------------------------------

bool CGXGridFindReplaceImp::FindFrom(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                     bool setCurrentCell) {
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    const ROWCOL rows = grid->GetRowCount();
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(kSearchingText));
    RowProgress progress(op, rows);
    for (ROWCOL r = row; r >= 1 && r <= rows; r = s.down ? r + 1 : r - 1) {
        std::unique_ptr<CGXStyle> style = grid->CreateStyle();
        grid->ComposeStyleRowCol(r, col, style.get());
        const bool enabled = IsEnabled(*style);
        grid->RecycleStyle(std::move(style));
        // A text no one sees is not found: a match behind a covering would make the covering
        // current, and the next search, going on from there, would find it again and again;
        // one in a hidden row would be a current cell out of sight, taking the typing.
        if (enabled && !grid->IsRowHidden(r) && !IsHiddenByCovering(grid, r, col) &&
            FindInCell(grid, r, col, false, setCurrentCell))
            return true;
        if (progress.Step())
            return false;
    }
    return false;
}

bool CGXGridFindReplaceImp::FindNext(CGXGridCore* grid, bool setCurrentCell) {
    ROWCOL row = 0, col = 0;
    if (!grid->GetCurrentCell(row, col))
        return false;
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    // The current cell first, unless the last search stopped there.
    const LastMatch last = Last();
    const bool stoppedHere = last.grid == grid && last.row == row && last.col == col;
    // An edited cell searches on from its selection: a further match in it comes first.
    CGXControl* current = grid->GetCurrentCellControl();
    const bool editing = current && current->IsActive();
    if ((!stoppedHere || editing) && FindInCell(grid, row, col, true, setCurrentCell))
        return true;
    if (FindFrom(grid, row, col, setCurrentCell))
        return true;
    grid->OnTextNotFound(s.findText);
    return false;
}

bool CGXGridFindReplaceImp::Find(CGXGridCore* grid, const std::string& text, bool down,
                                 bool matchCase) {
    if (grid->GetRowCount() == 0 || grid->GetColCount() == 0)
        return false;
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    if (text != s.findText || matchCase != s.matchCase)
        Last() = {};
    s.findText = text;
    s.matchCase = matchCase;
    s.down = down;
    s.PrepareSearchText();
    return FindNext(grid, true);
}

void CGXGridFindReplaceImp::Replace(CGXGridCore* grid, const std::string& find, bool down,
                                    bool matchCase, const std::string& replacement) {
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    s.findText = find;
    s.replaceText = replacement;
    s.down = down;
    s.matchCase = matchCase;
    s.PrepareSearchText();
    ROWCOL row = 0, col = 0;
    if (!grid->GetCurrentCell(row, col))
        return;
    CGXControl* control = grid->GetCurrentCellControl();
    // The match at the current position: the text selected in the cell being edited, else the
    // one the cell's control finds (a control with a window shows it selected there).
    bool atMatch = false;
    if (control && control->IsActive()) {
        std::string selected;
        control->GetSelectedText(selected);
        atMatch = !s.compareText.empty() && CompareTextOf(selected, matchCase) == s.compareText;
    } else if (control) {
        atMatch = control->FindText(find, matchCase, row, col, true, true);
    }
    bool found = false;
    if (atMatch) {
        if (control->IsActive()) {
            // The caret ends behind the replacement: the search goes on after it, so a
            // replacement holding the find text is not found again.
            control->ReplaceSel(replacement);
        } else {
            // A control without a window has no selection to replace: only the match is, not
            // the whole text of the cell.
            // A new text the cell refuses (outside its valid range) is told now; a warning
            // pending from before is not this replacement's and waits for its own time.
            const std::string earlier = grid->GetWarningText();
            grid->SetWarningText({});
            if (ReplaceFirstInCell(grid, row, col))
                grid->SetModifiedFlag(true);
            grid->ShowWarningText();
            grid->SetWarningText(earlier);
            Last() = {grid, row, col};
        }
    }
    found = (control && control->IsActive() &&
             control->FindText(find, matchCase, row, col, true, true)) ||
            FindFrom(grid, row, col, true);
    if (!found)
        grid->OnTextNotFound(s.findText);
}

void CGXGridFindReplaceImp::ReplaceAll(CGXGridCore* grid, const std::string& find,
                                       const std::string& replacement, bool matchCase) {
    ROWCOL row = 0, col = 0;
    if (grid->GetRowCount() == 0 || grid->GetColCount() == 0 || !grid->GetCurrentCell(row, col))
        return;
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    s.findText = find;
    s.replaceText = replacement;
    s.matchCase = matchCase;
    s.down = true;
    s.PrepareSearchText();

    const ROWCOL rows = grid->GetRowCount();
    // A warning still pending from before (an edit refused as the focus went) is not this
    // replacement's to tell: it waits for its own time.
    const std::string earlier = grid->GetWarningText();
    grid->SetWarningText({});
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(kReplacingText));
    CGXLongOperation::SetCanRollback(true);
    const bool transaction =
        s.transaction && grid->BeginTrans(fw::LoadString(kReplaceAllText).c_str());
    // Headers are the grid's own (titles, a row's number or what a program keeps there):
    // nothing in them is the user's text to replace. A current cell in a header replaces
    // nothing in it; below the header rows the column's cells go as always.
    row = std::max(row, GXFirstDataRow(grid));
    const bool headerColumn = col < GXFirstDataCol(grid);
    RowProgress progress(op, rows >= row ? rows - row + 1 : 0);
    bool replaced = false;
    bool refused = false;  // a cell held the text and refused what replacing made of it
    bool aborted = false;
    for (ROWCOL r = row; r <= rows && !aborted && !headerColumn; ++r) {
        bool cellRefused = false;
        // What Find passes by is not replaced out of sight either.
        if (!IsHiddenByCovering(grid, r, col))
            replaced = ReplaceInCell(grid, r, col, &cellRefused) || replaced;
        refused = refused || cellRefused;
        aborted = progress.Step();
    }
    CGXLongOperation::SetPercentDone(0);
    // Replaced cells are the document's changes like typed ones: a view's document asks to be
    // saved for them.
    if (replaced && (!aborted || !transaction || !CGXLongOperation::GetRollbackConfirmedState()))
        grid->SetModifiedFlag(true);
    if (aborted && !transaction) {
        grid->SetWarningText(earlier);
        grid->Redraw();
        return;  // cancelled: what was replaced stays, nothing more is reported
    }
    if (!aborted || !CGXLongOperation::GetRollbackConfirmedState()) {
        // Matches every cell refused were found: the refusal is told (by the grid's warning
        // or the program's own report), not a text that was not there.
        if (!replaced && !refused)
            grid->OnTextNotFound(s.findText);
        if (transaction)
            grid->CommitTrans();
    } else {
        grid->Rollback();
    }
    grid->Redraw();
    // A replaced text a cell refused (outside its valid range) left that cell as it was: told
    // once, however many cells refused it.
    grid->ShowWarningText();
    grid->SetWarningText(earlier);
}

// --- the dialog --------------------------------------------------------------------------------

void CGXGridFindReplaceImp::ShowDialog(CGXGridCore* grid, bool findOnly) {
    const ROWCOL rows = grid->GetRowCount();
    const ROWCOL cols = grid->GetColCount();
    if (rows == 0 || cols == 0)
        return;
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    s.ownerGrid = grid;
    ROWCOL row = 0, col = 0;
    if (grid->GetCurrentCell(row, col))
        grid->ScrollCellInView(row, col);
    else
        grid->SetCurrentCell(std::min(grid->GetTopRow(), rows), std::min(grid->GetLeftCol(), cols));
    std::string initial = s.findText;
    if (CGXControl* control = grid->GetCurrentCellControl(); control && control->IsActive()) {
        std::string selected;
        control->GetSelectedText(selected);
        if (!selected.empty())
            initial = selected;
    }
    if (s.dialog && s.dialog->IsCreated() && s.findOnly == findOnly) {
        s.dialog->ShowWindow(fw::SW_SHOW);
        s.dialog->SetFocus();
        return;
    }
    if (s.dialog && s.dialog->IsCreated())
        s.dialog->DestroyWindow();
    s.dialog = std::make_unique<fw::FindReplaceDialog>();
    s.findOnly = findOnly;
    // Matching is by sub-string only: the whole-word box would be a promise not kept.
    const fw::DWORD flags =
        fw::FR_HIDEWHOLEWORD | (s.down ? fw::FR_DOWN : 0) | (s.matchCase ? fw::FR_MATCHCASE : 0);
    if (!s.dialog->Create(findOnly, initial, s.replaceText, flags, grid->GridWnd()))
        s.dialog.reset();
}

void CGXGridFindReplaceImp::OnDialogNotify(CGXGridCore* grid, void* dialog) {
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    if (s.ownerGrid && s.ownerGrid != grid) {
        s.ownerGrid->OnFindReplace(dialog);
        return;
    }
    auto* d = static_cast<fw::FindReplaceDialog*>(dialog);
    if (d->IsTerminating()) {
        // The dialog is closing: forget it. It is still in the middle of its own close, so it
        // goes once that has returned.
        if (s.dialog.get() == d)
            s.dialog.release()->deleteLater();
        return;
    }
    if (d->FindNext())
        grid->OnFindNext(d->GetFindString(), d->SearchDown(), d->MatchCase());
    else if (d->ReplaceCurrent())
        grid->OnReplaceSel(d->GetFindString(), d->SearchDown(), d->MatchCase(),
                           d->GetReplaceString());
    else if (d->ReplaceAll())
        grid->OnReplaceAll(d->GetFindString(), d->GetReplaceString(), d->MatchCase());
}

void CGXGridCore::InstallFindReplaceImp() {
    if (GetFeatureSlot(14))
        return;
    SetFeatureSlot(14, AddOwnedObject(std::make_unique<CGXGridFindReplaceImp>(this)));
}

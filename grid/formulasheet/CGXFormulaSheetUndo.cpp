// Engine undo and range names of the formula sheet.
#include "grid/core/CGXGridCore.h"
#include "grid/formula/CellContents.h"
#include "grid/formula/EngineState.h"
#include "grid/formula/ErrorMessages.h"
#include "grid/formula/FormulaText.h"
#include "grid/formula/Parser.h"
#include "grid/formula/RangeOps.h"
#include "grid/formula/Recalc.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/formulasheet/GXFormulaSheetRanges.h"

using namespace formula;

namespace {

// Error number that SetRangeName hands to both the engine state and the posted message when a name
// fails IsAcceptableName.
constexpr int kInvalidRangeName = 20;

}  // namespace

// The swap leaves the engine's list empty and hands every recorded cell pointer to the caller in
// recording order.
std::vector<GXEngineCell*> CGXFormulaSheet::TakeEngineUndoCells() {
    std::vector<GXEngineCell*> cells;
    cells.swap(Engine().undoCells);
    return cells;
}

// Files the cells the engine recorded into pendingUndo_: into m_second after a recalculation (run
// with method 1, then the sheet's own method is put back), otherwise into m_first. With
// keepCleared, it also keeps the range the engine last cleared, so that replaying the info clears
// it again first.
void CGXFormulaSheet::CollectUndo(bool recalcFirst, bool keepCleared) {
    GXEngineSheet& s = Engine();
    if (recalcFirst) {
        const int method = s.recalcMethod;
        s.recalcMethod = 1;
        GXRecalc(sheet_);
        s.recalcMethod = method;
    }
    // Nothing was recorded, so no undo info is made.
    if (s.undoCells.empty())
        return;
    if (!pendingUndo_)
        pendingUndo_ = std::make_unique<CGXUndoEngineCellsInfo>(poolToken_);
    // Kept oldest first: putting them back newest first lets the oldest state win.
    std::vector<GXEngineCell*>& list = recalcFirst ? pendingUndo_->m_second : pendingUndo_->m_first;
    list.insert(list.end(), s.undoCells.begin(), s.undoCells.end());
    if (s.lastClearedFlag && keepCleared) {
        pendingUndo_->m_range = s.lastCleared;
        pendingUndo_->m_bCleared = true;
    }
    // Emptied so that the next call does not file the same cells a second time.
    s.undoCells.clear();
}

// Walks the list newest first, so for two saved cells at one place the older is linked last and
// stays. Whatever cell stands there is taken out first: by GXDiscardCell when keepDisplaced is
// set, otherwise by GXRemoveCell.
void CGXFormulaSheet::RelinkCells(std::vector<GXEngineCell*>& cells, bool keepDisplaced) {
    GXEngineSheet& s = Engine();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        GXEngineCell* cell = *it;
        if (GXEngineCell* old = GXFindCell(s, cell->row, cell->col)) {
            if (keepDisplaced)
                GXDiscardCell(s, old);
            else
                GXRemoveCell(s, old);
        }
        GXLinkCell(s, cell);
        cell->set(GX_CF_CHANGED);
        // A formula loses its computed mark so that the next recalculation evaluates it at its
        // place again.
        if (cell->kind() == GX_CELL_FORMULA)
            cell->set(GX_CF_COMPUTED, false);
        GXAddChangedRange(s, GXMakeCell(cell->row, cell->col));
    }
    // The cells are linked into the sheet now, so the list lets go of them.
    cells.clear();
}

// Returns the previous setting so that a caller can restore it.
bool CGXFormulaSheet::SetUndoSwitch(bool on) {
    const bool old = undoSwitch_;
    undoSwitch_ = on;
    return old;
}

std::unique_ptr<CGXOwnedObject> CGXFormulaSheet::GetUndoInfo() {
    return TakeUndoInfo();
}

// Leaves pendingUndo_ null, so the next CollectUndo starts a fresh info.
std::unique_ptr<CGXUndoEngineCellsInfo> CGXFormulaSheet::TakeUndoInfo() {
    return std::move(pendingUndo_);
}

// Returns false for an object of another type or one whose pool is gone. Replays m_second, then
// also m_first unless which is set.
bool CGXFormulaSheet::UndoEngineCells(CGXOwnedObject* object, bool record, bool which) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    auto* info = dynamic_cast<CGXUndoEngineCellsInfo*>(object);
    if (!info || !info->PoolAlive())
        return false;
    GXEngineSheet& s = Engine();
    GXDeferGuard defer(s, GX_LIST_ALL);
    // The sheet's own recording setting comes back on every path that reaches the end.
    const bool wasRecording = s.undoRecording;
    s.undoRecording = record;
    if (info->m_bCleared)
        GXClearRange(sheet_, info->m_range);
    RelinkCells(info->m_second);
    if (!which)
        RelinkCells(info->m_first);
    if (GXRangeValid(info->m_range))
        GXAddChangedRange(s, info->m_range);
    // With record, the cells this replay displaced replace the list just played, so the same info
    // serves the opposite step. The cleared flag drops because the new list already holds the
    // state to go back to.
    if (record) {
        std::vector<GXEngineCell*>& target = which ? info->m_second : info->m_first;
        info->FreeList(target);
        target = TakeEngineUndoCells();
        info->m_bCleared = false;
    }
    s.undoRecording = wasRecording;
    return true;
}

// --- names ---------------------------------------------------------------------------------------

namespace {

// The naming rule, and no text that reads as a cell reference ("A1", "IV65536").
bool IsAcceptableName(std::string_view name) {
    // A name has 1 to 31 characters.
    if (name.empty() || name.size() > 31)
        return false;
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // The first character is a letter, '_' or '$'. Later ones may also be digits or '.'.
    if (!letter(name[0]) && name[0] != '_' && name[0] != '$')
        return false;
    for (char c : name.substr(1))
        if (!letter(c) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_' && c != '$' &&
            c != '.')
            return false;
    // Any text that GXParseRef reads as a reference is refused.
    GXRangeRef ref;
    return !GXParseRef(name, ref);
}

}  // namespace

// With an info that holds a saved name, this is the undo of a deletion: that very name object
// moves from retiredNames back to names without being checked again. Otherwise the name is checked
// and defined. Either way, the info's cells are relinked and each recorded formula text is set
// again so that it refers to the name once more.
bool CGXFormulaSheet::SetRangeName(std::string_view name, const CGXRange& range,
                                   CGXUndoEngineCellsInfo* info) {
    if (info && !info->PoolAlive())
        info = nullptr;  // saved before the sheet was reset: nothing of it is left
    GXEngineSheet& s = Engine();
    if (info && info->m_pSavedName) {
        for (auto it = s.retiredNames.begin(); it != s.retiredNames.end(); ++it) {
            if (it->get() == info->m_pSavedName) {
                s.names.push_back(std::move(*it));
                s.retiredNames.erase(it);
                break;
            }
        }
        // Cleared so that a second replay does not search for the name again.
        info->m_pSavedName = nullptr;
    } else {
        if (!IsAcceptableName(name)) {
            // A refused name leaves the sheet untouched.
            GXGetEngineState().SetError(1, kInvalidRangeName, 0);
            GXPostMessage(s, GXErrorMessage(kInvalidRangeName));
            return false;
        }
        if (!GXSetRangeName(sheet_, name, GXEngineRange(range, GetRowCount(), GetColCount())))
            return false;
    }
    if (info) {
        RelinkCells(info->m_first);
        for (const auto& f : info->m_nameFormulas) GXSetFormula(sheet_, f.row, f.col, f.text);
        info->m_nameFormulas.clear();
    }
    GXRecalcAll(sheet_);
    return true;
}

bool CGXFormulaSheet::SetRangeName(std::string_view name, const CGXRange& range,
                                   CGXOwnedObject* info) {
    // An object of another type becomes null and takes the plain define path.
    return SetRangeName(name, range, dynamic_cast<CGXUndoEngineCellsInfo*>(info));
}

bool CGXFormulaSheet::DeleteRangeName(std::string_view name, std::unique_ptr<CGXOwnedObject>& info,
                                      bool record) {
    std::unique_ptr<CGXUndoEngineCellsInfo> saved;
    const bool existed = DeleteRangeName(name, saved, record);
    // The caller's info is replaced only when a deletion was recorded.
    if (saved)
        info = std::move(saved);
    return existed;
}

bool CGXFormulaSheet::GetRangeName(std::string_view name, CGXRange& range) const {
    const GXRangeName* found = GXFindRangeName(Engine(), name);
    if (!found)
        return false;
    // On false, range is left as it was.
    range = GXGridRange(found->ref);
    return true;
}

bool CGXFormulaSheet::DeleteRangeName(std::string_view name,
                                      std::unique_ptr<CGXUndoEngineCellsInfo>& info, bool record) {
    GXEngineSheet& s = Engine();
    std::vector<CGXUndoEngineCellsInfo::NamedFormula> users;
    // Before the deletion rewrites them, each linked formula that refers to the name is kept with
    // its place and text (empty when it cannot be written out). This is done only when recording.
    if (const GXRangeName* found = record ? GXFindRangeName(s, name) : nullptr) {
        GXListIterator it(s.formulas);
        while (GXEngineCell* c = it.Next()) {
            bool uses = false;
            if (c->has(GX_CF_LINKED) && c->formula)
                for (const GXExprNode& n : c->formula->nodes)
                    uses = uses || (n.named() && n.name == found);
            if (uses)
                users.push_back({c->row, c->col, GXFormulaToText(*c->formula).value_or("")});
        }
    }
    const bool wasRecording = s.undoRecording;
    s.undoRecording = record;
    const bool existed = GXDeleteRangeName(sheet_, name);
    s.undoRecording = wasRecording;
    // The engine's undo cells, the name object it removed and the formula texts are what
    // SetRangeName needs to undo this deletion.
    if (record && existed) {
        if (!info)
            info = std::make_unique<CGXUndoEngineCellsInfo>(poolToken_);
        std::vector<GXEngineCell*> cells = TakeEngineUndoCells();
        info->m_first.insert(info->m_first.end(), cells.begin(), cells.end());
        info->m_pSavedName = s.removedName;
        info->m_nameFormulas = std::move(users);
    }
    if (existed)
        GXRecalcAll(sheet_);
    return existed;
}

// Writes each entry as name, '=', reference text, which is the form that SetRangeNames reads.
std::vector<std::string> CGXFormulaSheet::GetRangeNames() const {
    std::vector<std::string> out;
    for (const auto& n : Engine().names)
        out.push_back(n->name + "=" + GXRefToText(n->ref).value_or(std::string()));
    return out;
}

void CGXFormulaSheet::SetRangeNames(const std::vector<std::string>& names) {
    for (const std::string& entry : names) {
        const std::size_t eq = entry.find('=');
        // Skips an entry with no '=' or with an empty name, such as "=A1".
        if (eq == std::string::npos || eq == 0)
            continue;
        GXRangeRef ref;
        const std::string name = entry.substr(0, eq);
        // A bad reference or name is skipped without an error.
        if (GXParseRef(std::string_view(entry).substr(eq + 1), ref) && IsAcceptableName(name))
            GXSetRangeName(sheet_, name, ref);
    }
}

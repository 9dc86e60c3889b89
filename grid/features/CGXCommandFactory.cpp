/*
 * Builds and runs the grid's undoable commands: it registers the texts the commands show, saves
 * cell styles before a store, and keeps the param's undo and redo lists. A command's Execute
 * repeats its change with a ctCmd that tells which way it runs. Through AddCommand, a command such
 * as CGXSetStyleRangeCmd records its own reverse at the front of the other list, so undo and redo
 * move work between the two lists. While a block runs or a transaction is open, TargetList sends
 * new commands into the block at the front of the list. CommitTrans and Rollback do nothing unless
 * BeginTrans raised the transaction depth, and they act only when the outermost transaction
 * closes.
 */
#include "grid/features/CGXCommandFactory.h"

#include "framework/base/CmdUI.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXMoveFreezeCommands.h"
#include "grid/features/CGXRowColCommands.h"
#include "grid/features/CGXSizeCommands.h"
#include "grid/features/CGXStyleCommands.h"

#include <algorithm>

namespace {

// Never returns an empty text: an id with no string gives a single space, so a status or menu line
// still gets a value.
std::string Text(unsigned id) {
    std::string s = fw::LoadString(id);
    return s.empty() ? std::string(" ") : s;
}

// Replaces only the first "%1"; a format without one comes back unchanged. For example, ("Undoing
// %1 ...", "Paste.") gives "Undoing Paste. ...".
std::string Format1(std::string format, const std::string& arg) {
    if (auto at = format.find("%1"); at != std::string::npos)
        format.replace(at, 2, arg);
    return format;
}

}  // namespace

// Fills in defaults only: an id that already has a string keeps it, so texts set before this call
// win over the ones below.
void GXAddFeatureStrings() {
    static constexpr fw::StringEntry kTexts[] = {
        {20082, "Operation is too large for the undo buffer. Do you want to continue?"},
        {20139, "Redoing %1 ..."},
        {20140, "Undoing %1 ..."},
        {20149, "Range too big."},
        {20150, "Cut Data."},
        {20152, "Pasting data from clipboard..."},
        {20153, "Pasting is not possible for multi-area selections."},
        {20154, "Paste."},
        {20167, "Cells"},
        {20174, "Current Cell"},
        {20175, "Clipboard size is different from selected range"},
        {20176, "A read-only cell was left as it was."},
        {20177, "%1 read-only cells were left as they were."},
        {20187, "Nothing was pasted: the cells pasted over include read-only cells."},
        {20197, "Nothing was moved: the cells cut include read-only cells."},
        {20178, "Copy"},
        {20179, "Move"},
        {20180, "Clear Cells"},
    };
    for (const fw::StringEntry& e : kTexts)
        if (!fw::FindString(e.id))
            fw::SetString(e.id, e.text);
    GXAddSizeCommandStrings();
    GXAddStyleCommandStrings();
}

// Recording needs a command factory, a parameter object with undo enabled, and a ctCmd other than
// gxRollback; otherwise the store happens without a command.
bool GXIsRecordingUndo(CGXGridCore* grid, int ctCmd) {
    return grid->GetCommandFactory() && ctCmd != gxRollback && grid->GetParam() &&
           grid->GetParam()->IsEnableUndo();
}

std::vector<std::unique_ptr<CGXStyle>> GXSaveCellStyles(CGXGridCore* grid, const CGXRange& range,
                                                        int styleType) {
    std::vector<std::unique_ptr<CGXStyle>> out;
    // An empty or inverted range saves nothing, and the caller then records a command with no
    // styles.
    if (range.top > range.bottom || range.left > range.right)
        return out;
    // One entry per cell, row by row, so the cell (row, col) sits at index (row - top) * width +
    // (col - left). A 2 by 3 range gives 6 entries.
    out.reserve(static_cast<std::size_t>(range.GetHeight()) * range.GetWidth());
    for (ROWCOL row = range.top; row <= range.bottom; ++row) {
        for (ROWCOL col = range.left; col <= range.right; ++col) {
            std::unique_ptr<CGXStyle> s = grid->CreateStyle();
            // A cell with no style of its own keeps its place as a null entry, so the vector still
            // lines up with the range.
            if (grid->GetStyleRowCol(row, col, *s, gxCopy, styleType)) {
                out.push_back(std::move(s));
            } else {
                grid->RecycleStyle(std::move(s));
                out.push_back(nullptr);
            }
        }
    }
    return out;
}

bool GXSetStyleRangeUndoable(CGXGridCore* grid, const CGXRange& range,
                             const std::vector<std::unique_ptr<CGXStyle>>& styles, unsigned flags,
                             int ctCmd, int styleType) {
    const bool record = GXIsRecordingUndo(grid, ctCmd);
    // The cells are saved as typed, so that a computing cell store gets a formula back as its
    // formula, not as the value it showed.
    const int saveType = styleType == 0 ? gxValueStore : styleType;
    std::vector<std::unique_ptr<CGXStyle>> old;
    // The old cells must be read before SetStyleRange overwrites them; a failed store below simply
    // drops them.
    if (record)
        old = GXSaveCellStyles(grid, range, saveType);
    // Undo and redo put the cells back as they were saved: a text that reads as a number stays
    // a text.
    const int storeType = ctCmd != 0 && styleType == gxValueStore ? gxSavedStore : styleType;
    // The store itself runs as a roll-back type so that nothing below records it a second time.
    if (!grid->SetStyleRange(range, nullptr, gxCopy, storeType, &styles, flags, 1))
        return false;
    // Only a store that succeeded is recorded. The command holds the old cells, so running it
    // later stores them back and, through this same function, records the cells it replaces as its
    // own reverse.
    if (record)
        grid->AddCommand(std::make_unique<CGXSetStyleRangeCmd>(range, saveType, std::move(old)),
                         ctCmd);
    return true;
}

// --- commands ------------------------------------------------------------------------------------

CGXBlockCmd::CGXBlockCmd(std::string description)
    : m_sDescription(description.empty() ? std::string("Block") : std::move(description)) {}

// Without a CGXCommandFactory or a parameter object nothing runs, and the block reports failure.
bool CGXBlockCmd::Execute(CGXGridCore* grid, int ctCmd) {
    auto* factory = dynamic_cast<CGXCommandFactory*>(grid->GetCommandFactory());
    CGXGridParam* param = grid->GetParam();
    if (!factory || !param)
        return false;
    CGXLongOperation op;
    if (ctCmd == gxRedo)
        op.SetStatusText(Format1(Text(20139), m_sDescription));
    else if (ctCmd == gxUndo)
        op.SetStatusText(Format1(Text(20140), m_sDescription));
    else
        op.SetStatusText(m_sDescription);

    // The block that collects the reversing commands of this run.
    CGXGridParam::CommandList* newList = nullptr;
    CGXBlockCmd* newBlock = nullptr;
    // Undo and redo open an empty block at the front of the opposite list. While
    // m_bBlockCmdRunning is set, TargetList sends each reversing command the subcommands record
    // into this block, front first, so the reverse runs in the opposite order.
    if (ctCmd == gxUndo || ctCmd == gxRedo) {
        newList = ctCmd == gxUndo ? &param->GetRedoList() : &param->GetUndoList();
        auto block = std::make_unique<CGXBlockCmd>(m_sDescription);
        newBlock = block.get();
        newList->push_front(std::move(block));
    }
    // Saved rather than reset, so a block run inside another block leaves the flag set for the
    // outer one.
    const bool wasRunning = grid->m_bBlockCmdRunning;
    grid->m_bBlockCmdRunning = true;
    // ShowCellAfterUndo only notes the cell while a block runs; clearing the note here makes sure
    // a cell noted before this run is not shown at its end.
    grid->m_bDeferredCell = false;
    // With several commands, updates are locked and the grid is redrawn once at the end instead of
    // after each command.
    const bool many = m_commands.size() > 1;
    const bool oldLock = param->m_bLockUpdate;
    if (many) {
        param->m_bLockUpdate = true;
        CGXLongOperation::SetStatusLevel(CGXLongOperation::GetLevel());
    }
    bool ok = true;
    std::size_t done = 0;
    for (auto& cmd : m_commands) {
        if (!factory->ExecuteCommand(*cmd, grid, ctCmd)) {
            ok = false;
            break;
        }
        ++done;
        // The progress figure is the share of commands finished: three commands give 33, 66 and
        // then 100.
        CGXLongOperation::SetPercentDone(
            static_cast<int>(std::min<std::size_t>(100, 100 * done / m_commands.size())));
        op.CheckProgress();
    }
    if (!ok) {
        // Undo what this run did so far, so that the grid matches the lists again: the half-built
        // reversing block runs as a roll-back (recording nothing) and is dropped.
        std::unique_ptr<CGXCommand> reverse;
        // Only undo and redo built a reversing block. A failing plain run leaves its finished
        // commands in place.
        if (newBlock) {
            auto it = std::find_if(newList->begin(), newList->end(),
                                   [&](const auto& c) { return c.get() == newBlock; });
            // The block is found by address because the commands run so far may have pushed other
            // entries in front of it.
            if (it != newList->end()) {
                reverse = std::move(*it);
                newList->erase(it);
            }
        }
        // The reversing commands run with ctCmd 1, which switches off engine recording in
        // ExecuteCommand, so this repair adds nothing to either list.
        if (reverse)
            for (auto& cmd : static_cast<CGXBlockCmd&>(*reverse).m_commands)
                factory->ExecuteCommand(*cmd, grid, 1);
    }
    if (many) {
        param->m_bLockUpdate = oldLock;
        grid->Redraw(GX_INVALIDATE);
    }
    grid->m_bBlockCmdRunning = wasRunning;
    // Only the outermost block shows the cell, and only the last cell noted during the whole run.
    if (!wasRunning && grid->m_bDeferredCell) {
        grid->m_bDeferredCell = false;
        factory->ShowCellAfterUndo(grid, grid->m_nDeferredRow, grid->m_nDeferredCol,
                                   grid->m_bDeferredMakeCurrent);
    }
    return ok;
}

CGXSetStyleRangeCmd::CGXSetStyleRangeCmd(const CGXRange& range, int styleType,
                                         std::vector<std::unique_ptr<CGXStyle>> styles)
    : m_range(range), m_nStyleType(styleType), m_styles(std::move(styles)) {}

bool CGXSetStyleRangeCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return GXSetStyleRangeUndoable(grid, m_range, m_styles, GX_INVALIDATE, ctCmd, m_nStyleType);
}

std::string CGXSetStyleRangeCmd::GetDescription() const {
    return Text(20167);
}

CGXMoveCellsCmd::CGXMoveCellsCmd(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                                 std::unique_ptr<CGXOwnedObject> data)
    : m_source(source), m_nDestRow(destRow), m_nDestCol(destCol), m_data(std::move(data)) {}

bool CGXMoveCellsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    CGXRange now;
    // The destination block has the source's size. For a source of rows 2 to 4 and columns 1 to 2
    // moved to (10, 5), it is rows 10 to 12 and columns 5 to 6.
    now.SetCells(m_nDestRow, m_nDestCol, m_nDestRow + (m_source.bottom - m_source.top),
                 m_nDestCol + (m_source.right - m_source.left));
    // Moves the cells from the destination back to the source's corner, which undoes the move this
    // command was recorded for, and hands the saved data over.
    return grid->MoveCells(now, m_source.top, m_source.left, std::move(m_data), GX_INVALIDATE,
                           ctCmd);
}

std::string CGXMoveCellsCmd::GetDescription() const {
    return Text(20179);
}

// --- the factory ---------------------------------------------------------------------------------

std::unique_ptr<CGXBlockCmd> CGXCommandFactory::CreateBlockCmd(const std::string& description) {
    return std::make_unique<CGXBlockCmd>(description);
}

std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetStyleRangeCmd(
    const CGXRange& range, int styleType, std::vector<std::unique_ptr<CGXStyle>> styles) {
    return std::make_unique<CGXSetStyleRangeCmd>(range, styleType, std::move(styles));
}

std::unique_ptr<CGXCommand> CGXCommandFactory::CreateMoveCellsCmd(
    const CGXRange& source, ROWCOL destRow, ROWCOL destCol, std::unique_ptr<CGXOwnedObject> data) {
    return std::make_unique<CGXMoveCellsCmd>(source, destRow, destCol, std::move(data));
}

std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetRowHeightCmd(ROWCOL first, ROWCOL last,
                                                                     std::vector<int> sizes) {
    return std::make_unique<CGXSetRowHeightCmd>(first, last, std::move(sizes));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetColWidthCmd(ROWCOL first, ROWCOL last,
                                                                    std::vector<int> sizes) {
    return std::make_unique<CGXSetColWidthCmd>(first, last, std::move(sizes));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateHideRowsCmd(ROWCOL first, ROWCOL last,
                                                                 std::vector<bool> states) {
    return std::make_unique<CGXHideRowsCmd>(first, last, std::move(states));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateHideColsCmd(ROWCOL first, ROWCOL last,
                                                                 std::vector<bool> states) {
    return std::make_unique<CGXHideColsCmd>(first, last, std::move(states));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetDefaultRowHeightCmd(int size) {
    return std::make_unique<CGXSetDefaultRowHeightCmd>(size);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetDefaultColWidthCmd(int size) {
    return std::make_unique<CGXSetDefaultColWidthCmd>(size);
}

std::unique_ptr<CGXCommand> CGXCommandFactory::CreateMoveRowsCmd(ROWCOL first, ROWCOL last,
                                                                 ROWCOL dest) {
    return std::make_unique<CGXMoveRowsCmd>(first, last, dest);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateMoveColsCmd(ROWCOL first, ROWCOL last,
                                                                 ROWCOL dest) {
    return std::make_unique<CGXMoveColsCmd>(first, last, dest);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateChangeStylesMapCmd(const CGXStylesMap& map) {
    return std::make_unique<CGXChangeStylesMapCmd>(map);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateChangePropertiesCmd(
    const CGXProperties& properties) {
    return std::make_unique<CGXChangePropertiesCmd>(properties);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateChangeBaseStyleCmd(std::uint16_t id,
                                                                        const CGXStyle& style,
                                                                        const std::string& name) {
    // The arguments go to the command in another order than they arrive: style, name, then id.
    return std::make_unique<CGXChangeBaseStyleCmd>(style, name, id);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetRangeNameCmd(const std::string& name,
                                                                     bool existed,
                                                                     const CGXRange& oldRange) {
    return std::make_unique<CGXSetRangeNameCmd>(name, existed, oldRange);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateDeleteRangeNameCmd(
    const std::string& name, const CGXRange& range, std::unique_ptr<CGXOwnedObject> object) {
    return std::make_unique<CGXDeleteRangeNameCmd>(name, range, std::move(object));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetFrozenRowsCmd(ROWCOL frozen,
                                                                      ROWCOL header) {
    return std::make_unique<CGXSetFrozenRowsCmd>(frozen, header);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateSetFrozenColsCmd(ROWCOL frozen,
                                                                      ROWCOL header) {
    return std::make_unique<CGXSetFrozenColsCmd>(frozen, header);
}

bool CGXCommandFactory::CreateRemoveRowsUndoData(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                                                 std::unique_ptr<CGXRowColUndoData>& out) {
    return GXSaveRemovedRows(grid, first, last, out);
}
bool CGXCommandFactory::CreateRemoveColsUndoData(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                                                 std::unique_ptr<CGXRowColUndoData>& out) {
    return GXSaveRemovedCols(grid, first, last, out);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateInsertRowsCmd(
    ROWCOL first, ROWCOL count, std::vector<int> sizes, std::unique_ptr<CGXRowColUndoData> data) {
    return std::make_unique<CGXInsertRowsCmd>(first, count, std::move(sizes), std::move(data));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateInsertColsCmd(
    ROWCOL first, ROWCOL count, std::vector<int> sizes, std::unique_ptr<CGXRowColUndoData> data) {
    return std::make_unique<CGXInsertColsCmd>(first, count, std::move(sizes), std::move(data));
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateRemoveRowsCmd(ROWCOL first, ROWCOL last) {
    return std::make_unique<CGXRemoveRowsCmd>(first, last);
}
std::unique_ptr<CGXCommand> CGXCommandFactory::CreateRemoveColsCmd(ROWCOL first, ROWCOL last) {
    return std::make_unique<CGXRemoveColsCmd>(first, last);
}

bool CGXCommandFactory::SetEngineUndoRecording(CGXGridCore* grid, bool on) {
    CGXData* data = grid->GetParam() ? grid->GetParam()->GetData() : nullptr;
    // Returns what the cell store's SetUndoSwitch returns, which ExecuteCommand keeps as the
    // setting to put back. Without a cell store the result is false.
    return data && data->SetUndoSwitch(on);
}

// Taking the info moves it out of the cell store; the returned pointer is dropped at once, which
// destroys it.
void CGXCommandFactory::DiscardEngineUndoInfo(CGXGridCore* grid) {
    // What the cell store recorded belongs to no command: it goes.
    TakeEngineUndoInfo(grid);
}

std::unique_ptr<CGXOwnedObject> CGXCommandFactory::TakeEngineUndoInfo(CGXGridCore* grid) {
    CGXData* data = grid->GetParam() ? grid->GetParam()->GetData() : nullptr;
    return data ? data->GetUndoInfo() : nullptr;
}

bool CGXCommandFactory::ApplyEngineUndoInfo(CGXGridCore* grid, CGXOwnedObject* info, bool record,
                                            bool which) {
    CGXData* data = grid->GetParam() ? grid->GetParam()->GetData() : nullptr;
    // Fails when the grid has no cell store or the command carries no engine info.
    return data && info && data->UndoEngineCells(info, record, which);
}

void CGXCommandFactory::SetUndoPosition(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    ShowCellAfterUndo(grid, row, col, false);
}

bool CGXCommandFactory::ExecuteCommand(CGXCommand& command, CGXGridCore* grid, int ctCmd) {
    CGXGridParam* param = grid->GetParam();
    const bool oldLock = param ? param->m_bLockReadOnly : false;
    // Read-only cells must be writable while a command puts cells back. The lock is restored after
    // the command whatever its result.
    if (param)
        param->m_bLockReadOnly = false;
    // The store's own saved cells come back first; the command then repeats the grid change.
    if (CGXData* data = param ? param->GetData() : nullptr; data && command.m_pEngineInfo) {
        // Engine recording stays on, except when ctCmd is 1, so that putting back the store's
        // cells is itself recorded for the reverse command.
        const bool oldRecording = SetEngineUndoRecording(grid, ctCmd != 1);
        ApplyEngineUndoInfo(grid, command.m_pEngineInfo.get(), true, false);
        SetEngineUndoRecording(grid, oldRecording);
    }
    const bool ok = command.Execute(grid, ctCmd);
    if (param)
        param->m_bLockReadOnly = oldLock;
    return ok;
}

// Undo and roll-back record into the redo list; everything else records into the undo list. The
// parameter object must exist, which every caller checks first.
CGXGridParam::CommandList* CGXCommandFactory::TargetList(CGXGridCore* grid, int ctCmd) {
    CGXGridParam* param = grid->GetParam();
    CGXGridParam::CommandList* list =
        ctCmd == gxRollback || ctCmd == gxUndo ? &param->GetRedoList() : &param->GetUndoList();
    // Inside a transaction or a block run, the block at the front of that list collects the
    // command instead of the list itself.
    if ((param->m_nTransactionDepth > 0 || grid->m_bBlockCmdRunning) && !list->empty())
        if (auto* block = dynamic_cast<CGXBlockCmd*>(list->front().get()))
            return &block->m_commands;
    return list;
}

void CGXCommandFactory::AddCommand(CGXGridCore* grid, std::unique_ptr<CGXCommand> command,
                                   int ctCmd) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !command)
        return;
    try {
        // A new action makes the redo entries meaningless, so a plain do empties the redo list.
        if (ctCmd == gxDo)
            param->EmptyRedoList();
        // The cell store's own record of the change travels with the command, so that
        // ExecuteCommand can apply it first later.
        if (!command->m_pEngineInfo)
            command->m_pEngineInfo = TakeEngineUndoInfo(grid);
        CGXGridParam::CommandList* target = TargetList(grid, ctCmd);
        const bool inBlock = target != &param->GetRedoList() && target != &param->GetUndoList();
        // The trim happens before the push. With a limit of 3, a list of 3 grows to 4; the next
        // push finds 4, drops the oldest and grows back to 4. Blocks are never trimmed.
        if (!inBlock && target->size() > param->m_nUndoLimit)
            target->pop_back();
        ROWCOL row = 0, col = 0;
        // The current cell at the time of recording, which Redo makes current again after the
        // command runs.
        command->m_bCurrentCell = grid->GetCurrentCell(row, col);
        command->m_nRow = row;
        command->m_nCol = col;
        target->push_front(std::move(command));
    } catch (const std::exception&) {
        // The command goes with the exception; the grid stays as it is.
    }
}

void CGXCommandFactory::RemoveCommand(CGXGridCore* grid, int ctCmd) {
    if (!grid->GetParam())
        return;
    // Removes the newest entry of whichever list or open block TargetList picks for this ctCmd.
    CGXGridParam::CommandList* target = TargetList(grid, ctCmd);
    if (!target->empty())
        target->pop_front();
}

bool CGXCommandFactory::Undo(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return false;
    ROWCOL row = 0, col = 0;
    if (grid->GetCurrentCell(row, col)) {
        CGXControl* control = grid->GetControl(row, col);
        // An edit in progress is undone before any command: if the control refuses to cancel,
        // nothing happens. If it held changes, undoing that edit is the whole undo and the list
        // stays as it was.
        if (control && control->IsActive()) {
            if (!control->OnCancelEditing())
                return false;
            const bool modified = control->GetModify();
            control->Init(row, col);
            control->Refresh();
            control->OnCanceledEditing();
            if (modified)
                return true;
        }
    }
    auto& list = param->GetUndoList();
    if (list.empty())
        return false;
    // Taken off the list before it runs, so the command records its reverse in the redo list and
    // not in the list it came from. A failed command goes back to the front.
    std::unique_ptr<CGXCommand> cmd = std::move(list.front());
    list.pop_front();
    const bool ok = ExecuteCommand(*cmd, grid, gxUndo);
    if (!ok)
        list.push_front(std::move(cmd));
    grid->Recalc(false);  // a computing cell store brings the dependants up to date
    // The current cell's control shows what the cell holds now, not what it held before.
    grid->RefreshCurrentCell(false);
    grid->Redraw(GX_INVALIDATE);
    grid->UpdateScrollbars();
    return ok;
}

bool CGXCommandFactory::Redo(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return false;
    ROWCOL row = 0, col = 0;
    if (grid->GetCurrentCell(row, col)) {
        CGXControl* control = grid->GetControl(row, col);
        // An edit in progress is stored first. If storing it fails, the redo is refused.
        if (control && control->IsActive() && !grid->TransferCurrentCell(true))
            return false;
    }
    auto& list = param->GetRedoList();
    if (list.empty())
        return false;
    std::unique_ptr<CGXCommand> cmd = std::move(list.front());
    list.pop_front();
    // On success the command is destroyed here, since running it with gxRedo recorded its reverse
    // in the undo list.
    const bool ok = ExecuteCommand(*cmd, grid, gxRedo);
    if (ok) {
        // During a block run this only notes the cell, and CGXBlockCmd::Execute shows it at the
        // end.
        if (cmd->m_bCurrentCell)
            ShowCellAfterUndo(grid, cmd->m_nRow, cmd->m_nCol, true);
    } else {
        list.push_front(std::move(cmd));
    }
    grid->Recalc(false);
    grid->RefreshCurrentCell(false);
    grid->Redraw(GX_INVALIDATE);
    grid->UpdateScrollbars();
    return ok;
}

bool CGXCommandFactory::BeginTrans(CGXGridCore* grid, const char* description) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return false;
    // Inside an open transaction a nested one is counted whatever the undo switch says now, as
    // its commit is: work that switches undo off for a moment (rows written and fitted as they
    // are first shown) would otherwise close the transaction around it with its commit, and
    // what follows would no longer be taken back with it.
    if (param->m_nTransactionDepth > 0) {
        // A nested transaction only counts; its commands go into the outer block, and only the
        // outermost commit or rollback acts.
        ++param->m_nTransactionDepth;
        return true;
    }
    // With undo off no transaction opens and the depth stays 0, so the matching CommitTrans or
    // Rollback then does nothing.
    if (!param->IsEnableUndo())
        return false;
    grid->m_sTransactionText = description ? description : "";
    auto block = CreateBlockCmd(grid->m_sTransactionText);
    ROWCOL row = 0, col = 0;
    block->m_bCurrentCell = grid->GetCurrentCell(row, col);
    block->m_nRow = row;
    block->m_nCol = col;
    // The empty block at the front of the undo list is where TargetList sends every command
    // recorded until the depth returns to 0.
    param->GetUndoList().push_front(std::move(block));
    param->m_nTransactionDepth = 1;
    return true;
}

// Closing works whatever the undo switch says now: a transaction opened while undo was on must
// not stay open because undo was switched off inside it.
void CGXCommandFactory::CommitTrans(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_nTransactionDepth <= 0)
        return;
    // Only the close of the outermost transaction goes further; an inner one only lowers the
    // depth.
    if (--param->m_nTransactionDepth > 0)
        return;
    auto& list = param->GetUndoList();
    if (list.empty())
        return;
    // A transaction that recorded nothing leaves no entry behind. Otherwise the list is trimmed by
    // its oldest entry if it is over the limit.
    if (auto* block = dynamic_cast<CGXBlockCmd*>(list.front().get());
        block && block->m_commands.empty())
        list.pop_front();
    else if (list.size() > param->m_nUndoLimit)
        list.pop_back();
}

void CGXCommandFactory::Rollback(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_nTransactionDepth <= 0)
        return;
    // An inner rollback only lowers the depth. The whole block is taken back when the outermost
    // transaction rolls back.
    if (--param->m_nTransactionDepth > 0)
        return;
    param->m_nTransactionDepth = 0;
    auto& list = param->GetUndoList();
    if (list.empty())
        return;
    std::unique_ptr<CGXCommand> block = std::move(list.front());
    list.pop_front();
    // Runs the block's reversing commands newest first with ctCmd 1 (engine recording off) and
    // then drops the block, so the transaction leaves no entry behind.
    ExecuteCommand(*block, grid, 1);
    grid->Recalc(false);  // as after an undo: the dependants of the restored cells follow
    grid->Redraw(GX_INVALIDATE);
    grid->UpdateScrollbars();
}

void CGXCommandFactory::ShowCellAfterUndo(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                          bool makeCurrent) {
    // While a block runs, each request overwrites the last one, so only one cell is shown once the
    // outermost block finishes.
    if (grid->m_bBlockCmdRunning) {
        grid->m_bDeferredCell = true;
        grid->m_nDeferredRow = row;
        grid->m_nDeferredCol = col;
        grid->m_bDeferredMakeCurrent = makeCurrent;
        return;
    }
    // The cell is made current only when asked and not already current; otherwise the grid only
    // scrolls it into view.
    if (makeCurrent && !grid->IsCurrentCell(row, col))
        grid->SetCurrentCell(row, col, GX_UPDATENOW);
    else
        grid->ScrollCellInView(row, col);
}

namespace {

// The text format of an Undo or Redo menu item, read once per grid: the third line of the item's
// string when it has one, else the item's own text, else the default.
const std::string& MenuFormat(std::string& kept, const fw::CmdUI& ui, const char* fallback) {
    // Read once and kept in the grid's string, so later menu updates reuse it without loading the
    // string again.
    if (!kept.empty())
        return kept;
    const std::string s = fw::LoadString(ui.GetID());
    const auto first = s.find('\n');
    const auto second = first == std::string::npos ? first : s.find('\n', first + 1);
    // The format is the part after the second line break. For "a\nb\nUndo %1" that is "Undo %1".
    if (second != std::string::npos)
        kept = s.substr(second + 1);
    else
        kept = ui.menuText()->substr(0, 255);
    if (kept.empty())
        kept = fallback;
    return kept;
}

}  // namespace

bool CGXCommandFactory::GetUndoText(CGXGridCore* grid, fw::CmdUI* ui) {
    CGXGridParam* param = grid->GetParam();
    // Without a parameter object there is nothing to undo, so the item is greyed.
    if (!param) {
        if (ui)
            ui->Enable(false);
        return false;
    }
    bool modified = false;
    ROWCOL row = 0, col = 0;
    // An edit in progress with changes can be undone even when the undo list is empty, matching
    // what Undo does first.
    if (grid->GetCurrentCell(row, col))
        if (CGXControl* c = grid->GetControl(row, col); c && c->IsActive() && c->GetModify())
            modified = true;
    const auto& list = param->GetUndoList();
    const bool possible = modified || !list.empty();
    // A null ui only asks whether undo is possible.
    if (!ui)
        return possible;
    if (ui->menuText()) {
        // With the default strings, an edit in progress reads "Undo Current Cell" and a style
        // store reads "Undo Cells". An empty list gives "Undo " with the item greyed.
        const std::string arg =
            modified ? Text(20174)
                     : (list.empty() ? std::string() : list.front()->GetDescription());
        ui->SetText(Format1(MenuFormat(grid->m_sUndoMenuFormat, *ui, "Undo %1"), arg));
    }
    ui->Enable(possible);
    return possible;
}

bool CGXCommandFactory::GetRedoText(CGXGridCore* grid, fw::CmdUI* ui) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        if (ui)
            ui->Enable(false);
        return false;
    }
    const auto& list = param->GetRedoList();
    // Redo ignores an edit in progress: only the redo list decides whether the item is enabled.
    const bool possible = !list.empty();
    if (!ui)
        return possible;
    // The menu text is set only when the item has one, because MenuFormat reads the item's own
    // text as its second choice.
    if (ui->menuText())
        ui->SetText(Format1(MenuFormat(grid->m_sRedoMenuFormat, *ui, "Redo %1"),
                            list.empty() ? std::string() : list.front()->GetDescription()));
    ui->Enable(possible);
    return possible;
}

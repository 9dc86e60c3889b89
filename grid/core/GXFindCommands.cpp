/*
 * Binds the find, replace and find-next commands of a command target to one grid.
 */
#include "grid/core/GXFindCommands.h"

#include "framework/base/CmdTarget.h"
#include "framework/base/CmdUI.h"
#include "framework/base/CommandIds.h"
#include "grid/core/CGXGridCore.h"

void GXMapFindCommands(fw::CmdTarget& target, CGXGridCore& grid) {
    // Every handler holds the grid by reference, so the grid must outlive the target's mappings.
    auto update = [&grid](fw::CmdUI& ui) { ui.Enable(grid.GetFindReplaceImp() != nullptr); };
    target.MapCommand(fw::ID_EDIT_FIND, [&grid] { grid.ShowFindReplaceDialog(true); });
    target.MapUpdate(fw::ID_EDIT_FIND, update);
    target.MapCommand(fw::ID_EDIT_REPLACE, [&grid] { grid.ShowFindReplaceDialog(false); });
    target.MapUpdate(fw::ID_EDIT_REPLACE, update);
    target.MapCommand(fw::ID_EDIT_REPEAT, [&grid] {
        if (!grid.FindText(true))
            grid.Beep();
    });
    target.MapUpdate(fw::ID_EDIT_REPEAT, update);
}

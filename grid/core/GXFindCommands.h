// The Edit menu's find commands of a grid view: Find and Replace open the find dialog of that
// kind, Find Next searches on with the last text (a beep when nothing more is found). Without the
// find-and-replace feature their items are disabled.
#pragma once

namespace fw {
class CmdTarget;
}
class CGXGridCore;

void GXMapFindCommands(fw::CmdTarget& target, CGXGridCore& grid);

// Tessaly's Edit dialogs worked as a user works them: opened from the menu, a script of steps
// typed and clicked into them, closed with OK or Cancel (or Exit and Escape).
//
// A script is steps separated by ";", each a word and its arguments:
//   vports:   cell R C | type T | key K | add | delete | reset | ok | cancel
//   aip:      node N | port N | dmx T | edmx T | patch | unpatch | clear | revert |
//             onetoone T ok|cancel | range S E T ok|cancel | copy N P ok|cancel | exit | escape
//   password: type T | new OLD NEW CONFIRM | ok | cancel
//   bind:     config N | network N | bind | unbind | allconfig | allnetwork | close
#pragma once

#include "sessions/Action.h"

#include <rapidcheck.h>

#include <string>

namespace tessaly {
class CMainFrame;
}

namespace sessions {

struct DialogRun {
    bool opened = false;  // the dialog came up
    bool ok = false;      // it ended with OK (the vPort table's, the AIP dialog's Exit, ...)
    // What the driver saw go wrong: a command or button that opened neither its dialog nor a
    // message box, a dialog that came up behind another window.
    std::string fault;
};

// Opens the dialog by its name through its command and works it by the script; a dialog the
// script leaves open is cancelled (its question answered with OK). `forceAnswer` is set while
// the harness closes it, for the message box hook to answer OK.
DialogRun RunDialog(tessaly::CMainFrame& frame, const std::string& name, const std::string& script,
                    bool& forceAnswer);

// A dialog action with a generated script.
rc::Gen<Action> DialogAction();

}  // namespace sessions

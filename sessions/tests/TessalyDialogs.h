// Tessaly's Edit dialogs worked as a user works them: opened from the menu, a script of steps
// typed and clicked into them, closed with OK or Cancel (or Exit and Escape).
//
// A script is steps separated by ";", each a word and its arguments:
//   vports:   cell R C | type T | key K | add | delete | deleteuser N | reset | ok | cancel
//   aip:      node N | port N | dmx T | edmx T | patch | unpatch | clear | revert |
//             onetoone T ok|cancel [toggle] | range S E T ok|cancel [toggle] |
//             copy N P ok|cancel [toggle] | exit | escape
//             (toggle: the bulk dialog's "Append to current patch" clicked first)
//   password: type T | new OLD NEW CONFIRM | ok | cancel
//   bind:     config N | network N | bind | unbind | allconfig | allnetwork | close
#pragma once

#include "sessions/Action.h"

#include <rapidcheck.h>

#include <optional>
#include <string>
#include <vector>

#include "sessions/tests/DialogModels.h"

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

    // The AIP dialog: what each of its ports must hold after it, by the model of its steps.
    struct AipPort {
        std::vector<int> place;  // the AIP_Patch element's place in the configuration
        std::string before;      // its text as the dialog opened
        // What leaving the port stored: the patch the model made of the user's steps. None:
        // the port was not left with a change, and keeps its text as it was.
        std::optional<AipModel::Channels> written;
    };
    std::vector<AipPort> aipPorts;
    bool aipFollowed = false;  // the model followed every step (the ports above are known)

    // The vPort table as it showed when its OK closed it: each data row's cells, vPort number
    // to doubled EDMX end, and whether the row was hidden (deleted).
    struct VPortRow {
        std::vector<std::string> cells;
        bool hidden = false;
    };
    std::optional<std::vector<VPortRow>> vportsAtOk;
};

// Opens the dialog by its name through its command and works it by the script; a dialog the
// script leaves open is cancelled (its question answered with OK). `forceAnswer` is set while
// the harness closes it, for the message box hook to answer OK.
DialogRun RunDialog(tessaly::CMainFrame& frame, const std::string& name, const std::string& script,
                    bool& forceAnswer);

// A dialog action with a generated script.
rc::Gen<Action> DialogAction();

}  // namespace sessions

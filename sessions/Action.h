// One user action of a randomized session, as a line of text that can be written to a file
// and read back ("key Ctrl+Z", "type \"-5\"", "click 3 17"), so that a failing session can
// be replayed and kept as a plain test.
#pragma once

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sessions {

enum class ActionKind {
    Type,         // printable characters, one key event each, to where the keyboard is
    Key,          // one key with modifiers
    Click,        // left click in the middle of a cell (row 0 or column 0: a header)
    DoubleClick,  // double click in the middle of a cell
    ClickButton,  // left click near the right edge of a cell, where its button sits
    Drag,         // press on one cell, move to another, release
    OutsideText,  // another program puts text on the clipboard
    FocusAway,    // the focus goes to another window and comes back
    Find,         // the find command with a text, searching down
    ReplaceAll,   // the replace-all command
    Menu,         // a command of the window's menu by its name ("Undo", "Paste")
    Resize,       // the lower boundary of a row's header dragged by a distance; 0: double click
    LongFind,     // Escape waiting in the input while Find Next runs down a long column
    Widget,       // a click into a stand-alone window of the session by its name ("currency")
    Exit,         // the user leaves, by text: "file-exit" (File, Exit) or "close-box" (the
                  // window manager closes the main window); the session ends with it
    ClipEmpty,    // another program empties the clipboard: no data at all
    ClipHtml,     // another program puts only HTML on the clipboard, no plain text
    RightClick,   // right click in the middle of a cell
    Wheel,        // the mouse wheel over a cell, by row2 notches (negative: towards the user)
    Fill,         // the fill handle of the selection dragged to a cell
    ColResize,    // the right boundary of a column's header dragged by a distance; 0: double
                  // click
    Save,         // File, Save ("save") or File, Save As ("save-as") in Tessaly
    Dialog,       // one of Tessaly's dialogs opened from its menu and worked by a script of
                  // steps ("type 5;key Tab;ok"), text the dialog, text2 the script
};

struct Action {
    ActionKind kind = ActionKind::Key;
    std::string text;        // Type, OutsideText, ClipHtml, Find, ReplaceAll (what to find), Menu,
                             // Widget, Save, Dialog
    std::string text2;       // ReplaceAll: the replacement; Find: "up", "case" or "up case";
                             // Dialog: its script
    std::string key;         // Key: "Ctrl+Shift+Tab", "F2", "Alt+Down"; Click: "Shift" or "Ctrl"
    int row = 0, col = 0;    // cell actions
    int row2 = 0, col2 = 0;  // Drag: where the mouse is released; Resize, ColResize: the
                             // distance in row2; Wheel: the notches in row2

    bool operator==(const Action&) const = default;
};

// The line of an action, and back; nothing for a line that is not an action.
std::string ToLine(const Action& a);
std::optional<Action> FromLine(const std::string& line);
// Reads a file of action lines (blank lines and lines starting with '#' are skipped).
std::vector<Action> ReadActions(const std::string& path);

// Whether the action is a key press of one of these keys.
inline bool IsKey(const Action& a, std::initializer_list<const char*> keys) {
    if (a.kind != ActionKind::Key)
        return false;
    for (const char* k : keys)
        if (a.key == k)
            return true;
    return false;
}

inline std::ostream& operator<<(std::ostream& os, const Action& a) {
    return os << ToLine(a);
}

}  // namespace sessions

// The generators of actions the session targets share: an action of a kind with a generated
// text, key or cell.
#pragma once

#include "sessions/Action.h"
#include "sessions/SessionRunner.h"

#include <rapidcheck.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

namespace sessions {

inline Action MakeAction(ActionKind kind) {
    Action a;
    a.kind = kind;
    return a;
}

// `kind` with a generated text (Type, OutsideText, Find, Menu).
inline rc::Gen<Action> TextAction(ActionKind kind, rc::Gen<std::string> texts) {
    return rc::gen::map(std::move(texts), [kind](std::string t) {
        Action a = MakeAction(kind);
        a.text = std::move(t);
        return a;
    });
}

inline rc::Gen<Action> KeyAction(rc::Gen<std::string> keys) {
    return rc::gen::map(std::move(keys), [](std::string k) {
        Action a = MakeAction(ActionKind::Key);
        a.key = std::move(k);
        return a;
    });
}

// `kind` on a generated cell (Click, DoubleClick, ClickButton).
inline rc::Gen<Action> CellAction(ActionKind kind, rc::Gen<int> rows, rc::Gen<int> cols) {
    return rc::gen::map(rc::gen::pair(std::move(rows), std::move(cols)),
                        [kind](std::pair<int, int> p) {
                            Action a = MakeAction(kind);
                            a.row = p.first;
                            a.col = p.second;
                            return a;
                        });
}

// A drag from a cell of the first pair to one of the second.
inline rc::Gen<Action> DragAction(rc::Gen<int> rows, rc::Gen<int> cols, rc::Gen<int> rows2,
                                  rc::Gen<int> cols2) {
    return rc::gen::map(rc::gen::tuple(rows, cols, rows2, cols2),
                        [](std::tuple<int, int, int, int> t) {
                            Action a = MakeAction(ActionKind::Drag);
                            std::tie(a.row, a.col, a.row2, a.col2) = t;
                            return a;
                        });
}

inline rc::Gen<Action> DragAction(rc::Gen<int> rows, rc::Gen<int> cols) {
    return DragAction(rows, cols, rows, cols);
}

// The mouse wheel over a cell, a few notches either way.
inline rc::Gen<Action> WheelAction(rc::Gen<int> rows, rc::Gen<int> cols) {
    using namespace rc;
    return gen::map(gen::tuple(rows, cols, gen::element(-3, -1, 1, 2)), [](auto t) {
        Action a = MakeAction(ActionKind::Wheel);
        std::tie(a.row, a.col, a.row2) = t;
        return a;
    });
}

inline rc::Gen<Action> ReplaceAllAction(rc::Gen<std::string> texts) {
    return rc::gen::map(rc::gen::pair(texts, texts), [](std::pair<std::string, std::string> p) {
        Action a = MakeAction(ActionKind::ReplaceAll);
        a.text = std::move(p.first);
        a.text2 = std::move(p.second);
        return a;
    });
}

// Actions left out of a local run, so that it looks past a fault that is known and not mended
// yet: a comma-separated list (IXO_SESSIONS_WITHOUT, LeaveOut) of action lines or their beginnings,
// each whole words ("focus-away,long-find" leaves those kinds out, "key Delete,key Ctrl+V" those
// two keys, "click 3" every click on row 3). CI leaves out only the open faults
// (sessions/tests/OpenFaults.h).
inline bool LeftOut(const std::string& without, const Action& a) {
    const std::string line = ToLine(a);
    for (std::size_t from = 0; from <= without.size();) {
        std::size_t comma = without.find(',', from);
        if (comma == std::string::npos)
            comma = without.size();
        const std::string entry = without.substr(from, comma - from);
        if (!entry.empty() && line.compare(0, entry.size(), entry) == 0 &&
            (line.size() == entry.size() || line[entry.size()] == ' '))
            return true;
        from = comma + 1;
    }
    return false;
}
inline rc::Gen<Action> LeavingOut(rc::Gen<Action> actions) {
    const std::string& without = LeftOutActions();
    if (without.empty())
        return actions;
    return rc::gen::suchThat(std::move(actions),
                             [list = without](const Action& a) { return !LeftOut(list, a); });
}

}  // namespace sessions

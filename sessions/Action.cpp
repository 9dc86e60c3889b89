/*
 * Turns an Action into one line of text and back, and reads a file of such lines. The kNames table
 * links each kind to its leading word, and both directions search it. ToLine then writes the
 * fields that kind uses, wrapping free text with Quote, and FromLine reads the same fields in the
 * same order, decoding quoted text with Unquote. ReadActions passes each line of a file to
 * FromLine after dropping blank and '#' lines and any leading step number; lines FromLine rejects
 * are skipped.
 */
#include "sessions/Action.h"

#include <fstream>
#include <sstream>

namespace sessions {

namespace {

// ToLine and FromLine both search this table. A kind missing here is written with no name, and a
// name missing here never parses. FromLine keeps the last entry whose name matches, so names must
// stay distinct.
const struct {
    ActionKind kind;
    const char* name;
} kNames[] = {
    {ActionKind::Type, "type"},
    {ActionKind::Key, "key"},
    {ActionKind::Click, "click"},
    {ActionKind::DoubleClick, "dblclick"},
    {ActionKind::ClickButton, "button"},
    {ActionKind::Drag, "drag"},
    {ActionKind::OutsideText, "clipboard"},
    {ActionKind::FocusAway, "focus-away"},
    {ActionKind::Find, "find"},
    {ActionKind::ReplaceAll, "replace-all"},
    {ActionKind::Menu, "menu"},
    {ActionKind::Resize, "resize"},
    {ActionKind::LongFind, "long-find"},
    {ActionKind::Widget, "widget"},
    {ActionKind::Exit, "exit"},
    {ActionKind::ClipEmpty, "clipboard-empty"},
    {ActionKind::ClipHtml, "clipboard-html"},
    {ActionKind::RightClick, "rclick"},
    {ActionKind::Wheel, "wheel"},
    {ActionKind::Fill, "fill"},
    {ActionKind::ColResize, "colresize"},
    {ActionKind::Save, "save"},
    {ActionKind::Dialog, "dialog"},
};

// A text in double quotes; backslash escapes the quote, the backslash, tab and line breaks.
std::string Quote(const std::string& s) {
    // Example: the text a"b with a tab after it becomes "a\"b\t", quotes included.
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// Skips leading whitespace, then reads one quoted text as Quote writes it. It returns false when
// the next character is not a quote or the input ends before the closing quote. After a backslash,
// t, n and r give control characters and any other character stands for itself, which covers \"
// and \\.
bool Unquote(std::istream& in, std::string& out) {
    out.clear();
    in >> std::ws;
    if (in.get() != '"')
        return false;
    for (int c; (c = in.get()) != EOF;) {
        if (c == '"')
            return true;
        if (c == '\\') {
            const int e = in.get();
            out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : static_cast<char>(e);
        } else {
            out += static_cast<char>(c);
        }
    }
    return false;
}

}  // namespace

std::string ToLine(const Action& a) {
    std::ostringstream os;
    for (const auto& n : kNames)
        if (n.kind == a.kind)
            os << n.name;
    // Each case writes exactly the fields, in the same order, that the matching case of FromLine
    // reads, so the two switches must change together. Fields that FromLine reads with >> (Key,
    // Menu, Widget, Save and the Dialog name) must be single words to read back.
    switch (a.kind) {
        case ActionKind::Type:
        case ActionKind::OutsideText:
        case ActionKind::ClipHtml:
            os << ' ' << Quote(a.text);
            break;
        case ActionKind::Find:
            os << ' ' << Quote(a.text);
            if (!a.text2.empty())
                os << ' ' << a.text2;
            break;
        case ActionKind::ReplaceAll:
            os << ' ' << Quote(a.text) << ' ' << Quote(a.text2);
            break;
        case ActionKind::Dialog:
            os << ' ' << a.text << ' ' << Quote(a.text2);
            break;
        case ActionKind::Key:
            os << ' ' << a.key;
            break;
        case ActionKind::Menu:
        case ActionKind::Widget:
        case ActionKind::Exit:
        case ActionKind::Save:
            os << ' ' << a.text;
            break;
        case ActionKind::Resize:
            os << ' ' << a.row << ' ' << a.row2;
            break;
        case ActionKind::ColResize:
            os << ' ' << a.col << ' ' << a.row2;
            break;
        case ActionKind::Click:
        case ActionKind::DoubleClick:
        case ActionKind::ClickButton:
        case ActionKind::RightClick:
        case ActionKind::Fill:
            // The modifier is optional: "click 3 17" or "click 3 17 Shift".
            os << ' ' << a.row << ' ' << a.col;
            if (!a.key.empty())
                os << ' ' << a.key;
            break;
        case ActionKind::Wheel:
            os << ' ' << a.row << ' ' << a.col << ' ' << a.row2;
            break;
        case ActionKind::Drag:
            os << ' ' << a.row << ' ' << a.col << ' ' << a.row2 << ' ' << a.col2;
            break;
        case ActionKind::FocusAway:
        case ActionKind::LongFind:
        case ActionKind::ClipEmpty:
            break;
    }
    return os.str();
}

std::optional<Action> FromLine(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    Action a;
    bool known = false;
    for (const auto& n : kNames)
        if (name == n.name) {
            a.kind = n.kind;
            known = true;
        }
    if (!known)
        return std::nullopt;
    bool ok = true;
    // An optional last word: the options of a find, the modifier of a click.
    const auto rest = [&in](std::string& word) {
        in >> std::ws;
        std::getline(in, word);
    };
    switch (a.kind) {
        case ActionKind::Type:
        case ActionKind::OutsideText:
        case ActionKind::ClipHtml:
            ok = Unquote(in, a.text);
            break;
        case ActionKind::Find:
            ok = Unquote(in, a.text);
            rest(a.text2);
            break;
        case ActionKind::ReplaceAll:
            ok = Unquote(in, a.text) && Unquote(in, a.text2);
            break;
        case ActionKind::Dialog:
            // The dialog is one word read with >>, and the script is a quoted text after it.
            ok = static_cast<bool>(in >> a.text) && Unquote(in, a.text2);
            break;
        case ActionKind::Key:
            ok = static_cast<bool>(in >> a.key);
            break;
        case ActionKind::Menu:
        case ActionKind::Widget:
        case ActionKind::Save:
            ok = static_cast<bool>(in >> a.text);
            break;
        // Exit takes the rest of the line, which may hold spaces, and fails only when nothing
        // follows the name.
        case ActionKind::Exit:
            rest(a.text);
            ok = !a.text.empty();
            break;
        case ActionKind::Resize:
            ok = static_cast<bool>(in >> a.row >> a.row2);
            break;
        case ActionKind::ColResize:
            ok = static_cast<bool>(in >> a.col >> a.row2);
            break;
        case ActionKind::Click:
        case ActionKind::DoubleClick:
        case ActionKind::ClickButton:
        case ActionKind::RightClick:
        case ActionKind::Fill:
            // ok covers only the two numbers; a missing modifier leaves key empty and the line
            // still parses.
            ok = static_cast<bool>(in >> a.row >> a.col);
            rest(a.key);
            break;
        case ActionKind::Wheel:
            ok = static_cast<bool>(in >> a.row >> a.col >> a.row2);
            break;
        case ActionKind::Drag:
            ok = static_cast<bool>(in >> a.row >> a.col >> a.row2 >> a.col2);
            break;
        case ActionKind::FocusAway:
        case ActionKind::LongFind:
        case ActionKind::ClipEmpty:
            break;
    }
    // Anything after the last field a kind reads is ignored, so "key F2 x" parses as "key F2".
    if (!ok)
        return std::nullopt;
    return a;
}

// A file that cannot be opened yields an empty list, because the first getline fails.
std::vector<Action> ReadActions(const std::string& path) {
    std::ifstream in(path);
    std::vector<Action> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // A list printed by a session carries the step numbers: "  3. key F2".
        const auto dot = line.find(". ");
        const auto first = line.find_first_not_of(' ');
        // The prefix is cut only when the characters from the first non-blank up to ". " are all
        // digits. Example: in "  3. key F2", first is 2 and dot is 3, so the line becomes "key
        // F2". In type "a. b", the first character is not a digit, so the line is kept whole.
        if (dot != std::string::npos && first != std::string::npos && first < dot &&
            line.find_first_not_of("0123456789", first) == dot)
            line = line.substr(dot + 2);
        if (auto a = FromLine(line))
            out.push_back(*a);
    }
    return out;
}

}  // namespace sessions

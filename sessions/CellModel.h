// What a grid cell of each kind must store and show, worked out from what its control is for
// and never by asking the control: the value an edit that shows a text stores when it ends,
// whether the cell refuses the text and keeps the edit open, the values the cell could ever
// hold, and the text its control shows for a stored value.
//
// Where the kind leaves a question open (the date parsed from typed fields, the locale's own
// currency digits), the model says it does not know, and the session checks nothing there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sessions::model {

enum class Kind {
    Text,           // the typed text as it stands (edit, scroll edit, hot spot, free combos)
    ComboWindow,    // the typed text; shown as the first choice it begins, when there is one
    Spin,           // a text whose number lies within the bounds, else refused with a box
    Ranged,         // a text; one whose number lies outside the valid range refused with a box
                    // (typed letters count 0; a pasted text that is no number is a text)
    TextFit,        // the choice the typed text matches (exact first, else the first it begins)
    DisplayChoice,  // the index of the matching choice, shown as the choice's text
    DropList,       // one of the choices
    Tabbed,         // the key column of the choice whose text column was chosen
    Check,          // the checked or unchecked text
    CheckTri,       // checked, unchecked or empty (undetermined)
    CheckEx,        // as Check, and empty after Delete in the active cell
    Radio,          // the index of a button, or empty
    ListBox,        // one of the lines
    Mask,           // the typed characters at the mask's input positions
    Rich,           // a rich-text document whose plain text is what was typed
    Password,       // the typed text; shown as one mask character per character
    Progress,       // a whole number within the bounds once stored
    Currency,       // a fixed-point amount with the format's fraction digits
    DateTime,       // a date number within the allowed years
    CheckList,      // a bit mask of ticked items, never 0
    Fixed,          // not edited in place (static text, push button, header, bitmap)
};

struct Cell {
    Kind kind = Kind::Text;
    std::vector<std::string> choices;  // choice lines (tabbed: key and text of each line)
    std::vector<std::string> texts;    // tabbed: the text column of each line
    bool tabbedBegins = false;         // tabbed: a text names the first line it begins
    int base = 0;                      // DisplayChoice: 0 or 1
    unsigned maxLength = 0;            // 0: none
    std::string mask;                  // Mask: the input mask ("#" digits, other literals)
    double low = 0, high = 0;          // Spin, Ranged, Progress: the bounds
    std::string message;               // Spin, Ranged: the warning of a number out of range
    int fraction = -1;                 // Currency: fraction digits; -1 unknown (the locale's)
    std::string symbol;                // Currency: the money symbol
    // The valid range of the cell's style, either end of it absent: whatever the control, an
    // edit it shows in a window is refused when its text's number (letters count 0) lies
    // outside, with the warning in `message`.
    std::optional<double> validLow, validHigh;
    // The number format of the cell's style (0: none) and its decimal places: an edit that is
    // not editing shows a stored number in that form.
    unsigned format = 0, places = 13;
};

// Whether the cell must keep an edit that shows `shown` open (its validation refuses it).
bool StaysOpen(const Cell& cell, const std::string& shown);
// Whether `stored` is what an edit showing `shown` must store when it ends; nothing when the
// model cannot tell.
std::optional<bool> Stores(const Cell& cell, const std::string& shown, const std::string& stored);
// Whether the cell could ever hold `value`, by whatever way it was put there.
bool Producible(const Cell& cell, const std::string& value);
// Whether a control that is not editing shows `current` for the stored `value`; nothing when
// the model cannot tell.
std::optional<bool> Shows(const Cell& cell, const std::string& value, const std::string& current);

// The text a cell of number format `format` with `places` decimals shows for the stored
// `value`; nothing when the model cannot tell (a text the grid may or may not take as a number,
// a format the model does not know, a date beyond the years it is sure of).
std::optional<std::string> FormattedText(unsigned format, unsigned places,
                                         const std::string& value);

// The plain text of a rich-text document: groups of destinations, control words and their
// parameters left out, \par and \line as line breaks, \'hh and \uN as their characters.
std::string RtfPlainText(const std::string& rtf);

// Every occurrence of `find` replaced, left to right, without regard to case, as replace-all
// does in a cell; the replacements are not searched again.
std::string ReplacedAll(const std::string& text, const std::string& find, const std::string& with);
// The choice a text matches in a list: a line equal to it without regard to case, else the
// first line it begins (without regard to case); -1 when none or the text is empty.
int FindChoice(const std::vector<std::string>& lines, const std::string& text);
// Another program's text as a paste reads it, row by row and cell by cell: a cell ends at a
// tab, a carriage return or a line feed; "\r\n" is one line end, and one that is the text's
// last character ends it.
std::vector<std::vector<std::string>> TextCells(const std::string& text);

}  // namespace sessions::model

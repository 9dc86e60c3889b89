/*
 * Builds, once, the fixed list of grid columns. Each column has a header name, a control id, the
 * starting text of its body cells, a function that adds that control's settings to a CGXStyle, and
 * a model::Cell describing what its cells hold. The style helpers and the Cell builders come in
 * pairs: Spin writes bounds 0..50 and the message "0 to 50" to the style, and SpinCell records the
 * same numbers in the model, so the two must change together. GridColumns keeps the list in a
 * function-local static, so the pointers the two lookups return stay valid. Both lookups scan in
 * list order and return the first match.
 */
#include "sessions/GridColumns.h"

#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXHeader.h"
#include "grid/controls/CGXHotSpotEdit.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/CGXPushbutton.h"
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/CGXVScrollEdit.h"
#include "grid/core/CGXStyle.h"
#include "grid/extras/CGXCurrencyEdit.h"

namespace sessions {

namespace {

using model::Kind;

// An id the factory has no control of its own for: it makes the edit control.
constexpr unsigned kArrowHeader = 52530;

// Leaves the style as the control id alone makes it.
void NoExtra(CGXStyle&) {}
// Three newline-separated choices, mirrored in order by Choices(). The zero-based column's "1" and
// the one-based column's "2" both pick "green" from this list.
void Colours(CGXStyle& s) {
    s.SetChoiceList("red\ngreen\nblue");
}
// A tab splits each entry into key and text. The key-column and text-column attributes name those
// two parts, and TabbedCell mirrors the keys and texts.
void Tabbed(CGXStyle& s) {
    s.SetChoiceList("1\tone\n2\ttwo\n3\tthree")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
}
// Spin bounds and the valid range are both 0..50, matching SpinCell. The starting value "5" lies
// inside them.
void Spin(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, "50")
        .SetUserAttribute(GX_IDS_UA_VALID_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "0 to 50");
}
// An edit whose numbers must lie in a range: the grid's valid-range check, nothing of the
// control's own.
void ValidRange(CGXStyle& s) {
    // Mirrors Ranged(10, 20, "10 to 20") in the same column entry. The starting "15" lies inside
    // the range.
    s.SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "20")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "10 to 20");
}
// The same mask text is stored in the model by MaskCell.
void Mask(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "##-##");
}
// The tri-state column uses the same 3-D check box id as the plain 3-D column. Only this call and
// Kind::CheckTri tell the two apart.
void Tri(CGXStyle& s) {
    s.SetTriState(true);
}
// Bounds 0..100 match Bounded(Kind::Progress, 0, 100). The starting "40" lies between them.
void Progress(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_PROGRESS_LOWER, "0")
        .SetUserAttribute(GX_IDS_UA_PROGRESS_UPPER, "100");
}
// Pairs with MoneyCell(2, "$"). The "currency plain" column uses the same control with NoExtra and
// MoneyCell(-1, "") instead.
void Money(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0");
}
// Matches Limited(4). The starting "-7" has two characters, within the limit.
void MaxLen(CGXStyle& s) {
    s.SetMaxLength(4);
}
// Edits that show their numbers in a format: money with two places, a date, a time of day (at
// midnight to begin with, the hour a 12-hour clock writes as 12).
void MoneyFormat(CGXStyle& s) {
    s.SetFormat(4).SetPlaces(2);
}
void DateFormat(CGXStyle& s) {
    s.SetFormat(16);
}
void TimeFormat(CGXStyle& s) {
    s.SetFormat(26);
}
// The push button's caption comes from the choice list, the same text as the column's starting
// value.
void Caption(CGXStyle& s) {
    s.SetChoiceList("Push");
}

// A Cell with only its kind set. Every other field keeps model::Cell's defaults.
model::Cell Of(Kind kind) {
    model::Cell c;
    c.kind = kind;
    return c;
}
// DisplayChoice columns pass base 0 or 1 to match their zero- or one-based control ids. Every
// other caller keeps 0.
model::Cell Choices(Kind kind, int base = 0) {
    model::Cell c = Of(kind);
    c.choices = {"red", "green", "blue"};
    c.base = base;
    return c;
}
// Passed true by the window and drop-down list variants, and false by the plain tabbed combo.
model::Cell TabbedCell(bool begins = false) {
    model::Cell c = Of(Kind::Tabbed);
    c.choices = {"1", "2", "3"};
    c.texts = {"one", "two", "three"};
    c.tabbedBegins = begins;
    return c;
}
// Shared by the spin, ranged and progress cells. The low and high values must equal the bounds
// their style helper writes.
model::Cell Bounded(Kind kind, double low, double high) {
    model::Cell c = Of(kind);
    c.low = low;
    c.high = high;
    return c;
}
model::Cell Ranged(double low, double high, const char* message) {
    model::Cell c = Bounded(Kind::Ranged, low, high);
    c.message = message;
    return c;
}
model::Cell SpinCell() {
    model::Cell c = Bounded(Kind::Spin, 0, 50);
    c.message = "0 to 50";
    return c;
}
model::Cell Limited(unsigned max) {
    model::Cell c = Of(Kind::Text);
    c.maxLength = max;
    return c;
}
model::Cell MaskCell() {
    model::Cell c = Of(Kind::Mask);
    c.mask = "##-##";
    return c;
}
model::Cell MoneyCell(int fraction, const char* symbol) {
    model::Cell c = Of(Kind::Currency);
    c.fraction = fraction;
    c.symbol = symbol;
    return c;
}

// The list order is the grid's column order at the start. Some control ids appear more than once
// (edit, 3-D check box, currency), but every name is distinct, so ColumnNamed can reach each
// column.
std::vector<Column> MakeColumns() {
    return {
        {"edit", GX_IDS_CTRL_EDIT, "3.5", NoExtra, Of(Kind::Text)},
        {"edit max 4", GX_IDS_CTRL_EDIT, "-7", MaxLen, Limited(4)},
        {"static", GX_IDS_CTRL_STATIC, "label", NoExtra, Of(Kind::Fixed)},
        {"spin", GX_IDS_CTRL_SPINEDIT, "5", Spin, SpinCell()},
        {"combo", GX_IDS_CTRL_COMBOBOX, "green", Colours, Of(Kind::Text)},
        {"combo zero-based", GX_IDS_CTRL_ZEROBASED, "1", Colours, Of(Kind::Text)},
        {"combo one-based", GX_IDS_CTRL_ONEBASED, "2", Colours, Of(Kind::Text)},
        {"combo text-fit", GX_IDS_CTRL_TEXTFIT, "blue", Colours, Choices(Kind::TextFit)},
        {"combo choice 0-based", GX_IDS_CTRL_ZEROBASED_EX, "1", Colours,
         Choices(Kind::DisplayChoice, 0)},
        {"combo choice 1-based", GX_IDS_CTRL_ONEBASED_EX, "2", Colours,
         Choices(Kind::DisplayChoice, 1)},
        {"combo window", GX_IDS_CTRL_CBS_DROPDOWN, "red", Colours, Choices(Kind::ComboWindow)},
        {"drop-down list", GX_IDS_CTRL_CBS_DROPDOWNLIST, "green", Colours, Choices(Kind::DropList)},
        {"tabbed combo", GX_IDS_CTRL_TABBED_COMBOBOX, "2", Tabbed, TabbedCell()},
        {"tabbed combo window", GX_IDS_CTRL_TABBED_COMBOBOXWND, "1", Tabbed, TabbedCell(true)},
        {"tabbed drop-down list", GX_IDS_CTRL_TABBED_DROPDOWNLIST, "3", Tabbed, TabbedCell(true)},
        {"check box", GX_IDS_CTRL_CHECKBOX, "1", NoExtra, Of(Kind::Check)},
        {"check box 3-D", GX_IDS_CTRL_CHECKBOX3D, "0", NoExtra, Of(Kind::Check)},
        {"check box tri-state", GX_IDS_CTRL_CHECKBOX3D, "0", Tri, Of(Kind::CheckTri)},
        {"check box active", GX_IDS_CTRL_CHECKBOX_EX, "1", NoExtra, Of(Kind::CheckEx)},
        {"check box active 3-D", GX_IDS_CTRL_CHECKBOX3D_EX, "0", NoExtra, Of(Kind::CheckEx)},
        {"radio buttons", GX_IDS_CTRL_RADIOBTN, "1", Colours, Choices(Kind::Radio)},
        {"radio buttons 3-D", GX_IDS_CTRL_RADIOBTN3D, "0", Colours, Choices(Kind::Radio)},
        {"radio active", GX_IDS_CTRL_RADIOBTNEX, "2", Colours, Choices(Kind::Radio)},
        {"radio active 3-D", GX_IDS_CTRL_RADIOBTN3DEX, "1", Colours, Choices(Kind::Radio)},
        {"list box", GX_IDS_CTRL_LISTBOX, "green", Colours, Choices(Kind::ListBox)},
        {"scroll edit", GX_IDS_CTRL_SCROLLEDIT, "two\nlines", NoExtra, Of(Kind::Text)},
        {"masked edit", GX_IDS_CTRL_MASKEDIT, "1234", Mask, MaskCell()},
        {"rich text", GX_IDS_CTRL_RICHEDIT, "rich", NoExtra, Of(Kind::Rich)},
        {"password", GX_IDS_CTRL_PASSWORD, "secret", NoExtra, Of(Kind::Password)},
        {"progress", GX_IDS_CTRL_PROGRESS, "40", Progress, Bounded(Kind::Progress, 0, 100)},
        {"currency", GX_IDS_CTRL_CURRENCY, "12.50", Money, MoneyCell(2, "$")},
        {"date-time", GX_IDS_CTRL_DATETIME, "44197", NoExtra, Of(Kind::DateTime)},
        {"date-time no calendar", GX_IDS_CTRL_DATETIMENOCAL, "44197.5", NoExtra,
         Of(Kind::DateTime)},
        {"check-list combo", GX_IDS_CTRL_CHECKLIST_COMBOBOX, "1", Colours,
         Choices(Kind::CheckList)},
        {"push button", GX_IDS_CTRL_PUSHBTN, "Push", Caption, Of(Kind::Fixed)},
        {"hot spot", GX_IDS_CTRL_HOTSPOT, "spot", NoExtra, Of(Kind::Text)},
        {"header", GX_IDS_CTRL_HEADER, "head", NoExtra, Of(Kind::Fixed)},
        {"bitmap", GX_IDS_CTRL_DAOBITMAP, "picture", NoExtra, Of(Kind::Fixed)},
        {"arrow header (edit)", kArrowHeader, "arrow", NoExtra, Of(Kind::Text)},
        {"currency plain", GX_IDS_CTRL_CURRENCY, "7", NoExtra, MoneyCell(-1, "")},
        {"edit valid 10 to 20", GX_IDS_CTRL_EDIT, "15", ValidRange, Ranged(10, 20, "10 to 20")},
        {"edit money", GX_IDS_CTRL_EDIT, "-1234567.5", MoneyFormat, Of(Kind::Text)},
        {"edit date", GX_IDS_CTRL_EDIT, "44255", DateFormat, Of(Kind::Text)},
        {"edit time", GX_IDS_CTRL_EDIT, "44197", TimeFormat, Of(Kind::Text)},
    };
}

}  // namespace

const std::vector<Column>& GridColumns() {
    // Built on the first call only, and the initialisation is thread-safe under C++11. Later calls
    // return the same vector, so element pointers never dangle.
    static const std::vector<Column> columns = MakeColumns();
    return columns;
}

// Compares the std::string with each const char* name. A name matching no header gives nullptr.
const Column* ColumnNamed(const std::string& name) {
    for (const Column& c : GridColumns())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The first match wins. GX_IDS_CTRL_EDIT always yields "edit", never "edit max 4" or the format
// columns. The 3-D check box id yields "check box 3-D", never the tri-state column.
const Column* ColumnOfControl(unsigned control) {
    for (const Column& c : GridColumns())
        if (c.control == control)
            return &c;
    return nullptr;
}

}  // namespace sessions

// The node grid's editing rules without the grid: what a typed or pasted text must be to
// reach the document, how a text is turned into the document's form, the EDMX range
// arithmetic of a port row, and which port cells apply to a port's direction. The grid
// view (CTessalyView) reads its cells, calls these and writes back what they answer, so
// each rule is tested as a table here, whatever the cell controls look like.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/document/PortRange.h"

namespace tessaly {

// What a node grid column holds, as far as the rules need it.
struct ColumnRule {
    uint32_t type = 0;  // PropertyType code (0: a property without a type)
    int32_t minimum = 0;
    int32_t maximum = -1;  // below minimum: no bound of the template's own
    uint16_t maxLength = 40;
    // The enumeration's items (name, value) when the column shows a list.
    std::vector<std::pair<std::string, uint32_t>> enumItems;
};

// Why a text was refused, so a message can say so.
enum class CellTextError : uint8_t {
    None,
    NotANumber,  // a numeric column given something else
    OutOfRange,  // below the minimum, above the maximum, or outside the type's own range
    BadAddress,  // an IPv4 column given a text that is no address
    TooLong,     // longer than the column's maximum length
    NotInList,   // an enumeration column given neither an item's name nor its value
    NotAFlag,    // a check box given something other than "0", "1" or ""
};

// Checks a text for a cell of the column as it would arrive from typing or a paste. Numeric
// columns take a decimal integer inside both the type's range and the template's bounds
// (time_ms columns show seconds: bounds divided by 1000). Read-only and float columns take
// anything (the grid does not offer them for editing).
CellTextError CheckCellText(const ColumnRule& column, std::string_view text);

// A pasted enumeration text as the column stores it: an item's value as "%u", given the
// value or the item's name. Nullopt when the text names no item.
std::optional<std::string> EnumValueText(const ColumnRule& column, std::string_view text);

// A text the column accepts (CheckCellText) in the form the column stores it, the form typing
// gives: a number as its plain decimal digits ("+100", " 100", "100 " and "0100" all give
// "100"), a check box's state as "0" or "1", an enumeration's item as its value; any other text
// as it stands.
std::string StoredCellText(const ColumnRule& column, std::string_view text);

// The text for the document and the text the cell keeps after a successful write.
struct DocumentText {
    std::string document;
    std::string cell;
};
// time_ms: seconds typed, milliseconds stored ("%lu" of seconds * 1000); IPv4: the
// address's own dotted form in both; other types unchanged. Nullopt when the text cannot be
// written (no type, or an IPv4 text that is no address).
std::optional<DocumentText> ConvertForDocument(uint32_t type, std::string_view text);

// Whether a cell of this type shows a conversion of the document's text that need not convert
// back to it (time_ms seconds; an address in its own form): such cells keep the document's
// text beside the shown one.
bool KeepsDocumentValue(uint32_t type);

// A time_ms value of the document as the cell shows it: whole seconds.
std::string MillisecondsToSecondsText(std::string_view documentText);

// The document's text that a cell pasted from a copy made in the grid brought beside its shown
// `text` (a Status Interval's milliseconds beside the whole seconds shown): taken when the cell
// would show it as `text` and the column's bounds hold it, so the paste stores the value copied
// rather than the shown rounding read back. Nullopt otherwise, and for columns whose shown text
// stores back unchanged.
std::optional<std::string> CarriedDocumentText(const ColumnRule& column, std::string_view text,
                                               std::string_view carried);

// ---- Port rows --------------------------------------------------------------------------

// The role of a port column from the last segment of its path; input ports have a DMX start
// and the input settings, output ports neither.
PortRole PortRoleOf(std::string_view lastSegment, bool inputPort);

// The row's values the range rule reads (unsigned decimal texts of its cells).
struct PortValues {
    uint32_t edmxStart = 0;
    uint32_t channels = 0;
    uint32_t dmxStart = 0;  // 0 when the port kind has no DMX start
};

// The cells the range rule writes after the cell of `edited` took `newText`, in order.
std::vector<RoleWrite> ApplyPortRangeRule(PortRole edited, std::string_view newText,
                                          const PortValues& row, bool hasDmxStart);

// Whether a port cell is editable (white) or does not apply (grey) for the port's direction.
enum class PortColumnKind : uint8_t { AipCell, Output, InputSetting, OtherInput };
bool PortCellApplies(PortColumnKind kind, bool output, bool aip);

// The values refused while one action ran over many cells (a Replace All, a paste, Delete over
// a selection), told to the user once: a line per reason, with the texts refused and the count
// of cells.
class RefusedValues {
public:
    // `where` names the value's place: a node-level value shown on each row of its node is
    // one place, and counts once.
    void Add(std::string_view why, const std::string& text, const void* where);
    bool Empty() const { return reasons_.empty(); }
    // "The value (abc) was not stored in 12 cells: it is not a whole number."
    std::string Message() const;

private:
    struct Reason {
        std::string why;
        std::vector<std::string> texts;  // each text once, in the order refused
        std::vector<const void*> places;
    };
    std::vector<Reason> reasons_;
};

}  // namespace tessaly

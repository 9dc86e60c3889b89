/*
 * Decides what text a node grid cell may take and what the grid then writes. CheckCellText routes
 * a text by the column's list, type and bounds, using TypeBounds for the integer types and
 * ParseInteger for the number. StoredCellText and EnumValueText turn an accepted text into its
 * stored form, and ConvertForDocument and CarriedDocumentText turn it into the document's form,
 * where time_ms columns show seconds but keep milliseconds. ApplyPortRangeRule derives the cells a
 * port row must rewrite after one of its range cells changes, and RefusedValues gathers refused
 * texts across its Add calls into one message.
 */
#include "editor/ui/NodeGridRules.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "editor/document/EditorStrings.h"
#include "editor/document/IPAddress.h"
#include "editor/document/PropertyType.h"

namespace tessaly {
namespace {

// An inclusive range: both ends are allowed values.
struct Bounds {
    int64_t low;
    int64_t high;
};

// Integer types get their storable range; any other type gives nullopt, which CheckCellText reads
// as no numeric check and StoredCellText as no normalising. time_ms is bounded in seconds: 4294967
// s is 4294967000 ms, the largest whole second whose milliseconds still fit 4294967295.
std::optional<Bounds> TypeBounds(uint32_t type) {
    switch (type) {
        case PROPERTY_UI1:
            return Bounds{0, 255};
        case PROPERTY_UI2:
            return Bounds{0, 65535};
        case PROPERTY_UI4:
            return Bounds{0, 4294967295LL};
        case PROPERTY_I1:
            return Bounds{-128, 127};
        case PROPERTY_I2:
            return Bounds{-32768, 32767};
        case PROPERTY_I4:
            return Bounds{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
        case PROPERTY_TIME_MS:
            return Bounds{0, 4294967295LL / 1000};
        default:
            return std::nullopt;
    }
}

// Strips only spaces and tabs; other whitespace such as a newline stays and later makes
// ParseInteger fail. An all-blank text becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A whole decimal integer (optional sign); nullopt for anything else or one too long.
std::optional<int64_t> ParseInteger(std::string_view text) {
    // std::from_chars neither skips blanks nor accepts a leading '+', so both are removed here
    // first; a '-' stays and is parsed.
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // At most 18 characters can never exceed int64_t, whose maximum has 19 digits, so from_chars
    // cannot overflow; an empty text, or "+" alone, fails here.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" stops at 'a' and is refused rather than read as 12.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Negative results of the range arithmetic are written as "0": Text(-5) gives "0".
std::string Text(int64_t value) {
    return std::to_string(std::max<int64_t>(value, 0));
}

}  // namespace

// A list takes precedence over the type, so a numeric column that shows a list is checked only
// against its items.
CellTextError CheckCellText(const ColumnRule& column, std::string_view text) {
    if (!column.enumItems.empty())
        return EnumValueText(column, text) ? CellTextError::None : CellTextError::NotInList;
    switch (column.type) {
        case PROPERTY_BOOLEAN: {
            // A check box is ticked or not: an empty flag is not a state the cell can be given.
            std::string_view t = Trim(text);
            return t == "0" || t == "1" ? CellTextError::None : CellTextError::NotAFlag;
        }
        case PROPERTY_IPV4:
            return CIPAddress::Parse(text).error == IpParseError::None ? CellTextError::None
                                                                       : CellTextError::BadAddress;
        case PROPERTY_STRING:
        case PROPERTY_MAC:
        case PROPERTY_VERSTR:
        case PROPERTY_VERNUMSTR:
            // Characters, as the cell's edit counts them while the user types.
            return CharacterCount(text) <= column.maxLength ? CellTextError::None
                                                            : CellTextError::TooLong;
        default:
            break;
    }
    // Types with no integer bounds pass unchecked.
    std::optional<Bounds> bounds = TypeBounds(column.type);
    if (!bounds)
        return CellTextError::None;
    std::optional<int64_t> value = ParseInteger(text);
    if (!value)
        return CellTextError::NotANumber;
    // The template's bounds in the unit the cell shows; for time_ms they are milliseconds turned
    // into seconds by truncating division, e.g. minimum 2000 and maximum 60000 give 2 and 60, so
    // "61" is OutOfRange.
    int64_t low = column.minimum;
    int64_t high = column.maximum;
    if (column.type == PROPERTY_TIME_MS) {
        low /= 1000;
        // A negative maximum is kept rather than divided, since -1 / 1000 would truncate to 0.
        high = high < 0 ? high : high / 1000;
    }
    if (*value < bounds->low || *value > bounds->high || *value < low)
        return CellTextError::OutOfRange;
    // The maximum applies only when it is not below the minimum: the default maximum -1 against
    // minimum 0 sets no upper bound.
    if (column.maximum >= column.minimum && *value > high)
        return CellTextError::OutOfRange;
    return CellTextError::None;
}

// Names are tried first, exactly and case-sensitively after trimming, so an item named "3" wins
// over an item whose value is 3; with duplicate names the first listed wins.
std::optional<std::string> EnumValueText(const ColumnRule& column, std::string_view text) {
    std::string_view t = Trim(text);
    for (const auto& [name, value] : column.enumItems) {
        if (t == name)
            return std::to_string(value);
    }
    // A number is answered only if some item carries that value; a number no item carries gives
    // nullopt.
    if (std::optional<int64_t> number = ParseInteger(t)) {
        for (const auto& item : column.enumItems) {
            if (static_cast<int64_t>(item.second) == *number)
                return std::to_string(item.second);
        }
    }
    return std::nullopt;
}

// Texts that do not parse come back as given (only trimmed for check boxes), so the result is in
// stored form only for a text CheckCellText accepted. A time_ms column still gives seconds here.
std::string StoredCellText(const ColumnRule& column, std::string_view text) {
    if (!column.enumItems.empty())
        return EnumValueText(column, text).value_or(std::string(text));
    if (column.type == PROPERTY_BOOLEAN)
        return std::string(Trim(text));
    if (TypeBounds(column.type))
        if (std::optional<int64_t> value = ParseInteger(text))
            return std::to_string(*value);
    return std::string(text);
}

std::optional<DocumentText> ConvertForDocument(uint32_t type, std::string_view text) {
    switch (type) {
        case PROPERTY_NONE:
            return std::nullopt;
        case PROPERTY_TIME_MS: {
            // The product is taken in 64 bits, so the largest allowed 4294967 seconds gives
            // 4294967000 without wrapping; "12" is stored as "12000" while the cell keeps "12".
            uint64_t ms = static_cast<uint64_t>(ReadUnsigned(text)) * 1000;
            return DocumentText{std::to_string(ms), std::string(text)};
        }
        case PROPERTY_IPV4: {
            CIPAddress address;
            // A failed SetText means no address and nothing is written; on success both texts are
            // the address's own form, so the cell shows what the document holds.
            if (!address.SetText(text))
                return std::nullopt;
            return DocumentText{address.GetString(), address.GetString()};
        }
        default:
            return DocumentText{std::string(text), std::string(text)};
    }
}

// Reasons keep the order first seen, which is the order of the message's lines. A text refused
// twice is listed once, and places compare by pointer, so a node-level value refused on several
// rows counts as one cell.
void RefusedValues::Add(std::string_view why, const std::string& text, const void* where) {
    auto reason = std::find_if(reasons_.begin(), reasons_.end(),
                               [&](const Reason& r) { return r.why == why; });
    if (reason == reasons_.end())
        reason = reasons_.insert(reasons_.end(), Reason{std::string(why), {}, {}});
    if (std::find(reason->texts.begin(), reason->texts.end(), text) == reason->texts.end())
        reason->texts.push_back(text);
    if (std::find(reason->places.begin(), reason->places.end(), where) == reason->places.end())
        reason->places.push_back(where);
}

std::string RefusedValues::Message() const {
    constexpr size_t kTextsNamed = 3;
    std::string message;
    for (const Reason& r : reasons_) {
        if (!message.empty())
            message += "\n";
        const bool one = r.texts.size() == 1;
        // A single empty text gets its own wording; among several texts an empty one is shown as
        // "".
        if (one && r.texts[0].empty()) {
            message += "An empty value was not stored";
        } else {
            message += one ? "The value (" : "The values (";
            // At most kTextsNamed texts are named: texts a, b, c, d give "The values (a, b, c,
            // ...) were not stored". One place adds no cell count.
            for (size_t i = 0; i < r.texts.size() && i < kTextsNamed; ++i)
                message += (i ? ", " : "") + (r.texts[i].empty() ? "\"\"" : r.texts[i]);
            if (r.texts.size() > kTextsNamed)
                message += ", ...";
            message += one ? ") was not stored" : ") were not stored";
        }
        if (r.places.size() > 1)
            message += " in " + std::to_string(r.places.size()) + " cells";
        message += ": " + r.why + ".";
    }
    return message;
}

bool KeepsDocumentValue(uint32_t type) {
    return type == PROPERTY_TIME_MS || type == PROPERTY_IPV4;
}

// Integer division drops the part below a second: "2500" gives "2", so the shown text cannot be
// multiplied back to the document's value.
std::string MillisecondsToSecondsText(std::string_view documentText) {
    return std::to_string(ReadUnsigned(documentText) / 1000);
}

std::optional<std::string> CarriedDocumentText(const ColumnRule& column, std::string_view text,
                                               std::string_view carried) {
    // Only time_ms columns without a list show a text that differs from what is stored.
    if (column.type != PROPERTY_TIME_MS || !column.enumItems.empty())
        return std::nullopt;
    const std::optional<int64_t> ms = ParseInteger(carried);
    // The carried milliseconds must fit an unsigned 32-bit value and the template's bounds, the
    // maximum again ignored when below the minimum.
    if (!ms || *ms < 0 || *ms > 4294967295LL || *ms < column.minimum ||
        (column.maximum >= column.minimum && *ms > column.maximum))
        return std::nullopt;
    const std::string document = std::to_string(*ms);
    // Carried "2500" with shown "2" gives "2500"; if the shown text was changed to "3", the pair
    // no longer matches and the answer is nullopt.
    if (MillisecondsToSecondsText(document) != Trim(text))
        return std::nullopt;
    return document;
}

// Segments match exactly and case-sensitively; DMX_Start and the input settings name a role only
// on input ports and give None on output ports.
PortRole PortRoleOf(std::string_view segment, bool inputPort) {
    if (segment == "EDMX_Start")
        return PortRole::EdmxStart;
    if (segment == "EDMX_End")
        return PortRole::EdmxEnd;
    if (segment == "EDMX_Channels")
        return PortRole::EdmxChannels;
    if (segment == "DD")
        return PortRole::DimmerDoubling;
    if (segment == "DD_EDMX_Start")
        return PortRole::DdEdmxStart;
    if (segment == "DD_EDMX_End")
        return PortRole::DdEdmxEnd;
    if (segment == "vPort")
        return PortRole::VPort;
    if (inputPort) {
        if (segment == "DMX_Start")
            return PortRole::DmxStart;
        if (segment == "AIP" || segment == "HLLF" || segment == "HLL_Time" ||
            segment == "Port_Priority" || segment == "Line_Termination")
            return PortRole::InputSetting;
    }
    return PortRole::None;
}

std::vector<RoleWrite> ApplyPortRangeRule(PortRole edited, std::string_view newText,
                                          const PortValues& row, bool hasDmxStart) {
    std::vector<RoleWrite> writes;
    // Every range edit except an EDMX end first resets vPort to "0"; roles outside the range
    // return no writes.
    switch (edited) {
        case PortRole::DmxStart:
        case PortRole::EdmxStart:
        case PortRole::EdmxChannels:
        case PortRole::DimmerDoubling:
        case PortRole::DdEdmxStart:
        case PortRole::DdEdmxEnd:
            writes.push_back({PortRole::VPort, "0"});
            break;
        case PortRole::EdmxEnd:
            break;
        default:
            return writes;  // the vPort (filled afterwards) and columns of no role
    }
    // Row values are widened to int64_t so differences such as 513 - count cannot wrap.
    const int64_t newValue = ReadUnsigned(newText);
    const int64_t top = kMaxEdmxAddress;
    // A doubled-dimmer start fixes its end 255 above it, e.g. 1000 gives 1255, clamped to the top
    // address, and leaves the main range alone.
    if (edited == PortRole::DdEdmxStart) {
        writes.push_back({PortRole::DdEdmxEnd, Text(std::min(newValue + 255, top))});
        return writes;
    }
    // Other edits start from the row's current range. An edited EDMX end or doubled-dimmer end
    // changes none of these, so the end is written back as start + channels - 1.
    int64_t start = row.edmxStart;
    int64_t count = row.channels;
    int64_t dmx = hasDmxStart ? row.dmxStart : 0;
    switch (edited) {
        case PortRole::DimmerDoubling:
            // Doubling on gives 256 channels and puts the doubled range right after them: start 1
            // gives channels 1..256, doubled start 257 and doubled end 512. Any other text
            // restores 512 channels.
            if (Trim(newText) == "1") {
                count = 256;
                // A port near the top of the EDMX space would double past its end.
                writes.push_back({PortRole::DdEdmxStart, Text(std::min(start + 256, top))});
                writes.push_back({PortRole::DdEdmxEnd, Text(std::min(start + 511, top))});
            } else {
                count = 512;
            }
            break;
        case PortRole::EdmxStart:
            start = newValue;
            break;
        case PortRole::EdmxChannels:
            count = newValue;
            if (hasDmxStart) {
                // A DMX start of 0 is left alone; otherwise it is lowered so its channels end at
                // 512: 100 channels with DMX start 450 give 413. A count above 512 makes it 1.
                if (dmx != 0 && dmx >= 513 - count)
                    dmx = std::max<int64_t>(513 - count, 1);
                writes.push_back({PortRole::DmxStart, Text(dmx)});
            }
            break;
        case PortRole::DmxStart:
            // The count is cut so the DMX range ends at 512: DMX start 450 with 100 channels
            // leaves 63; a start above 513 gives 0 channels.
            if (count >= 513 - newValue)
                count = std::max<int64_t>(513 - newValue, 0);
            break;
        default:
            break;
    }
    // The count is cut so the EDMX range ends at the top address; with start 0 and 0 channels the
    // end -1 is written as "0".
    if (count >= top + 1 - start)
        count = std::max<int64_t>(top + 1 - start, 0);
    writes.push_back({PortRole::EdmxEnd, Text(std::min(start + count - 1, top))});
    writes.push_back({PortRole::EdmxChannels, Text(count)});
    return writes;
}

// An input port with AIP on greys its other input cells but keeps the AIP cell and input settings
// editable; the final return covers a kind outside the enumeration.
bool PortCellApplies(PortColumnKind kind, bool output, bool aip) {
    switch (kind) {
        case PortColumnKind::Output:
            return output;
        case PortColumnKind::AipCell:
        case PortColumnKind::InputSetting:
            return !output;
        case PortColumnKind::OtherInput:
            return !output && !aip;
    }
    return false;
}

}  // namespace tessaly

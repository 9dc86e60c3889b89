/*
 * Splits a configuration text into lines, finds the gateway, subnet mask and network card key
 * lines, and rewrites those lines in place when saving. Load hands each line to ParseLastLine,
 * which records the first line of each key by its position in lines_ and drops any repeat. The
 * card's value becomes an interface index through ResolveNetworkCard, using the adapters the
 * caller passes. Save gets the card text from a callback, rewrites or appends each key line
 * through KeyLine and WriteKeyLine, and joins the non-empty lines with CR LF.
 */
#include "adapterpicker/AdapterConfig.h"

#include "os/Text.h"

#include <cctype>
#include <climits>
#include <optional>

namespace varoda {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// The value of a key line, as the file has it after "=": the line begins with the key's
// name in any case, then "=", with blanks allowed before it as the programs that read the
// file allow them ("gateway = 10.0.0.254"). None when the line is not the key's.
std::optional<std::string_view> KeyValue(std::string_view line, std::string_view key) {
    // Each key constant ends in "=", so dropping its last character leaves the bare name, e.g.
    // "gateway" from "gateway=".
    const std::string_view name = key.substr(0, key.size() - 1);  // without its "="
    if (line.size() < name.size() || !os::EqualsNoCase(line.substr(0, name.size()), name))
        return std::nullopt;
    size_t at = name.size();
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size() || line[at] != '=')
        return std::nullopt;
    return line.substr(at + 1);
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The leading decimal number of a text (blanks and a sign first), as atoi reads it, held
// within the 32-bit range; 0 when there is none.
long long LeadingNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        if (value <= INT_MAX)
            value = value * 10 + (text[pos] - '0');
    return negative ? -value : value;
}

}  // namespace

std::vector<std::string> SplitConfigLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        // A CR directly followed by LF ends one line, not two: "a\r\nb\rc" gives "a", "b" and "c",
        // while "a\n\nb" keeps the empty middle line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

int32_t ResolveNetworkCard(std::string_view value, int32_t current,
                           std::span<const AdapterIdentity> adapters) {
    if (value.empty())
        return current;
    // 17 is the length of an "XX-XX-XX-XX-XX-XX" text; when adapters 7 and 3 both carry it, 3
    // wins, and when none does the previous selection stays.
    if (value.size() == 17) {
        const AdapterIdentity* found = nullptr;
        for (const AdapterIdentity& adapter : adapters)
            if (os::EqualsNoCase(adapter.macText, value) &&
                (found == nullptr || adapter.index < found->index))
                found = &adapter;
        return found != nullptr ? static_cast<int32_t>(found->index) : current;
    }
    // Zero, a negative number or a number naming no listed adapter gives kNoSelection, e.g. "12"
    // when only adapters 3 and 7 are listed.
    const long long index = LeadingNumber(value);
    for (const AdapterIdentity& adapter : adapters)
        if (index > 0 && adapter.index == index)
            return static_cast<int32_t>(index);
    return kNoSelection;
}

void AdapterConfig::AddDefaultLines() {
    // Each key's line index is the position its line takes in lines_; the card line starts without
    // a value, so Save drops it unless a card is chosen.
    gatewayLine_.line = static_cast<int>(lines_.size());
    lines_.push_back(std::string(kGatewayKey) + std::string(kDefaultGateway));
    gateway_ = kDefaultGateway;
    subnetMaskLine_.line = static_cast<int>(lines_.size());
    lines_.push_back(std::string(kSubnetMaskKey) + std::string(kDefaultSubnetMask));
    subnetMask_ = kDefaultSubnetMask;
    networkCardLine_.line = static_cast<int>(lines_.size());
    lines_.push_back(std::string(kNetworkCardKey));
}

void AdapterConfig::Clear() {
    *this = AdapterConfig();
}

void AdapterConfig::Load(std::string_view text, std::span<const AdapterIdentity> adapters) {
    for (std::string& line : SplitConfigLines(text)) {
        lines_.push_back(std::move(line));
        ParseLastLine(adapters);
    }
}

void AdapterConfig::ParseLastLine(std::span<const AdapterIdentity> adapters) {
    const std::string& line = lines_.back();
    for (Key* key : {&gatewayLine_, &subnetMaskLine_, &networkCardLine_}) {
        const std::optional<std::string_view> found = KeyValue(line, key->name);
        if (!found)
            continue;
        // Only the first line of a key counts; later lines of that key are removed, so Save never
        // writes them back.
        if (key->line != -1) {
            lines_.pop_back();
            return;
        }
        // The recorded index stays valid because lines_ is only appended to while loading, and the
        // only line ever removed is a repeat, which is the last one.
        key->line = static_cast<int>(lines_.size() - 1);
        const std::string_view value = *found;
        if (key == &gatewayLine_)
            gateway_ = value;
        else if (key == &subnetMaskLine_)
            subnetMask_ = value;
        else  // blanks before the card's value are skipped, as the programs skip them
            selection_ = ResolveNetworkCard(UpperAscii(SkipBlanks(value)), selection_, adapters);
        return;
    }
}

std::string AdapterConfig::Save(const CardTextOf& cardTextOf) {
    // The default goes only to a file that had no gateway line; a gateway line whose value was
    // emptied is written empty and so left out.
    if (gatewayLine_.line < 0 && gateway_.empty())
        gateway_ = kDefaultGateway;
    WriteKeyLine(KeyLine(gatewayLine_), kGatewayKey, gateway_);
    if (subnetMaskLine_.line < 0 && subnetMask_.empty())
        subnetMask_ = kDefaultSubnetMask;
    WriteKeyLine(KeyLine(subnetMaskLine_), kSubnetMaskKey, subnetMask_);
    // A selection of 0 or -1 gives an empty card text, which empties the card line and drops it
    // from the output.
    const std::string card =
        selection_ > 0 ? cardTextOf(static_cast<uint32_t>(selection_)) : std::string();
    WriteKeyLine(KeyLine(networkCardLine_), kNetworkCardKey, card);

    std::string text;
    // Empty lines, both emptied key lines and blank lines read from the file, are left out.
    for (const std::string& line : lines_)
        if (!line.empty())
            text += line + "\r\n";
    return text;
}

std::string& AdapterConfig::KeyLine(Key& key) {
    // The appended line's index is recorded, so a later Save reuses that line rather than adding
    // another.
    if (key.line < 0) {
        key.line = static_cast<int>(lines_.size());
        lines_.emplace_back();
    }
    return lines_[static_cast<size_t>(key.line)];
}

void AdapterConfig::WriteKeyLine(std::string& line, std::string_view key, std::string_view value) {
    line = value.empty() ? std::string() : std::string(key) + std::string(value);
}

bool AdapterConfig::SetGateway(std::string_view text) {
    if (gateway_ == text)
        return false;
    gateway_ = text;
    return true;
}

bool AdapterConfig::SetSubnetMask(std::string_view text) {
    if (subnetMask_ == text)
        return false;
    subnetMask_ = text;
    return true;
}

bool AdapterConfig::SetSelection(int32_t interfaceIndex) {
    if (selection_ == interfaceIndex)
        return false;
    selection_ = interfaceIndex;
    return true;
}

}  // namespace varoda

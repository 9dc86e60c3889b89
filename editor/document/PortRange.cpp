/*
 * Reads cell numbers and derives the values a port copies from its vPort, clamping each to its own
 * bound and to the EDMX address space.
 */
#include "editor/document/PortRange.h"

#include <algorithm>

namespace tessaly {

// Skips leading spaces and tabs and reads digits up to the first non-digit: "12ab" gives 12, and
// "" or "x" gives 0. The 64-bit sum is checked after each digit, so a long number saturates at
// 0xFFFFFFFF instead of overflowing.
uint32_t ReadUnsigned(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    uint64_t value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > 0xFFFFFFFFULL)
            return 0xFFFFFFFFU;
    }
    return static_cast<uint32_t>(value);
}

bool DoublingFits(uint32_t edmxStart, int64_t ddStartMaximum) {
    // Summed in 64 bits so that a huge start cannot wrap. A start of 32256 gives a doubled range
    // from 32512 to 32767, which fits; a start of 32257 would end at 32768 and is refused.
    const uint64_t ddStart = uint64_t{edmxStart} + 256;
    if (ddStartMaximum >= 0 && ddStart > static_cast<uint64_t>(ddStartMaximum))
        return false;
    return ddStart + 255 <= kMaxEdmxAddress;
}

std::vector<RoleWrite> PortRangeFromVPort(const std::vector<VPortField>& fields) {
    const auto held = [](const VPortField& field) {
        uint32_t value = ReadUnsigned(field.text);
        if (field.maximum >= field.minimum && field.maximum >= 0)
            value = std::min(value, static_cast<uint32_t>(field.maximum));
        const bool address = field.role == PortRole::EdmxStart || field.role == PortRole::EdmxEnd ||
                             field.role == PortRole::DdEdmxStart ||
                             field.role == PortRole::DdEdmxEnd;
        return address ? std::min(value, kMaxEdmxAddress) : value;
    };
    uint32_t start = 0;
    for (const VPortField& field : fields)
        if (field.role == PortRole::EdmxStart)
            start = held(field);
    std::vector<RoleWrite> writes;
    for (const VPortField& field : fields) {
        uint32_t value = held(field);
        // With a start of 32257, the channels are held to 32767 + 1 - 32257 = 511. A start of 0
        // skips this step, leaving the channels bounded by the field's own maximum alone.
        if (field.role == PortRole::EdmxChannels && start >= 1)
            value = std::min(value, kMaxEdmxAddress + 1 - start);
        writes.push_back({field.role, std::to_string(value)});
    }
    return writes;
}

}  // namespace tessaly

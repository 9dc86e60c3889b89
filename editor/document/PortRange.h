// What a port of the configuration holds when it follows a vPort: the roles of a port's
// values, and the range a port takes from its vPort. The node grid, the vPort table and the
// document's new nodes all give a port its vPort's range through this one rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

enum class PortRole : uint8_t {
    None,
    DmxStart,
    EdmxStart,
    EdmxEnd,
    EdmxChannels,
    DimmerDoubling,
    DdEdmxStart,
    DdEdmxEnd,
    VPort,
    InputSetting,  // AIP, HLLF, HLL_Time, Port_Priority, Line_Termination (input ports only)
};

// The highest EDMX address; no EDMX end (plain or doubled) is written above it.
inline constexpr uint32_t kMaxEdmxAddress = 32767;

struct RoleWrite {
    PortRole role;
    std::string text;
    bool operator==(const RoleWrite&) const = default;
};

// Whether a port (or a vPort) starting at `edmxStart` can double its dimmers: the doubled
// range, start + 256 to start + 511, must start no higher than `ddStartMaximum` (below 0: no
// bound of its own) and end within the EDMX space. A doubling that does not fit is refused, not
// cut to fit: a node sent a doubled range past the top would drive addresses that do not exist.
bool DoublingFits(uint32_t edmxStart, int64_t ddStartMaximum);

// Reads a cell text as the rules do: an unsigned decimal number, 0 when it is none.
uint32_t ReadUnsigned(std::string_view text);

// One value a port takes from the vPort it follows: the vPort's text for the role, and the
// port's own bounds for it (a maximum below the minimum, or below 0: none).
struct VPortField {
    PortRole role;
    std::string text;
    int32_t minimum = 0;
    int32_t maximum = -1;
};

// What a port that follows a vPort holds of it, one write per field in the fields' order. Both
// the node grid (a vPort chosen in a port's row) and the vPort table's OK (every port that
// follows an edited vPort) write this, so a port's range reads the same whichever wrote it.
// Each value is the vPort's number held to the port's bound, an address held to the highest
// EDMX address, and the channels held to the addresses left from the start: the factory
// vPort 64 (32257 to 32768) gives a port 511 channels ending at 32767.
std::vector<RoleWrite> PortRangeFromVPort(const std::vector<VPortField>& fields);

}  // namespace tessaly

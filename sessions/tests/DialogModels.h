// What Tessaly's Edit dialogs must store, worked out from their rules alone: the AIP patch of a
// DMX input port as the user's patch steps and bulk operations make it, and the texts the
// dialogs read from their fields. Nothing here asks the editor; the sessions compare it with
// the configuration saved to a file and read with pugixml.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sessions {

class AipModel {
public:
    static constexpr int kChannels = 512;
    static constexpr int kSlots = 16;
    static constexpr int kTop = 32767;
    using Channels = std::array<std::vector<int>, kChannels>;

    // A stored text as the node reads it: 16 numbers a channel (0 an empty slot), each address
    // fed by one channel (read again on a later channel, it moves there). The empty text is
    // the empty patch; nothing for a text that is no patch (not 8192 numbers of 0 to 32767).
    static std::optional<Channels> Read(const std::string& stored);

    // The DMX edit's text as a channel: "0", "00" and "000" are 0, whole digits otherwise;
    // -1 for a text that names none (0 written another way, a sign, a letter, a "/").
    static int DmxField(const std::string& text);
    // An EDMX text where "0" is accepted (the AIP dialog's and the range dialog's): "0" is 0,
    // "U/C" is (U - 1) * 512 + C for U 1 to 64 and C 1 to 512, whole digits their number
    // (0 written another way names none); -1 for a text that names no address up to 32767.
    static int EdmxField(const std::string& text);
    // The one-to-one dialog's start: "U/C" counts when U and C are above 0 and C at most 512,
    // whole digits their number; -1 for a start of 0, above 32767, or one whose 512 channels
    // would run past 32767 (refused there, the user told).
    static int OneToOneStart(const std::string& text);
    // The range dialog's fields as its OK takes them; nothing when it refuses them.
    struct Range {
        int dmxStart = 0, dmxEnd = 0, edmx = 0;
    };
    static std::optional<Range> RangeFields(const std::string& dmxStart, const std::string& dmxEnd,
                                            const std::string& edmx);

    // One patch step: `edmx` to channel `dmx` (moved from its channel), channel 0 unpatches
    // the address, address 0 the channel. False when the channel already holds 16 addresses
    // (nothing changes).
    bool Patch(int dmx, int edmx);
    void Clear() { channels_ = {}; }
    // Every address of a stored patch patched in, channel by channel, slot by slot.
    void Add(const Channels& stored);

    const Channels& Held() const { return channels_; }
    void Set(const Channels& c) { channels_ = c; }
    // The channel's addresses as the dialog's list row shows them: "5, 100".
    static std::string Row(const std::vector<int>& addresses);

private:
    Channels channels_{};
};

// The first channel whose addresses differ, written out for a fault; "" when none.
std::string FirstChannelDifference(const AipModel::Channels& want, const AipModel::Channels& got);

}  // namespace sessions

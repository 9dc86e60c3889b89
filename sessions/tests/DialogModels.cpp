/*
 * Parses the texts the AIP, one-to-one and range dialogs read, and keeps a patch of 512 DMX
 * channels, each with up to 16 EDMX addresses in ascending order. Read builds its result by
 * replaying a stored comma list's nonzero numbers through Patch, and Add replays a patch the same
 * way. Patch moves an address out of every other channel, so each address stays in one channel.
 * The field readers return -1 for a refused text and share Digits, UniverseChannel and Integer.
 */
#include "sessions/tests/DialogModels.h"

#include <algorithm>
#include <cstdlib>

namespace sessions {

namespace {

// At most nine digits keeps atoi within int range, and the empty text is refused, so a sign, a
// blank or an empty piece between commas never reads as a number.
bool Digits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The numbers of a stored text, 8192 of them from 0 to 32767; nothing for any other text.
std::optional<std::vector<int>> Numbers(const std::string& stored) {
    std::vector<int> numbers;
    std::size_t from = 0;
    for (;;) {
        // find gives npos after the last comma, and min turns that into the text's end, which also
        // ends the loop; a trailing comma leaves an empty piece that Digits refuses.
        const std::size_t comma = std::min(stored.find(',', from), stored.size());
        const std::string piece = stored.substr(from, comma - from);
        if (!Digits(piece) || piece.size() > 5 || std::atoi(piece.c_str()) > AipModel::kTop)
            return std::nullopt;
        numbers.push_back(std::atoi(piece.c_str()));
        if (comma == stored.size())
            break;
        from = comma + 1;
    }
    if (numbers.size() != static_cast<std::size_t>(AipModel::kChannels * AipModel::kSlots))
        return std::nullopt;
    return numbers;
}

// "U/C" read as the AIP dialog and the range dialog read it: U 1 to 64, C 1 to 512.
int UniverseChannel(const std::string& text) {
    const std::size_t slash = text.find('/');
    const std::string u = text.substr(0, slash), c = text.substr(slash + 1);
    if (!Digits(u) || !Digits(c))
        return -1;
    const int universe = std::atoi(u.c_str()), channel = std::atoi(c.c_str());
    if (universe < 1 || universe > 64 || channel < 1 || channel > 512)
        return -1;
    // Channels count from 1 across universes of 512: "2/10" is 512 + 10 = 522, and "64/512" gives
    // 32768, which EdmxField refuses as above kTop.
    return (universe - 1) * 512 + channel;
}

// A field an integer is read from: an optional sign and digits; 0 for anything else.
int Integer(const std::string& text) {
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (!Digits(digits))
        return 0;
    const int value = std::atoi(digits.c_str());
    // Only a leading minus is taken: "+5", "-" and "5-" all read 0, which RangeFields then refuses
    // as below 1.
    return text[0] == '-' ? -value : value;
}

}  // namespace

std::optional<AipModel::Channels> AipModel::Read(const std::string& stored) {
    AipModel model;
    if (stored.empty())
        return model.Held();
    const auto numbers = Numbers(stored);
    if (!numbers)
        return std::nullopt;
    for (std::size_t i = 0; i < numbers->size(); ++i)
        if ((*numbers)[i] != 0)
            model.Patch(static_cast<int>(i) / kSlots + 1, (*numbers)[i]);
    return model.Held();
}

int AipModel::DmxField(const std::string& text) {
    if (text == "0" || text == "00" || text == "000")
        return 0;
    if (!Digits(text) || std::atoi(text.c_str()) == 0)
        return -1;
    return std::atoi(text.c_str());
}

int AipModel::EdmxField(const std::string& text) {
    if (text == "0")
        return 0;
    const int value = text.find('/') != std::string::npos ? UniverseChannel(text)
                      : Digits(text)                      ? std::atoi(text.c_str())
                                                          : -1;
    return value >= 1 && value <= kTop ? value : -1;
}

int AipModel::OneToOneStart(const std::string& text) {
    int start = 0;
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
        const std::string u = text.substr(0, slash), c = text.substr(slash + 1);
        const int universe = Digits(u) ? std::atoi(u.c_str()) : 0;
        const int channel = Digits(c) ? std::atoi(c.c_str()) : 0;
        start = universe <= 0 || channel <= 0 || channel > 512 ? 0 : (universe - 1) * 512 + channel;
    } else {
        start = Digits(text) ? std::atoi(text.c_str()) : 0;
    }
    // All 512 channels land on addresses that exist, or the start is refused.
    return start <= 0 || start + kChannels - 1 > kTop ? -1 : start;
}

std::optional<AipModel::Range> AipModel::RangeFields(const std::string& dmxStart,
                                                     const std::string& dmxEnd,
                                                     const std::string& edmx) {
    Range r;
    r.edmx = EdmxField(edmx);
    r.dmxStart = Integer(dmxStart);
    r.dmxEnd = Integer(dmxEnd);
    // The last address, edmx + (end - start), must stay within kTop: EDMX 32700 with DMX 1 to 100
    // needs 32799 and is refused. An EDMX of 0 passes these checks.
    if (r.edmx < 0 || r.dmxStart < 1 || r.dmxStart > kChannels || r.dmxEnd < 1 ||
        r.dmxEnd > kChannels || r.dmxEnd < r.dmxStart || kTop - r.edmx < r.dmxEnd - r.dmxStart)
        return std::nullopt;
    return r;
}

bool AipModel::Patch(int dmx, int edmx) {
    // The full check comes before the erase, so a full channel refuses even an address it already
    // holds, and a refused step changes nothing. dmx is taken to be 0 to 512, since it indexes
    // channels_ directly.
    if (dmx != 0 && edmx != 0 && channels_[static_cast<std::size_t>(dmx - 1)].size() >= kSlots)
        return false;
    for (auto& c : channels_) std::erase(c, edmx);
    if (dmx == 0)
        return true;
    auto& channel = channels_[static_cast<std::size_t>(dmx - 1)];
    if (edmx == 0) {
        channel.clear();
        return true;
    }
    channel.push_back(edmx);
    // Sorting keeps each channel ascending, the order Row writes and the comparisons in
    // FirstChannelDifference depend on.
    std::sort(channel.begin(), channel.end());
    return true;
}

void AipModel::Add(const Channels& stored) {
    for (int c = 0; c < kChannels; ++c)
        for (int address : stored[static_cast<std::size_t>(c)]) Patch(c + 1, address);
}

std::string AipModel::Row(const std::vector<int>& addresses) {
    std::string row;
    for (int a : addresses) row += (row.empty() ? "" : ", ") + std::to_string(a);
    return row;
}

std::string FirstChannelDifference(const AipModel::Channels& want, const AipModel::Channels& got) {
    for (std::size_t c = 0; c < want.size(); ++c)
        if (want[c] != got[c])
            return "DMX " + std::to_string(c + 1) + " should hold \"" + AipModel::Row(want[c]) +
                   "\", holds \"" + AipModel::Row(got[c]) + "\"";
    return {};
}

}  // namespace sessions

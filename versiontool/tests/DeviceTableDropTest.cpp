// Datagrams a device table refuses are counted by the decoder's reason, for both
// generations of status packet.
#include <gtest/gtest.h>

#include <vector>

#include "versiontool/DeviceTable.h"
#include "versiontool/tests/TestPackets.h"

namespace quillon::test {
namespace {

// One way to spoil a default device's packet, and the drop reason the table for that packet's
// generation must count it under.
struct Case {
    const char* what;
    bool nodeStatus;
    size_t at;  // byte changed; SIZE_MAX: the last byte is cut off instead
    uint8_t value;
    StatusError reason;
};

TEST(DeviceTableDropTest, EachRefusedDatagramCountsUnderItsReason) {
    // Marks a case as cutting the packet short rather than changing a byte, since no real byte
    // index reaches SIZE_MAX.
    constexpr size_t kCut = SIZE_MAX;
    const Case cases[] = {
        {"older: protocol 9", false, 0, 9, StatusError::WrongProtocol},
        {"older: layout flag 3", false, 2, 3, StatusError::BadLayoutFlag},
        {"older: name cut short", false, kCut, 0, StatusError::EndsEarly},
        {"node status: protocol 9", true, 0, 9, StatusError::WrongProtocol},
        {"node status: major 2", true, 2, 2, StatusError::BadVersionMajor},
        {"node status: name cut short", true, kCut, 0, StatusError::EndsEarly},
    };
    // Each generation gets its own table, so its counters start at zero and the totals below can
    // be checked apart.
    DeviceTable older(DecodeLegacyStatus, UpdateRule::DeviceClass);
    DeviceTable nodeStatus(DecodeNodeStatus, UpdateRule::DeviceClassNodeStatus);
    const TestDevice device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceTable& table = c.nodeStatus ? nodeStatus : older;
        // Every case starts from a fresh copy of the default device's bytes, so one case's change
        // never carries into the next.
        std::vector<uint8_t> bytes = c.nodeStatus ? NodeStatusBytes(device) : LegacyBytes(device);
        if (c.at == kCut)
            bytes.pop_back();
        else
            bytes[c.at] = c.value;
        // Counts are read before the call, so the test checks that this reason and the total each
        // rise by exactly one.
        const uint64_t before = table.Drops().Of(c.reason);
        const uint64_t total = table.Drops().Total();
        EXPECT_FALSE(table.HandleDatagram(bytes, 100));
        EXPECT_EQ(table.Drops().Of(c.reason), before + 1);
        EXPECT_EQ(table.Drops().Total(), total + 1);
    }
    // Whole packets count nothing.
    EXPECT_TRUE(older.HandleDatagram(LegacyBytes(device), 100));
    EXPECT_TRUE(nodeStatus.HandleDatagram(NodeStatusBytes(device), 100));
    // Each table saw three refused cases and two whole packets, which added nothing, so both
    // totals are 3.
    EXPECT_EQ(older.Drops().Total(), 3u);
    EXPECT_EQ(nodeStatus.Drops().Total(), 3u);
}

}  // namespace
}  // namespace quillon::test

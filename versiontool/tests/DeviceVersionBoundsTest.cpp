// The version records a device's record keeps, fed through its engine's table: a sender
// that keeps making up version ids stops at what one count byte holds, a known id is still
// replaced, and the network version is still taken in beyond the bound.
#include <gtest/gtest.h>

#include "versiontool/DeviceTable.h"
#include "versiontool/tests/TestPackets.h"

namespace quillon::test {
namespace {

// Layout-1 records of ids first .. first + count - 1, each version 1.2.3.0.0 build 4.
std::vector<DeviceVersion> Versions(uint16_t first, int count) {
    std::vector<DeviceVersion> v;
    for (int i = 0; i < count; ++i)
        v.push_back({static_cast<uint16_t>(first + i), 1, 2, 3, 0, 0, 4});
    return v;
}

TEST(DeviceVersionBoundsTest, MadeUpIdsStopAtTheBoundKnownIdsAndTheNetworkVersionStillCount) {
    DeviceTable table{DecodeLegacyStatus, UpdateRule::DeviceClass};
    TestDevice device;
    uint32_t now = 100;
    auto hear = [&](std::vector<DeviceVersion> versions) {
        device.versions = std::move(versions);
        ASSERT_TRUE(table.HandleDatagram(LegacyBytes(device), now += 1000));
    };
    hear(Versions(1000, 150));
    hear(Versions(1150, 150));
    std::vector<DeviceVersion> changed = Versions(1005, 1);
    changed[0].major = 9;
    changed.push_back({11, 4, 1, 0, 0, 0, 7});
    changed.push_back({5, 1, 0, 0, 0, 0, 0});
    hear(changed);

    const CDeviceRecord* record = table.Find({VavMacAddress(device.mac.data(), 6), 1});
    ASSERT_NE(record, nullptr);
    const auto& versions = record->GetVersions();
    EXPECT_EQ(versions.size(), 256u) << "255 made up, and the network version";
    EXPECT_TRUE(versions.contains(1254));
    EXPECT_FALSE(versions.contains(1255));
    EXPECT_FALSE(versions.contains(5));
    ASSERT_TRUE(versions.contains(1005));
    EXPECT_EQ(versions.at(1005).major, 9);
    ASSERT_TRUE(versions.contains(11));
    EXPECT_EQ(versions.at(11).minor, 1);
    EXPECT_EQ(versions.at(11).build, 7);
}

}  // namespace
}  // namespace quillon::test

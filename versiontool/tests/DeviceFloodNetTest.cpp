// A sender that makes up devices on real multicast: the engine keeps a record of at most
// kMaxDevices of them, reports none beyond, and still hears the devices it knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "testsupport/Notice.h"
#include "testsupport/SelectedCardTest.h"
#include "versiontool/DeviceTable.h"
#include "versiontool/LegacyStatusEngine.h"
#include "versiontool/StatusPackets.h"
#include "versiontool/tests/NetSupport.h"
#include "versiontool/tests/TestPackets.h"

namespace quillon::test {
namespace {

class FoundNames : public IDeviceEngineSink {
public:
    void OnDeviceFound(const DeviceEvent& e) override {
        {
            std::lock_guard lock(m_);
            names_.push_back(e.name);
        }
        notice.Notify();
    }
    void OnDeviceLost(const DeviceEvent&) override {}
    std::vector<std::string> Names() {
        std::lock_guard lock(m_);
        return names_;
    }
    ixo::testsupport::Notice notice;  // told of every report

private:
    std::mutex m_;
    std::vector<std::string> names_;
};

TestDevice MadeUp(int i) {
    TestDevice d;
    d.interval = 600000;  // none falls silent during the test
    d.mac[3] = static_cast<uint8_t>(i >> 16);
    d.mac[4] = static_cast<uint8_t>(i >> 8);
    d.mac[5] = static_cast<uint8_t>(i);
    d.name = "Node " + std::to_string(i);
    return d;
}

using DeviceFloodNetTest = ixo::testsupport::SelectedCardTest;

TEST_F(DeviceFloodNetTest, DevicesBeyondTheBoundMakeNoRecordAndKnownOnesAreStillHeard) {
    HostSocket sender(*hosts_, 0, 0, 0);
    ASSERT_TRUE(sender.Valid());
    FoundNames sink;
    CLegacyStatusEngine legacy;
    legacy.Start(&sink);
    constexpr int kBatch = 32;  // well within what the socket holds between two polls
    constexpr int kSent = static_cast<int>(kMaxDevices) + kBatch;
    // Each batch ends with a known device whose status word changes, which is found again:
    // once it is, every datagram of the batch before it has been read.
    TestDevice known = MadeUp(0);
    auto heardOfKnown = [&] {
        const std::vector<std::string> names = sink.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), known.name));
    };
    for (int first = 0, batch = 0; first < kSent; first += kBatch, ++batch) {
        for (int i = first; i < first + kBatch; ++i)
            sender.SendTo(kStatusGroup, kLegacyStatusPort, LegacyBytes(MadeUp(i)));
        known.word0 = static_cast<uint32_t>(batch + 1);
        sender.SendTo(kStatusGroup, kLegacyStatusPort, LegacyBytes(known));
        ASSERT_TRUE(sink.notice.Await([&] { return heardOfKnown() == batch + 2; }))
            << "batch " << batch << ": " << sink.Names().size() << " found";
    }
    legacy.Stop();

    std::vector<std::string> names = sink.Names();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The table also keeps a record of the tool's own requests, which come back to it as
    // short forms and are never reported.
    EXPECT_GE(names.size(), kMaxDevices - 1);
    EXPECT_LE(names.size(), kMaxDevices);
    EXPECT_EQ(names.size() + legacy.RefusedDevices(), size_t{kSent}) << "found or refused";
    EXPECT_FALSE(
        std::binary_search(names.begin(), names.end(), "Node " + std::to_string(kSent - 1)))
        << "the last device sent";
}

}  // namespace
}  // namespace quillon::test

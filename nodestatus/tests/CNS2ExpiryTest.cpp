// How long a member's record lives by the report interval it announces, on an in-memory
// transport with a clock the test moves.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "nodestatus/CNS2.h"
#include "nodestatus/fakes/FakeNS2Transport.h"
#include "os/FakeClock.h"
#include "testsupport/Notice.h"

namespace {

class ExpiryEngine : public CNS2 {
public:
    ExpiryEngine()
        : CNS2(0, NS2_PORT, NS2_GROUP, 0x3041, 0x5555, "Tessaly", true, NS2_MODE_MEMBER, 50) {}
    ~ExpiryEngine() override { Stop(); }
    void OnNodeOnline(CNS2Node&) override { Record(true); }
    void OnNodeOffline(CNS2Node&) override { Record(false); }
    void OnWorkStep() override { stepped.Notify(); }
    bool GetOwnMacAddress(VavMacAddress& mac) override {
        mac = VavMacAddress("02:18:00:00:00:02");
        return true;
    }
    std::vector<bool> Events() {
        std::lock_guard lock(m_);
        return events_;
    }
    ixo::testsupport::Notice stepped;

private:
    void Record(bool online) {
        std::lock_guard lock(m_);
        events_.push_back(online);
    }
    std::mutex m_;
    std::vector<bool> events_;
};

std::vector<uint8_t> RegularWithInterval(uint32_t interval) {
    CNS2Node n(VavMacAddress("00:11:22:33:44:55"), 1);
    n.SetNodeType(0x2181);
    n.SetIpAddress(0xC6120009);
    n.SetSessionId(7);
    n.SetReportInterval(interval);
    std::array<uint8_t, NS2_MAX_PACKET> b{};
    const size_t length = NS2BuildPacket(n, NS2Form::Regular, 3, 1, b);
    return {b.begin(), b.begin() + static_cast<std::ptrdiff_t>(length)};
}

class CNS2ExpiryTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_EQ(engine.CreateWorkThread(&transport), NS2_S_OK);
        Settle();
    }
    void TearDown() override {
        Settle();
        // The five final packets go out 20 ms apart on the test's clock.
        std::thread stopper([&] { engine.Stop(); });
        for (int i = 1; i < 5; ++i) {
            ASSERT_TRUE(transport.sent.Await([&] { return SentFinal() >= size_t(i); }));
            ASSERT_TRUE(clock.AwaitSleepers(1));
            clock += 20;
        }
        stopper.join();
    }
    size_t SentFinal() {
        size_t n = 0;
        for (const auto& s : transport.SentPackets()) n += s.bytes.size() == 36 && s.bytes[28] == 0;
        return n;
    }
    bool WaitFor(const std::function<bool()>& done) { return engine.stepped.Await(done, 5000); }
    void Settle() {
        ASSERT_TRUE(WaitFor([&] { return transport.Queued() == 0; }));
        ASSERT_TRUE(clock.AwaitSleepers(1));
    }
    void MoveBy(uint32_t ms) {
        Settle();
        clock += ms;
    }

    os::FakeClock clock{100000};
    FakeNS2Transport transport;
    ExpiryEngine engine;
};

// A member that says it reports only every few weeks (or "never", all ones) stays on line
// between its reports; its record must not expire at the next sweep.
TEST_P(CNS2ExpiryTest, ALongReportIntervalKeepsTheMemberOnLine) {
    MoveBy(1);
    transport.Push(RegularWithInterval(GetParam()));
    ASSERT_TRUE(WaitFor([&] { return engine.Events().size() == 1; }));
    for (int second = 0; second < 10; ++second) MoveBy(1000);
    Settle();
    EXPECT_EQ(engine.Events(), std::vector<bool>{true});
    EXPECT_EQ(engine.GetOnlineCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Intervals, CNS2ExpiryTest,
                         ::testing::Values(0x30000000u,  // about 9 days: 3 x interval past 2^31 ms
                                           0x40000000u,  // about 12 days
                                           0x55555556u,  // 3 x interval wraps to 2 ms
                                           0xFFFFFFFFu));  // all ones

}  // namespace

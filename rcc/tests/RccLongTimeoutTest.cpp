// A call's time-out of more than 2^31 ms (the editor's RCCTimeout of some weeks) is a wait of
// that length, like any shorter one: the call waits on the clock until the whole time-out
// has passed, for a node that takes the connection and never answers and, with a wait
// observer, for one that never takes it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "os/FakeClock.h"
#include "rcc/IOMProxy.h"
#include "rcc/fakes/LoopbackTransport.h"

namespace rcc_long_timeout {

constexpr uint32_t kNodeAddress = 0x0A000001;
constexpr uint8_t kNodeApp = 5;
constexpr uint32_t kLongTimeout = 3000000000u;  // 3,000,000 s

TEST(RccLongTimeoutTest, ACallWaitsTheWholeOfALongTimeOut) {
    LoopbackNetwork network;
    LoopbackTransport nodeSide{network, kNodeAddress, kNodeApp};
    LoopbackTransport pcSide{network, 0x0A000002, 9};
    std::vector<std::unique_ptr<RccConnection>> held;
    auto silent = nodeSide.listen(
        9, 4000, {}, [&](std::unique_ptr<RccConnection> c) { held.push_back(std::move(c)); });
    os::FakeClock clock(0xFFFF0000u);
    const struct {
        uint16_t port;
        bool observed;
    } cases[] = {{4000, false}, {4000, true}, {4001, true}};
    for (const auto& c : cases) {
        CIOMProxy proxy(&pcSide);
        if (c.observed)
            proxy.setWaitObserver([](uint32_t, uint32_t, bool) {});
        proxy.setTimeout(kLongTimeout);
        ASSERT_EQ(proxy.connect(kNodeAddress, kNodeApp, c.port), 0);
        CRccValue value = CRccValue::ofU8(1);
        std::atomic<bool> done{false};
        uint32_t status = 0;
        std::thread call([&] {
            status = proxy.getProp("Node", CRccValue::ofU32(1), "Name", value);
            done = true;
        });
        EXPECT_TRUE(clock.AwaitSleepers(1)) << c.port << c.observed;
        clock.Advance(2000000000u);
        EXPECT_TRUE(clock.AwaitSleepers(1)) << c.port << c.observed;  // waiting still
        EXPECT_FALSE(done.load()) << c.port << c.observed;
        clock.Advance(1000000001u);
        call.join();
        EXPECT_EQ(status, RCC_E_COMM_FAILURE) << c.port << c.observed;
        EXPECT_EQ(value, CRccValue::ofU8(1));
    }
}

}  // namespace rcc_long_timeout

// A connection whose user falls behind: its queue full, an arriving data packet is given back
// to be offered again, and the connection ends only when the queue has stayed full for more
// than half a second. Time is moved by hand on the process's clock.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "os/FakeClock.h"
#include "transport/CXPort.h"
#include "transport/CXTcpProtocol.h"
#include "transport/tests/FakeBackend.h"

namespace {

using xport::test::FakeBackend;
using xport::test::TcpPacket;
using Bytes = std::vector<std::uint8_t>;

struct Disconnects : CXConnCB {
    std::atomic<int> count{0};
    void onPacket(void*, XPortPacket&) override {}
    void onConnected(void*) override {}
    void onDisconnected(void*) override { ++count; }
};

// Each time the queue fills, the half second is counted from then: a queue that was full a
// while ago and had room since is not "full for long" the next time it fills. A show sent
// node by node fills a slow user's queue again and again; counting from the first time would
// end a connection that keeps up.
TEST(TransportFullQueue, EachTimeTheQueueFillsItsHalfSecondIsCountedFromThen) {
    os::FakeClock now{1000};
    auto backend = std::make_shared<FakeBackend>();
    CXPort port{backend};
    std::uint8_t id = 0;
    ASSERT_FALSE(mux::MuxFailed(port.open(&id, 1, 6107, 100, 100)));
    CXTcpProtocol channel(port, 9, true, CXChannelSettings{10000, 5000, 100000, 100000, 10});
    Disconnects cb;
    CXConn* c = channel.createConnection(1);  // room for one packet
    c->setCallback(nullptr, &cb);
    ASSERT_FALSE(mux::MuxFailed(c->connect(0xC6120003, 36507, 7)));
    const std::uint32_t h = backend->TakeSent()[0].handle;
    XPortPacket accepted = TcpPacket(h, 2);
    ASSERT_EQ(channel.receive(accepted), CXConn::kTaken);

    std::vector<std::uint8_t> delivered;
    auto take = [&] {
        Bytes got;
        ASSERT_TRUE(c->receive(got));
        ASSERT_EQ(got.size(), 1u);
        delivered.push_back(got[0]);
    };
    // Each round: one packet fills the queue, the next is given back while the user is slow
    // (400 ms, less than the half second) and taken once the user takes the first.
    std::uint8_t next = 1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        XPortPacket first = TcpPacket(h, 0, {next});
        XPortPacket second = TcpPacket(h, 0, {static_cast<std::uint8_t>(next + 1)});
        ASSERT_EQ(channel.receive(first), CXConn::kTaken);
        ASSERT_EQ(channel.receive(second), CXConn::kLater);
        now += 400;
        ASSERT_EQ(channel.receive(second), CXConn::kLater);
        take();
        ASSERT_EQ(channel.receive(second), CXConn::kTaken);
        take();
        now += 1000;  // the user keeps up for a while
        next = static_cast<std::uint8_t>(next + 2);
    }
    EXPECT_EQ(delivered, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cb.count, 0);
    EXPECT_TRUE(c->isConnected());
    port.close();
}

}  // namespace

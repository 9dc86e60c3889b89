// A fetch that fails on one entry while more wait behind it (the multiplexer client drops
// an entry whose header claims more bytes than it holds, and says whether others wait)
// goes on with the next entry at once: those behind it are not left lying until something
// else arrives.
#include <gtest/gtest.h>

#include <atomic>

#include "os/FakeClock.h"
#include "os/Wait.h"
#include "platform/XPortHeader.h"
#include "transport/CXPort.h"
#include "transport/tests/FakeBackend.h"
#include "transport/tests/RecordedEvents.h"

namespace {

using transport_test::Bytes;
using transport_test::Events;
using xport::test::FakeBackend;
using xport::test::FakeSignal;

constexpr std::uint32_t kGroup = 0xEC010002;
constexpr std::uint16_t kGroupPort = 6107;

// Answers for an entry whose header's length is beyond its bytes as the multiplexer
// client does: the entry is gone, the fetch failed, and `more` tells whether others wait.
class DropsBrokenEntries : public FakeBackend {
public:
    XPortStatus tcpGetPacket(std::uint8_t id, XPortPacket& packet, bool& more) override {
        return Fetch(tcpIn, mux::MUX_E_TCP_COPY, more) ? FakeBackend::tcpGetPacket(id, packet, more)
                                                       : mux::MUX_E_TCP_COPY;
    }
    XPortStatus multicastGetPacket(std::uint8_t id, XPortPacket& packet, bool& more) override {
        return Fetch(mcIn, mux::MUX_E_MC_COPY, more)
                   ? FakeBackend::multicastGetPacket(id, packet, more)
                   : mux::MUX_E_MC_COPY;
    }
    // Queues both packets before the port is told of either.
    void PushTogether(std::deque<XPortPacket>& queue, XPortPacket a, XPortPacket b,
                      const std::shared_ptr<XPortSignal>& arrived) {
        {
            std::lock_guard g(lock);
            queue.push_back(std::move(a));
            queue.push_back(std::move(b));
        }
        arrived->Set();
    }

private:
    // False when the front entry is broken: it is taken out.
    bool Fetch(std::deque<XPortPacket>& queue, XPortStatus, bool& more) {
        std::lock_guard g(lock);
        if (queue.empty())
            return true;
        const Bytes& d = queue.front().data;
        if (d.size() >= XPORT_HEADER_LENGTH && XPortHdrGetLength(d.data()) <= d.size())
            return true;
        queue.pop_front();
        more = !queue.empty();
        return false;
    }
};

// An arrival event that tells the test once the port's thread waits on it with no end.
class WaitWatch : public FakeSignal {
public:
    bool Wait(std::uint32_t ms) override {
        if (ms == os::kInfinite) {
            ++endless;
            waiting.Notify();
        }
        return FakeSignal::Wait(ms);
    }
    std::atomic<int> endless{0};
    ixo::testsupport::Notice waiting;
};

Bytes Packet(std::uint8_t protocol, std::uint32_t claimed, std::size_t size, std::uint8_t mark) {
    Bytes d(size, mark);
    XPortHeader h;
    h.protocol = protocol;
    h.type = 0;
    h.length = claimed;
    h.Write(d.data());
    return d;
}

class FetchFailure : public ::testing::Test {
protected:
    void SetUp() override {
        backend->events.tcpArrived = tcpArrived;
        backend->events.mcArrived = mcArrived;
        std::uint8_t id = 0;
        ASSERT_EQ(port.open(&id, 1, kGroupPort, 100, 100), 0);
    }
    void TearDown() override { port.close(); }
    // The thread has found nothing and waits for Travex to say something came.
    static void AwaitIdle(WaitWatch& arrived) {
        ASSERT_TRUE(arrived.waiting.Await([&] { return arrived.endless >= 1; }));
    }
    os::FakeClock now{1000};
    std::shared_ptr<DropsBrokenEntries> backend = std::make_shared<DropsBrokenEntries>();
    std::shared_ptr<WaitWatch> tcpArrived = std::make_shared<WaitWatch>();
    std::shared_ptr<WaitWatch> mcArrived = std::make_shared<WaitWatch>();
    CXPort port{backend};
};

TEST_F(FetchFailure, ADatagramBehindABrokenEntryIsHandedOnAtOnce) {
    CXProtocol* channel = port.createMulticastProtocol(8, false);
    ASSERT_NE(channel, nullptr);
    Events events;
    CXConn* conn = channel->createConnection(10);
    conn->setCallback(nullptr, &events);
    ASSERT_TRUE(conn->join(kGroup, kGroupPort));
    AwaitIdle(*mcArrived);
    XPortPacket broken, good;
    broken.data = Packet(8, 40, XPORT_HEADER_LENGTH, 1);  // claims 40 bytes, holds 12
    good.data = Packet(8, XPORT_HEADER_LENGTH + 1, XPORT_HEADER_LENGTH + 1, 2);
    for (XPortPacket* p : {&broken, &good}) {
        p->localAddress = kGroup;
        p->localPort = kGroupPort;
    }
    backend->PushTogether(backend->mcIn, std::move(broken), std::move(good), mcArrived);
    ASSERT_TRUE(events.AwaitCount(1));
    EXPECT_EQ(events.packets.at(0).back(), 2);
    channel->destroyConnection(conn);
    port.releaseProtocol(channel);
}

TEST_F(FetchFailure, AMessageBehindABrokenEntryIsHandedOnAtOnce) {
    CXProtocol* channel =
        port.createProtocol(9, 0xFFFF, nullptr, nullptr, false, 10000, 5000, 1000, 1000, 10);
    ASSERT_NE(channel, nullptr);
    Events events;
    CXConn* conn = channel->createConnection(10);
    conn->setCallback(nullptr, &events);
    ASSERT_EQ(conn->connect(0xC6120009, 36507, 5), mux::MUX_S_OK);
    AwaitIdle(*tcpArrived);
    const std::uint32_t handle = backend->nextHandle - 2;
    XPortPacket broken, good;
    broken.data = Packet(9, 40, XPORT_HEADER_LENGTH, 1);
    good.data = Packet(9, XPORT_HEADER_LENGTH + 1, XPORT_HEADER_LENGTH + 1, 2);
    broken.handle = good.handle = handle;
    backend->PushTogether(backend->tcpIn, std::move(broken), std::move(good), tcpArrived);
    ASSERT_TRUE(events.AwaitCount(1));
    EXPECT_EQ(events.packets.at(0), Bytes{2});  // the payload, without its header
    channel->destroyConnection(conn);
    port.releaseProtocol(channel);
}

}  // namespace

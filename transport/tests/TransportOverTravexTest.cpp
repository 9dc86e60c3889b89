// The transport through a real Travex: two ports of one process (two registrations) talk
// over a TCP connection inside the PC, keep it alive while idle, and learn when the
// other side goes; multicast connections hand datagrams over in order. The ports' clock
// is the test's; the messages through Travex are waited for as they come.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "os/FakeClock.h"
#include "platform/XPortHeader.h"
#include "testsupport/NetHosts.h"
#include "testsupport/Notice.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/CXPort.h"
#include "transport/tests/RecordedEvents.h"

namespace {

using transport_test::Bytes;
using transport_test::Events;

// The threads of this process that wait on the clock once both ports have a TCP channel:
// each port's maintenance and ticker.
constexpr std::size_t kClockThreads = 4;

class TransportOverTravex : public ::testing::Test {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        env = std::make_unique<ixo::testsupport::TravexTestEnv>("xport");
        ASSERT_EQ(server.open(&serverId, 1, 6107, 100, 100), 0);
        ASSERT_EQ(client.open(&clientId, 1, 6107, 100, 100), 0);
    }
    // The ports' keep-alive and time-outs run on this clock; Travex and the messages
    // through it run in real time, and the test waits for those messages themselves.
    os::FakeClock now{100000};
    std::unique_ptr<ixo::testsupport::TravexTestEnv> env;
    CXPort server, client;
    std::uint8_t serverId = 0, clientId = 0;
};

// A second connection between the two ports, of another protocol and without keep-alive
// of its own: a message on it travels behind everything either port sent before, and is
// handled after it, so a message each way shows that both ports have handled what the
// other sent until then.
struct SyncLink {
    CXPort& server;
    CXPort& client;
    Events serverSide, clientSide;
    CXProtocol* listening = nullptr;
    CXProtocol* channel = nullptr;
    CXConn* c = nullptr;

    SyncLink(CXPort& s, CXPort& cl, std::uint8_t serverId) : server(s), client(cl) {
        listening =
            server.createProtocol(10, 36508, &serverSide, nullptr, false, 2000, 2000, ~0u, ~0u, 0);
        channel =
            client.createProtocol(10, 0xFFFF, nullptr, nullptr, false, 2000, 2000, ~0u, ~0u, 0);
        if (listening == nullptr || channel == nullptr)
            return;
        c = channel->createConnection(0);
        c->setCallback(nullptr, &clientSide);
        c->connect(0, 36508, serverId);
    }
    ~SyncLink() {
        if (channel != nullptr) {
            channel->destroyConnection(c);
            client.releaseProtocol(channel);
        }
        if (listening != nullptr)
            server.releaseProtocol(listening);
    }
    bool Up() {
        return c != nullptr &&
               clientSide.changed.Await([&] { return clientSide.connected == 1; }) &&
               serverSide.changed.Await([&] { return serverSide.connected == 1; });
    }
    void RoundTrip() {
        const std::uint8_t mark = 's';
        const std::size_t there = serverSide.Count() + 1, back = clientSide.Count() + 1;
        ASSERT_EQ(c->send(&mark, 1), mux::MUX_S_OK);
        ASSERT_TRUE(serverSide.AwaitCount(there));
        ASSERT_EQ(serverSide.Accepted()->send(&mark, 1), mux::MUX_S_OK);
        ASSERT_TRUE(clientSide.AwaitCount(back));
    }
};

TEST_F(TransportOverTravex, TcpConnectionLivesWhileIdleAndEndsWithItsPeer) {
    Events serverSide, clientSide;
    CXProtocol* listening =
        server.createProtocol(9, 36507, &serverSide, nullptr, false, 2000, 2000, 100, 100, 10);
    ASSERT_NE(listening, nullptr);
    EXPECT_EQ(listening->getLocalPort(), 36507);
    CXProtocol* channel =
        client.createProtocol(9, 0xFFFF, nullptr, nullptr, false, 2000, 2000, 100, 100, 10);
    CXConn* c = channel->createConnection(10);
    c->setCallback(nullptr, &clientSide);
    ASSERT_EQ(c->connect(0, 36507, serverId), mux::MUX_S_OK);
    ASSERT_TRUE(clientSide.changed.Await([&] { return clientSide.connected == 1; }));
    ASSERT_TRUE(serverSide.changed.Await([&] { return serverSide.connected == 1; }));

    Bytes hello{'h', 'i'};
    ASSERT_EQ(c->send(hello.data(), 2), mux::MUX_S_OK);
    ASSERT_TRUE(serverSide.AwaitCount(1));
    EXPECT_EQ(serverSide.packets[0], hello);  // the transport's header is cut off
    ASSERT_EQ(serverSide.Accepted()->send(hello.data(), 2), mux::MUX_S_OK);
    ASSERT_TRUE(clientSide.AwaitCount(1));

    SyncLink sync(server, client, serverId);
    ASSERT_TRUE(sync.Up());
    // One step: both tickers run once more than the idle time and the probe interval
    // later, then a round trip shows each side has handled what the other sent.
    auto step = [&] {
        ASSERT_TRUE(now.AwaitSleepers(kClockThreads));
        now += 101;
        ASSERT_TRUE(now.AwaitSleepers(kClockThreads));  // both tickers have run
        sync.RoundTrip();
    };
    // Idle for many times the idle time and the probe interval: the probes are answered.
    for (int i = 0; i < 12; ++i) {
        step();
        ASSERT_TRUE(c->isConnected()) << i;
        ASSERT_TRUE(serverSide.Accepted()->isConnected()) << i;
    }
    EXPECT_EQ(clientSide.disconnected, 0);
    EXPECT_EQ(serverSide.disconnected, 0);

    // The server goes; the client's next probe finds the connection gone.
    listening->destroyConnection(serverSide.Accepted());
    server.releaseProtocol(listening);
    for (int i = 0; i < 8 && clientSide.disconnected == 0; ++i) step();
    ASSERT_TRUE(clientSide.changed.Await([&] { return clientSide.disconnected == 1; }));
    EXPECT_FALSE(c->isConnected());
    channel->destroyConnection(c);
    client.releaseProtocol(channel);
}

TEST_F(TransportOverTravex, MulticastConnectionsGetEveryDatagramInOrder) {
    Events first, second;
    CXProtocol* mine = client.createMulticastProtocol(8, false);
    CXProtocol* theirs = server.createMulticastProtocol(8, false);
    CXConn* sender = mine->createConnection(200);
    CXConn* a = theirs->createConnection(200);
    CXConn* b = theirs->createConnection(200);
    a->setCallback(nullptr, &first);
    b->setCallback(nullptr, &second);
    ASSERT_TRUE(sender->join(0xEC010002, 0));
    ASSERT_TRUE(a->join(0xEC010002, 0));
    ASSERT_TRUE(b->join(0xEC010002, 0));
    for (int i = 0; i < 150; ++i) {
        Bytes d(XPORT_HEADER_LENGTH + 1);
        XPortHeader h;
        h.protocol = 8;
        h.length = XPORT_HEADER_LENGTH + 1;
        h.Write(d.data());
        d.back() = static_cast<std::uint8_t>(i);
        ASSERT_EQ(sender->send(0xEC010002, 0, d.data(), h.length), mux::MUX_S_OK);
        // Within the queues of 100: every 40, the receivers take all sent so far.
        if (i % 40 == 39) {
            const auto sent = static_cast<std::size_t>(i + 1);
            ASSERT_TRUE(first.AwaitCount(sent) && second.AwaitCount(sent))
                << first.Count() << " " << second.Count();
        }
    }
    ASSERT_TRUE(first.AwaitCount(150) && second.AwaitCount(150))
        << first.Count() << " " << second.Count();
    EXPECT_EQ(first.Count(), 150u);
    EXPECT_EQ(second.Count(), 150u);
    for (Events* e : {&first, &second}) {
        for (int i = 0; i < 150; ++i) EXPECT_EQ(e->packets[i].back(), static_cast<std::uint8_t>(i));
    }
    theirs->destroyConnection(a);
    theirs->destroyConnection(b);
    mine->destroyConnection(sender);
    server.releaseProtocol(theirs);
    client.releaseProtocol(mine);
}

// Answers every message on the connection it came on with one hop fewer, until none is
// left; counts what it was handed.
struct Bouncer : CXConnCB, CXAcceptor {
    explicit Bouncer(ixo::testsupport::Notice& n) : changed(n) {}
    std::atomic<int> handed{0}, failedSends{0};
    ixo::testsupport::Notice& changed;  // after each call, shared by both sides
    void onPacket(void* ctx, XPortPacket& p) override {
        const std::uint8_t hops = p.data.at(0);
        if (hops > 0) {
            const std::uint8_t next = hops - 1;
            if (mux::MuxFailed(static_cast<CXConn*>(ctx)->send(&next, 1)))
                ++failedSends;
        }
        ++handed;
        changed.Notify();
    }
    void onConnected(void*) override { changed.Notify(); }
    void onDisconnected(void*) override {}
    bool onAccept(void*, std::uint32_t, std::uint16_t, std::uint8_t, CXConn* c, CXConnCB** cb,
                  void** ctx) override {
        *cb = this;
        *ctx = c;
        return true;
    }
};

// Two ports whose callbacks answer each other through client queues of 4: before long
// both receiving threads sit in a callback whose send waits for room in the other's full
// queue. Once either has sat there 10 ms (on the ports' clock), a notify thread takes its
// arrivals in, which frees the other; every message gets through and no send times out.
TEST_F(TransportOverTravex, CallbacksSendingToEachOtherThroughFullQueuesAllGetThrough) {
    CXPort a, b;
    std::uint8_t aId = 0, bId = 0;
    ASSERT_EQ(a.open(&aId, 1, 6107, 100, 4), 0);
    ASSERT_EQ(b.open(&bId, 1, 6107, 100, 4), 0);
    ixo::testsupport::Notice changed;
    Bouncer atA(changed), atB(changed);
    CXProtocol* listening =
        b.createProtocol(9, 36509, &atB, nullptr, false, 2000, 2000, ~0u, ~0u, 0);
    CXProtocol* channel =
        a.createProtocol(9, 0xFFFF, nullptr, nullptr, false, 2000, 2000, ~0u, ~0u, 0);
    ASSERT_TRUE(listening != nullptr && channel != nullptr);
    CXConn* c = channel->createConnection(0);
    c->setCallback(c, &atA);
    ASSERT_EQ(c->connect(0, 36509, bId), mux::MUX_S_OK);
    ASSERT_TRUE(changed.Await([&] { return c->isConnected(); }));
    constexpr int kMessages = 20, kHops = 10;
    std::atomic<int> failedFirstSends{0};
    // Sent from a thread of its own: a send may wait for room that only the clock's
    // moving (below) makes.
    std::thread first([&] {
        for (int i = 0; i < kMessages; ++i) {
            const std::uint8_t hops = kHops;
            if (mux::MuxFailed(c->send(&hops, 1)))
                ++failedFirstSends;
        }
    });
    const int total = kMessages * (kHops + 1);
    auto all = [&] { return atA.handed + atB.handed == total; };
    // Stuck threads are helped only as the ports' clock passes; it moves while the
    // messages do not.
    for (int i = 0; i < 2000 && !all(); ++i) {
        const int seen = atA.handed + atB.handed;
        if (!changed.Await([&] { return all() || atA.handed + atB.handed != seen; }, 20))
            now += CXPort::kHelpAfterMs;
    }
    first.join();
    EXPECT_EQ(atA.handed + atB.handed, total);
    EXPECT_EQ(atA.failedSends + atB.failedSends + failedFirstSends, 0);
    channel->destroyConnection(c);
    a.releaseProtocol(channel);
    b.releaseProtocol(listening);
}

// Travex killed under two open ports: the first call through a port after it fails, the port
// calls its lost handler once and reports itself lost, and closed and opened again it starts
// a new Travex that carries its datagrams.
TEST_F(TransportOverTravex, AKilledTravexIsToldOnceAndAReopenedPortStartsAnother) {
    std::atomic<int> told{0};
    server.setLostHandler([&] { ++told; });
    const pid_t first = env->ServerPid();
    ASSERT_NE(first, 0);
    ASSERT_EQ(kill(first, SIGKILL), 0);
    ASSERT_TRUE(env->WaitServerGone(5000));
    EXPECT_TRUE(mux::MuxFailed(server.subscribe(0xEC010002, 46107)));
    EXPECT_TRUE(mux::MuxFailed(server.subscribe(0xEC010002, 46107)));
    EXPECT_TRUE(server.isLost());
    EXPECT_TRUE(server.checkBackend());
    EXPECT_EQ(told, 1);

    server.close();
    client.close();
    serverId = 0;
    ASSERT_EQ(server.open(&serverId, 1, 6107, 100, 100), 0);
    EXPECT_FALSE(server.isLost());
    EXPECT_FALSE(server.checkBackend());
    const pid_t second = env->ServerPid();
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    Events got;
    CXProtocol* mc = server.createMulticastProtocol(8, false);
    ASSERT_NE(mc, nullptr);
    CXConn* member = mc->createConnection(0);
    member->setCallback(nullptr, &got);
    ASSERT_TRUE(member->join(0xEC010002, 0));
    Bytes d(XPORT_HEADER_LENGTH + 1);
    XPortHeader h;
    h.protocol = 8;
    h.length = XPORT_HEADER_LENGTH + 1;
    h.Write(d.data());
    ASSERT_EQ(member->send(0xEC010002, 0, d.data(), h.length), mux::MUX_S_OK);
    EXPECT_TRUE(got.AwaitCount(1));
    mc->destroyConnection(member);
    server.releaseProtocol(mc);
    EXPECT_EQ(told, 1);
}

// Two multicast connections of one port share the port's registration with Travex: when
// one of them leaves the group, the other still gets every datagram sent to it.
TEST_F(TransportOverTravex, AConnectionLeavingAGroupLeavesItToTheOtherConnectionsOfItsPort) {
    Events leaving, staying;
    CXProtocol* mine = client.createMulticastProtocol(8, false);
    CXProtocol* theirs = server.createMulticastProtocol(8, false);
    CXConn* sender = mine->createConnection(10);
    CXConn* a = theirs->createConnection(10);
    CXConn* b = theirs->createConnection(10);
    a->setCallback(nullptr, &leaving);
    b->setCallback(nullptr, &staying);
    ASSERT_TRUE(sender->join(0xEC010002, 0));
    ASSERT_TRUE(a->join(0xEC010002, 0));
    ASSERT_TRUE(b->join(0xEC010002, 0));
    auto send = [&](std::uint8_t mark) {
        Bytes d(XPORT_HEADER_LENGTH + 1);
        XPortHeader h;
        h.protocol = 8;
        h.length = XPORT_HEADER_LENGTH + 1;
        h.Write(d.data());
        d.back() = mark;
        ASSERT_EQ(sender->send(0xEC010002, 0, d.data(), h.length), mux::MUX_S_OK);
    };
    send(1);
    ASSERT_TRUE(leaving.AwaitCount(1) && staying.AwaitCount(1));
    ASSERT_TRUE(a->leave(0xEC010002, 0));
    send(2);
    ASSERT_TRUE(staying.AwaitCount(2)) << "the group went with the connection that left";
    EXPECT_EQ(staying.packets[1].back(), 2);
    theirs->destroyConnection(a);
    theirs->destroyConnection(b);
    mine->destroyConnection(sender);
    server.releaseProtocol(theirs);
    client.releaseProtocol(mine);
}

}  // namespace

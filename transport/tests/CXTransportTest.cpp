// The transport's channels and connections over a back end in memory: the TCP handshake,
// accepting, keep-alive, full queues, multicast fan-out, delivery order and the port's
// channel map. Time is moved by hand: the port's threads pause on the test's clock.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "os/Event.h"
#include "os/FakeClock.h"
#include "os/Wait.h"
#include "testsupport/Notice.h"
#include "transport/CXMcProtocol.h"
#include "transport/CXPort.h"
#include "transport/CXTcpProtocol.h"
#include "transport/tests/FakeBackend.h"

namespace {

using xport::test::FakeBackend;
using xport::test::FakeSignal;
using xport::test::TcpPacket;
using Bytes = std::vector<std::uint8_t>;

struct Recorder : CXConnCB {
    std::mutex lock;
    std::vector<Bytes> packets;
    std::atomic<int> connected{0}, disconnected{0};
    ixo::testsupport::Notice handed;  // after each packet
    void onPacket(void*, XPortPacket& p) override {
        {
            std::lock_guard g(lock);
            packets.push_back(std::move(p.data));
        }
        handed.Notify();
    }
    std::size_t Count() {
        std::lock_guard g(lock);
        return packets.size();
    }
    void onConnected(void*) override { ++connected; }
    void onDisconnected(void*) override { ++disconnected; }
};

struct Acceptor : CXAcceptor {
    bool answer = true;
    Recorder* give = nullptr;
    std::uint8_t askedApp = 0;
    CXConn* made = nullptr;
    bool onAccept(void*, std::uint32_t, std::uint16_t, std::uint8_t app, CXConn* c, CXConnCB** cb,
                  void** ctx) override {
        askedApp = app;
        made = c;
        *cb = give;
        *ctx = nullptr;
        return answer;
    }
};

// The TCP arrival event, watched for the waits that only the clock can end: a wait with
// an end, begun while the event was not set and with no packet pushed since. The
// receiving thread waits so while it holds a packet its connection refused.
class HoldWatch : public FakeSignal {
public:
    void Set() override {
        {
            std::lock_guard g(lock_);
            FakeSignal::Set();
            set_ = true;
            ++sets_;
        }
        changed.Notify();
    }
    void Reset() override {
        std::lock_guard g(lock_);
        FakeSignal::Reset();
        set_ = false;
    }
    bool Wait(std::uint32_t ms) override {
        if (ms != os::kInfinite) {
            {
                std::lock_guard g(lock_);
                if (!set_) {
                    ++holds_;
                    holdAfterSets_ = sets_;
                }
            }
            changed.Notify();
        }
        return FakeSignal::Wait(ms);
    }
    // The holding waits begun so far.
    int Holds() {
        std::lock_guard g(lock_);
        return holds_;
    }
    // Whether the latest holding wait is one after the first `seen` and still only the
    // clock can end it (no push came after it began).
    bool HoldingAfter(int seen) {
        std::lock_guard g(lock_);
        return holds_ > seen && holdAfterSets_ == sets_;
    }
    ixo::testsupport::Notice changed;

private:
    std::mutex lock_;
    bool set_ = false;
    int sets_ = 0, holds_ = 0, holdAfterSets_ = -1;
};

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend->events.tcpArrived = tcpArrival;
        std::uint8_t id = 0;
        port.open(&id, 1, 6107, 100, 100);
    }
    void TearDown() override { port.close(); }
    os::FakeClock now{1000};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<HoldWatch> tcpArrival = std::make_shared<HoldWatch>();
    CXPort port{backend};
    CXChannelSettings settings{10000, 5000, 1000, 1000, 10};

    // A connected connection whose queue holds one packet, its user told of each by `queued`.
    struct OnePacketQueue {
        CXProtocol* channel;
        CXConn* conn;
        std::uint32_t handle;
        os::Event queued{false, false};
        // The first byte of the next packet the user takes, waiting for one; -1 when none
        // comes.
        int Next() {
            Bytes b;
            while (!conn->receive(b)) {
                if (queued.Wait(5000) != os::WaitResult::Signaled)
                    return -1;
            }
            return static_cast<int>(b[0]);
        }
    };
    std::unique_ptr<OnePacketQueue> ConnectOnePacketQueue() {
        auto q = std::make_unique<OnePacketQueue>();
        q->channel =
            port.createProtocol(9, 0xFFFF, nullptr, nullptr, true, 10000, 5000, 100000, 100000, 1);
        q->conn = q->channel->createConnection(1);
        q->conn->setNotifyEvent(&q->queued);
        q->conn->connect(0xC6120003, 36507, 7);
        q->handle = backend->TakeSent()[0].handle;
        return q;
    }
    void Release(OnePacketQueue& q) {
        q.conn->setNotifyEvent(nullptr);
        port.releaseProtocol(q.channel);
    }
};

// The port's threads that wait on the clock while the TCP receiving one holds a refused
// packet: that one, maintenance and ticker (their periods are far from over in these
// tests). The multicast receiving thread waits for its event alone.
constexpr std::size_t kSleepersWhileHolding = 3;

std::uint8_t TypeOf(const Bytes& b) {
    return XPortHdrGetType(b.data());
}

TEST_F(TransportTest, ConnectWaitsForTheAcceptAndCarriesDataWithoutTheHeader) {
    CXTcpProtocol channel(port, 9, true, settings);
    Recorder cb;
    CXConn* c = channel.createConnection(10);
    c->setCallback(nullptr, &cb);
    ASSERT_EQ(c->connect(0xC6120003, 36507, 7), mux::MUX_S_OK);
    EXPECT_EQ(c->getState(), CXConn::kConnecting);
    auto sent = backend->TakeSent();
    ASSERT_EQ(sent.size(),
              1u);  // the connect request: protocol 9, type 1, 3.0, 128 -> 7, length 12
    EXPECT_EQ(sent[0].bytes, (Bytes{9, 1, 3, 0, 128, 7, 0, 0, 12, 0, 0, 0}));
    std::uint32_t h = sent[0].handle;

    XPortPacket accepted = TcpPacket(h, 2);
    EXPECT_EQ(channel.receive(accepted), CXConn::kTaken);
    EXPECT_EQ(cb.connected, 1);
    EXPECT_TRUE(c->isConnected());

    XPortPacket data = TcpPacket(h, 0, {1, 2, 3});
    EXPECT_EQ(channel.receive(data), CXConn::kTaken);
    Bytes got;
    ASSERT_TRUE(c->receive(got));
    EXPECT_EQ(got, (Bytes{1, 2, 3}));
    XPortPacket stranger = TcpPacket(h + 8, 0, {1});
    EXPECT_EQ(channel.receive(stranger), CXConn::kRefused);

    Bytes payload{0xAA, 0xBB};
    ASSERT_EQ(c->send(payload.data(), 2), mux::MUX_S_OK);
    sent = backend->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (Bytes{9, 0, 3, 0, 128, 7, 0, 0, 14, 0, 0, 0, 0xAA, 0xBB}));

    XPortPacket closed = TcpPacket(h, 3);
    channel.receive(closed);
    EXPECT_EQ(cb.disconnected, 1);
    EXPECT_FALSE(c->isConnected());
}

TEST_F(TransportTest, ConnectRequestsGoToTheAcceptor) {
    CXTcpProtocol channel(port, 9, true, settings);
    Acceptor acceptor;
    Recorder cb;
    acceptor.give = &cb;
    XPortPacket request = TcpPacket(0x1100001, 1);
    EXPECT_EQ(channel.receive(request), CXConn::kRefused);  // not listening: no answer
    EXPECT_TRUE(backend->TakeSent().empty());

    ASSERT_EQ(channel.setListenPort(36507, &acceptor, nullptr, 10), 0);
    acceptor.answer = false;
    request = TcpPacket(0x1100001, 1);
    EXPECT_EQ(channel.receive(request), CXConn::kTaken);
    auto sent = backend->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TypeOf(sent[0].bytes), 3);
    EXPECT_EQ(backend->closedHandles.back(), 0x1100001u);

    acceptor.answer = true;
    request = TcpPacket(0x1100003, 1);
    EXPECT_EQ(channel.receive(request), CXConn::kTaken);
    sent = backend->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].handle, 0x1100003u);
    EXPECT_EQ(sent[0].bytes, (Bytes{9, 2, 3, 0, 128, 7, 0, 0, 12, 0, 0, 0}));
    EXPECT_EQ(acceptor.askedApp, 7);
    EXPECT_EQ(cb.connected, 1);
    XPortPacket data = TcpPacket(0x1100003, 0, {5});
    EXPECT_EQ(channel.receive(data), CXConn::kTaken);
    EXPECT_FALSE(acceptor.made->queueEmpty());
}

TEST_F(TransportTest, ConnectRequestOnAHandleStillHeldEndsTheConnectionThatHeldIt) {
    CXTcpProtocol channel(port, 9, true, settings);
    Acceptor acceptor;
    Recorder first, second;
    ASSERT_EQ(channel.setListenPort(36507, &acceptor, nullptr, 10), 0);
    acceptor.give = &first;
    XPortPacket request = TcpPacket(0x1100003, 1);
    ASSERT_EQ(channel.receive(request), CXConn::kTaken);
    CXConn* old = acceptor.made;
    // Its peer went without a word, and the multiplexer gave the handle to the next peer.
    acceptor.give = &second;
    request = TcpPacket(0x1100003, 1);
    ASSERT_EQ(channel.receive(request), CXConn::kTaken);
    EXPECT_EQ(first.disconnected, 1);
    EXPECT_FALSE(old->isConnected());
    EXPECT_EQ(second.connected, 1);
    XPortPacket data = TcpPacket(0x1100003, 0, {5});
    EXPECT_EQ(channel.receive(data), CXConn::kTaken);
    EXPECT_TRUE(old->queueEmpty());
    EXPECT_FALSE(acceptor.made->queueEmpty());
    // The handle is the new connection's: the old one never closes it.
    old->tick();
    old->close();
    EXPECT_TRUE(backend->closedHandles.empty());
    EXPECT_TRUE(acceptor.made->isConnected());
}

TEST_F(TransportTest, KeepAliveProbesASilentPeerAndGivesUp) {
    CXTcpProtocol channel(port, 9, true, settings);
    Recorder cb;
    CXConn* c = channel.createConnection(10);
    c->setCallback(nullptr, &cb);
    c->connect(0xC6120003, 36507, 7);
    std::uint32_t h = backend->TakeSent()[0].handle;
    XPortPacket ok = TcpPacket(h, 2);
    channel.receive(ok);

    now += 1001;
    channel.tick();
    auto sent = backend->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TypeOf(sent[0].bytes), 4);
    EXPECT_EQ(c->getState(), CXConn::kProbing);
    XPortPacket data = TcpPacket(h, 0, {1});
    channel.receive(data);  // any data answers for the peer
    EXPECT_EQ(c->getState(), CXConn::kConnected);

    // A probe from the peer is answered on the next tick.
    XPortPacket probe = TcpPacket(h, 4);
    channel.receive(probe);
    channel.tick();
    sent = backend->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TypeOf(sent[0].bytes), 5);

    Bytes drain;
    c->receive(drain);
    for (std::uint32_t maxProbes : {3u, 300u}) {
        c->setProtocolOption(maxProbes);
        now += 1001;
        channel.tick();  // starts probing
        for (std::uint32_t i = 0; i < maxProbes; ++i) {
            now += 1001;
            channel.tick();
            ASSERT_EQ(cb.disconnected, 0) << i;
        }
        now += 1001;
        channel.tick();
        EXPECT_EQ(cb.disconnected, 1);
        EXPECT_EQ(c->getState(), CXConn::kClosed);
        if (maxProbes == 3) {  // connect again for the second round
            cb.disconnected = 0;
            backend->TakeSent();
            c->connect(0xC6120003, 36507, 7);
            h = backend->TakeSent()[0].handle;
            XPortPacket again = TcpPacket(h, 2);
            channel.receive(again);
        }
    }
}

TEST_F(TransportTest, ConnectingTimesOutAndFullQueueClosesAfterHalfASecond) {
    CXTcpProtocol channel(port, 9, true, settings);
    Recorder cb;
    CXConn* c = channel.createConnection(1);
    c->setCallback(nullptr, &cb);
    c->connect(0xC6120003, 36507, 7);
    std::uint32_t h = backend->TakeSent()[0].handle;
    now += 10001;
    channel.tick();
    EXPECT_EQ(c->getState(), CXConn::kClosed);
    EXPECT_EQ(cb.disconnected, 1);

    c->connect(0xC6120003, 36507, 7);
    h = backend->TakeSent()[0].handle;
    XPortPacket ok = TcpPacket(h, 2);
    channel.receive(ok);
    XPortPacket first = TcpPacket(h, 0, {1}), second = TcpPacket(h, 0, {2});
    EXPECT_EQ(channel.receive(first), CXConn::kTaken);
    EXPECT_EQ(channel.receive(second), CXConn::kLater);
    EXPECT_EQ(second.length(), 13u);  // given back whole, header and all
    now += 400;
    EXPECT_EQ(channel.receive(second), CXConn::kLater);
    now += 101;
    EXPECT_EQ(channel.receive(second), CXConn::kRefused);
    EXPECT_EQ(cb.disconnected, 2);
    EXPECT_EQ(c->getState(), CXConn::kClosed);
}

TEST_F(TransportTest, MulticastReachesEveryJoinedConnectionAndCountsJoins) {
    CXMcProtocol channel(port, 8, true);
    CXConn* a = channel.createConnection(2);
    CXConn* b = channel.createConnection(2);
    CXConn* c = channel.createConnection(2);
    EXPECT_EQ(a->getRemotePort(), 6107);
    ASSERT_TRUE(a->join(0xEC010002, 0));
    ASSERT_TRUE(a->join(0xEC010002, 6107));
    ASSERT_TRUE(b->join(0xEC010002, 6107));
    EXPECT_EQ(a->getState(), 2u);
    EXPECT_EQ(backend->subscriptions.count({0xEC010002, 6107}), 2u);  // one per connection

    XPortPacket p;
    p.localAddress = 0xEC010002;
    p.localPort = 6107;
    p.remoteAddress = 0xC6120009;
    p.data = {8, 0, 3, 0, 1, 0, 0, 0, 12, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        XPortPacket copy = p;
        copy.data[1] = static_cast<std::uint8_t>(i);
        EXPECT_EQ(channel.receive(copy), CXConn::kTaken);
    }
    std::uint32_t from = 0;
    std::uint16_t fromPort = 0;
    Bytes got;
    ASSERT_TRUE(b->receive(&from, &fromPort, got));  // limit 2: the oldest was dropped
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(from, 0xC6120009u);
    std::uint8_t small[4];
    std::uint32_t len = sizeof small;
    EXPECT_FALSE(a->receive(&from, &fromPort, small, &len));
    EXPECT_EQ(len, 12u);
    EXPECT_TRUE(c->queueEmpty());
    p.localPort = 6108;
    EXPECT_EQ(channel.receive(p), CXConn::kRefused);

    EXPECT_TRUE(a->leave(0xEC010002, 0));
    EXPECT_EQ(backend->subscriptions.count({0xEC010002, 6107}), 2u);
    EXPECT_TRUE(a->leave(0xEC010002, 0));
    EXPECT_EQ(backend->subscriptions.count({0xEC010002, 6107}), 1u);
    EXPECT_FALSE(a->leave(0xEC010002, 0));
}

TEST_F(TransportTest, NotifyThreadHandsPacketsOverInOrder) {
    CXProtocol* channel = port.createMulticastProtocol(8, false);
    ASSERT_NE(channel, nullptr);
    Recorder cb;
    CXConn* c = channel->createConnection(0);
    c->setCallback(nullptr, &cb);
    c->join(0xEC010002, 6107);
    for (int i = 0; i < 200; ++i) {
        XPortPacket p;
        p.localAddress = 0xEC010002;
        p.localPort = 6107;
        p.data = {8, static_cast<std::uint8_t>(i), 3, 0};
        backend->PushMc(std::move(p));
    }
    // Handed over on the arrival events alone: the clock does not move.
    EXPECT_TRUE(cb.handed.Await([&] { return cb.Count() == 200; }));
    std::lock_guard g(cb.lock);
    ASSERT_EQ(cb.packets.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(cb.packets[i][1], static_cast<std::uint8_t>(i));
    channel->destroyConnection(c);
    port.releaseProtocol(channel);
}

TEST_F(TransportTest, ChannelsAreSharedByProtocolIdAndLiveUntilTheLastRelease) {
    CXProtocol* a = port.createProtocol(9, 0xFFFF, nullptr, nullptr, true, 1, 1, 1, 1, 1);
    CXProtocol* b = port.createProtocol(9, 0xFFFF, nullptr, nullptr, true, 1, 1, 1, 1, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    port.releaseProtocol(a);
    CXConn* c = b->createConnection(1);  // still there
    EXPECT_NE(c, nullptr);
    port.releaseProtocol(b);
}

TEST_F(TransportTest, RefusedTcpPacketIsOfferedAgainBeforeAnyNewOneAndAtOnceWhenItsQueueHasRoom) {
    auto q = ConnectOnePacketQueue();
    const std::uint32_t h = q->handle;
    backend->PushTcp(TcpPacket(h, 2));
    for (std::uint8_t i = 1; i <= 3; ++i) backend->PushTcp(TcpPacket(h, 0, {i}));
    auto fetches = [&] {
        std::lock_guard g(backend->lock);
        return backend->tcpFetches;
    };
    auto next = [&] { return q->Next(); };
    // Waits until the receiving thread holds a refused packet after `seen` holding waits,
    // with its wait on the clock, so that moving the clock ends that wait.
    auto awaitHolding = [&](int seen) {
        return tcpArrival->changed.Await([&] { return tcpArrival->HoldingAfter(seen); }) &&
               now.AwaitSleepers(kSleepersWhileHolding);
    };
    // The first data packet fills the queue; the second is refused and held, the third
    // is not fetched.
    ASSERT_TRUE(awaitHolding(0));
    EXPECT_EQ(fetches(), 3);

    // With nobody taking packets, the pause over, the held packet is offered again, and
    // refused and held again; still nothing new is fetched.
    int holds = tcpArrival->Holds();
    now += 10;
    ASSERT_TRUE(awaitHolding(holds));
    EXPECT_EQ(fetches(), 3);

    // A packet taken out of the queue ends the pause at once, without the clock moving:
    // the held packet is taken, and only then is the third fetched, and the queue being
    // full again, held in its turn.
    holds = tcpArrival->Holds();
    EXPECT_EQ(next(), 1);
    ASSERT_TRUE(awaitHolding(holds));
    EXPECT_EQ(fetches(), 4);
    EXPECT_EQ(next(), 2);
    EXPECT_EQ(next(), 3);
    EXPECT_EQ(fetches(), 4);
    Release(*q);
}

// Packets taken from the client's queue in one look keep their order behind one that a
// full connection queue refuses: it and those fetched with it go to the connection in
// turn, as its user takes packets, and a packet that comes later follows them.
TEST_F(TransportTest, PacketsFetchedInOneLookKeepTheirOrderBehindARefusedOne) {
    backend->batches = true;
    auto q = ConnectOnePacketQueue();
    const std::uint32_t h = q->handle;
    {
        // All at once, so that one look finds them all.
        std::lock_guard g(backend->lock);
        backend->tcpIn.push_back(TcpPacket(h, 2));
        for (std::uint8_t i = 1; i <= 4; ++i) backend->tcpIn.push_back(TcpPacket(h, 0, {i}));
    }
    backend->events.tcpArrived->Set();
    auto next = [&] { return q->Next(); };
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(next(), 2);
    EXPECT_EQ(next(), 3);
    backend->PushTcp(TcpPacket(h, 0, {5}));
    EXPECT_EQ(next(), 4);
    EXPECT_EQ(next(), 5);
    {
        std::lock_guard g(backend->lock);
        EXPECT_EQ(backend->mostInOneLook, 5u);
    }
    Release(*q);
}

// A channel with a notify thread whose connections are connected to the fake peer;
// each connection's callback records what it is handed, and on which thread.
struct NotifiedChannel {
    NotifiedChannel(CXPort& port, FakeBackend& backend, int connections)
        : channel(port.createProtocol(9, 0xFFFF, nullptr, nullptr, false, 10000, 5000, 100000,
                                      100000, 10)) {
        for (int i = 0; i < connections; ++i) {
            CXConn* c = channel->createConnection(10);
            c->setCallback(nullptr, &users[i]);
            c->connect(0xC6120003, 36507, 7);
            handles.push_back(backend.TakeSent()[0].handle);
            backend.PushTcp(TcpPacket(handles.back(), 2));
            conns.push_back(c);
        }
    }
    struct User : CXConnCB {
        std::mutex lock;
        std::vector<std::pair<std::uint8_t, std::string>> got;  // first byte, thread name
        ixo::testsupport::Notice handed;
        std::function<void()> inside;  // run in the callback before it returns; set before
                                       // the first packet comes
        void onPacket(void*, XPortPacket& p) override {
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            {
                std::lock_guard g(lock);
                got.emplace_back(p.data.at(0), name);
            }
            handed.Notify();
            if (inside)
                inside();
        }
        std::vector<std::pair<std::uint8_t, std::string>> Got() {
            std::lock_guard g(lock);
            return got;
        }
        void onConnected(void*) override {}
        void onDisconnected(void*) override {}
    };
    CXProtocol* channel;
    User users[2];
    std::vector<std::uint32_t> handles;
    std::vector<CXConn*> conns;
};

// The thread that fetched a packet hands it to the callback itself: going through the
// notify thread would cost that thread's wake on every message.
TEST_F(TransportTest, TheReceivingThreadHandsAPacketToItsCallbackItself) {
    NotifiedChannel n(port, *backend, 1);
    for (std::uint8_t i = 1; i <= 3; ++i) backend->PushTcp(TcpPacket(n.handles[0], 0, {i}));
    auto& user = n.users[0];
    ASSERT_TRUE(user.handed.Await([&] { return user.Got().size() == 3; }));
    using Got = std::vector<std::pair<std::uint8_t, std::string>>;
    EXPECT_EQ(user.Got(), (Got{{1, "XPortTcpRecv"}, {2, "XPortTcpRecv"}, {3, "XPortTcpRecv"}}));
    for (CXConn* c : n.conns) n.channel->destroyConnection(c);
    port.releaseProtocol(n.channel);
}

// A callback that does not return (its own send waiting for a peer, say) holds up the
// other connections' packets only until the receiving thread has been inside it for
// 10 ms: a notify thread then fetches in its place, and the other connections are handed
// theirs. The blocked connection's next packets wait, in order, for its callback.
TEST_F(TransportTest, ACallbackThatBlocksHoldsUpOtherConnectionsForABoundedTimeOnly) {
    NotifiedChannel n(port, *backend, 2);
    os::Event release(true, false);
    auto& blocked = n.users[0];
    auto& other = n.users[1];
    blocked.inside = [&] { release.Wait(os::kInfinite); };
    backend->PushTcp(TcpPacket(n.handles[0], 0, {1}));
    ASSERT_TRUE(blocked.handed.Await([&] { return blocked.Got().size() == 1; }));
    backend->PushTcp(TcpPacket(n.handles[0], 0, {2}));
    backend->PushTcp(TcpPacket(n.handles[1], 0, {3}));
    // Nothing moves the clock, so nobody stands in yet.
    EXPECT_FALSE(other.handed.Await([&] { return !other.Got().empty(); }, 50));
    now += CXPort::kHelpAfterMs;
    ASSERT_TRUE(other.handed.Await([&] { return other.Got().size() == 1; }));
    EXPECT_EQ(other.Got()[0].first, 3);
    EXPECT_EQ(blocked.Got().size(), 1u);
    release.Set();
    ASSERT_TRUE(blocked.handed.Await([&] { return blocked.Got().size() == 2; }));
    EXPECT_EQ(blocked.Got()[1].first, 2);
    for (CXConn* c : n.conns) n.channel->destroyConnection(c);
    port.releaseProtocol(n.channel);
}

}  // namespace

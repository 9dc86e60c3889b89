// The point-to-point session of the UDP back end against a plain UDP socket as its peer,
// on loopback inside a private network namespace. The millisecond clock is the test's own,
// so keep-alive and refusal deadlines are crossed without sleeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "os/Clock.h"
#include "os/FakeClock.h"
#include "platform/CUdpSocket.h"
#include "services/CUdpBackend.h"
#include "services/CUdpSession.h"
#include "testsupport/NetHosts.h"
#include "transport/CXPort.h"
#include "transport/CXTcpProtocol.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint8_t kPeerApp = 7;
// connect timeout 1000, keep-alive interval 1000, reply timeout 200 ms
const CXChannelSettings kSettings{1000, 0, 1000, 200, 1};

// The 12-byte header as the peer writes it: protocol 9, version 3.0, little-endian length.
Bytes Packet(std::uint8_t type, const Bytes& payload = {}) {
    const auto n = static_cast<std::uint32_t>(12 + payload.size());
    Bytes b(n, 0);
    const std::uint8_t header[] = {9,
                                   type,
                                   3,
                                   0,
                                   kPeerApp,
                                   0,
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(n),
                                   static_cast<std::uint8_t>(n >> 8)};
    std::copy(std::begin(header), std::end(header), b.begin());
    std::copy(payload.begin(), payload.end(), b.begin() + 12);
    return b;
}

struct Events : CXConnCB {
    void onPacket(void*, XPortPacket&) override {}
    void onConnected(void*) override { ++connected; }
    void onDisconnected(void*) override { ++disconnected; }
    int connected = 0, disconnected = 0;
};

class CUdpSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        session = channel.createConnection(1);
        ASSERT_NE(session, nullptr);
        session->setCallback(nullptr, &events);
        ASSERT_EQ(peer.Open(0), UDPSOCK_S_OK);
    }
    void TearDown() override { session = nullptr; }

    // The next datagram the peer gets (empty after a second without one); learns the
    // session's port from it.
    Bytes PeerGets() {
        std::uint32_t from = 0;
        Bytes data;
        if (peer.WaitReadable(1000) && peer.ReceiveFrom(&from, &sessionPort, data) == UDPSOCK_S_OK)
            return data;
        return {};
    }
    bool PeerQuiet() {
        std::uint32_t from = 0;
        std::uint16_t port = 0;
        Bytes data;
        return peer.ReceiveFrom(&from, &port, data) == UDPSOCK_E_NOTHING;
    }
    void PeerSends(const Bytes& b) {
        ASSERT_EQ(
            peer.SendTo(kLoopback, b.data(), static_cast<std::uint32_t>(b.size()), sessionPort),
            UDPSOCK_S_OK);
    }
    // Advances the clock and runs the channel's tick once.
    void Tick(std::uint32_t ms = 0) {
        now += ms;
        channel.tick();
    }
    // Connects and has the peer accept.
    void Connected() {
        ASSERT_EQ(session->connect(kLoopback, peer.GetPort(), kPeerApp), mux::MUX_S_OK);
        ASSERT_EQ(PeerGets(), (Bytes{9, 1, 3, 0, 0, kPeerApp, 0, 0, 12, 0, 0, 0}));
        EXPECT_EQ(session->getState(), CXConn::kConnecting);
        PeerSends(Packet(2));
        Tick();
        ASSERT_EQ(session->getState(), CXConn::kConnected);
        ASSERT_EQ(events.connected, 1);
    }

    os::FakeClock now{5000};
    CXPort port{std::make_shared<CUdpBackend>()};
    CXTcpProtocol channel{port, 9, true, kSettings};
    CXConn* session = nullptr;
    Events events;
    CUdpSocket peer;
    std::uint16_t sessionPort = 0;
};

// The kernel's own list of the groups this namespace has joined, read independently of
// the socket that joined them: whether 236.1.0.2 (as /proc prints it, 020001EC) is held.
bool NodeStatusGroupHeld() {
    std::ifstream igmp("/proc/net/igmp");
    std::string line;
    while (std::getline(igmp, line)) {
        if (line.find("020001EC") != std::string::npos)
            return true;
    }
    return false;
}

// A multicast connection of the back end on port 6107, as Stellan's node status opens one;
// given back with its channel when the test ends.
struct MulticastConnection {
    CXPort port{std::make_shared<CUdpBackend>()};
    CXProtocol* channel = nullptr;
    CXConn* connection = nullptr;
    bool Open() {
        std::uint8_t app = 0;
        if (XPortFailed(port.open(&app, 1, 6107, 10, 10)))
            return false;
        channel = port.createMulticastProtocol(8, true);
        connection = channel ? channel->createConnection(10) : nullptr;
        return connection != nullptr;
    }
    ~MulticastConnection() {
        if (connection)
            channel->destroyConnection(connection);
        if (channel)
            port.releaseProtocol(channel);
    }
};

// Stellan's node status joins its group through a multicast connection of the back end.
// A group and port joined twice stay joined until the second leave.
TEST(CUdpMulticastTest, TwoJoinsNeedTwoLeaves) {
    IXO_REQUIRE_NETNS();
    MulticastConnection m;
    ASSERT_TRUE(m.Open());
    CXConn* connection = m.connection;
    constexpr std::uint32_t kGroup = 0xEC010002;  // 236.1.0.2
    ASSERT_FALSE(NodeStatusGroupHeld());

    ASSERT_TRUE(connection->join(kGroup, 6107));
    ASSERT_TRUE(connection->join(kGroup, 6107));
    EXPECT_EQ(connection->getState(), 2u);
    EXPECT_TRUE(NodeStatusGroupHeld());
    ASSERT_TRUE(connection->leave(kGroup, 6107));
    EXPECT_EQ(connection->getState(), 1u);
    EXPECT_TRUE(connection->isSubscribed(kGroup, 6107));
    EXPECT_TRUE(NodeStatusGroupHeld());
    ASSERT_TRUE(connection->leave(kGroup, 6107));
    EXPECT_EQ(connection->getState(), 0u);
    EXPECT_FALSE(connection->isSubscribed(kGroup, 6107));
    EXPECT_FALSE(NodeStatusGroupHeld());
}

// A chain of buffers leaves a multicast connection as one datagram holding the buffers' bytes
// in order, up to the datagram limit of 32768 bytes; a longer chain is refused whole, the
// connection reports itself closed, and nothing goes out.
TEST(CUdpMulticastTest, AChainGoesOutAsOneDatagram) {
    IXO_REQUIRE_NETNS();
    MulticastConnection m;
    ASSERT_TRUE(m.Open());
    CXConn* connection = m.connection;
    Events events;
    connection->setCallback(nullptr, &events);
    CUdpSocket peer;
    ASSERT_EQ(peer.Open(0), UDPSOCK_S_OK);
    auto peerGets = [&] {
        std::uint32_t from = 0;
        std::uint16_t fromPort = 0;
        Bytes data;
        if (!peer.WaitReadable(1000) || peer.ReceiveFrom(&from, &fromPort, data) != UDPSOCK_S_OK)
            return Bytes{};
        EXPECT_EQ(from, kLoopback);
        EXPECT_EQ(fromPort, 6107);  // the connection's own port
        return data;
    };

    const Bytes a{1, 2, 3}, b{4}, c{5, 6, 7, 8, 9};
    const XPortBuffer third{c.data(), 5, nullptr}, second{b.data(), 1, &third},
        first{a.data(), 3, &second};
    ASSERT_EQ(connection->send(kLoopback, peer.GetPort(), &first), mux::MUX_S_OK);
    EXPECT_EQ(peerGets(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Exactly the limit goes out as one datagram, first and last bytes in place.
    Bytes big(32768);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const XPortBuffer tail{big.data() + 20000, 12768, nullptr}, head{big.data(), 20000, &tail};
    ASSERT_EQ(connection->send(kLoopback, peer.GetPort(), &head), mux::MUX_S_OK);
    EXPECT_EQ(peerGets(), big);
    EXPECT_EQ(events.disconnected, 0);

    const Bytes one{0xAA};
    const XPortBuffer over{one.data(), 1, nullptr}, full{big.data(), 32768, &over};
    EXPECT_EQ(connection->send(kLoopback, peer.GetPort(), &full), mux::MUX_E_TOO_LONG);
    EXPECT_EQ(events.disconnected, 1);
    std::uint32_t from = 0;
    std::uint16_t fromPort = 0;
    Bytes none;
    EXPECT_EQ(peer.ReceiveFrom(&from, &fromPort, none), UDPSOCK_E_NOTHING);

    // A send the system refuses (no route to 10.9.9.9 in this namespace) is a failure, and
    // the connection reports itself closed.
    const XPortBuffer single{a.data(), 3, nullptr};
    EXPECT_TRUE(XPortFailed(connection->send(0x0A090909, peer.GetPort(), &single)));
    EXPECT_EQ(events.disconnected, 2);
    EXPECT_TRUE(XPortFailed(connection->send(0x0A090909, peer.GetPort(), &first)));
    EXPECT_EQ(events.disconnected, 3);
}

TEST_F(CUdpSessionTest, CarriesDataBothWaysAndDropsWhatItsHeaderDoesNotVouchFor) {
    Connected();
    const std::uint8_t xy[] = {'x', 'y'};
    ASSERT_EQ(session->send(xy, 2), mux::MUX_S_OK);
    EXPECT_EQ(PeerGets(), (Bytes{9, 0, 3, 0, 0, kPeerApp, 0, 0, 14, 0, 0, 0, 'x', 'y'}));

    Bytes bad = Packet(0, {1, 2, 3});
    bad[8] = 14;  // the length field says one byte less than arrived
    Bytes badMajor = Packet(0, {4});
    badMajor[2] = 2;
    for (const Bytes& b : {bad, badMajor, Bytes{9, 0, 3}, Packet(1), Packet(6)}) PeerSends(b);
    PeerSends(Packet(0, {'o', 'k'}));
    Tick();
    Bytes got;
    ASSERT_TRUE(session->receive(got));
    EXPECT_EQ(got, (Bytes{'o', 'k'}));
    EXPECT_FALSE(session->receive(got));
    EXPECT_EQ(session->getState(), CXConn::kConnected);
    const auto& drops = dynamic_cast<CUdpSession&>(*session).Drops();
    EXPECT_EQ(drops.Of(UdpSessionDrop::BadHeader), 3u);
    EXPECT_EQ(drops.Of(UdpSessionDrop::UnknownType), 2u);

    // One byte over the largest datagram is refused before anything goes out.
    Bytes big(UdpEndpoint::kMaxDatagram - 12 + 1, 0);
    EXPECT_TRUE(XPortFailed(session->send(big.data(), static_cast<std::uint32_t>(big.size()))));
    big.pop_back();
    ASSERT_EQ(session->send(big.data(), static_cast<std::uint32_t>(big.size())), mux::MUX_S_OK);
    EXPECT_EQ(PeerGets().size(), UdpEndpoint::kMaxDatagram);
}

TEST_F(CUdpSessionTest, UnansweredKeepAlivesCloseOnTheFourthTimeout) {
    Connected();
    const Bytes probe{9, 4, 3, 0, 0, kPeerApp, 0, 0, 12, 0, 0, 0};
    Tick(1000);  // not more than the interval yet
    EXPECT_TRUE(PeerQuiet());
    Tick(1);
    EXPECT_EQ(PeerGets(), probe);
    EXPECT_EQ(session->getState(), CXConn::kProbing);
    PeerSends(Packet(5));  // answered: idle again, and the interval starts anew
    Tick();
    EXPECT_EQ(session->getState(), CXConn::kConnected);

    Tick(1001);
    EXPECT_EQ(PeerGets(), probe);
    for (int repeat = 1; repeat <= 3; ++repeat) {
        Tick(200);
        EXPECT_TRUE(PeerQuiet()) << repeat;
        Tick(1);
        EXPECT_EQ(PeerGets(), probe) << repeat;
        EXPECT_EQ(session->getState(), CXConn::kProbing);
    }
    EXPECT_EQ(events.disconnected, 0);
    Tick(201);
    EXPECT_EQ(session->getState(), CXConn::kClosed);
    EXPECT_EQ(events.disconnected, 1);
    Tick(5000);
    EXPECT_TRUE(PeerQuiet());
}

TEST_F(CUdpSessionTest, AnswersThePeersKeepAliveAndHearsItsClose) {
    Connected();
    PeerSends(Packet(4));
    PeerSends(Packet(4));
    Tick();  // one answer per step
    EXPECT_EQ(PeerGets(), (Bytes{9, 5, 3, 0, 0, kPeerApp, 0, 0, 12, 0, 0, 0}));
    EXPECT_TRUE(PeerQuiet());
    Tick();
    EXPECT_EQ(PeerGets(), (Bytes{9, 5, 3, 0, 0, kPeerApp, 0, 0, 12, 0, 0, 0}));
    Tick(999);  // the peer's requests counted as activity: no request of our own yet
    EXPECT_TRUE(PeerQuiet());

    PeerSends(Packet(3));
    Tick();
    EXPECT_EQ(session->getState(), CXConn::kClosed);
    EXPECT_EQ(events.disconnected, 1);
}

TEST_F(CUdpSessionTest, RefusedDataIsOfferedAgainForHalfASecondThenTheSessionCloses) {
    Connected();
    PeerSends(Packet(0, {1}));
    PeerSends(Packet(0, {2}));
    Tick();  // the queue holds one: the second waits
    Bytes got;
    Tick(500);
    ASSERT_TRUE(session->receive(got));
    EXPECT_EQ(got, Bytes{1});
    Tick();  // room again: the held packet is taken, nothing lost
    ASSERT_TRUE(session->receive(got));
    EXPECT_EQ(got, Bytes{2});
    EXPECT_EQ(session->getState(), CXConn::kConnected);

    PeerSends(Packet(0, {3}));
    PeerSends(Packet(0, {4}));
    Tick();
    Tick(500);
    EXPECT_EQ(session->getState(), CXConn::kConnected);
    Tick(1);
    EXPECT_EQ(session->getState(), CXConn::kClosed);
    EXPECT_EQ(events.disconnected, 1);
    EXPECT_FALSE(session->receive(got));
}

TEST_F(CUdpSessionTest, UnansweredConnectAndUnreachablePeerFail) {
    ASSERT_EQ(session->connect(kLoopback, peer.GetPort(), kPeerApp), mux::MUX_S_OK);
    EXPECT_FALSE(PeerGets().empty());
    Tick(1000);
    EXPECT_EQ(session->getState(), CXConn::kConnecting);
    Tick(1);
    EXPECT_EQ(session->getState(), CXConn::kClosed);
    EXPECT_EQ(events.disconnected, 1);

    // Only loopback is up in the namespace: a send elsewhere fails, and says so.
    EXPECT_TRUE(XPortFailed(session->connect(0xC6336401, 9, kPeerApp)));
    EXPECT_EQ(session->getState(), CXConn::kClosed);
}

}  // namespace

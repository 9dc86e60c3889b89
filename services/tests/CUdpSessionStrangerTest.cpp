// A point-to-point session of the UDP back end hears only its own peer: datagrams that
// reach its port from any other address or port (data, a close) are neither delivered
// nor obeyed, and do not keep the session alive. On loopback inside a private network
// namespace, with the test's own millisecond clock.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "os/Clock.h"
#include "os/FakeClock.h"
#include "os/UniqueFd.h"
#include "platform/CUdpSocket.h"
#include "services/CUdpBackend.h"
#include "services/CUdpSession.h"
#include "testsupport/NetHosts.h"
#include "transport/CXPort.h"
#include "transport/CXTcpProtocol.h"

namespace udp_session_stranger {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint8_t kPeerApp = 7;
// connect timeout 1000, keep-alive interval 1000, reply timeout 200 ms
const CXChannelSettings kSettings{1000, 0, 1000, 200, 1};

// A packet of protocol 9, version 3.0, from application 7: the 12-byte header worked out
// by hand (little-endian length) and the payload.
Bytes Packet(std::uint8_t type, const Bytes& payload = {}) {
    Bytes b(12 + payload.size(), 0);
    const std::uint8_t header[] = {
        9, type, 3, 0, kPeerApp, 0, 0, 0, static_cast<std::uint8_t>(b.size())};
    std::copy(std::begin(header), std::end(header), b.begin());
    for (std::size_t i = 0; i < payload.size(); ++i) b[12 + i] = payload[i];
    return b;
}

struct Events : CXConnCB {
    void onPacket(void*, XPortPacket&) override {}
    void onConnected(void*) override {}
    void onDisconnected(void*) override { ++disconnected; }
    int disconnected = 0;
};

// A plain socket bound to `address` (host order) and `port`, sending to the session.
struct Stranger {
    Stranger(std::uint32_t address, std::uint16_t port) : fd(socket(AF_INET, SOCK_DGRAM, 0)) {
        const int on = 1;
        setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        a.sin_port = htons(port);
        bound = bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    bool SendTo(std::uint16_t port, const Bytes& b) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(kLoopback);
        to.sin_port = htons(port);
        return sendto(fd.get(), b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to),
                      sizeof to) == static_cast<ssize_t>(b.size());
    }
    os::UniqueFd fd;
    bool bound = false;
};

TEST(CUdpSessionStrangerTest, OnlyThePeerIsHeard) {
    IXO_REQUIRE_NETNS();
    CUdpSocket peer;
    ASSERT_EQ(peer.Open(0), UDPSOCK_S_OK);
    const std::uint16_t peerPort = peer.GetPort();
    struct Case {
        const char* what;
        std::uint32_t address;
        std::uint16_t port;
    };
    // The same port on another address of this host, and another port on the peer's.
    for (const Case& c :
         {Case{"another address", 0x7F000002, peerPort}, Case{"another port", kLoopback, 0}}) {
        SCOPED_TRACE(c.what);
        os::FakeClock now{5000};
        CXPort port{std::make_shared<CUdpBackend>()};
        CXTcpProtocol channel{port, 9, true, kSettings};
        CXConn* session = channel.createConnection(4);
        ASSERT_NE(session, nullptr);
        Events events;
        session->setCallback(nullptr, &events);
        ASSERT_EQ(session->connect(kLoopback, peerPort, kPeerApp), mux::MUX_S_OK);
        std::uint32_t from = 0;
        std::uint16_t sessionPort = 0;
        Bytes got;
        ASSERT_TRUE(peer.WaitReadable(1000));
        ASSERT_EQ(peer.ReceiveFrom(&from, &sessionPort, got), UDPSOCK_S_OK);
        ASSERT_EQ(got, (Bytes{9, 1, 3, 0, 0, kPeerApp, 0, 0, 12, 0, 0, 0}));

        // Before the peer accepts, a stranger's accept does not connect the session.
        const Stranger stranger(c.address, c.port);
        ASSERT_TRUE(stranger.bound);
        ASSERT_TRUE(stranger.SendTo(sessionPort, Packet(2)));
        channel.tick();
        EXPECT_EQ(session->getState(), CXConn::kConnecting);

        const Bytes accept = Packet(2);
        ASSERT_EQ(peer.SendTo(kLoopback, accept.data(), 12, sessionPort), UDPSOCK_S_OK);
        channel.tick();
        ASSERT_EQ(session->getState(), CXConn::kConnected);

        // 600 ms on, a stranger's data and close; then 401 ms more, and the session, which
        // heard nothing from its peer for over a second, asks the peer whether it lives.
        now += 600;
        ASSERT_TRUE(stranger.SendTo(sessionPort, Packet(0, {'s'})));
        ASSERT_TRUE(stranger.SendTo(sessionPort, Packet(3)));
        channel.tick();
        EXPECT_EQ(session->getState(), CXConn::kConnected);
        EXPECT_EQ(events.disconnected, 0);
        EXPECT_FALSE(session->receive(got));
        EXPECT_EQ(dynamic_cast<CUdpSession&>(*session).Drops().Of(UdpSessionDrop::Stranger), 3u);
        now += 401;
        channel.tick();
        ASSERT_TRUE(peer.WaitReadable(1000));
        ASSERT_EQ(peer.ReceiveFrom(&from, &sessionPort, got), UDPSOCK_S_OK);
        EXPECT_EQ(got, (Bytes{9, 4, 3, 0, 0, kPeerApp, 0, 0, 12, 0, 0, 0}));

        // The peer itself is heard as before.
        const Bytes data = Packet(0, {'o', 'k'});
        ASSERT_EQ(peer.SendTo(kLoopback, data.data(), 14, sessionPort), UDPSOCK_S_OK);
        channel.tick();
        ASSERT_TRUE(session->receive(got));
        EXPECT_EQ(got, (Bytes{'o', 'k'}));
        channel.destroyConnection(session);
    }
}

}  // namespace
}  // namespace udp_session_stranger

// Sockets at the edges of the platform socket calls, on the selected card: this
// namespace's bridge (198.18.0.1) faces one test host (198.18.0.2).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/VavSocket.h"
#include "testsupport/SelectedCardTest.h"
#include "testsupport/SocketAddress.h"

using ixo::testsupport::AsSockaddr;
using ixo::testsupport::Ipv4Address;

namespace {

class PlatformSocketEdge : public ixo::testsupport::SelectedCardTest {};

// A look at the next datagram (MSG_PEEK) on a socket bound to the card passes over a
// datagram that came through another interface, as a receive does, and leaves the
// card's datagram in place for the receive that follows.
TEST_F(PlatformSocketEdge, PeekPassesOverAForeignDatagramAndLeavesTheCardsOne) {
    if (SetUpStopped())
        return;
    VavSocket s = SocketOpen(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any = Ipv4Address(0u, 0);
    ASSERT_TRUE(SocketBind(s, AsSockaddr(any), sizeof any));
    sockaddr_in bound{};
    socklen_t n = sizeof bound;
    getsockname(s, reinterpret_cast<sockaddr*>(&bound), &n);
    const uint16_t port = ntohs(bound.sin_port);

    const int local = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in loopback = Ipv4Address("127.0.0.1", port);
    ASSERT_EQ(sendto(local, "foreign", 7, 0, AsSockaddr(loopback), sizeof loopback), 7);
    ASSERT_TRUE(hosts_->RunIn(0, [&] {
        const int host = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in card = Ipv4Address("198.18.0.1", port);
        EXPECT_EQ(sendto(host, "card", 4, 0, AsSockaddr(card), sizeof card), 4);
        close(host);
    }));

    const uint64_t foreignBefore = SocketForeignDrops();
    auto take = [&](int flags) -> std::optional<std::string> {
        pollfd p{s, POLLIN, 0};
        while (poll(&p, 1, 2000) == 1) {
            char buffer[32];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            size_t got = 0;
            if (SocketRecvFrom(s, buffer, sizeof buffer, flags | MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length, &got) == VAV_SOCK_OK)
                return std::string(buffer, got);
        }
        return std::nullopt;
    };
    EXPECT_EQ(take(MSG_PEEK), "card");
    EXPECT_EQ(SocketForeignDrops() - foreignBefore, 1u);
    EXPECT_EQ(take(0), "card") << "the look left the datagram in place";
    close(local);
    SocketClose(s);
}

}  // namespace

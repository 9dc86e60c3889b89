// The discovery command for nodes of the older generation ("Sarn -> Kolt"), from its menu
// command onto a real network in a private namespace: the 8-byte node command of type 2 reaches
// the node-command group and nothing is said; with the network down the user is told of a
// network communications error.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "testsupport/NetHosts.h"

namespace tessaly::test {
namespace {

using ixo::testsupport::RunShell;

// A socket that hears the node-command group on the card's address.
class GroupListener {
public:
    GroupListener() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(36511);
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
        ip_mreq join{};
        join.imr_multiaddr.s_addr = htonl(0xEC010025);  // 236.1.0.37
        join.imr_interface.s_addr = htonl(0x0A000001);  // 10.0.0.1
        joined_ = setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) == 0;
    }
    ~GroupListener() { close(fd_); }
    bool Ready() const { return bound_ && joined_; }
    // The next datagram, waited for up to a second; empty when none came.
    std::vector<uint8_t> Receive() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1)
            return {};
        std::array<uint8_t, 64> buffer{};
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        return n > 0 ? std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)
                     : std::vector<uint8_t>{};
    }

private:
    int fd_ = -1;
    bool bound_ = false;
    bool joined_ = false;
};

class DiscoveryCommand : public TessalyFixture {};

TEST_F(DiscoveryCommand, SendsTheNodeCommandSilentlyOrSaysTheNetworkFailed) {
    IXO_REQUIRE_NETNS();
    // The card the editor's settings name (10.0.0.1) lies on this namespace's loopback.
    ASSERT_EQ(RunShell("ip addr add 10.0.0.1/8 dev lo"), 0);
    Start();
    GroupListener listener;
    ASSERT_TRUE(listener.Ready());
    {
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        Frame().ExecuteCommand(ID_NET_SARN_KOLT);
        EXPECT_EQ(listener.Receive(),
                  (std::vector<uint8_t>{0x0F, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00}));
        EXPECT_TRUE(boxes.asked.empty());
    }
    // The network goes away: the send fails and the user is told so.
    ASSERT_EQ(RunShell("ip link set lo down"), 0);
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    Frame().ExecuteCommand(ID_NET_SARN_KOLT);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, fw::LoadString(IDS_DISCOVER_NETWORK));
    EXPECT_EQ(boxes.asked[0].text, "A network communications error occurred discovering nodes.");
    RunShell("ip link set lo up");
}

}  // namespace
}  // namespace tessaly::test

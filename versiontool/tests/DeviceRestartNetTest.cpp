// A device that restarts with new software, as a node does after an update: its first
// packet of the new session is a short form, and only the long forms that follow carry the
// versions it now runs. The list, fed by the real engines over real datagrams inside a
// private network namespace, must end up showing those versions and their verdict.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "testsupport/EventLoopWait.h"
#include "testsupport/NetHosts.h"
#include "versiontool/StatusPackets.h"
#include "versiontool/tests/DialogFixture.h"
#include "versiontool/tests/TestPackets.h"

namespace quillon::test {
namespace {

using ixo::testsupport::PumpUntil;

class DeviceRestartNetTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
    void TearDown() override {
        if (fd_ >= 0)
            close(fd_);
        DialogFixture::TearDown();
    }
    void Send(uint16_t port, const std::vector<uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(kStatusGroup);
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The one row's network version, application version and image.
    bool Shows(const std::string& net, const std::string& app, int image) {
        return List().GetItemCount() == 1 && List().GetItemText(0, 3) == net &&
               List().GetItemText(0, 5) == app && List().GetItemImage(0) == image;
    }

    int fd_ = -1;
};

struct Generation {
    const char* name;
    uint16_t port;
    std::vector<uint8_t> (*bytes)(const TestDevice&);
};

TEST_F(DeviceRestartNetTest, ARestartedDeviceShowsTheVersionsItNowRuns) {
    IXO_REQUIRE_NETNS();
    ASSERT_GE(fd_, 0);
    for (const Generation& g : {Generation{"node status", kNodeStatusPort, NodeStatusBytes},
                                Generation{"older protocol", kLegacyStatusPort, LegacyBytes}}) {
        SCOPED_TRACE(g.name);
        Open(false, /*realEngines=*/true);
        // A gateway (type 0x2042, updatable) on network version 4.0.13: older.
        TestDevice device;
        device.session = 1;
        device.versions = {{11, 4, 0, 13, 0, 0, 0}, {2, 1, 2, 3, 0, 0, 45}};
        Send(g.port, g.bytes(device));
        ASSERT_TRUE(PumpUntil([&] { return Shows("4.0.13.0.0.0", "1.2.3.0.0.45", 2); }));
        EXPECT_EQ(dialog->OlderCount(), 1);

        // Updated, it restarts: a short form of the new session, then its long forms.
        device.session = 2;
        device.longForm = false;
        Send(g.port, g.bytes(device));
        device.longForm = true;
        device.versions = {{11, 4, 0, 14, 0, 0, 0}, {2, 1, 3, 0, 0, 0, 7}};
        Send(g.port, g.bytes(device));
        EXPECT_TRUE(PumpUntil([&] { return Shows("4.0.14.0.0.0", "1.3.0.0.0.7", 0); }))
            << List().GetItemText(0, 3) << " " << List().GetItemText(0, 5);
        EXPECT_EQ(dialog->OnlineCount(), 1);
        EXPECT_EQ(dialog->OlderCount(), 0);
        EXPECT_EQ(Line(IDC_STATUS_LINE2), "All devices use the current network version.");
        dialog.reset();
    }
}

}  // namespace
}  // namespace quillon::test

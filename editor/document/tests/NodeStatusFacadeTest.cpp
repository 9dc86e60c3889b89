// The editor's member of node status and its facade: which members count as
// configurable, what reaches the main frame, and connecting and disconnecting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/NodeStatus2.h"
#include "editor/document/tests/NetOpsFixture.h"
#include "os/FakeClock.h"
#include "platform/VavVersionRegistry.h"

namespace {

class FedNodeStatus : public CNodeStatus2 {
public:
    FedNodeStatus() : CNodeStatus2("Tessaly", 2, 0) {}
    void Feed(const std::vector<uint8_t>& packet) { HandlePacket(packet, 1); }
    using CNodeStatus2::OnNodeOffline;
};

// The members the facade lists on line, in its order (newest first): each MAC address, and
// with `names` its name after a blank.
std::vector<std::string> Listed(CNodeStatus2& status, bool names) {
    std::vector<std::string> listed;
    std::string name;
    uint16_t type = 0;
    uint32_t address = 0;
    VavMacAddress mac;
    for (bool first = true; status.GetNextOnlineNode(first, name, type, address, mac);
         first = false)
        listed.push_back(std::string(mac.ToText()) + (names ? " " + name : ""));
    return listed;
}

using NodeStatusFacadeTest = NetOpsTest;

TEST_F(NodeStatusFacadeTest, OnlyConfigurableNodesAreCountedListedAndPosted) {
    struct Member {
        uint16_t type;
        uint16_t networkMajor;  // 0: announces none
        const char* mac;
        bool configurable;
    } members[] = {
        {0x2104, 4, "02:00:00:00:00:01", true},  {0x2000, 4, "02:00:00:00:00:02", true},
        {0x27FF, 4, "02:00:00:00:00:03", true},  {0x1FFF, 4, "02:00:00:00:00:04", false},
        {0x2800, 4, "02:00:00:00:00:05", false}, {0x2104, 3, "02:00:00:00:00:06", false},
        {0x2104, 0, "02:00:00:00:00:07", false}, {0x3041, 4, "02:00:00:00:00:08", false},
    };
    FedNodeStatus status;
    uint32_t ip = 0x0A000010;
    for (const Member& m : members) status.Feed(StatusPacket(m.type, m.mac, ip++, m.networkMajor));
    EXPECT_EQ(status.GetConfigurableCount(), 3);
    EXPECT_EQ(status.GetOtherCount(), 5);
    std::vector<std::string> expectedPosts;
    for (const Member& m : members) {
        EXPECT_EQ(status.IsNodeOnline(VavMacAddress(m.mac)), m.configurable) << m.mac;
        if (m.configurable)
            expectedPosts.push_back(std::string("on ") + m.mac);
    }
    EXPECT_EQ(frame_.Posts(), expectedPosts);
    // The member list runs newest first.
    EXPECT_EQ(
        Listed(status, false),
        (std::vector<std::string>{"02:00:00:00:00:03", "02:00:00:00:00:02", "02:00:00:00:00:01"}));
    CIPAddress found;
    ASSERT_TRUE(status.GetNodeIp(VavMacAddress("02:00:00:00:00:02"), found));
    EXPECT_EQ(found.GetText(), "010.000.000.017");
    EXPECT_FALSE(status.GetNodeIp(VavMacAddress("02:00:00:00:00:08"), found));

    // Members that are not configurable restarting (each goes off line and comes back)
    // leave the count of configurable nodes as it was and never reach the frame.
    ip = 0x0A000010;
    for (const Member& m : members) {
        if (!m.configurable)
            status.Feed(StatusPacket(m.type, m.mac, ip, m.networkMajor, 8));
        ++ip;
    }
    EXPECT_EQ(status.GetConfigurableCount(), 3);
    EXPECT_EQ(frame_.Posts(), expectedPosts);
}

TEST_F(NodeStatusFacadeTest, RestartChangeAndOfflineReports) {
    FedNodeStatus status;
    status.Feed(StatusPacket(0x2104, "02:00:00:00:00:01", 0x0A000002, 4, 7));
    status.Feed(StatusPacket(0x2104, "02:00:00:00:00:01", 0x0A000002, 4, 8));  // new session
    status.Feed(StatusPacket(0x2104, "02:00:00:00:00:01", 0x0A000002, 4, 8, 600000, "renamed"));
    EXPECT_EQ(frame_.Posts(),
              (std::vector<std::string>{"on 02:00:00:00:00:01", "off 02:00:00:00:00:01",
                                        "on 02:00:00:00:00:01", "on 02:00:00:00:00:01"}));
    EXPECT_EQ(status.GetConfigurableCount(), 1);

    // An off-line report with nothing counted posts nothing and keeps the count at 0.
    FedNodeStatus fresh;
    CNS2Node gone(VavMacAddress("02:00:00:00:00:09"), 1);
    gone.SetNodeType(0x2104);
    gone.SetComponentVersion(VAV_COMPONENT_PROTOCOL_SUITE, {4, 0, 14, 0, 0, 0});
    fresh.OnNodeOffline(gone);
    EXPECT_EQ(fresh.GetConfigurableCount(), 0);
    EXPECT_EQ(frame_.Posts().size(), 4u);

    // Without a frame, or when the frame refuses, the post is dropped (its payload freed).
    frame_.refusePosts = true;
    fresh.Feed(StatusPacket(0x2104, "02:00:00:00:00:0a", 0x0A000003));
    EditorHost::SetMainFrame(nullptr);
    fresh.Feed(StatusPacket(0x2104, "02:00:00:00:00:0b", 0x0A000004));
    EXPECT_EQ(fresh.GetConfigurableCount(), 2);
}

TEST_F(NodeStatusFacadeTest, ConnectAnnouncesAndDisconnectSaysGoodbye) {
    CKoltInterface kolt;
    EXPECT_TRUE(kolt.Disconnect());  // nothing ran
    ASSERT_TRUE(kolt.Connect());
    EXPECT_TRUE(kolt.IsConnected());
    EXPECT_TRUE(kolt.Connect());  // connected already: the client stays
    ASSERT_FALSE(nodeStatus_.SentPackets().empty());
    EXPECT_EQ(nodeStatus_.SentPackets().back().bytes.at(1), 2);  // the announce form
    EXPECT_TRUE(nodeStatus_.IsJoined(NS2_GROUP, NS2_PORT));

    nodeStatus_.Push(StatusPacket(0x2104, "02:00:00:00:00:01", 0x0A000002));
    ASSERT_TRUE(frame_.Await([&] { return kolt.GetOnlineNodeCount() == 1; }));
    size_t sentBefore = nodeStatus_.SentPackets().size();
    EXPECT_TRUE(kolt.Disconnect());
    EXPECT_FALSE(kolt.IsConnected());
    EXPECT_EQ(kolt.GetOnlineNodeCount(), 0);
    EXPECT_FALSE(kolt.IsNodeOnline(VavMacAddress("02:00:00:00:00:01")));
    EXPECT_GE(nodeStatus_.SentPackets().size(), sentBefore + 5);  // the final status, five times
}

TEST_F(NodeStatusFacadeTest, FailedConnectIsReportedAndLeavesNothingConnected) {
    EditorHost::SetNodeStatusTransport(nullptr);  // and no transport either
    CKoltInterface kolt;
    EXPECT_FALSE(kolt.Connect());
    EXPECT_FALSE(kolt.IsConnected());
    EXPECT_EQ(kolt.GetOnlineNodeCount(), 0);
    ASSERT_EQ(sink_.Errors().size(), 1u);
    EXPECT_NE(sink_.Errors()[0].find("Could not connect to the network"), std::string::npos);
    EXPECT_TRUE(kolt.Disconnect());

    nodeStatus_.refuseAttach = true;
    EditorHost::SetNodeStatusTransport(&nodeStatus_);
    EXPECT_FALSE(kolt.Connect());
    EXPECT_FALSE(kolt.IsConnected());
    EXPECT_EQ(sink_.Errors().size(), 2u);
}

// What the editor says of itself on the wire: its announce is the editor's node type, the
// report interval of 1500 ms and, in the status word's second byte, the node id of its
// settings ([NodeStatus] NodeID); its long form carries the same word and its name.
TEST_F(NodeStatusFacadeTest, EditorsOwnRecordCarriesItsTypeIntervalAndNodeId) {
    CConfigData::CreateInstance(
        dir_.Write("Tessaly.ini", "[NodeStatus]\nXmitVersion=2\nNodeID=90\n"));
    CKoltInterface kolt;
    ASSERT_TRUE(kolt.Connect());
    auto inForm = [&](uint8_t form) {
        for (const auto& s : nodeStatus_.SentPackets())
            if (s.bytes.size() > 1 && s.bytes[1] == form)
                return std::optional<std::vector<uint8_t>>(s.bytes);
        return std::optional<std::vector<uint8_t>>();
    };
    ASSERT_TRUE(frame_.Await([&] { return inForm(1).has_value(); }));
    const auto announce = inForm(2);
    ASSERT_TRUE(announce);
    ASSERT_EQ(announce->size(), 36u);
    using Bytes = std::vector<uint8_t>;
    auto at = [](const Bytes& b, size_t from, size_t to) {
        return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                     b.begin() + static_cast<std::ptrdiff_t>(to));
    };
    EXPECT_EQ(at(*announce, 0, 4), (Bytes{0x08, 0x02, 0x03, 0x01}));
    EXPECT_EQ(at(*announce, 5, 14), (Bytes{0, 0, 0, 36, 0, 0, 0, 0x41, 0x30}));
    EXPECT_EQ(at(*announce, 28, 36), (Bytes{0xDC, 0x05, 0, 0,           // 1500 ms
                                            0x00, 0x5A, 0x00, 0x00}));  // node id 90
    const auto longForm = inForm(1);
    EXPECT_EQ(at(*longForm, 28, 36), at(*announce, 28, 36));
    EXPECT_EQ(at(*longForm, longForm->size() - 8, longForm->size()),
              (Bytes{7, 'T', 'e', 's', 's', 'a', 'l', 'y'}));
    EXPECT_TRUE(kolt.Disconnect());
}

// A member that has fallen silent is off line for everything the editor asks of node
// status: it is not counted (the frame's count of nodes on line), not listed (Get Unbound
// Nodes would add it) and has no address, also once another member's change has made the
// counts be rebuilt from the member list.
TEST_F(NodeStatusFacadeTest, MemberGoneOffLineIsNeitherCountedListedNorAddressed) {
    os::FakeClock clock(100000);
    FedNodeStatus status;
    ASSERT_TRUE(status.Start());
    const char* kGone = "02:00:00:00:00:01";
    const char* kStays = "02:00:00:00:00:02";
    nodeStatus_.Push(StatusPacket(0x2104, kGone, 0x0A000002, 4, 7, 1500));
    nodeStatus_.Push(StatusPacket(0x2104, kStays, 0x0A000003, 4, 7, 600000));
    nodeStatus_.Push(StatusPacket(0x3041, "02:00:00:00:00:03", 0x0A000004, 4, 7, 1500));
    ASSERT_TRUE(frame_.Await([&] { return frame_.Posts().size() == 2; }));
    // Three intervals of 1500 ms after their last packet the sweep finds the two that
    // report every 1500 ms gone.
    ASSERT_TRUE(clock.AwaitSleepers(1));
    clock = 106000;
    ASSERT_TRUE(frame_.Await([&] { return frame_.Posts().size() == 3; }));
    EXPECT_EQ(frame_.Posts()[2], std::string("off ") + kGone);
    EXPECT_EQ(status.GetConfigurableCount(), 1);
    // The one that stays renames itself.
    nodeStatus_.Push(StatusPacket(0x2104, kStays, 0x0A000003, 4, 7, 600000, "renamed"));
    ASSERT_TRUE(frame_.Await([&] { return frame_.Posts().size() == 4; }));
    EXPECT_EQ(status.GetConfigurableCount(), 1);
    EXPECT_EQ(status.GetOtherCount(), 0);
    EXPECT_EQ(Listed(status, true), (std::vector<std::string>{std::string(kStays) + " renamed"}));
    CIPAddress ip;
    EXPECT_FALSE(status.IsNodeOnline(VavMacAddress(kGone)));
    EXPECT_FALSE(status.GetNodeIp(VavMacAddress(kGone), ip));
    EXPECT_TRUE(status.GetNodeIp(VavMacAddress(kStays), ip));

    // Its final packets are paced on the test's clock.
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        status.Stop();
        stopped = true;
    });
    while (!stopped)
        if (clock.AwaitSleepers(1, std::chrono::milliseconds(20)))
            clock += 20;
    stopper.join();
}

}  // namespace

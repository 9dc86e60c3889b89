// Walks over all nodes (off-line and unbound nodes, the cancel key) and the node methods
// reboot, update and clear, against simulated nodes served in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "editor/document/KoltInterface.h"
#include "editor/document/tests/NetOpsFixture.h"
#include "os/FakeClock.h"

namespace {

using Calls = std::vector<std::string>;
using NetOpsWalkTest = NetOpsTest;

TEST_F(NetOpsWalkTest, SendWalkSkipsOfflineAndUnboundAndStopsAtAKey) {
    SimNode& a = AddNode(2);
    SimNode& b = AddNode(3);
    SimNode& away = AddNode(4, 8582, false);
    AddDocNode(a);
    xmldom::Node unbound;
    ASSERT_TRUE(doc_->AddNode("Kolt_2_Port_Node", &unbound));
    AddDocNode(away);
    AddDocNode(b);
    ASSERT_TRUE(doc_->SendConfig());
    EXPECT_FALSE(a.stub.Calls().empty());
    EXPECT_FALSE(b.stub.Calls().empty());
    EXPECT_TRUE(away.stub.Calls().empty());
    EXPECT_EQ(sink_.MessageTexts().back(), "Offline nodes skipped.");

    // A key pressed during the first node ends the walk after it.
    a.stub.ClearCalls();
    b.stub.ClearCalls();
    frame_.cancelTests = 0;
    frame_.keyAfterTests = 1;
    ASSERT_TRUE(doc_->SendConfig());
    EXPECT_FALSE(a.stub.Calls().empty());
    EXPECT_TRUE(b.stub.Calls().empty());

    // Unbound nodes alone are no reason for the off-line summary.
    ASSERT_TRUE(doc_->DeleteNode(doc_->GetNodesElement().FirstChildElement()));
    ASSERT_TRUE(doc_->DeleteNode(doc_->GetNodesElement().LastChild()));
    ASSERT_TRUE(doc_->DeleteNode(doc_->GetNodesElement().LastChild()));
    ASSERT_EQ(doc_->GetNodeCount(), 1);
    ASSERT_TRUE(doc_->SendConfig());
    EXPECT_EQ(sink_.MessageTexts().back(), "Ready");
}

TEST_F(NetOpsWalkTest, RebootAndUpdateResultsAreNotExaminedAndClearNamesTheNodesThatFailed) {
    SimNode& a = AddNode(2);
    SimNode& b = AddNode(3);
    xmldom::Node element = AddDocNode(a);
    // A node may restart before it answers: a failed reboot or update is no error.
    b.stub.FailCall(1, 0x80A10005);
    EXPECT_TRUE(doc_->RebootNodes());
    EXPECT_TRUE(sink_.Errors().empty());
    EXPECT_TRUE(sink_.Questions().empty());
    EXPECT_EQ(a.model.GetCounters().reboots, 1);
    EXPECT_EQ(b.model.GetCounters().reboots, 0);

    ASSERT_TRUE(doc_->UpdateNodeSoftware(element));
    EXPECT_EQ(a.stub.Calls().back(), "invokeMethod Node 1 reboot U32: 1");
    EXPECT_EQ(a.model.GetCounters().updates, 1);
    a.stub.FailCall(1, 0x80A10005);
    EXPECT_TRUE(doc_->UpdateNodeSoftware(element));
    EXPECT_TRUE(sink_.Errors().empty());

    ASSERT_TRUE(doc_->ClearConfiguration());
    EXPECT_EQ(a.model.GetCounters().clears, 1);
    EXPECT_EQ(b.model.GetCounters().clears, 1);
    a.stub.FailCall(1, 0x80A10005);
    EXPECT_FALSE(doc_->ClearConfiguration(element));
    ASSERT_EQ(sink_.Errors().size(), 1u);
    EXPECT_EQ(sink_.Errors().back(),
              "The configuration could not be cleared on these nodes: Node 2 (010.000.000.002).");

    // A key ends the walk after the node at hand.
    frame_.cancelTests = 0;
    frame_.keyAfterTests = 1;
    ASSERT_TRUE(doc_->RebootNodes());
    EXPECT_EQ(a.model.GetCounters().reboots + b.model.GetCounters().reboots, 2);
}

// Rebooting (or updating) every node, the editor waits UpdateSoftwareDelay after each node
// before it looks for a key or goes on, so that the nodes do not all restart, and fetch their
// software, at once. On the process's clock: the test moves it once the node has its reboot.
TEST_F(NetOpsWalkTest, EachRebootOfAWalkIsFollowedByTheUpdateDelay) {
    SimNode& node = AddNode(2);
    UseSettings(1, 250);
    os::FakeClock clock(100000);
    std::atomic<bool> done{false};
    std::thread walk([&] {
        EXPECT_TRUE(doc_->RebootNodes());
        done = true;
    });
    const bool rebooted = node.stub.AwaitCalls([](const Calls& calls) {
        return std::find(calls.begin(), calls.end(), "invokeMethod Node 1 reboot") != calls.end();
    });
    // From the reboot on, the time moves in steps of 10 ms until the walk has ended.
    while (!done && clock.Now() < 100000 + 60000) {
        clock.Advance(10);
        std::this_thread::yield();
    }
    walk.join();
    // Node status stops while the clock it waits on is still here and moving.
    std::atomic<bool> stopped{false};
    std::thread ticker([&] {
        while (!stopped) {
            clock.Advance(10);
            std::this_thread::yield();
        }
    });
    CKoltInterface::GetInstance()->Disconnect();
    stopped = true;
    ticker.join();
    ASSERT_TRUE(rebooted);
    ASSERT_EQ(frame_.cancelTestTicks.size(), 1u);
    EXPECT_GE(frame_.cancelTestTicks[0], 100000u + 250);
}

// A configuration file may carry elements the editor does not know inside a node, nested as
// deep as the file likes (a note another tool wrote): sending and reading the node walk past
// them, however deep, and the node still gets and gives its properties.
TEST_F(NetOpsWalkTest, ADeeplyNestedElementInANodeOfAnOpenedFileIsWalkedPast) {
    SimNode& node = AddNode(2);
    xmldom::Node element = AddDocNode(node);
    xmldom::Node note = element.AppendElement("Note");
    for (int depth = 0; depth < 300000; ++depth) note = note.AppendElement("Note");
    ASSERT_TRUE(doc_->OnSaveDocument(dir_ / "deep.wov"));
    ASSERT_TRUE(doc_->OnOpenDocument(dir_ / "deep.wov"));
    xmldom::Node opened;
    ASSERT_TRUE(doc_->GetNextNode(opened));
    ASSERT_TRUE(doc_->SendConfig(opened));
    const Calls calls = node.stub.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "invokeMethod Node 1 saveConfiguration"), 1);
    ASSERT_TRUE(doc_->GetConfig(opened));
    EXPECT_TRUE(sink_.Questions().empty());
}

}  // namespace

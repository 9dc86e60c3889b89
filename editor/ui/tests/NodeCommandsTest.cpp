// The node commands a user runs from the menus, against simulated nodes on line: each asks its
// own question (for the selected nodes or for all), does nothing on No, and on Yes reaches the
// nodes it names and no others; Optimize EDMX gives the nodes with inputs the multicast groups
// in turn; the selection walk takes each node once, in row order; the splash leaves on its
// timer.
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <thread>

#include "editor/document/EdmxMulticastGroups.h"
#include "editor/ui/Splash.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/StatusBar.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "framework/window/SplashWindow.h"
#include "os/Clock.h"
#include "rcc/IOMProxy.h"
#include "testsupport/DoubleClick.h"

namespace tessaly::test {
namespace {

// The process's clock while the editor connects to a node that nobody answers for: a wait on
// the user-interface thread, while `pending` says the connection is still in the making, takes
// no wall time (it moves the time on by the whole wait, unless its event is set); every other
// wait is a real one on the same count.
class PendingConnectsTakeNoTime : public os::Clock {
public:
    uint32_t Now() override { return os::SystemClock().Now() + moved_.load(); }
    void Sleep(uint32_t ms) override { os::SystemClock().Sleep(ms); }
    os::WaitResult Wait(os::Event& event, uint32_t ms) override {
        if (!OnUi() || ms == os::kInfinite || !pending_ || !pending_())
            return os::SystemClock().Wait(event, ms);
        if (event.Wait(0) == os::WaitResult::Signaled)
            return os::WaitResult::Signaled;
        moved_ += ms;
        return os::WaitResult::Timeout;
    }
    // In use for the life of the scope; the clock itself lives on, for a thread that may
    // still be in one of its calls.
    struct Scope {
        explicit Scope(std::function<bool()> pending) {
            Instance().pending_ = std::move(pending);
            os::SetClockForTest(&Instance());
        }
        ~Scope() {
            os::SetClockForTest(nullptr);
            Instance().pending_ = nullptr;
        }
    };

private:
    static PendingConnectsTakeNoTime& Instance() {
        static PendingConnectsTakeNoTime clock;
        return clock;
    }
    bool OnUi() const { return std::this_thread::get_id() == ui_; }
    std::thread::id ui_ = std::this_thread::get_id();
    std::function<bool()> pending_;  // read on the user-interface thread only
    std::atomic<uint32_t> moved_{0};
};

class NodeCommands : public TessalyFixture {
protected:
    // Nodes 2, 3 and 4 on line and in the configuration, in the grid.
    void ThreeNodes() {
        Start();
        for (int n : {2, 3, 4}) elements_.push_back(AddDocNode(AddSimNode(n)));
        View().RebuildGrid();
        QApplication::processEvents();
    }
    SimNode& Sim(int n) {
        for (SimNode& node : nodes_)
            if (node.identity.mac == nodesim::NumberedNode(n).mac)
                return node;
        ADD_FAILURE() << "no node " << n;
        return nodes_.front();
    }
    nodesim::NodeModel::Counters Counters(int n) { return Sim(n).model.GetCounters(); }
    void ClickRowHeader(ROWCOL row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const fw::Rect r = View().CalcRectFromRowCol(row, 0);
        QTest::mouseClick(&View(), Qt::LeftButton, modifiers,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    // Runs the command answering each question with `answer`; the questions asked.
    std::vector<fw::MessageBoxRequest> Run(unsigned command, int answer) {
        fw::ScopedMessageBoxAnswers answers({answer, answer, answer});
        Frame().ExecuteCommand(command);
        QApplication::processEvents();
        return answers.asked;
    }
    std::string MessageBar() { return Frame().GetStatusBar()->GetPaneText(0); }
    // Makes the node's first port an enabled input (or disabled).
    void MakeInput(xmldom::Node node, bool enabled) { SetPort(node, 1, false, enabled); }
    // Makes the node's port (1 for its first) an input or an output, enabled or not.
    void SetPort(xmldom::Node node, int number, bool output, bool enabled) {
        xmldom::Node port = Doc().FindSibling(node.FirstChild(), "DMX_Port_Properties");
        for (int i = 1; i < number && port; ++i)
            port = Doc().FindSibling(port.NextSibling(), "DMX_Port_Properties");
        ASSERT_TRUE(port) << number;
        for (auto [path, text] : {std::pair{".Input_Output", output ? "1" : "0"},
                                  std::pair{".Enabled", enabled ? "1" : "0"}})
            ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(port, path)), text));
    }
    std::string SimMulticast(int n) {
        CRccValue value;
        Sim(n).model.Get("Node", CRccValue::ofU32(1), "edmxMulticastAddress", value);
        return DescribeRccValue(value);
    }

    std::vector<xmldom::Node> elements_;
};

// Update Node Software and Clear Configuration: the question names the selected nodes or all of
// them; No reaches no node; Yes reaches exactly the nodes named (Clear reboots each after, and
// only those).
TEST_F(NodeCommands, UpdateAndClearReachTheSelectedNodesOrAll) {
    ThreeNodes();
    struct Case {
        unsigned command;
        unsigned selectedQuestion;
        unsigned allQuestion;
        int nodesim::NodeModel::Counters::*counter;
        int rebootsEach;
    };
    for (const Case& c : {Case{ID_NET_UPDATE_SOFTWARE, IDS_UPDATE_SELECTED, IDS_UPDATE_ALL,
                               &nodesim::NodeModel::Counters::updates, 0},
                          Case{ID_NET_CLEAR_CONFIG, IDS_CLEAR_SELECTED, IDS_CLEAR_ALL,
                               &nodesim::NodeModel::Counters::clears, 1}}) {
        SCOPED_TRACE(c.command);
        auto count = [&](int n) { return Counters(n).*c.counter; };
        const int reboots2 = Counters(2).reboots;
        const int reboots3 = Counters(3).reboots;
        const int reboots4 = Counters(4).reboots;
        View().SetSelection(nullptr);
        std::vector<fw::MessageBoxRequest> asked = Run(c.command, fw::IDNO);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, fw::LoadString(c.allQuestion));
        for (int n : {2, 3, 4}) EXPECT_EQ(count(n), 0) << n;

        ClickRowHeader(RowOfNode(3));
        asked = Run(c.command, fw::IDYES);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, fw::LoadString(c.selectedQuestion));
        EXPECT_EQ(count(3), 1);
        EXPECT_EQ(count(2), 0);
        EXPECT_EQ(count(4), 0);
        // Clear reboots the node it cleared, and no other: a node not selected may be running
        // a show.
        EXPECT_EQ(Counters(3).reboots, reboots3 + c.rebootsEach);
        EXPECT_EQ(Counters(2).reboots, reboots2);
        EXPECT_EQ(Counters(4).reboots, reboots4);

        const int rebootsBefore[] = {Counters(2).reboots, Counters(3).reboots, Counters(4).reboots};
        View().SetSelection(nullptr);
        asked = Run(c.command, fw::IDYES);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, fw::LoadString(c.allQuestion));
        for (int n : {2, 3, 4}) {
            EXPECT_EQ(count(n), n == 3 ? 2 : 1) << n;
            EXPECT_EQ(Counters(n).reboots, rebootsBefore[n - 2] + c.rebootsEach) << n;
        }
    }
    EXPECT_EQ(MessageBar(), "Configuration cleared on 3 nodes.");
}

// Send Config and Get Config to three selected nodes, the first two of which fail: Abort on the
// first failure ends the command there, and no further node is reached; Ignore goes on to the
// next node, which is asked about in turn, and then to the last. (The operation is called once
// per selected node, each a walk of its own; going on with the next after an Abort would reach
// nodes the user stopped the command for, so the command stops as the walk over all does.)
TEST_F(NodeCommands, AbortOnOneOfTheSelectedNodesReachesNoFurtherNode) {
    ThreeNodes();
    struct Case {
        unsigned command;
        int answer;
        size_t questions;     // the command's own question and one per failure asked about
        bool reachesTheRest;  // nodes 3 and 4 are reached
    };
    for (const Case& c : {Case{ID_NET_SEND_CONFIG, fw::IDABORT, 2, false},
                          Case{ID_NET_SEND_CONFIG, fw::IDIGNORE, 3, true},
                          Case{ID_NET_GET_CONFIG, fw::IDABORT, 2, false},
                          Case{ID_NET_GET_CONFIG, fw::IDIGNORE, 3, true}}) {
        SCOPED_TRACE(testing::Message() << c.command << " answered " << c.answer);
        ClickRowHeader(RowOfNode(2));
        for (int n : {3, 4}) ClickRowHeader(RowOfNode(n), Qt::ControlModifier);
        ASSERT_EQ(View().SelectedNodes(), elements_);
        // The next call to each of the first two nodes fails.
        for (int n : {2, 3}) Sim(n).stub.FailCall(1, 0x80A10005);
        uint32_t before[5] = {};
        for (int n : {2, 3, 4}) before[n] = Sim(n).stub.CallCount();
        fw::ScopedMessageBoxAnswers answers({fw::IDYES, c.answer});
        Frame().ExecuteCommand(c.command);
        QApplication::processEvents();
        EXPECT_EQ(answers.asked.size(), c.questions);
        EXPECT_GT(Sim(2).stub.CallCount(), before[2]);
        for (int n : {3, 4})
            EXPECT_EQ(Sim(n).stub.CallCount() > before[n], c.reachesTheRest) << "node " << n;
        for (int n : {2, 3}) Sim(n).stub.FailCall(0, 0);
    }
}

// Get Unbound Nodes adds the nodes on line that no configured node is bound to, whatever is
// selected, and shows them in the grid; No adds nothing.
TEST_F(NodeCommands, GetUnboundNodesAddsTheNodesOnLineNotInTheConfiguration) {
    Start();
    AddDocNode(AddSimNode(2));
    AddSimNode(5);
    AddSimNode(6);
    View().RebuildGrid();
    ClickRowHeader(RowOfNode(2));
    std::vector<fw::MessageBoxRequest> asked = Run(ID_NET_GET_UNBOUND, fw::IDNO);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, fw::LoadString(IDS_GET_UNBOUND));
    EXPECT_EQ(Doc().GetNodeCount(), 1);
    Run(ID_NET_GET_UNBOUND, fw::IDYES);
    EXPECT_EQ(Doc().GetNodeCount(), 3);
    EXPECT_NE(RowOfNode(5), 0u);
    EXPECT_NE(RowOfNode(6), 0u);
    // Once bound they are not unbound any more: a second run adds nothing.
    Run(ID_NET_GET_UNBOUND, fw::IDYES);
    EXPECT_EQ(Doc().GetNodeCount(), 3);
}

// Delete Node: nothing selected asks nothing; No keeps the nodes; Yes deletes each selected node
// once (two of its rows selected) and the grid shows the others.
TEST_F(NodeCommands, DeleteNodeAsksWithItsCaptionAndDeletesTheSelectedNodes) {
    ThreeNodes();
    View().SetSelection(nullptr);
    EXPECT_TRUE(Run(ID_EDIT_DELETE_NODE, fw::IDYES).empty());
    EXPECT_EQ(Doc().GetNodeCount(), 3);
    // Two nodes next to each other in the grid: their rows are one run of selected rows.
    ClickRowHeader(RowOfNode(2));
    ClickRowHeader(RowOfNode(3) + 1, Qt::ControlModifier);
    std::vector<fw::MessageBoxRequest> asked = Run(ID_EDIT_DELETE_NODE, fw::IDNO);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, fw::LoadString(IDS_CONFIRM_DELETE));
    EXPECT_EQ(asked[0].caption, fw::LoadString(IDS_CONFIRM_DELETE_TITLE));
    EXPECT_EQ(Doc().GetNodeCount(), 3);
    // Saved just before, the configuration has the deletion as its only change: leaving asks
    // to save it.
    CTessalyDocument* doc = Frame().ActiveTessalyDocument();
    ASSERT_TRUE(doc->DoSave((dir_.Path() / "Show.wov").string()));
    ASSERT_FALSE(doc->IsModified());
    Run(ID_EDIT_DELETE_NODE, fw::IDYES);
    EXPECT_EQ(Doc().GetNodeCount(), 1);
    EXPECT_EQ(RowOfNode(2), 0u);
    EXPECT_EQ(RowOfNode(3), 0u);
    EXPECT_NE(RowOfNode(4), 0u);
    EXPECT_TRUE(doc->IsModified());
    fw::ScopedMessageBoxAnswers question({fw::IDCANCEL});
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(question.asked.size(), 1u);
}

// The selection walk: rows of one node selected twice over give the node once; nodes apart in
// the grid come in row order.
TEST_F(NodeCommands, TheSelectionWalkTakesEachNodeOnceInRowOrder) {
    ThreeNodes();
    ClickRowHeader(RowOfNode(4));
    ClickRowHeader(RowOfNode(2), Qt::ControlModifier);
    ClickRowHeader(RowOfNode(2) + 1, Qt::ControlModifier);
    EXPECT_EQ(View().SelectedNodes(), (std::vector<xmldom::Node>{elements_[0], elements_[2]}));
    Run(ID_NET_REBOOT, fw::IDYES);
    EXPECT_EQ(Counters(2).reboots, 1);
    EXPECT_EQ(Counters(3).reboots, 0);
    EXPECT_EQ(Counters(4).reboots, 1);
}

// A node whose rows a sort has parted (its two ports among the other nodes' ports) is selected
// whole by a click on one of its row headers: a command reaches it once, and Delete Node deletes
// it and no other. (Before, the node came once for each run of its rows: rebooted twice, and
// deleted a second time through an element already gone from the configuration.)
TEST_F(NodeCommands, ANodeWhoseRowsASortPartedIsReachedOnce) {
    ThreeNodes();
    std::map<int, std::string> names;
    for (int n : {2, 3, 4}) names[n] = DocText(elements_[n - 2], ".Node_Properties.Name");
    // Sorted by the outputs' EDMX start (1 and 513 in every node), the nodes' rows alternate.
    const CTessalyView::ColumnEntry* start =
        View().EntryForPath(".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_Start");
    ASSERT_NE(start, nullptr);
    View().ScrollCellInView(View().HeaderRows() + 1, start->column);
    QApplication::processEvents();
    const fw::Rect header = View().CalcRectFromRowCol(View().HeaderRows(), start->column);
    ixo::testsupport::DoubleClick(
        &View(), QPoint((header.left + header.right) / 2, (header.top + header.bottom) / 2));
    QApplication::processEvents();
    std::vector<ROWCOL> rows;
    const int node = View().NodeIndexOfRow(RowOfNode(2));
    for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row)
        if (View().NodeIndexOfRow(row) == node)
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GT(rows[1], rows[0] + 1);  // parted by the sort

    ClickRowHeader(rows[1]);
    std::vector<ROWCOL> selected;
    View().GetSelectedRows(selected, true, false);
    EXPECT_EQ(selected, rows);  // the whole node
    Run(ID_NET_REBOOT, fw::IDYES);
    EXPECT_EQ(Counters(2).reboots, 1);
    EXPECT_EQ(Counters(3).reboots, 0);
    EXPECT_EQ(Counters(4).reboots, 0);

    ClickRowHeader(rows[0]);
    std::vector<fw::MessageBoxRequest> asked = Run(ID_EDIT_DELETE_NODE, fw::IDYES);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, fw::LoadString(IDS_CONFIRM_DELETE));
    EXPECT_EQ(Doc().GetNodeCount(), 2);
    EXPECT_EQ(RowOfNode(2), 0u);
    const std::filesystem::path path = dir_.Path() / "Parted.wov";
    ASSERT_TRUE(Frame().ActiveTessalyDocument()->DoSave(path.string()));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path.c_str())) << path;
    std::vector<std::string> saved;
    for (const pugi::xpath_node& n : file.select_nodes("/Network/Nodes/*/Node_Properties/Name"))
        saved.push_back(n.node().text().get());
    EXPECT_EQ(saved, (std::vector<std::string>{names[3], names[4]}));
}

// A reboot that no node confirms (a bound node that is not there, an unbound one): while the
// editor waits for the node the window repaints, says which node it waits for and shows how
// much of the time-out has gone; afterwards it says the reboot was not confirmed, and which
// node did confirm. The close box clicked meanwhile leaves the window where the reboot runs.
// (Before, the window stood still showing "Ready" for the whole time-out and then said "Reboot
// sent to 1 node.")
TEST_F(NodeCommands, ARebootNoNodeConfirmsIsToldAsSuchAndTheWindowShowsTheWait) {
    ThreeNodes();
    // Node 9 is bound in the configuration, but nothing answers at its address; "Spare" is
    // unbound, at an address where nothing answers either.
    const nodesim::NodeIdentity gone = nodesim::NumberedNode(9);
    xmldom::Node ghost;
    ASSERT_TRUE(Doc().AddNode("Kolt_2_Port_Node", &ghost));
    ASSERT_TRUE(Doc().SetNodeAddress(ghost, gone.mac, gone.ip));
    ASSERT_TRUE(Doc().SetNodeText(
        Doc().SkipTextNode(Doc().GetProperty(ghost, ".Node_Properties.Name")), "Node 9"));
    xmldom::Node spare;
    ASSERT_TRUE(Doc().AddNode("Kolt_2_Port_Node", &spare));
    ASSERT_TRUE(Doc().SetNodeAddress(spare, VavMacAddress(), 0x0A00000A));
    ASSERT_TRUE(Doc().SetNodeText(
        Doc().SkipTextNode(Doc().GetProperty(spare, ".Node_Properties.Name")), "Spare"));
    View().RebuildGrid();
    auto rowOf = [&](xmldom::Node node) {
        for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row)
            if (View().NodeOfRow(row) == node)
                return row;
        return ROWCOL{0};
    };
    ASSERT_NE(rowOf(spare), 0u);

    // What the window shows while the command runs, looked at each time it lets events through.
    fw::StatusBar& bar = *Frame().GetStatusBar();
    std::vector<std::string> waitTexts;
    int paintsWhileWaiting = 0;
    QImage during;
    bool closeWhileWaiting = false;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const std::string text = MessageBar();
        if (text.rfind("Waiting for", 0) != 0)
            return;
        if (waitTexts.empty() || waitTexts.back() != text)
            waitTexts.push_back(text);
        during = bar.grab().toImage();
        if (closeWhileWaiting) {
            // The close box clicked meanwhile: the window stays for the reboot running in it.
            closeWhileWaiting = false;
            QCloseEvent close;
            QApplication::sendEvent(&Frame(), &close);
        }
    });
    struct CountPaints : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                seen();
            return false;
        }
    } paints;
    paints.seen = [&] { paintsWhileWaiting += MessageBar().rfind("Waiting for", 0) == 0; };
    bar.installEventFilter(&paints);

    struct Case {
        std::vector<xmldom::Node> selected;
        const char* waitedFor;  // the node the message bar names while it waits
        const char* told;
    };
    const Case cases[] = {
        {{ghost},
         "Waiting for Node 9 (010.000.000.009) to answer...",
         "Reboot not confirmed by 1 node: Node 9 (010.000.000.009)."},
        {{spare},
         "Waiting for Spare (010.000.000.010) to answer...",
         "Reboot not confirmed by 1 node: Spare (010.000.000.010)."},
        {{elements_[1], ghost},
         "Waiting for Node 9 (010.000.000.009) to answer...",
         "Reboot sent to 1 node. Reboot not confirmed by 1 node: Node 9 (010.000.000.009)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        View().SetSelection(nullptr);
        for (size_t i = 0; i < c.selected.size(); ++i)
            ClickRowHeader(rowOf(c.selected[i]), i ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_EQ(View().SelectedNodes(), c.selected);
        const int reboots3 = Counters(3).reboots;
        waitTexts.clear();
        paintsWhileWaiting = 0;
        during = QImage();
        closeWhileWaiting = &c == &cases[0];
        Frame().ActiveTessalyDocument()->SetModifiedFlag(false);  // a close would not ask
        {
            PendingConnectsTakeNoTime::Scope clock([&] {
                CIOMProxy* proxy = Doc().GetIomProxy();
                return proxy && !proxy->isConnected();
            });
            look.start();
            Run(ID_NET_REBOOT, fw::IDYES);
            look.stop();
        }
        EXPECT_EQ(waitTexts, std::vector<std::string>{c.waitedFor});
        EXPECT_GT(paintsWhileWaiting, 0);
        ASSERT_EQ(App().GetMainWnd(), &Frame());
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(MessageBar(), c.told);
        EXPECT_EQ(Counters(3).reboots, reboots3 + (c.selected.size() > 1 ? 1 : 0));
        // The bar in the second pane, filled in the progress bar's blue as the wait went on.
        ASSERT_FALSE(during.isNull());
        fw::Rect pane;
        ASSERT_TRUE(bar.GetItemRect(1, pane));
        int blue = 0;
        for (int x = pane.left; x < pane.right; ++x)
            blue += during.pixel(x, (pane.top + pane.bottom) / 2) == qRgb(0, 0, 200);
        EXPECT_GT(blue, pane.Width() / 2);
        if (&c == &cases[0])
            during.save(QString(SCREENSHOT_DIR) + "/reboot-waits-for-node-9.png");
    }
    Screenshot(bar, "reboot-not-confirmed");
}

// Optimize EDMX: the nodes whose ports include an enabled input get the multicast groups in
// table order, in the configuration and on the node; Cancel changes nothing; without such a
// node it says so without asking.
TEST_F(NodeCommands, OptimizeEdmxGivesTheNodesWithInputsTheGroupsInTurn) {
    ThreeNodes();
    MakeInput(elements_[0], true);
    MakeInput(elements_[1], false);  // a disabled input does not count
    MakeInput(elements_[2], true);
    const std::string before = DocText(elements_[2], ".Node_Properties.EDMX_Multicast_IP");

    std::vector<fw::MessageBoxRequest> asked = Run(ID_NET_OPTIMIZE_EDMX, fw::IDCANCEL);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "All nodes with inputs have been assigned a new EDMX Multicast IP address." +
                  std::string(40, ' ') +
                  "\n\nClick OK to use these new addresses or Cancel to disregard all changes.");
    EXPECT_EQ(asked[0].caption, "Warning");
    EXPECT_EQ(asked[0].DefaultAnswer(), fw::IDCANCEL);
    EXPECT_EQ(DocText(elements_[2], ".Node_Properties.EDMX_Multicast_IP"), before);
    EXPECT_EQ(Counters(4).saves, 0);

    asked = Run(ID_NET_OPTIMIZE_EDMX, fw::IDOK);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(DocText(elements_[0], ".Node_Properties.EDMX_Multicast_IP"), kEdmxMulticastGroups[0]);
    EXPECT_EQ(DocText(elements_[2], ".Node_Properties.EDMX_Multicast_IP"), kEdmxMulticastGroups[1]);
    EXPECT_EQ(DocText(elements_[1], ".Node_Properties.EDMX_Multicast_IP"), before);
    EXPECT_EQ(SimMulticast(2), "IPv4: 236.1.0.54");
    EXPECT_EQ(SimMulticast(4), "IPv4: 236.1.0.58");
    EXPECT_EQ(Counters(3).saves, 0);
    // The grid was rebuilt from the configuration: it shows the new group.
    const CTessalyView::ColumnEntry* column =
        View().EntryForPath(".Node_Properties.EDMX_Multicast_IP");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(Cell(RowOfNode(4), static_cast<int>(column->column)), kEdmxMulticastGroups[1]);

    for (xmldom::Node node : elements_) MakeInput(node, false);
    asked = Run(ID_NET_OPTIMIZE_EDMX, fw::IDOK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "No nodes were changed.");
    EXPECT_EQ(asked[0].caption, "Information");
}

// A node's input need not be its first port: a node whose only enabled input is its second
// port gets a group, and the nodes get the groups in their order in the configuration.
TEST_F(NodeCommands, OptimizeEdmxFindsAnEnabledInputOnAnyPortOfTheNode) {
    ThreeNodes();
    SetPort(elements_[0], 1, true, true);  // node 2: an output, then an input
    SetPort(elements_[0], 2, false, true);
    SetPort(elements_[1], 1, true, true);  // node 3: outputs only
    SetPort(elements_[1], 2, true, true);
    SetPort(elements_[2], 1, false, false);  // node 4: a disabled input, then an enabled one
    SetPort(elements_[2], 2, false, true);
    const std::string before = SimMulticast(3);
    EXPECT_EQ(Run(ID_NET_OPTIMIZE_EDMX, fw::IDOK).size(), 1u);
    EXPECT_EQ(SimMulticast(2), "IPv4: 236.1.0.54");
    EXPECT_EQ(SimMulticast(4), "IPv4: 236.1.0.58");
    EXPECT_EQ(SimMulticast(3), before);
    EXPECT_EQ(Counters(3).saves, 0);
}

// A node that came on line at another address than the configuration gives it (it was given a
// new one, or the configuration holds the planned one) is shown at its address, and the commands
// for the selected node reach it there.
TEST_F(NodeCommands, TheSelectedNodeIsReachedAtTheAddressItCameOnLineAt) {
    Start();
    SimNode& sim = AddSimNode(2, false);
    const xmldom::Node node = AddDocNode(sim);
    ASSERT_TRUE(Doc().SetNodeAddress(node, sim.identity.mac, 0x0A000063));  // 10.0.0.99
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    EXPECT_EQ(Cell(row, 1), "0");
    Announce(sim);  // after the grid was built: the posted news of this one node
    ASSERT_TRUE(PumpUntil([&] { return Cell(row, 1) == "1"; }));
    EXPECT_EQ(Cell(row, 2), "010.000.000.002");
    struct Case {
        unsigned command;
        int nodesim::NodeModel::Counters::*counter;
    };
    for (const Case& c : {Case{ID_NET_SEND_CONFIG, &nodesim::NodeModel::Counters::saves},
                          Case{ID_NET_REBOOT, &nodesim::NodeModel::Counters::reboots}}) {
        SCOPED_TRACE(c.command);
        const int before = Counters(2).*c.counter;
        ClickRowHeader(row);
        ASSERT_EQ(View().SelectedNodes(), std::vector<xmldom::Node>{node});
        PendingConnectsTakeNoTime::Scope clock([&] {
            CIOMProxy* proxy = Doc().GetIomProxy();
            return proxy && !proxy->isConnected();
        });
        Run(c.command, fw::IDYES);
        EXPECT_EQ(Counters(2).*c.counter, before + 1);
    }
}

// A name typed and not yet stored when Send Config is chosen is stored first: the node gets
// what the cell shows.
TEST_F(NodeCommands, SendConfigSendsTheNameBeingTyped) {
    ThreeNodes();
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    View().ScrollCellInView(RowOfNode(2), name->column);
    QApplication::processEvents();
    const fw::Rect r = View().CalcRectFromRowCol(RowOfNode(2), name->column);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    TypeKeys("Stage Left");
    Run(ID_NET_SEND_CONFIG, fw::IDYES);  // nothing selected: every node
    CRccValue sent;
    Sim(2).model.Get("Node", CRccValue::ofU32(1), "nodeName", sent);
    ASSERT_NE(sent.getString(), nullptr);
    EXPECT_EQ(*sent.getString(), "Stage Left");
}

// The sixteen groups go round: the seventeenth node with an input gets the first one again,
// on the node as in the configuration.
TEST_F(NodeCommands, OptimizeEdmxGivesTheSeventeenthNodeTheFirstGroupAgain) {
    Start();
    for (int n = 2; n <= 18; ++n) {
        elements_.push_back(AddDocNode(AddSimNode(n)));
        MakeInput(elements_.back(), true);
    }
    View().RebuildGrid();
    Run(ID_NET_OPTIMIZE_EDMX, fw::IDOK);
    EXPECT_EQ(SimMulticast(2), "IPv4: 236.1.0.54");
    EXPECT_NE(SimMulticast(17), "IPv4: 236.1.0.54");
    EXPECT_EQ(SimMulticast(18), "IPv4: 236.1.0.54");
    const char* path = ".Node_Properties.EDMX_Multicast_IP";
    EXPECT_EQ(DocText(elements_[16], path), DocText(elements_[0], path));
}

// The splash leaves on its own timer; pointer moves do not take it down, a click on the main
// window does, and only it: the click reaches nothing under it.
TEST_F(NodeCommands, TheSplashLeavesOnItsTimerOrAClickThatGoesNoFurther) {
    Start({});
    fw::SplashWindow* splash = fw::SplashWindow::Current();
    ASSERT_NE(splash, nullptr);
    QApplication::processEvents();
    QTest::mouseMove(&View(), QPoint(50, 50));
    QApplication::processEvents();
    ASSERT_EQ(fw::SplashWindow::Current(), splash);
    // What the splash's timer sends when its 3 s are up.
    splash->SendMessage(fw::WM_TIMER, 1);
    QApplication::processEvents();
    EXPECT_EQ(fw::SplashWindow::Current(), nullptr);

    fw::SplashWindow::Show(std::make_unique<CSplashWnd>(), &Frame(),
                           {CSplashWnd::kWidth, CSplashWnd::kHeight}, 3000);
    ASSERT_NE(fw::SplashWindow::Current(), nullptr);
    AddDocNode(AddSimNode(2));
    View().RebuildGrid();
    QApplication::processEvents();
    const fw::Rect r = View().CalcRectFromRowCol(RowOfNode(2), 0);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(fw::SplashWindow::Current(), nullptr);
    EXPECT_TRUE(View().SelectedNodes().empty()) << "the click went on to the grid";
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// Send Config, Get Config and Reboot: each asks its own question, for the selected nodes or for
// all of them (the texts as the editor words them); No reaches no node; Yes reaches exactly the
// nodes named. What Get Config read is shown in the grid at once and saved: each node's location
// as the node itself holds it.
TEST_F(NodeCommands, SendGetAndRebootAskTheirQuestionAndReachTheNodesNamed) {
    ThreeNodes();
    const std::filesystem::path path = dir_.Path() / "Read.wov";
    AnswerFileDialogsWith(path);
    for (int n : {2, 3, 4})
        ASSERT_EQ(Sim(n).model.Set("Node", CRccValue::ofU32(1), "location",
                                   CRccValue::ofString("Balcony " + std::to_string(n))),
                  nodesim::SIM_OK);
    const ROWCOL location = Column(".Node_Properties.Location");
    // What the grid shows and the saved file holds as the nodes' locations, in node order.
    auto locations = [&] {
        std::vector<std::string> shown;
        for (int n : {2, 3, 4}) shown.push_back(Cell(RowOfNode(n), static_cast<int>(location)));
        PickMenu(fw::ID_FILE_SAVE_AS);
        pugi::xml_document file;
        EXPECT_TRUE(file.load_file(path.c_str())) << path;
        std::vector<std::string> saved;
        for (const pugi::xpath_node& node :
             file.select_nodes("/Network/Nodes/*/Node_Properties/Location"))
            saved.push_back(node.node().text().get());
        EXPECT_EQ(saved, shown);
        return shown;
    };
    const std::vector<std::string> none = {"", "", ""};
    ASSERT_EQ(locations(), none);

    struct Case {
        unsigned command;
        const char* selectedQuestion;
        const char* allQuestion;
        std::function<int(int)> count;  // how often node n was reached so far
    };
    const Case cases[] = {
        {ID_NET_SEND_CONFIG, "Do you want to send configuration data to the selected node(s)?",
         "Do you want to send configuration data to all the nodes on the network?",
         [&](int n) { return Counters(n).saves; }},
        {ID_NET_REBOOT, "Do you want to reboot the selected node(s)?",
         "Do you want to reboot all the nodes online on the network?",
         [&](int n) { return Counters(n).reboots; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A sent configuration reboots the node too (its addresses ask for it): counted from here.
        std::map<int, int> before;
        for (int n : {2, 3, 4}) before[n] = c.count(n);
        auto reached = [&](int n) { return c.count(n) - before[n]; };
        View().SetSelection(nullptr);
        std::vector<fw::MessageBoxRequest> asked = Run(c.command, fw::IDNO);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.allQuestion);
        for (int n : {2, 3, 4}) EXPECT_EQ(reached(n), 0) << n;

        ClickRowHeader(RowOfNode(3) + 1);  // the node's second row selects it whole
        asked = Run(c.command, fw::IDYES);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.selectedQuestion);
        for (int n : {2, 3, 4}) EXPECT_EQ(reached(n), n == 3 ? 1 : 0) << n;

        View().SetSelection(nullptr);
        asked = Run(c.command, fw::IDYES);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.allQuestion);
        for (int n : {2, 3, 4}) EXPECT_EQ(reached(n), n == 3 ? 2 : 1) << n;
    }

    // Get Config: the sent configuration had no location; the nodes are given theirs again.
    for (int n : {2, 3, 4})
        ASSERT_EQ(Sim(n).model.Set("Node", CRccValue::ofU32(1), "location",
                                   CRccValue::ofString("Balcony " + std::to_string(n))),
                  nodesim::SIM_OK);
    View().SetSelection(nullptr);
    std::vector<fw::MessageBoxRequest> asked = Run(ID_NET_GET_CONFIG, fw::IDNO);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "Do you want to get configuration data from all the bound nodes on the network?");
    EXPECT_EQ(locations(), none);
    ClickRowHeader(RowOfNode(3));
    asked = Run(ID_NET_GET_CONFIG, fw::IDYES);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Do you want to get configuration data from the selected node(s)?");
    EXPECT_EQ(locations(), (std::vector<std::string>{"", "Balcony 3", ""}));
    View().SetSelection(nullptr);
    asked = Run(ID_NET_GET_CONFIG, fw::IDYES);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "Do you want to get configuration data from all the bound nodes on the network?");
    EXPECT_EQ(locations(), (std::vector<std::string>{"Balcony 2", "Balcony 3", "Balcony 4"}));
}

}  // namespace
}  // namespace tessaly::test

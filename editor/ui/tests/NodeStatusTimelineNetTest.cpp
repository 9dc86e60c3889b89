// Which nodes Tessaly's window shows on line, over time: members of node status announce
// themselves with status packets laid out byte by byte here, multicast from hosts of their
// own to the editor's real socket; the time is the test's clock. After every step of one
// timeline (nodes coming, falling silent, coming back elsewhere, a member the configuration
// does not hold, the user inserting, sorting, deleting and opening another file) each row's
// state and address and the status bar are compared with what a small model of the rules
// says: on line from the first report, off line at the first one-second sweep once three
// report intervals have passed without one, matched to the configuration by hardware address,
// counted only when its type and network version make it configurable.
#include <arpa/inet.h>

#include <QApplication>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "editor/document/EditorHost.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/NodeStatus2.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/controls/StatusBar.h"
#include "framework/dialogs/MessageBox.h"
#include "nodestatus/CNS2.h"
#include "nodestatus/fakes/UdpTestTransport.h"
#include "os/FakeClock.h"
#include "platform/VavVersionRegistry.h"
#include "testsupport/DoubleClick.h"
#include "testsupport/NetHosts.h"

namespace tessaly::test {
namespace {

using ixo::testsupport::NetHosts;

uint32_t HostOrder(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

// The editor's node-status socket, telling the test when the engine has taken in everything
// that arrived: a receive that finds nothing ends the engine's intake of a step.
class WatchedTransport : public UdpTestTransport {
public:
    using UdpTestTransport::UdpTestTransport;
    bool Receive(uint32_t& address, uint16_t& port, std::span<uint8_t> buffer,
                 size_t& length) override {
        const bool got = UdpTestTransport::Receive(address, port, buffer, length);
        if (got) {
            ++taken;
        } else {
            {
                std::lock_guard lock(mutex_);
                settled = taken.load();
            }
            idle_.notify_all();
            ixo::testsupport::WakePump();
        }
        return got;
    }
    // Waits, running none of the window's messages, until `count` packets are taken in.
    bool AwaitSettled(uint64_t count) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, std::chrono::seconds(5), [&] { return settled >= count; });
    }
    std::atomic<uint64_t> taken{0};
    std::atomic<uint64_t> settled{0};

private:
    std::mutex mutex_;
    std::condition_variable idle_;
};

// One member as the packets say it, and as the model keeps it.
struct Member {
    const char* mac;
    uint16_t type;
    const char* docType;  // the configuration holds it as this type; null: not configured
    uint32_t ip = 0;
    uint32_t session = 1;
    bool talking = false;  // reports at every tick
    bool sentLong = false;
    // The model.
    bool online = false;
    uint32_t expiry = 0;
};

// A status packet, laid out as the wire has it: the 12-byte application header (protocol 8,
// the form, version 3.1, source application 1), type, address, IPv4, session, interval and
// status word; the long form adds four data words, the network version as the one component
// record (id 11), no protocol records and the name.
std::vector<uint8_t> WirePacket(const Member& m, uint8_t form, uint32_t interval,
                                uint8_t networkMajor) {
    std::vector<uint8_t> p = {8, form, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    const auto u16 = [&](uint16_t v) {
        p.push_back(static_cast<uint8_t>(v));
        p.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u16(m.type);
    unsigned b[6] = {};
    std::sscanf(m.mac, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (unsigned byte : b) p.push_back(static_cast<uint8_t>(byte));
    u32(m.ip);
    u32(m.session);
    u32(interval);
    u32(0);
    if (form == 1) {
        for (int i = 0; i < 4; ++i) u32(0);
        p.push_back(1);  // component records
        p.push_back(0);  // protocol records
        u16(11);
        p.insert(p.end(), {networkMajor, 0, 0, 0, 0});
        u16(0);
        const std::string name = std::string("Node ") + m.mac;
        p.push_back(static_cast<uint8_t>(name.size()));
        p.insert(p.end(), name.begin(), name.end());
    }
    const auto length = static_cast<uint32_t>(p.size());
    for (int i = 0; i < 4; ++i) p[8 + i] = static_cast<uint8_t>(length >> (8 * i));
    return p;
}

std::string AddressText(uint32_t ip) {
    if (ip == 0)
        return "0.0.0.0";
    char text[16];
    std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", ip >> 24, (ip >> 16) & 0xFF,
                  (ip >> 8) & 0xFF, ip & 0xFF);
    return text;
}

constexpr uint32_t kInterval = 1500;
constexpr uint32_t kSweep = 1000;

enum class Do {
    Tick,       // the clock moves on by `ms`; every talking member reports
    Start,      // the member begins to report (long form first)
    Silence,    // the member stops reporting, with no word
    Goodbye,    // the member's last reports: interval 0
    Restart,    // the member reports again, a new session at a new address
    Readdress,  // the member, on line, reports a new address in the same session
    Insert,     // the user inserts a node from the Insert menu
    Sort,       // the user sorts the rows by the Name column (double click on its title)
    Delete,     // the user deletes the member's node (row header, Delete Node, Yes)
    NewFile,    // the user saves the configuration, then starts a new one
    OpenFile,   // the user opens the saved configuration
};

struct Step {
    Do what;
    char who = 0;  // member 'A'...; 0 for none
    uint32_t ms = 0;
    uint32_t ip = 0;
};

class NodeStatusTimeline : public TessalyFixture {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        std::string error;
        hosts_ = NetHosts::Create(static_cast<int>(members_.size()), &error);
        ASSERT_TRUE(hosts_) << error;
        editor_ = std::make_unique<WatchedTransport>(HostOrder(NetHosts::SelfAddress()), NS2_PORT);
        EditorHost::SetNodeStatusTransport(editor_.get());
        int host = 0;
        for (auto& [name, m] : members_) {
            auto& sender = senders_[name];
            sender = std::make_unique<UdpTestTransport>(HostOrder(hosts_->Address(host)), NS2_PORT);
            ASSERT_TRUE(hosts_->RunIn(host, [&] { ASSERT_TRUE(sender->Attach(0, nullptr)); }));
            m.ip = HostOrder(hosts_->Address(host++));
        }
        networkMajor_ = static_cast<uint8_t>(ProtocolSuiteVersion().GetMajor());
    }
    void TearDown() override {
        if (clock_) {
            if (CKoltInterface::GetInstance()->IsConnected())
                Disconnect();
            clock_.reset();
        }
    }
    // The user's Disconnect, with the test's clock turning for the goodbye it paces.
    void Disconnect() {
        std::atomic<bool> done{false};
        std::thread turner([&] {
            while (!done)
                if (clock_->AwaitSleepers(1, std::chrono::milliseconds(50)))
                    clock_->Advance(20);
        });
        PickMenu(ID_NET_DISCONNECT);
        done = true;
        turner.join();
    }
    // Connected on the real clock (Connect pauses), then the test's clock from where it stood.
    void Connect() {
        PickMenu(ID_NET_CONNECT);
        ASSERT_TRUE(CKoltInterface::GetInstance()->IsConnected());
        clock_ = std::make_unique<os::FakeClock>(os::TickCount());
        ASSERT_TRUE(clock_->AwaitSleepers(1));
    }
    void AddConfiguredNodes() {
        for (const auto& [name, m] : members_) {
            if (!m.docType)
                continue;
            xmldom::Node added;
            ASSERT_TRUE(Doc().AddNode(m.docType, &added));
            ASSERT_TRUE(Doc().SetNodeAddress(added, VavMacAddress(m.mac), m.ip));
            // Named against their order, so that sorting by name moves them.
            const std::string title = name == 'A' ? "Zulu" : name == 'B' ? "Mike" : "Alpha";
            ASSERT_TRUE(Doc().SetNodeText(
                Doc().SkipTextNode(Doc().GetProperty(added, ".Node_Properties.Name")), title));
        }
        View().RebuildGrid();
    }

    Member& M(char who) { return members_.at(who); }
    void Send(char who, uint8_t form, uint32_t interval) {
        senders_.at(who)->Send(NS2_GROUP, NS2_PORT,
                               WirePacket(M(who), form, interval, networkMajor_));
        ++sent_;
    }
    // A report as a node makes it: the long form until the first has gone.
    void Report(char who) {
        Member& m = M(who);
        Send(who, m.sentLong ? 0 : 1, kInterval);
        m.sentLong = true;
        Heard(m, kInterval);
    }
    void Heard(Member& m, uint32_t interval) {
        if (!m.online && interval == 0)
            return;
        m.online = true;
        m.expiry = now_ + 3 * interval;
    }

    // Waits until the engine has taken in every packet sent and finished with the clock's
    // latest move, then runs the window's messages until no status message waits.
    void Settle() {
        ASSERT_TRUE(PumpUntil([&] { return editor_->settled.load() >= sent_; }))
            << editor_->settled.load() << " of " << sent_ << " packets taken in";
        ASSERT_TRUE(clock_->AwaitSleepers(1));
        fw::Message queued;
        ASSERT_TRUE(PumpUntil([&] {
            return !Frame().PeekMessage(queued, WM_NODE_STATUS_CHANGED, WM_NODE_STATUS_REFRESH,
                                        false);
        }));
        QApplication::processEvents();
    }

    // The model's sweep, every second: a move of the clock by a second or more ends with a
    // sweep, which takes every member whose expiry has passed; a shorter move may or may not
    // have brought one. The timeline looks only where the rules leave one answer.
    void Advance(uint32_t ms) {
        now_ += ms;
        clock_->Advance(ms);
        for (auto& [name, m] : members_) {
            if (!m.online)
                continue;
            const int32_t past = static_cast<int32_t>(now_ - m.expiry);
            const bool swept = ms >= kSweep ? past > 0 : past > static_cast<int32_t>(kSweep);
            ASSERT_TRUE(past < 0 || swept)
                << name << " is looked at while its expiry may or may not have been swept";
            if (swept)
                m.online = false;
        }
    }

    void ClickRowHeader(ROWCOL row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View().ScrollCellInView(row, 1);
        QApplication::processEvents();
        const fw::Rect r = View().CalcRectFromRowCol(row, 0);
        QTest::mouseClick(&View(), Qt::LeftButton, modifiers,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    ROWCOL RowOf(const VavMacAddress& mac) {
        for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row) {
            VavMacAddress found;
            xmldom::Node node = View().NodeOfRow(row);
            if (node && Doc().GetNodeMac(node, found) && found == mac)
                return row;
        }
        return 0;
    }

    void Run(const Step& s) {
        switch (s.what) {
            case Do::Tick:
                Advance(s.ms);
                for (auto& [name, m] : members_)
                    if (m.talking)
                        Report(name);
                break;
            case Do::Start:
                M(s.who).talking = true;
                Report(s.who);
                break;
            case Do::Silence:
                M(s.who).talking = false;
                break;
            case Do::Goodbye:
                M(s.who).talking = false;
                for (int i = 0; i < 5; ++i) Send(s.who, 0, 0);
                Heard(M(s.who), 0);
                break;
            case Do::Restart:
                M(s.who).session += 1;
                M(s.who).ip = s.ip;
                M(s.who).sentLong = false;
                M(s.who).talking = true;
                Report(s.who);
                break;
            case Do::Readdress:
                M(s.who).ip = s.ip;
                Report(s.who);
                break;
            case Do::Insert: {
                PickMenu(ID_INSERT_FIRST + 1);
                inserted_ += 1;
                break;
            }
            case Do::Sort: {
                const CTessalyView::ColumnEntry* name =
                    View().EntryForPath(".Node_Properties.Name");
                ASSERT_NE(name, nullptr);
                const ROWCOL row = View().HeaderRows();  // the column's title
                View().ScrollCellInView(row + 1, name->column);
                QApplication::processEvents();
                const fw::Rect r = View().CalcRectFromRowCol(row, name->column);
                ixo::testsupport::DoubleClick(
                    &View(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                QApplication::processEvents();
                // Mike above Zulu: the rows did move.
                EXPECT_LT(RowOf(VavMacAddress(M('B').mac)), RowOf(VavMacAddress(M('A').mac)));
                break;
            }
            case Do::Delete: {
                const ROWCOL row = RowOf(VavMacAddress(M(s.who).mac));
                ASSERT_NE(row, 0u);
                ClickRowHeader(row);
                ASSERT_EQ(View().SelectedNodes().size(), 1u) << "row " << row;
                fw::ScopedMessageBoxAnswers yes({fw::IDYES});
                Frame().ExecuteCommand(ID_EDIT_DELETE_NODE);
                ASSERT_EQ(yes.asked.size(), 1u);
                M(s.who).docType = nullptr;
                break;
            }
            case Do::NewFile:
                PickMenu(fw::ID_FILE_SAVE_AS);
                PickMenu(fw::ID_FILE_NEW);
                saved_ = true;
                break;
            case Do::OpenFile:
                PickMenu(fw::ID_FILE_OPEN);
                saved_ = false;
                break;
        }
    }

    // What the window shows against the model: every node row's state and address, the
    // configured nodes each on its rows, and the status bar's counts.
    void Check(size_t step) {
        SCOPED_TRACE("after step " + std::to_string(step) + " at " + std::to_string(now_) + " ms");
        std::map<std::string, const Member*> byMac;
        size_t configured = saved_ ? 0 : inserted_;
        int counted = 0;
        for (const auto& [name, m] : members_) {
            byMac[VavMacAddress(m.mac).ToText()] = &m;
            if (m.docType && !saved_)
                ++configured;
            counted += m.online && m.type >= 0x2000 && m.type <= 0x27FF;
        }
        std::map<std::string, int> rowsShown;
        for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row) {
            xmldom::Node node = View().NodeOfRow(row);
            ASSERT_TRUE(node) << "row " << row;
            VavMacAddress mac;
            std::string key = "(no address)";
            if (Doc().GetNodeMac(node, mac))
                key = mac.ToText();
            ++rowsShown[key];
            const auto it = byMac.find(key);
            const bool online = it != byMac.end() && it->second->online &&
                                it->second->type >= 0x2000 && it->second->type <= 0x27FF;
            EXPECT_EQ(Cell(row, 1), online ? "1" : "0") << key << " on row " << row;
            EXPECT_EQ(Cell(row, 2), AddressText(online ? it->second->ip : 0))
                << key << " on row " << row;
        }
        for (const auto& [name, m] : members_) {
            const std::string key = VavMacAddress(m.mac).ToText();
            if (m.docType && !saved_)
                EXPECT_GT(rowsShown[key], 0) << name << " has no row";
            else
                EXPECT_EQ(rowsShown.count(key), 0u) << name << " has rows";
        }
        fw::StatusBar* bar = Frame().GetStatusBar();
        ASSERT_NE(bar, nullptr);
        App().RunIdle();
        EXPECT_EQ(bar->GetPaneText(2), "Nodes: " + std::to_string(configured));
        EXPECT_EQ(bar->GetPaneText(3), "Nodes Online: " + std::to_string(counted));
        EXPECT_EQ(bar->GetPaneText(4), "Network: Online");
    }

    std::unique_ptr<NetHosts> hosts_;
    std::unique_ptr<WatchedTransport> editor_;
    std::unique_ptr<os::FakeClock> clock_;
    // A, B and C are in the configuration; X is a configurable node it does not hold; E is
    // another editor (type 0x3041), never counted.
    std::map<char, Member> members_ = {
        {'A', {"02:18:10:00:00:0a", 0x2104, "Kolt_2_Port_Node"}},
        {'B', {"02:18:10:00:00:0b", 0x2108, "Kolt_4_Port_Node"}},
        {'C', {"02:18:10:00:00:0c", 0x2104, "Kolt_2_Port_Node"}},
        {'X', {"02:18:10:00:00:0d", 0x2104, nullptr}},
        {'E', {"02:18:10:00:00:0e", 0x3041, nullptr}},
    };
    std::map<char, std::unique_ptr<UdpTestTransport>> senders_;
    uint8_t networkMajor_ = 0;
    uint64_t sent_ = 0;
    uint32_t now_ = 0;
    size_t inserted_ = 0;
    bool saved_ = false;  // a new, empty configuration stands in for the saved one
};

TEST_F(NodeStatusTimeline, TheGridShowsOnLineExactlyTheNodesTheNetworkHasOnLine) {
    Start();
    AnswerFileDialogsWith(dir_.Path() / "timeline.wov");
    AddConfiguredNodes();
    Connect();

    const uint32_t kNewB = HostOrder("198.18.0.77");
    const uint32_t kNewA = HostOrder("198.18.0.66");
    const Step timeline[] = {
        {Do::Start, 'A'},
        {Do::Start, 'B'},
        {Do::Start, 'X'},
        {Do::Start, 'E'},
        {Do::Tick, 0, kInterval},  // 1500
        {Do::Insert},              // a new node, bound to nothing
        {Do::Start, 'C'},
        {Do::Tick, 0, kInterval},  // 3000: B's last report
        {Do::Silence, 'B'},
        {Do::Tick, 0, kInterval},      // 4500
        {Do::Tick, 0, kInterval},      // 6000
        {Do::Tick, 0, kInterval - 1},  // 7499: three intervals less 1 ms, B still on line
        {Do::Tick, 0, 1 + kSweep},     // 8500: a sweep has come since, B is off line
        {Do::Sort},
        {Do::Restart, 'B', 0, kNewB},  // B back at another address, rows sorted
        {Do::Readdress, 'A', 0, kNewA},
        {Do::Delete, 'C'},
        {Do::Silence, 'C'},
        {Do::Tick, 0, kInterval},  // 10000
        {Do::NewFile},
        {Do::Tick, 0, kInterval},  // 11500
        {Do::OpenFile},
        {Do::Tick, 0, kInterval - 1},  // 12999: C, silent since 8500, still counted
        {Do::Tick, 0, 1501},           // 14500: C gone, uncounted
        {Do::Goodbye, 'A'},            //  A says it leaves: on line until the next sweep
        {Do::Tick, 0, kSweep},         // 15500: A off line
        {Do::Start, 'A'},              //  and back
        {Do::Tick, 0, kInterval},      // 17000
        {Do::Silence, 'A'},
        {Do::Silence, 'B'},
        {Do::Silence, 'X'},
        {Do::Tick, 0, 3 * kInterval + 1},  // 21501: all three gone in one sweep, none counted
    };
    for (size_t i = 0; i < std::size(timeline); ++i) {
        Run(timeline[i]);
        if (HasFatalFailure())
            return;
        Settle();
        if (HasFatalFailure())
            return;
        Check(i);
        if (i == 18)
            Screenshot(Frame(), "node-status-timeline");
    }
}

// A node's news that it came on line, posted just before the user disconnects and read
// after: the network is off line and so is every node, the late news included. (It showed
// the node on line, at no address, under "Network: Offline", until the next Connect.) The
// view shows a node on line only while node status has it on line, whatever the news says.
TEST_F(NodeStatusTimeline, NewsReadAfterDisconnectShowsNoNodeOnLine) {
    Start();
    AddConfiguredNodes();
    Connect();
    Run({Do::Start, 'A'});
    ASSERT_TRUE(editor_->AwaitSettled(sent_));  // posted, not yet read
    Disconnect();
    QApplication::processEvents();
    const ROWCOL row = RowOf(VavMacAddress(M('A').mac));
    ASSERT_NE(row, 0u);
    EXPECT_EQ(Frame().NetworkIndicatorText(), "Network: Offline");
    EXPECT_EQ(Cell(row, 1), "0");
    EXPECT_EQ(Cell(row, 2), "0.0.0.0");
}

}  // namespace
}  // namespace tessaly::test

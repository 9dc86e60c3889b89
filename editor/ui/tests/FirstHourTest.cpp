// What a technician meets in the first hour with the editor: nodes chosen by their row
// headers for Delete Node and the network commands, a summary of what each network command
// did, the help when no browser is there, a start that fails on a file it cannot open, node-
// level columns pasted and copied by node, a shared address warned of, rows that keep their
// height, the window where it was left, Connect without a card, and no zombie version tool.
#include <signal.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/StatusBar.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/GdiObjects.h"
#include "framework/persist/StringTable.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "platform/NetAdapter.h"
#include "testsupport/TextFit.h"

namespace tessaly::test {
namespace {

class FirstHour : public TessalyFixture {
protected:
    // Clicks the row header of the node with that number, as the user does.
    void ClickRowHeader(int n, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const ROWCOL row = RowOfNode(n);
        ASSERT_NE(row, 0u) << "node " << n;
        const fw::Rect r = View().CalcRectFromRowCol(row, 0);
        QTest::mouseClick(&View(), Qt::LeftButton, modifiers,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    // The colour the view shows in the middle of a cell.
    QRgb Shown(ROWCOL row, ROWCOL col) {
        const fw::Rect r = View().CalcRectFromRowCol(row, col);
        return View().grab().toImage().pixel((r.left + r.right) / 2, r.top + 2);
    }
    std::string MessageBar() { return Frame().GetStatusBar()->GetPaneText(0); }
};

TEST_F(FirstHour, ARowHeaderClickSelectsTheNodeForDeleteAndTheNetworkCommands) {
    Start();
    for (int n : {2, 3, 4}) AddDocNode(AddSimNode(n));
    View().RebuildGrid();
    QApplication::processEvents();
    ASSERT_NE(RowOfNode(4), 0u);
    const ROWCOL second = RowOfNode(3) + 1;  // the second port row of node 3
    const QRgb unselected = Shown(second, 3);
    EXPECT_FALSE(Frame().QueryCommandState(ID_EDIT_DELETE_NODE).enabled().value_or(true));

    ClickRowHeader(3);
    std::vector<ROWCOL> rows;
    View().GetSelectedRows(rows, true, false);
    EXPECT_EQ(rows, (std::vector<ROWCOL>{RowOfNode(3), RowOfNode(3) + 1}));
    EXPECT_NE(Shown(second, 3), unselected) << "the selected node does not look selected";
    EXPECT_EQ(Shown(RowOfNode(4), 3), unselected);
    Screenshot(Frame(), "node-selected");
    EXPECT_TRUE(Frame().QueryCommandState(ID_EDIT_DELETE_NODE).enabled().value_or(false));

    // Ctrl adds a node; the network commands then ask about the selected nodes.
    ClickRowHeader(4, Qt::ControlModifier);
    EXPECT_EQ(View().SelectedNodes().size(), 2u);
    {
        fw::ScopedMessageBoxAnswers no({fw::IDNO});
        Frame().ExecuteCommand(ID_NET_REBOOT);
        ASSERT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(no.asked[0].text, fw::LoadString(IDS_REBOOT_SELECTED));
    }
    // A click without Ctrl starts afresh.
    ClickRowHeader(2);
    EXPECT_EQ(View().SelectedNodes().size(), 1u);
    {
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        Frame().ExecuteCommand(ID_EDIT_DELETE_NODE);
        ASSERT_EQ(yes.asked.size(), 1u);
    }
    EXPECT_EQ(Doc().GetNodeCount(), 2);
    EXPECT_EQ(RowOfNode(2), 0u);
    EXPECT_NE(RowOfNode(3), 0u);
}

TEST_F(FirstHour, AnInsertedNodeCanBeSelectedAndRemoved) {
    Start();
    const unsigned insert = ID_INSERT_FIRST + 1;  // Kolt 2 Port Node
    View().InsertNode(insert);
    ASSERT_EQ(Doc().GetNodeCount(), 1);
    QApplication::processEvents();
    const fw::Rect r = View().CalcRectFromRowCol(View().HeaderRows() + 1, 0);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(View().SelectedNodes().size(), 1u);
    EXPECT_TRUE(Frame().QueryCommandState(ID_EDIT_DELETE_NODE).enabled().value_or(false));
    fw::ScopedMessageBoxAnswers yes({fw::IDYES});
    Frame().ExecuteCommand(ID_EDIT_DELETE_NODE);
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(Doc().GetNodeCount(), 0);
}

// Each network command says in the message bar what it did, to how many nodes, and what
// failed.
TEST_F(FirstHour, NetworkCommandsSayWhatTheyDid) {
    Start();
    AddDocNode(AddSimNode(2));
    AddDocNode(AddSimNode(3));
    AddDocNode(AddSimNode(4, false));  // bound but off line
    View().RebuildGrid();
    struct Case {
        unsigned command;
        const char* expected;
    };
    for (const Case& c :
         {Case{ID_NET_GET_CONFIG, "Configuration read from 2 nodes. 1 node off line, skipped."},
          // A reboot goes to the nodes node status has on line.
          Case{ID_NET_REBOOT, "Reboot sent to 2 nodes."}}) {
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        Frame().ExecuteCommand(c.command);
        EXPECT_EQ(MessageBar(), c.expected);
    }
    ClickRowHeader(4);
    fw::ScopedMessageBoxAnswers yes({fw::IDYES});
    Frame().ExecuteCommand(ID_NET_SEND_CONFIG);
    EXPECT_EQ(MessageBar(), "Configuration sent to 0 nodes. 1 node off line, skipped.");
}

// Help with no program to show web pages says so, with the page to open by hand: whether the
// opener is missing or finds no browser.
TEST_F(FirstHour, HelpWithoutABrowserSaysSo) {
    Start();
    const std::filesystem::path bin = dir_.Path() / "bin";
    std::filesystem::create_directories(bin);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        const char* name;
        const char* opener;  // null: none on the PATH
        const char* expected;
    };
    for (const Case& c : {Case{"no opener", nullptr, "no program to open web pages"},
                          Case{"no browser", "#!/bin/sh\nexit 3\n", "no web browser"}}) {
        std::filesystem::remove(bin / "xdg-open");
        if (c.opener) {
            std::ofstream(bin / "xdg-open") << c.opener;
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        setenv("PATH", bin.c_str(), 1);
        fw::ScopedMessageBoxAnswers ok({fw::IDOK});
        QTest::keyClick(&Frame(), Qt::Key_F1);
        EXPECT_TRUE(PumpUntil([&] { return !ok.asked.empty(); })) << c.name;
        setenv("PATH", path.c_str(), 1);
        ASSERT_FALSE(ok.asked.empty()) << c.name;
        EXPECT_NE(ok.asked[0].text.find(c.expected), std::string::npos) << ok.asked[0].text;
        EXPECT_NE(ok.asked[0].text.find(CMainFrame::HelpPagePath()), std::string::npos);
    }
}

// A file named on the command line that cannot be opened is reported, and the program ends
// with a failure status.
TEST_F(FirstHour, ABadFileOnTheCommandLineEndsWithAFailure) {
    const std::filesystem::path bad = dir_.Write("bad.wov", "<Network><Nodes>");
    app_ = std::make_unique<CTessalyApp>(IXO_DATA_DIR, false);
    app_->SetArguments({"/nologo", bad.string()});
    fw::ScopedMessageBoxAnswers ok({fw::IDOK});
    EXPECT_EQ(app_->Run(), 1);
    EXPECT_FALSE(ok.asked.empty());
    app_.reset();
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// One line per node, as a spreadsheet's column holds them, pastes into one node each, and a
// node-level column copies out one line per node, whatever the port rows.
TEST_F(FirstHour, NodeLevelColumnsPasteAndCopyOneLinePerNode) {
    Start();
    std::vector<xmldom::Node> nodes;
    for (int n : {2, 3, 4}) nodes.push_back(AddDocNode(AddSimNode(n)));
    View().RebuildGrid();
    const CTessalyView::ColumnEntry* location = View().EntryForPath(".Node_Properties.Location");
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(location->merged);
    View().SetFocus();
    QApplication::clipboard()->setText("Stage left\r\nStage right\r\nBalcony\r\n");
    View().SetCurrentCell(RowOfNode(2), location->column);
    QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    const char* expected[] = {"Stage left", "Stage right", "Balcony"};
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(DocText(nodes[i], ".Node_Properties.Location"), expected[i]) << i;
        EXPECT_EQ(Cell(RowOfNode(static_cast<int>(i) + 2) + 1, static_cast<int>(location->column)),
                  expected[i]);
    }
    // Ctrl+Z takes the whole paste back.
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocText(nodes[0], ".Node_Properties.Location"), "");
    EXPECT_EQ(DocText(nodes[2], ".Node_Properties.Location"), "");

    for (size_t i = 0; i < nodes.size(); ++i)
        View().SetValueRange(CGXRange(RowOfNode(static_cast<int>(i) + 2), location->column),
                             expected[i]);
    QApplication::clipboard()->clear();
    View().SelectRange(CGXRange(RowOfNode(2), location->column, RowOfNode(4) + 1, location->column),
                       true, true);
    QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Stage left\r\nStage right\r\nBalcony\r\n");
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// A node given another node's address is told so at once.
TEST_F(FirstHour, AnAddressAnotherNodeHasIsWarnedOf) {
    Start();
    AddDocNode(AddSimNode(2));
    xmldom::Node third = AddDocNode(AddSimNode(3));
    Frame().SetPasswordGate([] { return true; });
    Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
    const CTessalyView::ColumnEntry* ip = View().EntryForPath(".Node_Properties.IP_Address");
    ASSERT_NE(ip, nullptr);
    {
        fw::ScopedMessageBoxAnswers ok({fw::IDOK});
        View().SetValueRange(CGXRange(RowOfNode(3), ip->column), "10.0.0.9");
        EXPECT_TRUE(ok.asked.empty());
    }
    fw::ScopedMessageBoxAnswers ok({fw::IDOK});
    View().SetValueRange(CGXRange(RowOfNode(3), ip->column), "10.0.0.2");
    ASSERT_EQ(ok.asked.size(), 1u);
    EXPECT_NE(ok.asked[0].text.find("already the address of the node \"Node 2\""),
              std::string::npos)
        << ok.asked[0].text;
    EXPECT_EQ(DocText(third, ".Node_Properties.IP_Address"), "010.000.000.002");
}

// Entering network-address mode, showing the Network Addresses view, leaving the mode and
// entering it again keeps the header and the rows as high as they were.
TEST_F(FirstHour, NetworkAddressModeTwiceKeepsTheRowHeights) {
    Start();
    AddDocNode(AddSimNode(2));
    View().RebuildGrid();
    Frame().SetPasswordGate([] { return true; });
    Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
    Frame().ExecuteCommand(ID_VIEW_FIRST + 1);  // View > Network Addresses
    // Rows are fitted to the columns shown (a check box needs more height than a line of
    // text), and choosing a view changes only which columns show: the heights compared are
    // those of this view's rows as a rebuild fits them.
    View().RebuildGrid();
    QApplication::processEvents();
    const int header = View().GetRowHeight(1);
    const int first = View().GetRowHeight(RowOfNode(2));
    Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);  // lock
    Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);  // and unlock again
    QApplication::processEvents();
    Screenshot(Frame(), "network-address-mode-again");
    // (The view's own refit may round a pixel differently from the rebuild's.)
    EXPECT_NEAR(View().GetRowHeight(1), header, 2);
    EXPECT_NEAR(View().GetRowHeight(RowOfNode(2)), first, 2);
    EXPECT_LT(first, 60);
    EXPECT_LT(header, 60);
}

// An indicator shows its whole text, a count of thousands included.
TEST_F(FirstHour, TheNodeCountIsNotClipped) {
    Start();
    fw::StatusBar* bar = Frame().GetStatusBar();
    bar->SetPaneText(2, "Nodes: 2000");
    fw::Rect pane;
    ASSERT_TRUE(bar->GetItemRect(2, pane));
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectFont(fw::DefaultGuiFont());
    EXPECT_GE(pane.Width(), dc.GetTextExtent("Nodes: 2000").cx);
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// The window opens where and as large as it was when it was last closed.
TEST_F(FirstHour, TheWindowOpensWhereItWasClosed) {
    Start();
    Frame().move(30, 40);
    Frame().resize(800, 500);
    Frame().DestroyWindow();
    app_->ExitInstance();
    app_ = std::make_unique<CTessalyApp>(IXO_DATA_DIR, false);
    app_->SetArguments({"/nologo"});
    ASSERT_TRUE(app_->InitInstance());
    QApplication::processEvents();
    EXPECT_EQ(Frame().pos(), QPoint(30, 40));
    EXPECT_EQ(Frame().size(), QSize(800, 500));
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// With no card that faces the lighting network, Connect says so and the network stays off
// line, rather than showing "Online" with nothing to hear.
TEST_F(FirstHour, ConnectWithoutANetworkCardSaysSoAndStaysOffline) {
    Start();
    cards_.interfaces.clear();
    cards_.addresses.clear();
    SetNetSourceForTest(&cards_);  // read afresh
    fw::ScopedMessageBoxAnswers ok({fw::IDOK});
    Frame().ExecuteCommand(ID_NET_CONNECT);
    ASSERT_EQ(ok.asked.size(), 1u);
    EXPECT_NE(ok.asked[0].text.find("no network card"), std::string::npos) << ok.asked[0].text;
    EXPECT_EQ(Frame().NetworkIndicatorText(), "Network: Offline");
    EXPECT_TRUE(Frame().QueryCommandState(ID_NET_CONNECT).enabled().value_or(false));
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// The children of this process with that program name, from /proc (zombies included).
std::vector<pid_t> Children(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t close = stat.rfind(')');
        if (close == std::string::npos ||
            stat.substr(stat.find('(') + 1, close - stat.find('(') - 1) != name)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            found.push_back(static_cast<pid_t>(std::stoi(pid)));
    }
    return found;
}

// The version tool runs beside the editor; once it ends it leaves no zombie behind.
TEST_F(FirstHour, TheVersionToolLeavesNoZombieWhenItEnds) {
    Start();
    ASSERT_TRUE(Children("quillon").empty());
    Frame().ExecuteCommand(ID_NET_QUILLON);
    std::vector<pid_t> started;
    ASSERT_TRUE(PumpUntil([&] { return !(started = Children("quillon")).empty(); }));
    kill(started[0], SIGTERM);
    EXPECT_TRUE(PumpUntil([&] { return Children("quillon").empty(); }))
        << "the ended version tool stays a zombie";
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// Ctrl+H opens the replace dialog over the node grid; each Replace changes one match and goes
// on to the next node, also when the replacement holds the text searched for.
TEST_F(FirstHour, CtrlHReplacesLocationsOneNodeAtATime) {
    Start();
    std::vector<xmldom::Node> nodes;
    const char* location = ".Node_Properties.Location";
    const std::vector<std::string> before = {"a", "x", "a"};
    for (int n : {2, 3, 4}) nodes.push_back(AddDocNode(AddSimNode(n), "Kolt_1_Port_Node"));
    for (size_t i = 0; i < nodes.size(); ++i)
        ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(nodes[i], location)),
                                      before[i]));
    View().RebuildGrid();
    const CTessalyView::ColumnEntry* entry = View().EntryForPath(location);
    ASSERT_NE(entry, nullptr);
    View().SetFocus();
    View().SetCurrentCell(RowOfNode(2), entry->column);
    QTest::keyClick(&View(), Qt::Key_H, Qt::ControlModifier);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    ASSERT_NE(s.dialog, nullptr);
    ASSERT_TRUE(s.dialog->IsCreated());
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "a");
    s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "aa");
    const auto current = [&] {
        ROWCOL r = 0, c = 0;
        View().GetCurrentCell(r, c);
        return r;
    };
    s.dialog->PressReplace();
    EXPECT_EQ(current(), RowOfNode(4));
    {
        // Nothing after the last node: the user is told so.
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
        s.dialog->PressReplace();
        EXPECT_EQ(notFound.asked.size(), 1u);
    }
    // The last replacement is in the cell's edit window; going to another cell stores it.
    View().SetCurrentCell(RowOfNode(3), entry->column);
    const std::vector<std::string> after = {"aa", "x", "aa"};
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(DocText(nodes[i], location), after[i]) << i;
    QTest::keyClick(s.dialog.get(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.dialog, nullptr);
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// File > Exit while the Find dialog is open: the dialog goes with the window it belongs to,
// the library's find settings keep no grid that is gone, and the library ends as the program
// does at its end without touching the dialog a second time.
TEST_F(FirstHour, ExitWithTheFindDialogOpenEndsCleanly) {
    Start();
    View().SetFocus();
    QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    ASSERT_NE(s.dialog, nullptr);
    ASSERT_TRUE(s.dialog->isVisible());
    EXPECT_EQ(s.ownerGrid, &View());
    Frame().ExecuteCommand(fw::ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_EQ(App().GetMainWnd(), nullptr);
    app_->ExitInstance();
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CGXFindReplaceSettings::Get().ownerGrid, nullptr);
    EXPECT_TRUE(!CGXFindReplaceSettings::Get().dialog ||
                !CGXFindReplaceSettings::Get().dialog->IsCreated());
    GXTerminateLibrary();
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// Ctrl+F while the Find dialog is open behind the main window brings the dialog forward and
// active: what the user types next is the search text, never a node's new name. The Replace
// dialog shows its labels whole.
TEST_F(FirstHour, ASecondCtrlFBringsTheOpenFindDialogForward) {
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2), "Kolt_1_Port_Node");
    View().RebuildGrid();
    const char* name = ".Node_Properties.Name";
    const CTessalyView::ColumnEntry* entry = View().EntryForPath(name);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
    View().SetFocus();
    QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    ASSERT_NE(s.dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return s.dialog->isActiveWindow(); }));
    // A click into the grid: the main window is active again (the window manager does that
    // for a click; Qt's offscreen platform needs it said).
    Frame().activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
    const ROWCOL row = RowOfNode(2);
    View().ScrollCellInView(row, entry->column);
    const fw::Rect r = View().CalcRectFromRowCol(row, entry->column);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    QTest::keyClick(KeyTarget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(PumpUntil([&] { return s.dialog->isActiveWindow(); }));
    {
        fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
        TypeKeys("qq");
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(DocText(node, name), "Node 2");
    EXPECT_EQ(Cell(row, static_cast<int>(entry->column)), "Node 2");
    EXPECT_NE(s.dialog->GetDlgItemText(fw::IDC_FR_FINDWHAT).find("qq"), std::string::npos);
    QTest::keyClick(s.dialog.get(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FirstHour, TheReplaceDialogShowsItsLabelsWhole) {
    Start();
    AddDocNode(AddSimNode(2), "Kolt_1_Port_Node");
    View().RebuildGrid();
    for (int pixels : {11, 12, 16}) {  // 12: the X server's own default
        SCOPED_TRACE(std::to_string(pixels) + " px");
        ixo::testsupport::ScopedAppFont font(ixo::testsupport::FontOfPixels(pixels));
        View().SetFocus();
        QTest::keyClick(&View(), Qt::Key_H, Qt::ControlModifier);
        CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
        ASSERT_NE(s.dialog, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(ixo::testsupport::TextMisfits(*s.dialog), std::vector<std::string>{});
        Screenshot(*s.dialog, "tessaly-replace-" + std::to_string(pixels) + "px");
        s.dialog->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// The header rows of a configuration opened from the command line are laid out as every later
// rebuild (a Get Config, a view change) lays them out: the columns are measured for their titles
// in the header font, each title fits on one line, and no header row changes height afterwards.
TEST_F(FirstHour, HeaderTitlesFitTheirColumnsFromTheFirstOpen) {
    Start({"/nologo", std::string(IXO_DATA_DIR) + "/Demo.wov"});
    const ROWCOL headers = View().HeaderRows();
    auto heights = [&] {
        std::vector<int> h;
        for (ROWCOL r = 0; r <= headers; ++r) h.push_back(View().GetRowHeight(r));
        return h;
    };
    const std::vector<int> opened = heights();
    // The last title row holds titles only (bold, one line each): as high as the first.
    EXPECT_EQ(opened[headers], opened[0]);
    fw::ScopedMessageBoxAnswers yes({fw::IDYES});
    Frame().ExecuteCommand(ID_NET_GET_CONFIG);
    EXPECT_EQ(heights(), opened);
}

}  // namespace
}  // namespace tessaly::test

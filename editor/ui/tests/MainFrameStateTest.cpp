// What the main window shows the user of the network's state: the status bar's panes and the
// grid's on-line column across Connect and Disconnect, and the menu items that follow the
// network-address mode.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <filesystem>
#include <pugixml.hpp>

#include "editor/document/KoltInterface.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/StatusBar.h"
#include "grid/core/CGXData.h"

namespace tessaly::test {
namespace {

class MainFrameState : public TessalyFixture {
protected:
    // The panes as the status bar shows them: node count, nodes on line, network.
    std::vector<std::string> Panes() {
        fw::StatusBar* bar = Frame().GetStatusBar();
        if (bar == nullptr)
            return {};
        return {bar->GetPaneText(2), bar->GetPaneText(3), bar->GetPaneText(4)};
    }
    // A menu item as the user finds it when the menu opens (the menus are brought up to date
    // as they open).
    QAction& Item(unsigned id) {
        QAction* item = Frame().MenuAction(id);
        EXPECT_NE(item, nullptr) << id;
        static QAction* none = new QAction;  // kept past the application's end: never deleted
        if (item == nullptr)
            return *none;
        for (QObject* owner : item->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner))
                emit menu->aboutToShow();
        return *item;
    }
};

using Texts = std::vector<std::string>;

// Disconnect takes the whole network off line at once: every row's on-line cell, the
// nodes-on-line pane (its label alone) and the network pane, without waiting for the idle pass.
TEST_F(MainFrameState, DisconnectTakesEveryRowAndThePanesOffLine) {
    Start();
    for (int n : {2, 3}) AddDocNode(AddSimNode(n));
    View().RebuildGrid();
    QApplication::processEvents();
    for (int n : {2, 3}) ASSERT_EQ(Cell(RowOfNode(n), 1), "1") << n;
    PickMenu(ID_NET_DISCONNECT);
    for (int n : {2, 3}) EXPECT_EQ(Cell(RowOfNode(n), 1), "0") << n;
    EXPECT_EQ(Panes(), (Texts{"Nodes: 2", "Nodes Online:", "Network: Offline"}));

    // Connected again, a node's own news puts its row and the count back.
    PickMenu(ID_NET_CONNECT);
    Announce(nodes_.front());
    ASSERT_TRUE(PumpUntil([&] { return Cell(RowOfNode(2), 1) == "1"; }));
    EXPECT_EQ(Panes(), (Texts{"Nodes: 2", "Nodes Online: 1", "Network: Online"}));
}

// A node whose rows the window has not shown yet goes off line with the rest at Disconnect:
// the configuration saved afterwards (read with pugixml) gives it no on-line address, so
// nothing later takes the address it had for where the node is.
TEST_F(MainFrameState, DisconnectClearsTheAddressOfANodeNotYetShown) {
    Start();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    AddDocNode(AddSimNode(2));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    // The news of node 2's coming is let in before the rebuild: handled after it, it would
    // write the node's rows.
    QApplication::processEvents();
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    ASSERT_TRUE(View().GetData()->IsRowPending(row));
    // The on-line address of node 2 as the saved file holds it.
    auto savedAddress = [&](const char* name) {
        const std::filesystem::path path = dir_.Path() / name;
        EXPECT_TRUE(Doc().OnSaveDocument(path));
        pugi::xml_document file;
        EXPECT_TRUE(file.load_file(path.c_str()));
        for (pugi::xml_node node : file.child("Network").child("Nodes").children())
            if (std::string(node.child("Node_Properties").child("Name").text().as_string()) ==
                "Node 2")
                return std::string(node.child("Online_IP").text().as_string());
        return std::string("(node 2 not saved)");
    };
    EXPECT_EQ(savedAddress("On line.wov"), "010.000.000.002");
    PickMenu(ID_NET_DISCONNECT);
    ASSERT_TRUE(View().GetData()->IsRowPending(row));
    EXPECT_EQ(savedAddress("Off line.wov"), "000.000.000.000");
    // Its rows, written now, show it off line too.
    EXPECT_EQ(Cell(row, 1), "0");
}

// Clear Configuration is offered only in network-address mode, and Network Addresses carries
// a check mark exactly while the mode is on.
TEST_F(MainFrameState, ClearConfigurationIsOfferedOnlyInNetworkAddressMode) {
    Start();
    AddDocNode(AddSimNode(2));
    View().RebuildGrid();
    EXPECT_FALSE(Item(ID_NET_CLEAR_CONFIG).isEnabled());
    EXPECT_FALSE(Item(ID_EDIT_NETWORK_ADDRESSES).isChecked());
    Frame().SetPasswordGate([] { return true; });
    PickMenu(ID_EDIT_NETWORK_ADDRESSES);
    ASSERT_TRUE(Doc().IsNetworkAddressMode());
    EXPECT_TRUE(Item(ID_NET_CLEAR_CONFIG).isEnabled());
    EXPECT_TRUE(Item(ID_EDIT_NETWORK_ADDRESSES).isChecked());
    PickMenu(ID_EDIT_NETWORK_ADDRESSES);
    ASSERT_FALSE(Doc().IsNetworkAddressMode());
    EXPECT_FALSE(Item(ID_NET_CLEAR_CONFIG).isEnabled());
    EXPECT_FALSE(Item(ID_EDIT_NETWORK_ADDRESSES).isChecked());
}

// The title names the configuration the window shows: the default name for a new one, the
// file's name once saved or opened, and the default name again after New.
TEST_F(MainFrameState, TheTitleNamesTheConfigurationShown) {
    Start();
    auto title = [&] { return Frame().windowTitle().toStdString(); };
    EXPECT_EQ(title(), "Default - Tessaly");
    AddDocNode(AddSimNode(2));
    View().RebuildGrid();
    const std::filesystem::path path = dir_.Path() / "Stage Left.wov";
    AnswerFileDialogsWith(path);
    PickMenu(fw::ID_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(title(), "Stage Left.wov - Tessaly");
    PickMenu(fw::ID_FILE_NEW);
    EXPECT_EQ(title(), "Default - Tessaly");
    PickMenu(fw::ID_FILE_OPEN);
    ASSERT_EQ(Doc().GetNodeCount(), 1);
    EXPECT_EQ(title(), "Stage Left.wov - Tessaly");
}

}  // namespace
}  // namespace tessaly::test

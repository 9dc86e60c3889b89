// Send Config taken with a cell's edit still open, against a node over real sockets: the
// editor's window with its own Travex on the hosts' bridge, the node a nodesim process with a
// Travex of its own in a test host. The node gets what the user typed, never the value the
// cell showed before; a text the cell refuses is told and not sent, and the node gets the
// configuration's value. What the node holds is read from the node itself, in its wire form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/tests/WireForms.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/TessalyApp.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/TessalyView.h"
#include "editor/ui/tests/WindowOverTravex.h"
#include "framework/dialogs/MessageBox.h"
#include "platform/NetAdapter.h"
#include "platform/VavConfig.h"
#include "testsupport/EventLoopWait.h"
#include "testsupport/NetHosts.h"
#include "testsupport/SimulatedNode.h"
#include "testsupport/TravexTestEnv.h"

namespace tessaly::test {
namespace {

namespace fs = std::filesystem;
using ixo::testsupport::NetHosts;
using ixo::testsupport::PumpUntil;
using ixo::testsupport::SimulatedNode;
using ixo::testsupport::TravexTestEnv;

struct Typing {
    const char* name;
    const char* path;  // the cell's column
    const char* text;  // typed into it, the cell not left
    const char* cls;   // the node's object and property that the column is sent to
    const char* property;
    bool refused;
};

const Typing kTypings[] = {
    {"ANewName", ".Node_Properties.Name", "Stage Left", "Node", "nodeName", false},
    {"ARefusedRefreshRate", ".DMX_Port_Properties.DMX_Output_Port_Properties.Refresh_Rate", "99",
     "DMXOutputPort", "refreshRate", true},
};

class SendConfigWithAnOpenEdit : public ::testing::TestWithParam<Typing>,
                                 protected WindowOverTravex {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        StartHosts("tessaly-open-edit", 1);
        if (HasFatalFailure())
            return;
        mac_ = VavMacAddress(hosts_->Mac(0).c_str());
        node_ = std::make_unique<SimulatedNode>(
            *hosts_, 0, "tnode0",
            std::vector<std::string>{"--name", "Node 0", "--interval", "500"});
        ASSERT_TRUE(node_->Ready());
        StartWindow("[Network]\nRCCTimeout=2\n");
        if (HasFatalFailure())
            return;
        frame_->MoveWindow({0, 0, 1000, 560});
    }

    void TearDown() override {
        Stop([&] { node_.reset(); });
    }

    // The node's value of the property now, its wire form in hexadecimal.
    std::string NodeValue(const char* cls, const char* property) {
        return node_->Value(cls, 1, property);
    }

    std::unique_ptr<SimulatedNode> node_;
    VavMacAddress mac_;
};

TEST_P(SendConfigWithAnOpenEdit, SendsWhatTheConfigurationHoldsOnceTheEditIsDealtWith) {
    const Typing& typing = GetParam();
    xmldom::Node added;
    ASSERT_TRUE(doc_->AddNode("Kolt_1_Port_Node", &added));
    ASSERT_TRUE(doc_->SetNodeAddress(added, mac_, 0xC6120002u));
    view_->RebuildGrid();
    frame_->ExecuteCommand(ID_NET_CONNECT);
    ASSERT_TRUE(
        PumpUntil([&] { return CKoltInterface::GetInstance()->IsNodeOnline(mac_); }, 10000));
    // The value the configuration holds, as its file has it.
    const fs::path saved = dir_ / "Show.wov";
    ASSERT_TRUE(frame_->ActiveTessalyDocument()->DoSave(saved.string()));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(saved.c_str()));
    const std::string stored =
        file.select_node(
                "/Network/Nodes/*[1]/DMX_Port_Properties/DMX_Output_Port_Properties/"
                "Refresh_Rate")
            .node()
            .text()
            .as_string();
    ASSERT_FALSE(stored.empty());
    const std::string expected = typing.refused
                                     ? wireforms::U8(static_cast<uint8_t>(std::stoi(stored)))
                                     : wireforms::Str(typing.text);

    // The cell clicked and typed into as the user does, then Network > Send Config.
    ASSERT_TRUE(PumpUntil([&] { return frame_->isActiveWindow(); }));
    const CTessalyView::ColumnEntry* entry = view_->EntryForPath(typing.path);
    ASSERT_NE(entry, nullptr);
    const ROWCOL row = view_->HeaderRows() + 1;
    view_->ScrollCellInView(row, entry->column);
    QApplication::processEvents();
    const fw::Rect r = view_->CalcRectFromRowCol(row, entry->column);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    for (const char* c = typing.text; *c; ++c) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view_;
        QTest::keyClicks(target, QString(QChar(*c)));
        QApplication::processEvents();
    }
    {
        fw::ScopedMessageBoxAnswers boxes(typing.refused ? std::vector<int>{fw::IDOK, fw::IDYES}
                                                         : std::vector<int>{fw::IDYES});
        app_->RunIdle();
        QAction* item = frame_->MenuAction(ID_NET_SEND_CONFIG);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        ASSERT_EQ(boxes.asked.size(), typing.refused ? 2u : 1u);
        if (typing.refused) {
            EXPECT_NE(boxes.asked[0].text.find("out of range"), std::string::npos)
                << boxes.asked[0].text;
        }
        EXPECT_EQ(boxes.asked.back().text,
                  "Do you want to send configuration data to all the nodes on the network?");
    }
    EXPECT_EQ(NodeValue(typing.cls, typing.property), expected);
}

INSTANTIATE_TEST_SUITE_P(Typed, SendConfigWithAnOpenEdit, ::testing::ValuesIn(kTypings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessaly::test

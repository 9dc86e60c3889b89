// What the user is typing into a node-grid cell stays theirs until it is stored or refused:
// news of the node's status arriving meanwhile changes nothing of it; a numeric or address text
// the column refuses is told, kept in the cell, and stops Save As and closing; what is stored
// is what the saved file holds, read back with pugixml.
#include <QApplication>
#include <QTest>

#include <pugixml.hpp>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/GXLibraryState.h"

namespace tessaly::test {
namespace {

class StatusWhileEditing : public TessalyFixture {
protected:
    StatusWhileEditing() { AnswerFileDialogsWith(path_); }

    const std::filesystem::path path_ = dir_.Path() / "Status.wov";
};

TEST_F(StatusWhileEditing, TheNodesOwnNewsLeavesTheTypingAsItWas) {
    const std::string kOutput = ".DMX_Port_Properties.DMX_Output_Port_Properties";
    const struct {
        std::string path;
        int port;                   // the node's row: its port's number, from 0
        std::string before, after;  // typed before and after the news
        std::string saved;          // the saved file's text
    } cases[] = {
        {".Node_Properties.Name", 0, "Front", " truss", "Front truss"},
        // A node-level cell clicked on the node's second row edits the node's one cell.
        {".Node_Properties.Location", 1, "Stage", " left", "Stage left"},
        {".Node_Properties.Status_Interval", 0, "1", "2", "12000"},
        {".DMX_Port_Properties.Port_Name", 1, "Dim", "mers", "Dimmers"},
        {kOutput + ".Refresh_Rate", 1, "3", "3", "33"},
    };
    Start();
    for (size_t i = 0; i < std::size(cases); ++i)
        AddDocNode(AddSimNode(static_cast<int>(i) + 2, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.path + " on row " + std::to_string(c.port));
        const int n = static_cast<int>(i) + 2;
        const ROWCOL row = RowOfNode(n) + static_cast<ROWCOL>(c.port);
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        ClickCell(row, Column(c.path));
        TypeText(c.before);
        ASSERT_EQ(OpenEdit(), c.before);
        // The node comes on line: its status cells on each of its rows follow.
        SimNode* sim = nullptr;
        for (SimNode& s : nodes_)
            if (s.identity.mac == nodesim::NumberedNode(n).mac)
                sim = &s;
        ASSERT_NE(sim, nullptr);
        Announce(*sim);
        ASSERT_TRUE(PumpUntil(
            [&] { return Cell(RowOfNode(n), 1) == "1" && Cell(RowOfNode(n) + 1, 1) == "1"; }));
        EXPECT_EQ(OpenEdit(), c.before);
        TypeText(c.after);
        EXPECT_EQ(OpenEdit(), c.before + c.after);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(told.asked.empty()) << told.asked[0].text;
        EXPECT_EQ(Cell(row, static_cast<int>(Column(c.path))),
                  c.path.ends_with("Status_Interval") ? c.before + c.after : c.saved);
    }
    PickMenu(fw::ID_FILE_SAVE_AS);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    const pugi::xpath_node_set saved = file.select_nodes("/Network/Nodes/*");
    ASSERT_EQ(saved.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        pugi::xml_node at = saved[i].node();
        std::string rest = c.path.substr(1);
        bool first = true;
        while (at && !rest.empty()) {
            const std::string name = rest.substr(0, rest.find('.'));
            rest = rest.find('.') == std::string::npos ? "" : rest.substr(rest.find('.') + 1);
            at = at.child(name.c_str());
            for (int p = 0; first && name == "DMX_Port_Properties" && p < c.port; ++p)
                at = at.next_sibling(name.c_str());
            first = false;
        }
        EXPECT_EQ(std::string(at.text().as_string("(none)")), c.saved) << c.path;
    }
}

// The numeric cells take signs and digits as typed; a text of them that is no number ("--3",
// "3-": their leading digits read as a number within the column's bounds) is told, stays in
// its cell to be corrected, and reaches neither the configuration nor the saved file.
TEST_F(StatusWhileEditing, SignsThatMakeNoNumberAreToldAndKept) {
    const char* kVPort = ".DMX_Port_Properties.DMX_Output_Port_Properties.vPort";
    xmldom::Node node = StartWithOnePortNodeOffLine();
    const std::string held = DocText(node, kVPort);
    const ROWCOL row = RowOfNode(2), col = Column(kVPort);
    for (const char* typed : {"--3", "3-", "1-2"}) {
        SCOPED_TRACE(typed);
        ClickCell(row, col);
        TypeKeys(typed);
        ASSERT_EQ(OpenEdit(), typed);
        {
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
            QTest::keyClick(KeyTarget(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(told.asked.size(), 1u);
        }
        EXPECT_EQ(DocText(node, kVPort), held);
        EXPECT_EQ(OpenEdit(), typed);
        {
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
            PickMenu(fw::ID_FILE_SAVE_AS);
            EXPECT_EQ(told.asked.size(), 1u);
        }
        EXPECT_FALSE(std::filesystem::exists(path_));
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(Cell(row, static_cast<int>(col)), held);
    }
}

// In network-address mode an address typed wrong and left open stops Save As and the close box
// (told once each, nothing written, the window stays, the text kept); corrected, the close box
// asks to save it, and the file holds it in the address's dotted form.
TEST_F(StatusWhileEditing, AnOpenAddressIsCheckedBeforeSavingOrClosing) {
    const char* kAddress = ".Node_Properties.IP_Address";
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    Frame().SetPasswordGate([] { return true; });
    Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
    ASSERT_TRUE(Doc().IsNetworkAddressMode());
    QApplication::processEvents();
    View().SetFocus();
    const ROWCOL row = RowOfNode(2);
    ClickCell(row, Column(kAddress));
    TypeKeys("10.1.2.300");
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDYES});
        if (way == 0)
            PickMenu(fw::ID_FILE_SAVE_AS);
        else
            Frame().close();
        QApplication::processEvents();
        ASSERT_EQ(told.asked.size(), 1u);
        EXPECT_NE(told.asked[0].text.find("(10.1.2.300) is invalid"), std::string::npos)
            << told.asked[0].text;
        EXPECT_FALSE(std::filesystem::exists(path_));
        EXPECT_EQ(App().GetMainWnd(), &Frame());
        EXPECT_EQ(OpenEdit(), "10.1.2.300");
    }
    QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
    QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
    QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
    TypeKeys("3");
    {
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        Frame().close();
        QApplication::processEvents();
        EXPECT_EQ(yes.asked.size(), 1u);
    }
    EXPECT_EQ(App().GetMainWnd(), nullptr);
    app_->ExitInstance();
    app_.reset();
    GXTerminateLibrary();
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    EXPECT_EQ(
        std::string(
            file.select_node("/Network/Nodes/*[1]/Node_Properties/IP_Address").node().text().get()),
        "010.001.002.003");
}

}  // namespace
}  // namespace tessaly::test

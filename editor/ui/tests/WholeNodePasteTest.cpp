// A node's whole rows, copied by a click on its row header, pasted onto another node selected
// the same way: what is pasted lands in the selected node's rows only. A node of two ports
// pasted onto a node of one leaves the node below as it was (its row is not the selected
// node's), read back from the saved file with pugixml.
#include <QApplication>
#include <QTest>

#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace {

namespace fs = std::filesystem;

class WholeNodePaste : public TessalyFixture {
protected:
    void ClickRowHeader(ROWCOL row) {
        View().ScrollCellInView(row, 1);
        QApplication::processEvents();
        const fw::Rect r = View().CalcRectFromRowCol(row, 0);
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    // The saved file's node of that MAC's last byte, as its text.
    static std::string SavedNode(const fs::path& file, int n, std::string* name = nullptr) {
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_file(file.c_str())) << file;
        const std::string mac = "02:18:00:00:00:0" + std::to_string(n);
        for (pugi::xml_node node : xml.select_node("/Network/Nodes").node().children()) {
            if (mac != node.select_node("Node_Properties/MAC_Address").node().text().get())
                continue;
            if (name)
                *name = node.select_node("Node_Properties/Name").node().text().get();
            std::ostringstream text;
            node.print(text);
            return text.str();
        }
        ADD_FAILURE() << "no node " << mac << " in " << file;
        return {};
    }
};

TEST_F(WholeNodePaste, LandsInTheSelectedNodeOnly) {
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    AddDocNode(AddSimNode(3, false), "Kolt_1_Port_Node");
    AddDocNode(AddSimNode(4, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    const fs::path file = dir_.Path() / "Show.wov";
    ASSERT_TRUE(Frame().ActiveTessalyDocument()->DoSave(file.string()));
    const std::string fourBefore = SavedNode(file, 4);
    // Node 2 takes two rows, node 3 one, and node 4's row follows node 3's.
    ASSERT_EQ(RowOfNode(3), RowOfNode(2) + 2);
    ASSERT_EQ(RowOfNode(4), RowOfNode(3) + 1);

    QApplication::processEvents();
    View().SetFocus();
    ClickRowHeader(RowOfNode(2));
    QTest::keyClick(KeyTarget(), Qt::Key_C, Qt::ControlModifier);
    ClickRowHeader(RowOfNode(3));
    {
        // What the read-only cells refuse is told; answered with OK.
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
        QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    PickMenu(fw::ID_FILE_SAVE);

    std::string three;
    std::string four;
    SavedNode(file, 3, &three);
    EXPECT_EQ(three, "Node 2");
    EXPECT_EQ(SavedNode(file, 4, &four), fourBefore);
    EXPECT_EQ(four, "Node 4");
    // The grid shows node 4 as it is, its row still node 4's.
    EXPECT_EQ(Cell(RowOfNode(4), static_cast<int>(Column(".Node_Properties.Name"))), "Node 4");
    EXPECT_EQ(View().NodeIndexOfRow(RowOfNode(4)), 2);

    // Ctrl+Z gives node 3 its own values back and leaves node 4 as it is.
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    PickMenu(fw::ID_FILE_SAVE);
    SavedNode(file, 3, &three);
    EXPECT_EQ(three, "Node 3");
    EXPECT_EQ(SavedNode(file, 4), fourBefore);
}

}  // namespace
}  // namespace tessaly::test

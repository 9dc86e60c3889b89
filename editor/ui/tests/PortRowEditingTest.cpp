// A port row as the user changes it: ticking the direction and AIP check boxes opens and closes
// the port's cells by what applies to the port (an input's settings, an output's range, the
// cells the node's kind locks), and what a closed cell is given, typed or pasted, never reaches
// the configuration; the saved file, read back with pugixml, holds what the open cells took.
#include <QApplication>
#include <QTest>

#include <pugixml.hpp>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "testsupport/DoubleClick.h"

namespace tessaly::test {
namespace {

const std::string kPort = ".DMX_Port_Properties";
const std::string kIn = kPort + ".DMX_Input_Port_Properties.";
const std::string kOut = kPort + ".DMX_Output_Port_Properties.";

class PortRowEditing : public TessalyFixture {
protected:
    PortRowEditing() { AnswerFileDialogsWith(path_); }

    // How the cell is shown: "white" (open to the user), "grey" (closed), or what else it is.
    std::string Look(ROWCOL row, ROWCOL col) {
        CGXStyle style;
        View().GetStyleRowCol(row, col, style);
        const bool enabled = !style.GetIncludeEnabled() || style.GetEnabled();
        const COLORREF colour =
            style.GetIncludeInterior() ? style.GetInterior().GetColor() : COLORREF(0x123456);
        if (enabled && colour == CTessalyView::kWhite)
            return "white";
        if (!enabled && colour == CTessalyView::kGrey)
            return "grey";
        return std::string(enabled ? "enabled" : "disabled") + " " + std::to_string(colour);
    }
    void ExpectLooks(ROWCOL row, const std::vector<std::pair<std::string, const char*>>& looks) {
        for (const auto& [path, look] : looks) EXPECT_EQ(Look(row, Column(path)), look) << path;
    }
    // A click makes the check box current, Space turns it over.
    void Tick(ROWCOL row, ROWCOL col) {
        ClickCell(row, col);
        QTest::keyClick(KeyTarget(), Qt::Key_Space);
        QApplication::processEvents();
    }
    void Type(ROWCOL row, ROWCOL col, const char* text) {
        ClickCell(row, col);
        TypeKeys(text);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
    }

    const std::filesystem::path path_ = dir_.Path() / "Ports.wov";
};

// The saved text of a property of the first node's first port.
std::string Saved(const pugi::xml_document& file, const std::string& path) {
    pugi::xml_node at = file.select_node("/Network/Nodes/*[1]").node();
    std::string rest = path.substr(1);
    while (at && !rest.empty()) {
        const size_t dot = rest.find('.');
        at = at.child(rest.substr(0, dot).c_str());
        rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
    }
    return at ? at.text().get() : "(none)";
}

// A one-port node (its kind locks the input's priority and line termination) starts as an
// output. Turned into an input, its input cells open and its output cells close; with AIP on,
// the input's range closes and only its AIP, hold-last-look and AIP settings stay open. What is
// typed or pasted into a closed cell is not taken; the open ones take it, into the file.
TEST_F(PortRowEditing, DirectionAndAipOpenTheCellsThatApplyAndOnlyThoseTakeValues) {
    StartWithOnePortNodeOffLine();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    const ROWCOL direction = Column(kPort + ".Input_Output");
    const ROWCOL aip = Column(kIn + "AIP");
    ASSERT_EQ(Cell(row, static_cast<int>(direction)), "1");
    ExpectLooks(row, {{kIn + "AIP", "grey"},
                      {kIn + "EDMX_Start", "grey"},
                      {kIn + "HLLF", "grey"},
                      {kOut + "EDMX_Start", "white"},
                      {kOut + "Merge_Mode", "white"}});

    fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK, fw::IDOK, fw::IDOK, fw::IDOK});
    Tick(row, direction);
    ASSERT_EQ(Cell(row, static_cast<int>(direction)), "0");
    {
        SCOPED_TRACE("input, AIP off");
        ExpectLooks(row, {{kIn + "AIP", "white"},
                          {kIn + "DMX_Start", "white"},
                          {kIn + "EDMX_Start", "white"},
                          {kIn + "EDMX_Channels", "white"},
                          {kIn + "DD", "white"},
                          {kIn + "vPort", "white"},
                          {kIn + "HLLF", "white"},
                          {kIn + "HLL_Time", "white"},
                          {kIn + "Port_Priority", "grey"},     // locked by the node's kind
                          {kIn + "Line_Termination", "grey"},  // locked by the node's kind
                          {kOut + "EDMX_Start", "grey"},
                          {kOut + "Merge_Mode", "grey"},
                          {kOut + "Refresh_Rate", "grey"}});
    }
    Tick(row, aip);
    ASSERT_EQ(Cell(row, static_cast<int>(aip)), "1");
    {
        SCOPED_TRACE("input, AIP on");
        ExpectLooks(row, {{kIn + "AIP", "white"},
                          {kIn + "DMX_Start", "grey"},
                          {kIn + "EDMX_Start", "grey"},
                          {kIn + "EDMX_Channels", "grey"},
                          {kIn + "DD", "grey"},
                          {kIn + "vPort", "grey"},
                          {kIn + "HLLF", "white"},
                          {kIn + "HLL_Time", "white"},
                          {kIn + "Port_Priority", "grey"},
                          {kIn + "Line_Termination", "grey"},
                          {kOut + "EDMX_Start", "grey"}});
    }
    // Closed cells: a paste and typing change nothing; an open one takes what is typed.
    const ROWCOL inStart = Column(kIn + "EDMX_Start");
    const ROWCOL priority = Column(kIn + "Port_Priority");
    ClickCell(row, inStart);
    PasteText("2000");
    Type(row, Column(kIn + "DMX_Start"), "9");
    ClickCell(row, priority);
    PasteText("50");
    Type(row, Column(kOut + "Refresh_Rate"), "30");
    Type(row, Column(kIn + "HLL_Time"), "20");
    EXPECT_EQ(Cell(row, static_cast<int>(inStart)), "1");
    EXPECT_EQ(Cell(row, static_cast<int>(priority)), "100");

    PickMenu(fw::ID_FILE_SAVE_AS);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    EXPECT_EQ(Saved(file, kPort + ".Input_Output"), "0");
    EXPECT_EQ(Saved(file, kIn + "AIP"), "1");
    EXPECT_EQ(Saved(file, kIn + "EDMX_Start"), "1");
    EXPECT_EQ(Saved(file, kIn + "DMX_Start"), "1");
    EXPECT_EQ(Saved(file, kIn + "Port_Priority"), "100");
    EXPECT_EQ(Saved(file, kOut + "Refresh_Rate"), "40");
    EXPECT_EQ(Saved(file, kIn + "HLL_Time"), "20000");
}

// A pasted stretch of a port row is stored cell by cell from the left, each by the rules as the
// cells before it left the port: AIP pasted beside a direction that keeps the port an output is
// not taken, and taken beside one that turns the port into an input. The file holds each.
TEST_F(PortRowEditing, APastedRowTakesEachCellByTheRulesTheCellsBeforeItLeft) {
    StartWithOnePortNodeOffLine();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    const ROWCOL direction = Column(kPort + ".Input_Output");
    const ROWCOL name = Column(kPort + ".Port_Name");
    const ROWCOL aip = Column(kIn + "AIP");
    ASSERT_EQ(name, direction + 1);
    ASSERT_EQ(aip, direction + 2);
    ASSERT_EQ(Cell(row, static_cast<int>(direction)), "1");
    ASSERT_EQ(Cell(row, static_cast<int>(aip)), "0");
    const std::string portName = Cell(row, static_cast<int>(name));

    const auto pasteAtDirection = [&](const char* dir, const char* aipText) {
        ClickCell(row, direction);
        PasteText(std::string(dir) + "\t" + portName + "\t" + aipText);
    };
    pasteAtDirection("1", "1");
    EXPECT_EQ(Cell(row, static_cast<int>(aip)), "0") << "an output's AIP took a paste";
    ExpectLooks(row, {{kIn + "AIP", "grey"}});

    pasteAtDirection("0", "1");
    EXPECT_EQ(Cell(row, static_cast<int>(direction)), "0");
    EXPECT_EQ(Cell(row, static_cast<int>(aip)), "1");
    ExpectLooks(row, {{kIn + "AIP", "white"}, {kIn + "EDMX_Start", "grey"}});

    PickMenu(fw::ID_FILE_SAVE_AS);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    EXPECT_EQ(Saved(file, kPort + ".Input_Output"), "0");
    EXPECT_EQ(Saved(file, kIn + "AIP"), "1");
}

// In network-address mode a node's address is the user's to type. One that is no address is
// told once, in the message's own words, and stays in the cell's editor to be corrected (the
// configuration keeps the old address); Esc puts the old one back. One typed right is taken,
// into the saved file.
TEST_F(PortRowEditing, AnAddressTypedWrongIsToldOnceAndStaysToBeCorrected) {
    const std::string kAddress = ".Node_Properties.IP_Address";
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    Frame().SetPasswordGate([] { return true; });
    Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
    ASSERT_TRUE(Doc().IsNetworkAddressMode());
    QApplication::processEvents();
    View().SetFocus();
    const ROWCOL row = RowOfNode(2);
    const ROWCOL col = Column(kAddress);
    const std::string before = DocText(node, kAddress);
    ClickCell(row, col);
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
        TypeKeys("10.0.0.300");
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(told.asked.size(), 1u);
        EXPECT_EQ(told.asked[0].text,
                  "The value you entered (10.0.0.300) is invalid, please correct and re-enter the "
                  "value.  Press \"Esc\" to restore the previous value.");
    }
    EXPECT_EQ(DocText(node, kAddress), before);
    CGXControl* control = View().GetControl(row, col);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsActive());
    std::string editing;
    control->GetCurrentText(editing);
    EXPECT_EQ(editing, "10.0.0.300");
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Cell(row, static_cast<int>(col)), before);
    EXPECT_EQ(DocText(node, kAddress), before);
}

// Two selections at once (a cell, then another with Ctrl) take no paste: the user is told once
// why, and neither cell, nor the configuration, changes.
TEST_F(PortRowEditing, APasteIntoTwoSelectionsIsToldOnceAndChangesNothing) {
    const std::string kName = ".Node_Properties.Name";
    const std::string kLocation = ".Node_Properties.Location";
    xmldom::Node node = StartWithOnePortNodeOffLine();
    const ROWCOL row = RowOfNode(2);
    const std::string name = DocText(node, kName);
    const std::string location = DocText(node, kLocation);
    ClickCell(row, Column(kName));
    View().ScrollCellInView(row, Column(kLocation));
    QApplication::processEvents();
    const fw::Rect r = View().CalcRectFromRowCol(row, Column(kLocation));
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
    PasteText("Pasted");
    ASSERT_EQ(told.asked.size(), 1u);
    EXPECT_EQ(told.asked[0].text,
              "Cannot paste into multiple selections. The paste selection must be a single node "
              "or a single range of cells in the grid.");
    EXPECT_EQ(DocText(node, kName), name);
    EXPECT_EQ(DocText(node, kLocation), location);
    EXPECT_EQ(Cell(row, static_cast<int>(Column(kName))), name);
    EXPECT_EQ(Cell(row, static_cast<int>(Column(kLocation))), location);
}

// A node-level value (the node's name, its status interval) typed into a row of a node that a
// sort has parted from the node's other rows is the node's: every row of the node shows it, the
// other node's rows keep theirs, and the file holds it in the node.
TEST_F(PortRowEditing, ANodeLevelValueTypedOnARowSortedApartShowsOnEveryRowOfTheNode) {
    const std::string kName = ".Node_Properties.Name";
    const std::string kInterval = ".Node_Properties.Status_Interval";
    Start();
    xmldom::Node two = AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    AddDocNode(AddSimNode(3, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    const std::string otherName = Cell(RowOfNode(3), static_cast<int>(Column(kName)));
    // Sorted by the outputs' EDMX start (1 and 513 in both nodes), the nodes' rows alternate.
    const ROWCOL start = Column(kOut + "EDMX_Start");
    View().ScrollCellInView(View().HeaderRows() + 1, start);
    QApplication::processEvents();
    const fw::Rect header = View().CalcRectFromRowCol(View().HeaderRows(), start);
    ixo::testsupport::DoubleClick(
        &View(), QPoint((header.left + header.right) / 2, (header.top + header.bottom) / 2));
    QApplication::processEvents();
    const int node = View().NodeIndexOfRow(RowOfNode(2));
    std::vector<ROWCOL> rows, others;
    for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row)
        (View().NodeIndexOfRow(row) == node ? rows : others).push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(others.size(), 2u);
    ASSERT_GT(rows[1], rows[0] + 1);  // parted by the sort
    fw::ScopedMessageBoxAnswers told({fw::IDOK});
    for (const auto& [path, typed] : {std::pair{kName, "Truss 2"}, std::pair{kInterval, "7"}}) {
        SCOPED_TRACE(path);
        const ROWCOL col = Column(path);
        ClickCell(rows[1], col);
        ASSERT_TRUE(View().IsCurrentCell(rows[1], col));
        TypeKeys(typed);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        for (ROWCOL row : rows) EXPECT_EQ(Cell(row, static_cast<int>(col)), typed) << row;
    }
    for (ROWCOL row : others) EXPECT_EQ(Cell(row, static_cast<int>(Column(kName))), otherName);
    EXPECT_TRUE(told.asked.empty());
    EXPECT_EQ(DocText(two, kName), "Truss 2");
    PickMenu(fw::ID_FILE_SAVE_AS);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    EXPECT_EQ(Saved(file, kName), "Truss 2");
    EXPECT_EQ(Saved(file, kInterval), "7000");
}

}  // namespace
}  // namespace tessaly::test

// The node grid's editing rules that the mouse reaches: a double click on a column's header
// sorts the nodes' rows (ascending, then descending), keeping each node's rows together and the
// node's status and edits in its own rows; hidden columns cannot be opened by the user; rows
// cannot be resized; each node keeps its own status cells; Delete with nodes selected deletes
// them.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRangeList.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "testsupport/DoubleClick.h"

namespace tessaly::test {
namespace {

constexpr const char* kName = ".Node_Properties.Name";
constexpr const char* kLocation = ".Node_Properties.Location";

class NodeGridEditing : public TessalyFixture {
public:
    // Ways the rows move under an edit.
    void SortByName() { DoubleClickHeader(Column(kName)); }
    void DeleteFirstNode() {
        View().SelectNodeRows(View().HeaderRows() + 1, false);
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        Frame().ExecuteCommand(ID_EDIT_DELETE_NODE);
    }

protected:
    void SetText(xmldom::Node node, const char* path, const std::string& text) {
        ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(node, path)), text))
            << path;
    }
    QPoint Centre(ROWCOL row, ROWCOL col) {
        const fw::Rect r = View().CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void DoubleClick(QPoint at) {
        ixo::testsupport::DoubleClick(&View(), at);
        QApplication::processEvents();
    }
    // Scrolls the column into view, as the user does, and double-clicks its title.
    void DoubleClickHeader(ROWCOL col) {
        View().ScrollCellInView(View().HeaderRows() + 1, col);
        QApplication::processEvents();
        DoubleClick(Centre(View().HeaderRows(), col));
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&View(), QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(&View(), to);
        QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    // The texts of a column down the node rows.
    std::vector<std::string> ColumnTexts(ROWCOL col) {
        std::vector<std::string> texts;
        for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row)
            texts.push_back(Cell(row, static_cast<int>(col)));
        return texts;
    }
    // Nodes named in this order in the configuration; "Delta" and "Alpha" have two rows.
    std::map<std::string, xmldom::Node> NamedNodes() {
        std::map<std::string, xmldom::Node> named;
        int n = 2;
        for (const char* name : {"Delta", "Bravo", "Alpha", "Charlie"}) {
            const bool twoRows = name[0] == 'D' || name[0] == 'A';
            xmldom::Node node = AddDocNode(AddSimNode(n++, false),
                                           twoRows ? "Kolt_2_Port_Node" : "Kolt_1_Port_Node");
            SetText(node, kName, name);
            SetText(node, kLocation, std::string("at ") + name);
            named[name] = node;
        }
        View().RebuildGrid();
        QApplication::processEvents();
        return named;
    }
};

TEST_F(NodeGridEditing, AHeaderDoubleClickSortsTheNodesAndTheNextOneReversesThem) {
    Start();
    std::map<std::string, xmldom::Node> nodes = NamedNodes();
    const ROWCOL name = Column(kName);
    ASSERT_EQ(ColumnTexts(name),
              (std::vector<std::string>{"Delta", "Delta", "Bravo", "Alpha", "Alpha", "Charlie"}));

    DoubleClickHeader(name);
    EXPECT_EQ(ColumnTexts(name),
              (std::vector<std::string>{"Alpha", "Alpha", "Bravo", "Charlie", "Delta", "Delta"}));
    // Each node's rows stay one node: one cell of its name over them, one index in their headers.
    const ROWCOL first = View().HeaderRows() + 1;
    CGXRange covered;
    ASSERT_NE(View().GetCoveredCellsRowCol(first, name, covered), nullptr);
    EXPECT_EQ(covered.bottom, first + 1);
    EXPECT_EQ(View().NodeIndexOfRow(first), View().NodeIndexOfRow(first + 1));
    // The sorted column is selected.
    CGXRangeList selected;
    View().CopyRangeList(selected, false);
    ASSERT_EQ(selected.GetCount(), 1u);
    EXPECT_TRUE(selected.GetHead().IsCols());
    EXPECT_EQ(selected.GetHead().left, name);
    EXPECT_EQ(selected.GetHead().right, name);

    DoubleClickHeader(name);
    EXPECT_EQ(ColumnTexts(name),
              (std::vector<std::string>{"Delta", "Delta", "Charlie", "Bravo", "Alpha", "Alpha"}));
    DoubleClickHeader(name);
    EXPECT_EQ(ColumnTexts(name).front(), "Alpha");

    // A node that comes on line shows it in its own rows, wherever the sort put them.
    Announce(nodes_.front());  // "Delta"
    const ROWCOL delta = RowOfNode(2);
    ASSERT_TRUE(PumpUntil([&] { return Cell(delta, 1) == "1"; }));
    for (ROWCOL row = first; row <= View().LastRow(); ++row)
        EXPECT_EQ(Cell(row, 1), row == delta || row == delta + 1 ? "1" : "0") << row;
    // Selecting a node by its row header selects its rows, and the node commands find it.
    const fw::Rect header = View().CalcRectFromRowCol(delta, 0);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((header.left + header.right) / 2, header.top + 2));
    ASSERT_EQ(View().SelectedNodes().size(), 1u);
    EXPECT_EQ(View().SelectedNodes()[0], nodes["Delta"]);
}

// Empty cells sort first: before 0 in a column of numbers (an empty number would otherwise
// equal 0 and keep its place after it).
TEST_F(NodeGridEditing, EmptyNumbersSortBeforeZero) {
    Start();
    const char* kSerial = ".Node_Properties.Serial_Number";
    xmldom::Node zero = AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
    xmldom::Node empty = AddDocNode(AddSimNode(3, false), "Kolt_1_Port_Node");
    xmldom::Node five = AddDocNode(AddSimNode(4, false), "Kolt_1_Port_Node");
    SetText(zero, kSerial, "0");
    SetText(empty, kSerial, "");
    SetText(five, kSerial, "5");
    View().RebuildGrid();
    Frame().ExecuteCommand(ID_VIEW_FIRST + 5);  // Versions: the serial number in sight
    QApplication::processEvents();
    DoubleClickHeader(Column(kSerial));
    EXPECT_EQ(ColumnTexts(Column(kSerial)), (std::vector<std::string>{"", "0", "5"}));
}

// An edit made before the rows moved (a sort, a node deleted above it) is not undone into the
// node that now stands where it was: a sort is a step of its own, undone first, which puts the
// rows back; a deletion, which cannot be undone, forgets the steps before it.
struct RowsMove {
    const char* what;
    void (NodeGridEditing::*move)();
    bool undone;  // the move is undone as a step of its own
};

class EditBeforeRowsMove : public NodeGridEditing,
                           public ::testing::WithParamInterface<RowsMove> {};

TEST_P(EditBeforeRowsMove, IsNeverUndoneIntoAnotherNode) {
    Start();
    std::map<std::string, xmldom::Node> nodes = NamedNodes();
    // "Alpha"'s first row before the rows move; "Charlie" stands there once they have.
    const ROWCOL alpha = RowOfNode(4);
    View().SetFocus();
    View().SetCurrentCell(alpha, Column(kLocation));
    TypeKeys("Dock");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(DocText(nodes["Alpha"], kLocation), "Dock");
    (this->*GetParam().move)();
    ASSERT_EQ(RowOfNode(5), alpha);
    if (GetParam().undone) {
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(RowOfNode(4), alpha);
        EXPECT_EQ(DocText(nodes["Alpha"], kLocation), "Dock");
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(DocText(nodes["Alpha"], kLocation), "at Alpha");
        EXPECT_EQ(DocText(nodes["Charlie"], kLocation), "at Charlie");
        EXPECT_EQ(Cell(alpha, static_cast<int>(Column(kLocation))), "at Alpha");
        return;
    }
    EXPECT_FALSE(Frame().QueryCommandState(fw::ID_EDIT_UNDO).enabled().value_or(true));
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(DocText(nodes["Alpha"], kLocation), "Dock");
    EXPECT_EQ(DocText(nodes["Charlie"], kLocation), "at Charlie");
    EXPECT_EQ(Cell(alpha, static_cast<int>(Column(kLocation))), "at Charlie");
}

INSTANTIATE_TEST_SUITE_P(
    Moves, EditBeforeRowsMove,
    ::testing::Values(RowsMove{"SortedByName", &NodeGridEditing::SortByName, true},
                      RowsMove{"NodeAboveDeleted", &NodeGridEditing::DeleteFirstNode, false}),
    [](const ::testing::TestParamInfo<RowsMove>& info) { return std::string(info.param.what); });

// A name typed and committed by the double click on a header that sorts is a step like any
// other: undoing every step gives the first names and order back, redoing them the last.
TEST_F(NodeGridEditing, AnEditCommittedBySortingIsUndoneAndRedone) {
    Start();
    std::map<std::string, xmldom::Node> nodes = NamedNodes();
    const ROWCOL name = Column(kName);
    const std::vector<std::string> first = ColumnTexts(name);
    View().SetFocus();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(RowOfNode(3), name));
    TypeKeys("x");
    DoubleClickHeader(name);
    ASSERT_EQ(DocText(nodes["Bravo"], kName), "x");
    const std::vector<std::string> last = ColumnTexts(name);
    ASSERT_EQ(last, (std::vector<std::string>{"Alpha", "Alpha", "Charlie", "Delta", "Delta", "x"}));
    auto press = [&](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(KeyTarget(), key, Qt::ControlModifier);
            QApplication::processEvents();
        }
    };
    press(Qt::Key_Z, 2);
    EXPECT_EQ(DocText(nodes["Bravo"], kName), "Bravo");
    EXPECT_EQ(ColumnTexts(name), first);
    EXPECT_FALSE(Frame().QueryCommandState(fw::ID_EDIT_UNDO).enabled().value_or(true));
    press(Qt::Key_Y, 2);
    EXPECT_EQ(DocText(nodes["Bravo"], kName), "x");
    EXPECT_EQ(ColumnTexts(name), last);
    // Each node's rows are one node again, one cell of its name over them.
    CGXRange covered;
    ASSERT_NE(View().GetCoveredCellsRowCol(View().HeaderRows() + 1, name, covered), nullptr);
    EXPECT_EQ(covered.bottom, View().HeaderRows() + 2);
}

// The port rules write other cells of the row (channel count, EDMX end, DMX start, vPort)
// while the user's action runs. Undoing every step gives the saved configuration back byte for
// byte and redoing them gives the last, whatever order the cells are put back in. (Found by the
// randomized sessions: a node's row pasted one column over came back with 512 channels, not 1.)
class EveryStep;
struct PortAction {
    const char* what;
    std::function<void(EveryStep&)> act;
    friend void PrintTo(const PortAction& a, std::ostream* os) { *os << a.what; }
};

class EveryStep : public NodeGridEditing, public ::testing::WithParamInterface<PortAction> {
public:
    ROWCOL HeaderRows() { return View().HeaderRows(); }
    ROWCOL NodeRow(int node) { return RowOfNode(node); }
    void ClickAt(ROWCOL row, ROWCOL col) {
        View().ScrollCellInView(std::max(row, View().HeaderRows() + 1), col);
        QApplication::processEvents();
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
        QApplication::processEvents();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(KeyTarget(), key, modifiers);
        QApplication::processEvents();
    }
    void TypeInto(const char* path, const char* text) {
        ClickAt(View().HeaderRows() + 1, Column(path));
        TypeKeys(text);
        Press(Qt::Key_Return);
    }
    std::string Saved(const char* name) {
        const auto path = dir_.Path() / (std::string(name) + ".wov");
        EXPECT_TRUE(Doc().OnSaveDocument(path));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }
    // The first line where two saved configurations differ; empty when they are the same.
    static std::string Difference(const std::string& want, const std::string& got) {
        std::istringstream a(want), b(got);
        for (int line = 1;; ++line) {
            std::string la, lb;
            const bool moreA = static_cast<bool>(std::getline(a, la));
            const bool moreB = static_cast<bool>(std::getline(b, lb));
            if (!moreA && !moreB)
                return {};
            if (la != lb || moreA != moreB)
                return "line " + std::to_string(line) + ": want " + la + "\n got " + lb;
        }
    }
    int PressWhileEnabled(unsigned command, Qt::Key key) {
        int steps = 0;
        for (; steps < 50; ++steps) {
            App().RunIdle();
            if (!Frame().QueryCommandState(command).enabled().value_or(false))
                break;
            Press(key, Qt::ControlModifier);
        }
        return steps;
    }
};

TEST_P(EveryStep, IsUndoneAndRedoneToTheSameConfiguration) {
    Start();
    int n = 2;
    for (const char* type : {"Kolt_1_Port_Node", "Kolt_2_Port_Node", "Kolt_Video_Node"})
        AddDocNode(AddSimNode(n++, false), type);
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    const std::string first = Saved("first");
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
    GetParam().act(*this);
    const std::string last = Saved("last");
    ASSERT_FALSE(last == first) << "the action changed nothing";
    EXPECT_GT(PressWhileEnabled(fw::ID_EDIT_UNDO, Qt::Key_Z), 0);
    EXPECT_EQ(Difference(first, Saved("undone")), "");
    PressWhileEnabled(fw::ID_EDIT_REDO, Qt::Key_Y);
    EXPECT_EQ(Difference(last, Saved("redone")), "");
}

INSTANTIATE_TEST_SUITE_P(
    PortRules, EveryStep,
    ::testing::Values(
        // The first node's first row copied by a click on its header, pasted over the first
        // row of the node below: its port values and the rules' own cells change together.
        PortAction{"NodeRowPastedOverTheNextNode",
                   [](EveryStep& t) {
                       t.ClickAt(t.NodeRow(2), 0);
                       t.Press(Qt::Key_C, Qt::ControlModifier);
                       t.ClickAt(t.NodeRow(3), 0);
                       t.Press(Qt::Key_V, Qt::ControlModifier);
                   }},
        PortAction{"ChannelCountTyped",
                   [](EveryStep& t) {
                       t.TypeInto(".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_Channels",
                                  "100");
                   }}),
    [](const ::testing::TestParamInfo<PortAction>& info) { return std::string(info.param.what); });

// A value out of range typed into a cell, then Insert > Kolt Video Node: the edit is refused
// and told once, the typed text is stored nowhere, and the node is inserted. (Found by the
// randomized sessions: the refusal was told twice for the one command.)
TEST_F(NodeGridEditing, InsertingANodeRefusesAnOpenEditOnce) {
    xmldom::Node node = StartWithOnePortNodeOffLine();
    const char* kStart = ".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_Start";
    const ROWCOL row = RowOfNode(2), col = Column(kStart);
    const std::string held = DocText(node, kStart);
    View().ScrollCellInView(row, col);
    QApplication::processEvents();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
    QApplication::processEvents();
    TypeKeys("-5");
    fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK, fw::IDOK});
    App().RunIdle();
    QAction* video = Frame().MenuAction(ID_INSERT_FIRST + 4);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->isEnabled());
    video->trigger();
    QApplication::processEvents();
    EXPECT_EQ(told.asked.size(), 1u);
    EXPECT_EQ(Doc().GetNodeCount(), 2);
    EXPECT_EQ(DocText(node, kStart), held);
    EXPECT_EQ(Cell(row, static_cast<int>(col)), held);
    CGXControl* control = View().GetCurrentCellControl();
    EXPECT_FALSE(control && control->GetModify());
}

// A doubled start out of range typed into an output port, then Insert > Kolt 1 Port Node: the
// edit is refused and told, the node is inserted, and the keys go to the grid again. Shift+Tab
// makes the port's DD check box current and Space turns dimmer doubling on. (Found by the
// randomized sessions: the keyboard focus stayed in the refused cell's hidden edit window, and
// the Space went there.)
TEST_F(NodeGridEditing, KeysAfterAnInsertThatRefusedTheOpenEditGoToTheGrid) {
    const std::string kOut = ".DMX_Port_Properties.DMX_Output_Port_Properties.";
    xmldom::Node node = StartWithOnePortNodeOffLine();
    const ROWCOL row = RowOfNode(2);
    const ROWCOL start = Column((kOut + "DD_EDMX_Start").c_str());
    const ROWCOL dd = Column((kOut + "DD").c_str());
    const std::string held = DocText(node, (kOut + "DD_EDMX_Start").c_str());
    ASSERT_EQ(DocText(node, (kOut + "DD").c_str()), "0");
    View().ScrollCellInView(row, start);
    QApplication::processEvents();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, start));
    QApplication::processEvents();
    TypeKeys("51210007");
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
        QAction* insert = Frame().MenuAction(ID_INSERT_FIRST);
        ASSERT_NE(insert, nullptr);
        insert->trigger();
        QApplication::processEvents();
        EXPECT_EQ(told.asked.size(), 1u);
    }
    EXPECT_EQ(Doc().GetNodeCount(), 2);
    EXPECT_EQ(DocText(node, (kOut + "DD_EDMX_Start").c_str()), held);
    EXPECT_EQ(Cell(row, static_cast<int>(start)), held);
    QTest::keyClick(KeyTarget(), Qt::Key_Tab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_TRUE(View().IsCurrentCell(row, dd));
    // A check box has no window of its own: the keys go to the grid, no edit window.
    EXPECT_EQ(QApplication::focusWidget(), &View());
    {
        fw::ScopedMessageBoxAnswers none({});
        QTest::keyClick(KeyTarget(), Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(none.asked.empty());
    }
    EXPECT_EQ(Cell(row, static_cast<int>(dd)), "1");
    EXPECT_EQ(DocText(node, (kOut + "DD").c_str()), "1");
}

// A port that follows the factory vPort 64 (EDMX 32257 to 32768, doubled 32513 to 32768 in
// the configuration) takes its range held to the port's own bounds: 511 channels ending at
// 32767, the doubled range ending at 32767, whether the user types 64 into its vPort cell or
// pastes the node's rows, vPort cell among them, over themselves. Departs from copying the
// vPort's values as they stand: 32768 is above the port's EDMX_End and DD_EDMX_End maximum.
// (Found by the randomized sessions: the paste stored DD_EDMX_End "32768".)
TEST_F(NodeGridEditing, APortFollowingVPort64EndsAtTheTopAddress) {
    const std::string kPort = ".DMX_Port_Properties.DMX_Output_Port_Properties.";
    const std::vector<std::pair<const char*, std::function<void(ROWCOL, ROWCOL)>>> ways = {
        {"typed",
         [this](ROWCOL row, ROWCOL col) {
             View().ScrollCellInView(row, col);
             QApplication::processEvents();
             QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
             QApplication::processEvents();
             TypeKeys("64");
             QTest::keyClick(KeyTarget(), Qt::Key_Return);
         }},
        {"node's rows pasted over themselves",
         [this](ROWCOL row, ROWCOL) {
             View().ScrollCellInView(row, 1);
             QApplication::processEvents();
             QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, 0));
             QApplication::processEvents();
             QTest::keyClick(KeyTarget(), Qt::Key_C, Qt::ControlModifier);
             QApplication::processEvents();
             QTest::keyClick(KeyTarget(), Qt::Key_Insert, Qt::ShiftModifier);
         }},
    };
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
    for (const auto& [what, act] : ways) {
        SCOPED_TRACE(what);
        SetText(node, (kPort + "vPort").c_str(), what[0] == 't' ? "0" : "64");
        View().RebuildGrid();
        QApplication::processEvents();
        View().SetFocus();
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        act(RowOfNode(2), Column((kPort + "vPort").c_str()));
        QApplication::processEvents();
        EXPECT_EQ(boxes.asked.size(), 0u);
        for (const auto& [leaf, want] :
             std::vector<std::pair<const char*, const char*>>{{"vPort", "64"},
                                                              {"EDMX_Start", "32257"},
                                                              {"EDMX_Channels", "511"},
                                                              {"EDMX_End", "32767"},
                                                              {"DD_EDMX_Start", "32513"},
                                                              {"DD_EDMX_End", "32767"}})
            EXPECT_EQ(DocText(node, kPort + leaf), want) << leaf;
    }
}

// A block pasted with its corner on an input port's EDMX start, whose second line lands on the
// node's next port, an output port whose input cells take nothing, stores nothing: the first
// port keeps the range it had, EDMX end (a cell no user types into) among them, in the
// configuration and in the saved file. (Found by the randomized sessions: the first line's
// cells were stored and the rules rewrote the port's range; the paste's roll-back then refused
// to put back the read-only EDMX end, and the port was left ending at 14.)
TEST_F(NodeGridEditing, ARefusedBlockPasteLeavesThePortsRangeAsItWas) {
    const std::string kPort = ".DMX_Port_Properties.DMX_Input_Port_Properties.";
    const std::vector<std::pair<std::string, std::string>> held = {
        {"EDMX_Start", "513"}, {"EDMX_Channels", "512"}, {"EDMX_End", "1024"}, {"vPort", "0"}};
    Start();
    // Its first port an input, its second an output.
    xmldom::Node node = AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    SetText(node, ".DMX_Port_Properties.Input_Output", "0");
    for (const auto& [leaf, text] : held) SetText(node, (kPort + leaf).c_str(), text);
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    QApplication::clipboard()->setText("7\t8\n9\t10\n");
    const ROWCOL row = RowOfNode(2), col = Column((kPort + "EDMX_Start").c_str());
    View().ScrollCellInView(row, col);
    QApplication::processEvents();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
    QApplication::processEvents();
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
    QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    for (const auto& [leaf, text] : held) EXPECT_EQ(DocText(node, kPort + leaf), text) << leaf;
    const auto path = dir_.Path() / "pasted.wov";
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(path.c_str()));
    const pugi::xml_node port = saved
                                    .select_node(
                                        "/Network/Nodes/Kolt_2_Port_Node/"
                                        "DMX_Port_Properties/DMX_Input_Port_Properties")
                                    .node();
    ASSERT_TRUE(port);
    for (const auto& [leaf, text] : held)
        EXPECT_EQ(std::string(port.child(leaf.c_str()).text().as_string()), text) << leaf;
}

// A number pasted from outside into a number column is kept as the number it reads as, in the
// form typing gives ("+100" is stored "100"), and the rules run on it; a text that is no plain
// decimal number ("1e2", "0x10", "100abc") is refused and told once, nothing changed; an empty
// clipboard pastes nothing. The
// Status Interval shows seconds and holds milliseconds: "+3" is 3 seconds, not 0. (Stored as
// pasted before, "+100" passed the column's check and the rules read it as 0.)
TEST_F(NodeGridEditing, APastedNumberIsKeptInItsPlainForm) {
    const std::string kStart = ".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_Start";
    const std::string kEnd = ".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_End";
    const char* kInterval = ".Node_Properties.Status_Interval";
    const struct {
        const char* pasted;
        const char* path;
        const char* stored;  // nullptr: refused
        const char* end;     // the port's EDMX end after it (EDMX start pasted)
    } cases[] = {
        {"+100", kStart.c_str(), "100", "611"},       {"100 ", kStart.c_str(), "100", "611"},
        {" 100", kStart.c_str(), "100", "611"},       {"0100", kStart.c_str(), "100", "611"},
        {"1e2", kStart.c_str(), nullptr, nullptr},    {"0x10", kStart.c_str(), nullptr, nullptr},
        {"100abc", kStart.c_str(), nullptr, nullptr}, {"", kStart.c_str(), nullptr, nullptr},
        {"+3", kInterval, "3000", nullptr},           {" 3 ", kInterval, "3000", nullptr},
    };
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("pasted \"") + c.pasted + "\"");
        SetText(node, kStart.c_str(), "1");
        SetText(node, kEnd.c_str(), "512");
        SetText(node, kInterval, "1500");
        View().RebuildGrid();
        QApplication::processEvents();
        View().SetFocus();
        const std::string before = DocText(node, c.path);
        const ROWCOL row = RowOfNode(2), col = Column(c.path);
        View().ScrollCellInView(row, col);
        QApplication::processEvents();
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
        QApplication::processEvents();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
        QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        if (c.stored) {
            EXPECT_TRUE(told.asked.empty());
            EXPECT_EQ(DocText(node, c.path), c.stored);
            if (c.end) {
                EXPECT_EQ(DocText(node, kEnd), c.end);
            }
        } else {
            // An empty clipboard pastes nothing, so there is nothing to tell.
            const std::string why = std::string("The value (") + c.pasted +
                                    ") was not stored: it is not a whole number.";
            EXPECT_EQ(told.asked.size(), *c.pasted ? 1u : 0u);
            EXPECT_EQ(told.asked.empty() ? "" : told.asked[0].text, *c.pasted ? why : "");
            EXPECT_EQ(DocText(node, c.path), before);
            EXPECT_EQ(DocText(node, kEnd), "512");
        }
        // The cell shows what the configuration holds.
        const std::string held = DocText(node, c.path);
        EXPECT_EQ(Cell(row, static_cast<int>(col)),
                  c.path == kInterval ? std::to_string(std::stoi(held) / 1000) : held);
    }
}

// Delete over a column the template keeps from the user (the grey MAC addresses, selected by a
// click on the column's title) changes none of its cells, as a paste there changes none. (Found
// by the randomized sessions: it emptied every node's MAC address.)
TEST_F(NodeGridEditing, DeleteOverAReadOnlyColumnKeepsItsValues) {
    Start();
    std::map<std::string, xmldom::Node> nodes = NamedNodes();
    const char* kMac = ".Node_Properties.MAC_Address";
    const ROWCOL mac = Column(kMac);
    const std::vector<std::string> shown = ColumnTexts(mac);
    std::map<std::string, std::string> held;
    for (const auto& [name, node] : nodes) held[name] = DocText(node, kMac);
    View().SetFocus();
    View().ScrollCellInView(View().HeaderRows() + 1, mac);
    QApplication::processEvents();
    // Page Down makes a cell current; a click on the column's title selects the column.
    QTest::keyClick(KeyTarget(), Qt::Key_PageDown);
    QApplication::processEvents();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(1, mac));
    fw::ScopedMessageBoxAnswers answers({fw::IDOK});
    QTest::keyClick(KeyTarget(), Qt::Key_Delete);
    QApplication::processEvents();
    for (const auto& [name, node] : nodes) EXPECT_EQ(DocText(node, kMac), held[name]) << name;
    EXPECT_EQ(ColumnTexts(mac), shown);
}

// A cell no element stands behind (the second row of a node's one-per-node columns) takes
// nothing pasted over its node's row: the configuration has no place for it.
TEST_F(NodeGridEditing, APasteOverANodesSecondRowLeavesCellsWithoutAPlaceAsTheyWere) {
    Start();
    std::map<std::string, xmldom::Node> nodes = NamedNodes();
    const ROWCOL online = Column(".Online");
    const ROWCOL second = View().HeaderRows() + 2;  // Delta's second row
    ASSERT_EQ(View().NodeIndexOfRow(second), View().NodeIndexOfRow(second - 1));
    const std::vector<std::string> shown = ColumnTexts(online);
    View().SetFocus();
    QApplication::clipboard()->setText("1");
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(second, 0));
    fw::ScopedMessageBoxAnswers answers({fw::IDOK, fw::IDOK});
    QTest::keyClick(KeyTarget(), Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(ColumnTexts(online), shown);
    EXPECT_EQ(DocText(nodes["Delta"], kName), "Delta");
}

// A hidden column (one the template's view leaves out) is not the user's to open: neither a
// drag nor a double click on its boundary shows it. Rows keep their fitted height.
TEST_F(NodeGridEditing, HiddenColumnsStayHiddenAndRowsKeepTheirHeight) {
    Start();
    // Once set up, the grid tells other views of its changes again.
    EXPECT_TRUE(View().IsHintsEnabled());
    AddDocNode(AddSimNode(2, false));
    View().RebuildGrid();
    Frame().ExecuteCommand(ID_VIEW_FIRST + 5);  // Versions: the addresses after MAC are hidden
    QApplication::processEvents();
    const ROWCOL mac = Column(".Node_Properties.MAC_Address");
    const ROWCOL location = Column(kLocation);
    std::vector<ROWCOL> hidden;
    for (ROWCOL col = mac + 1; col < location; ++col) hidden.push_back(col);
    ASSERT_FALSE(hidden.empty());
    for (ROWCOL col : hidden) ASSERT_TRUE(View().IsColHidden(col)) << col;

    const ROWCOL headerRow = View().HeaderRows();
    const fw::Rect macRect = View().CalcRectFromRowCol(headerRow, mac);
    const int y = (macRect.top + macRect.bottom) / 2;
    const QPoint onHidden(macRect.right, y);       // right beside the boundary: the hidden one
    const QPoint onMacEdge(macRect.right - 2, y);  // just inside: the visible column's edge
    Drag(onHidden, onHidden + QPoint(40, 0));
    DoubleClick(onHidden);
    DoubleClick(onMacEdge);
    for (ROWCOL col : hidden) EXPECT_TRUE(View().IsColHidden(col)) << col;

    // A visible column is still the user's to size.
    const int width = View().GetColWidth(location);
    const fw::Rect locRect = View().CalcRectFromRowCol(headerRow, location);
    Drag(QPoint(locRect.right - 2, y), QPoint(locRect.right + 38, y));
    EXPECT_GT(View().GetColWidth(location), width);

    // The rows are fitted to their cells; their boundaries do not move.
    const ROWCOL row = RowOfNode(2);
    const int height = View().GetRowHeight(row);
    const fw::Rect rowRect = View().CalcRectFromRowCol(row, 0);
    Drag(QPoint((rowRect.left + rowRect.right) / 2, rowRect.bottom - 1),
         QPoint((rowRect.left + rowRect.right) / 2, rowRect.bottom + 30));
    EXPECT_EQ(View().GetRowHeight(row), height);
}

// In a view that hides some of a node's editable properties (Versions hides the status
// interval and the panel lock between Location and the software version), a range of cells
// pasted over another node changes only what the user sees; one node's whole rows pasted over
// another's carry the hidden properties too.
TEST_F(NodeGridEditing, ARangePasteSkipsHiddenColumnsAndWholeRowsCarryThem) {
    Start();
    std::map<std::string, xmldom::Node> nodes = NamedNodes();
    const char* kInterval = ".Node_Properties.Status_Interval";
    const char* kLock = ".Node_Properties.Panel_Lock";
    SetText(nodes["Charlie"], kInterval, "4000");
    SetText(nodes["Charlie"], kLock, "1");
    View().RebuildGrid();
    Frame().ExecuteCommand(ID_VIEW_FIRST + 5);  // Versions
    QApplication::processEvents();
    const ROWCOL location = Column(kLocation);
    ASSERT_TRUE(View().IsColHidden(Column(kInterval)));
    ASSERT_TRUE(View().IsColHidden(Column(kLock)));
    const ROWCOL software = Column(".Node_Properties.Software_Version");
    ASSERT_LT(Column(kLock), software);
    const auto click = [this](ROWCOL row, ROWCOL col, Qt::KeyboardModifiers keys) {
        View().ScrollCellInView(row, col == 0 ? 1 : col);
        QApplication::processEvents();
        QTest::mouseClick(&View(), Qt::LeftButton, keys, Centre(row, col));
        QApplication::processEvents();
    };
    View().SetFocus();
    // Charlie's Location to its software version, over Bravo's.
    click(RowOfNode(5), location, Qt::NoModifier);
    click(RowOfNode(5), software, Qt::ShiftModifier);
    QTest::keyClick(KeyTarget(), Qt::Key_C, Qt::ControlModifier);
    click(RowOfNode(3), location, Qt::NoModifier);
    {
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    EXPECT_EQ(DocText(nodes["Bravo"], kLocation), "at Charlie");
    EXPECT_EQ(DocText(nodes["Bravo"], kInterval), "1500");
    EXPECT_EQ(DocText(nodes["Bravo"], kLock), "0");
    // Charlie's row over Bravo's: the whole node, hidden properties with it.
    click(RowOfNode(5), 0, Qt::NoModifier);
    QTest::keyClick(KeyTarget(), Qt::Key_C, Qt::ControlModifier);
    click(RowOfNode(3), 0, Qt::NoModifier);
    {
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    EXPECT_EQ(DocText(nodes["Bravo"], kInterval), "4000");
    EXPECT_EQ(DocText(nodes["Bravo"], kLock), "1");
}

// A group's title stands at the left of the columns it spans, where it is seen in a window
// 1000 pixels wide: the "Node Properties" band spans thirteen columns, far wider than that.
TEST_F(NodeGridEditing, AGroupTitleStandsAtTheLeftOfItsColumns) {
    Start();
    AddDocNode(AddSimNode(2, false));
    View().RebuildGrid();
    QApplication::processEvents();
    const ROWCOL name = Column(kName);
    CGXRange band;
    ASSERT_NE(View().GetCoveredCellsRowCol(0, name, band), nullptr);
    ASSERT_GT(band.right - band.left, 10u);
    EXPECT_EQ(View().GetValueRowCol(0, name), "Node Properties");
    const fw::Rect cell = View().CalcRectFromRowCol(0, name);
    const int width = QFontMetrics(View().font()).horizontalAdvance("Node Properties");
    ASSERT_LT(cell.left + width, View().width());
    // Dark text pixels in the band's first title width, inside the window.
    const QImage shot = Screenshot(View(), "node-properties-band");
    int dark = 0;
    for (int x = cell.left; x < cell.left + width; ++x)
        for (int y = cell.top; y < cell.bottom; ++y)
            if (qGray(shot.pixel(x, y)) < 80)
                ++dark;
    EXPECT_GT(dark, 20) << "the title is not where the band begins";
}

// Neighbouring nodes with the same status keep a status cell each: the grid's merging of equal
// cells stops at a node's last row.
TEST_F(NodeGridEditing, NeighbouringNodesKeepTheirOwnStatusCells) {
    Start();
    for (int n : {2, 3, 4}) AddDocNode(AddSimNode(n, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    Screenshot(View(), "status-cells");  // merges are worked out as the grid is drawn
    for (int n : {2, 3, 4}) {
        const ROWCOL row = RowOfNode(n);
        for (ROWCOL col : {1u, 2u}) {
            CGXRange merged;
            const CGXRange* range = View().GetMergedCellRange(row, col, merged);
            EXPECT_TRUE(range == nullptr || (range->top == row && range->bottom == row))
                << "node " << n << " column " << col << " merged with rows " << merged.top << " to "
                << merged.bottom;
        }
    }
}

// The Delete key with a node's rows selected by its row header asks to delete the node, as
// Edit > Delete Node does, whether or not a cell was current before the rows were selected.
class DeleteKey : public NodeGridEditing, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteKey, WithANodesRowsSelectedDeletesTheNode) {
    Start();
    for (int n : {2, 3}) AddDocNode(AddSimNode(n, false));
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    if (!GetParam()) {
        // No current cell and nothing selected: Delete has nothing to act on.
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_FALSE(View().GetCurrentCell(row, col));
        fw::ScopedMessageBoxAnswers none({});
        QTest::keyClick(KeyTarget(), Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_TRUE(none.asked.empty());
        EXPECT_EQ(Doc().GetNodeCount(), 2);
    }
    if (GetParam())  // a cell current first
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                          Centre(RowOfNode(2), Column(kLocation)));
    const fw::Rect header = View().CalcRectFromRowCol(RowOfNode(3), 0);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((header.left + header.right) / 2, header.top + 2));
    QApplication::processEvents();
    {
        fw::ScopedMessageBoxAnswers no({fw::IDNO});
        QTest::keyClick(KeyTarget(), Qt::Key_Delete);
        ASSERT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(no.asked[0].text, fw::LoadString(IDS_CONFIRM_DELETE));
    }
    EXPECT_EQ(Doc().GetNodeCount(), 2);
    {
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        QTest::keyClick(KeyTarget(), Qt::Key_Delete);
        EXPECT_EQ(yes.asked.size(), 1u);
    }
    EXPECT_EQ(Doc().GetNodeCount(), 1);
    EXPECT_EQ(RowOfNode(3), 0u);
    EXPECT_NE(RowOfNode(2), 0u);
}

INSTANTIATE_TEST_SUITE_P(CellCurrentBefore, DeleteKey, ::testing::Bool());

// The node-level Status Interval over three nodes (the second with two rows), with the grid's
// Replace dialog opened by Ctrl+H.
class StatusIntervals : public NodeGridEditing {
protected:
    static constexpr const char* kInterval = ".Node_Properties.Status_Interval";
    void SetUp() override {
        Start();
        for (int n : {2, 3, 4})
            nodes_.push_back(
                AddDocNode(AddSimNode(n, false), n == 3 ? "Kolt_2_Port_Node" : "Kolt_1_Port_Node"));
    }
    void Hold(const std::vector<std::string>& values) {
        for (size_t i = 0; i < nodes_.size(); ++i) SetText(nodes_[i], kInterval, values[i]);
        View().RebuildGrid();
        QApplication::processEvents();
        ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
        View().SetFocus();
    }
    std::vector<std::string> Held(const char* path = kInterval) {
        std::vector<std::string> texts;
        for (xmldom::Node n : nodes_) texts.push_back(DocText(n, path));
        return texts;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(KeyTarget(), key, modifiers);
        QApplication::processEvents();
    }
    // Ctrl+H on the first node's cell, the texts typed into the dialog, Replace All clicked.
    fw::FindReplaceDialog& ReplaceAll(const char* find, const char* with,
                                      const char* path = kInterval) {
        View().SetCurrentCell(View().HeaderRows() + 1, Column(path));
        Press(Qt::Key_H, Qt::ControlModifier);
        fw::FindReplaceDialog* d = CGXFindReplaceSettings::Get().dialog.get();
        EXPECT_NE(d, nullptr);
        d->SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        d->SetDlgItemText(fw::IDC_FR_REPLACEWITH, with);
        QTest::mouseClick(d->GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
        return *d;
    }
    // Delete over the column that a double click on its title sorted and selected.
    void DeleteOverTheColumn(const char* path) {
        View().ScrollCellInView(View().HeaderRows() + 1, Column(path));
        QApplication::processEvents();
        const fw::Rect r = View().CalcRectFromRowCol(View().HeaderRows(), Column(path));
        ixo::testsupport::DoubleClick(&View(),
                                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        Press(Qt::Key_Delete);
    }
    // Ctrl+V over the column's cells, selected by a drag from the first node's to the last's:
    // one line of the clipboard goes into each node.
    void Paste(const char* lines, const char* path = kInterval) {
        QApplication::clipboard()->setText(lines);
        const ROWCOL col = Column(path);
        View().ScrollCellInView(View().HeaderRows() + 1, col);
        QApplication::processEvents();
        Drag(Centre(View().HeaderRows() + 1, col), Centre(View().LastRow(), col));
        Press(Qt::Key_V, Qt::ControlModifier);
    }
    // Network-address mode: the addresses are the user's to change.
    void OpenAddresses() {
        if (Doc().IsNetworkAddressMode())
            return;
        Frame().SetPasswordGate([] { return true; });
        Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
    }
    void CloseDialog(fw::FindReplaceDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        View().SetFocus();
    }
    std::vector<xmldom::Node> nodes_;
};

// Milliseconds held, whole seconds shown: 1500 and 1250 both show 1. Undo and redo put back
// what the document held, not the shown text converted again, after typing and after a
// Replace All over every node undone in one step.
// A double click on a column's title sorts and leaves the current cell at the grid's corner;
// Replace All from there replaces nothing in the row headers, which hold each row's node:
// every row still belongs to its node, and the document is as it was.
TEST_F(StatusIntervals, ReplaceAllFromTheCornerLeavesTheRowHeadersAlone) {
    Hold({"1100", "1200", "1300"});
    std::vector<std::string> headers;
    const auto rowHeaders = [&] {
        std::vector<std::string> texts;
        for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row)
            texts.push_back(View().GetValueRowCol(row, 0));
        return texts;
    };
    DoubleClickHeader(Column(kName));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(View().GetCurrentCell(row, col));
    ASSERT_EQ(col, 0u);
    headers = rowHeaders();
    Press(Qt::Key_H, Qt::ControlModifier);
    fw::FindReplaceDialog* d = CGXFindReplaceSettings::Get().dialog.get();
    ASSERT_NE(d, nullptr);
    d->SetDlgItemText(fw::IDC_FR_FINDWHAT, "1");
    d->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "x");
    fw::ScopedMessageBoxAnswers answers({fw::IDOK, fw::IDOK});
    QTest::mouseClick(d->GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(rowHeaders(), headers);
    EXPECT_EQ(Held(), (std::vector<std::string>{"1100", "1200", "1300"}));
}

TEST_F(StatusIntervals, UndoAndRedoPutBackTheDocumentsOwnValues) {
    const std::vector<std::string> held = {"1500", "1250", "2500"};
    ASSERT_NO_FATAL_FAILURE(Hold(held));
    const ROWCOL col = Column(kInterval);
    ASSERT_EQ(Cell(RowOfNode(2), static_cast<int>(col)), "1");
    View().SetCurrentCell(RowOfNode(2), col);
    TypeKeys("7");
    Press(Qt::Key_Return);
    EXPECT_EQ(Held(), (std::vector<std::string>{"7000", "1250", "2500"}));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Held(), held);
    EXPECT_EQ(Cell(RowOfNode(2), static_cast<int>(col)), "1");
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"7000", "1250", "2500"}));
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Held(), held);

    fw::FindReplaceDialog& d = ReplaceAll("1", "7");
    EXPECT_EQ(Held(), (std::vector<std::string>{"7000", "7000", "2500"}));
    CloseDialog(d);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Held(), held);
    EXPECT_EQ(Cell(RowOfNode(3), static_cast<int>(col)), "1");
    EXPECT_EQ(Cell(RowOfNode(3) + 1, static_cast<int>(col)), "1");  // the node's second row
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"7000", "7000", "2500"}));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Held(), held);
}

// Replace All with a replacement that holds the searched text, in the node-level Name, which
// stands on each row of its node: each node's name is replaced once, the second node's second
// row replacing nothing again in what its first row replaced.
TEST_F(StatusIntervals, ReplaceAllReplacesOnceInANodeOfTwoRows) {
    for (size_t i = 0; i < nodes_.size(); ++i) SetText(nodes_[i], kName, "n" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(Hold({"1000", "1000", "1000"}));
    fw::FindReplaceDialog& d = ReplaceAll("n", "nn", kName);
    EXPECT_EQ(Held(kName), (std::vector<std::string>{"nn0", "nn1", "nn2"}));
    const ROWCOL col = Column(kName);
    EXPECT_EQ(Cell(RowOfNode(3), static_cast<int>(col)), "nn1");
    EXPECT_EQ(Cell(RowOfNode(3) + 1, static_cast<int>(col)), "nn1");
    CloseDialog(d);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Held(kName), (std::vector<std::string>{"n0", "n1", "n2"}));
}

// Replace All from the corner, where the commands that store an open edit leave the current
// cell, replaces nothing in the row headers' node numbers, and Ctrl+Z after it leaves every
// row tied to its node: the node's row, clicked by its header, is that node's, and Delete
// Node deletes it. (Found by the randomized sessions: the headers were replaced and came back
// from undo tied to no node, so a name typed afterwards was copied into the rows of every node
// whose header had been put back. Undo now also puts back a header with its tie, a path that
// Replace All no longer reaches.)
TEST_F(StatusIntervals, ReplaceAllUndoneLeavesEachRowTiedToItsNode) {
    ASSERT_NO_FATAL_FAILURE(Hold({"1500", "1250", "2500"}));
    const ROWCOL row = RowOfNode(3);
    const std::string header = View().GetValueRowCol(row, 0);
    ASSERT_NE(header.find('1'), std::string::npos) << "the header must hold the text replaced";
    // As a command that stored the open edit leaves the grid (Edit > AIP, say): no cell
    // current, so that Replace All goes over the row headers too.
    View().SetCurrentCell(0, 0);
    Press(Qt::Key_H, Qt::ControlModifier);
    fw::FindReplaceDialog* d = CGXFindReplaceSettings::Get().dialog.get();
    ASSERT_NE(d, nullptr);
    d->SetDlgItemText(fw::IDC_FR_FINDWHAT, "1");
    d->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "7");
    {
        // Nothing in the headers is replaced: the text is told not found.
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        QTest::mouseClick(d->GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
    }
    ASSERT_EQ(View().GetValueRowCol(row, 0), header);
    CloseDialog(*d);
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(View().GetValueRowCol(row, 0), header);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, 0));
    QApplication::processEvents();
    fw::ScopedMessageBoxAnswers yes({fw::IDYES, fw::IDOK});
    Frame().ExecuteCommand(ID_EDIT_DELETE_NODE);
    QApplication::processEvents();
    std::vector<std::string> names;
    for (xmldom::Node n; Doc().GetNextNode(n);) {
        std::string name;
        Doc().GetNodeName(n, name);
        names.push_back(name);
    }
    std::vector<std::string> want;
    for (size_t i : {0u, 2u}) {
        std::string name;
        Doc().GetNodeName(nodes_[i], name);
        want.push_back(name);
    }
    EXPECT_EQ(names, want);
}

// A copy and paste inside Tessaly carries the configuration's values, not the whole seconds
// shown: node 2's whole rows (1500 ms, shown 1) pasted onto node 4's rows give node 4 1500 ms
// (and Ctrl+Z its 2500 back), and its Status Interval cell alone pasted onto node 3's the
// same. The text other programs get is what the cells show; a text pasted from outside is
// read as seconds (3 is 3000 ms). (Departs from the editing rules' "read as seconds" for a
// value copied in Tessaly itself: the shown 1 read back gave 1000.)
TEST_F(StatusIntervals, ACopyInsideTessalyCarriesTheDocumentsValues) {
    ASSERT_NO_FATAL_FAILURE(Hold({"1500", "1250", "2500"}));
    const ROWCOL col = Column(kInterval);
    const auto click = [this](ROWCOL row, ROWCOL c) {
        View().ScrollCellInView(row, c == 0 ? 1 : c);
        QApplication::processEvents();
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, c));
        QApplication::processEvents();
    };
    // Whole rows, each selected by a click on the node's row header.
    click(RowOfNode(2), 0);
    Press(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("\t1\t"), std::string::npos) << copied;
    click(RowOfNode(4), 0);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"1500", "1250", "1500"}));
    EXPECT_EQ(Cell(RowOfNode(4), static_cast<int>(col)), "1");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"1500", "1250", "2500"}));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"1500", "1250", "1500"}));

    // One cell, the current one, copied with nothing selected.
    click(RowOfNode(2), col);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1");
    click(RowOfNode(3), col);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"1500", "1500", "1500"}));

    // The same text from another program is seconds.
    QApplication::clipboard()->setText("3");
    click(RowOfNode(2), col);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Held(), (std::vector<std::string>{"3000", "1500", "1500"}));
}

// An emptied Status Interval still open in its cell when Edit > Redo is chosen: the edit is
// stored first, as Return would store it, so the empty value is refused and told once, not
// taken as 0 seconds (below the column's minimum), and nothing is redone over it. Escape then
// gives the cell back and Redo redoes the typing undone before. (Found by the randomized
// sessions: the open edit was stored as a value put back by Redo, unchecked, and the
// configuration held "0".)
TEST_F(StatusIntervals, RedoOverAnEmptiedCellRefusesTheEmptyValue) {
    const std::vector<std::string> held = {"1500", "1250", "2500"};
    ASSERT_NO_FATAL_FAILURE(Hold(held));
    const ROWCOL row = RowOfNode(2), col = Column(kInterval);
    const auto redo = [this] {
        App().RunIdle();
        QAction* item = Frame().MenuAction(fw::ID_EDIT_REDO);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
    };
    View().SetCurrentCell(row, col);
    TypeKeys("7");
    Press(Qt::Key_Return);
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Held(), held);

    View().ScrollCellInView(row, col);
    QApplication::processEvents();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
    QApplication::processEvents();
    Press(Qt::Key_Delete);
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
        ASSERT_NO_FATAL_FAILURE(redo());
        ASSERT_EQ(told.asked.size(), 1u);
        EXPECT_EQ(told.asked[0].text, "An empty value was not stored: it is not a whole number.");
    }
    EXPECT_EQ(Held(), held);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Cell(row, static_cast<int>(col)), "1");
    ASSERT_NO_FATAL_FAILURE(redo());
    EXPECT_EQ(Held(), (std::vector<std::string>{"7000", "1250", "2500"}));
    EXPECT_EQ(Cell(row, static_cast<int>(col)), "7");
}

// Replace All of "1" by "abc" over every node's Status Interval: each node refuses it, and the
// user is told once, with the count, not once per node; nothing changes.
// A replacement the column stores in another form ("10" seconds with "0" replaced by a blank
// is "1 ", stored as 1 second) leaves the current cell's editor showing what the cell holds,
// not the text as replaced: an edit started on it begins from the stored value. (Found by the
// randomized sessions: the editor kept "1 " over a cell holding "1".)
TEST_F(StatusIntervals, AReplacementStoredInItsPlainFormIsWhatTheEditorShows) {
    ASSERT_NO_FATAL_FAILURE(Hold({"10000", "2000", "3000"}));
    fw::FindReplaceDialog& d = ReplaceAll("0", " ");
    EXPECT_EQ(Held(), (std::vector<std::string>{"1000", "2000", "3000"}));
    CloseDialog(d);
    const ROWCOL row = View().HeaderRows() + 1, col = Column(kInterval);
    ASSERT_TRUE(View().IsCurrentCell(row, col));
    EXPECT_EQ(Cell(row, static_cast<int>(col)), "1");
    Press(Qt::Key_End);
    CGXControl* control = View().GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    std::string shown;
    control->GetCurrentText(shown);
    EXPECT_EQ(shown, "1");
}

TEST_F(StatusIntervals, AReplacementRefusedInEveryNodeIsToldOnce) {
    const std::vector<std::string> held = {"1500", "1250", "2500"};
    ASSERT_NO_FATAL_FAILURE(Hold(held));
    fw::ScopedMessageBoxAnswers told({fw::IDOK});
    fw::FindReplaceDialog& d = ReplaceAll("1", "abc");
    ASSERT_EQ(told.asked.size(), 1u);
    EXPECT_EQ(told.asked[0].text,
              "The value (abc) was not stored in 2 cells: it is not a whole number.");
    EXPECT_EQ(Held(), held);
    CloseDialog(d);
}

// Delete over a column, or a paste of a line into each node, that the column refuses says so
// once, with the count of cells it was refused in; what it accepts is stored as before. Delete
// stops at the first cell refused; an address column (open in network-address mode) refuses an
// empty value like any other column does, so that no cell shows an address the configuration
// does not hold.
TEST_F(StatusIntervals, DeleteOrPasteRefusedInManyNodesIsToldOnce) {
    static constexpr const char* kAddress = ".Node_Properties.IP_Address";
    const std::vector<std::string> held = {"1500", "1250", "2500"};
    const struct {
        const char* what;
        const char* path;
        std::function<void()> act;
        const char* told;
        std::vector<std::string> after;  // empty: as before
    } cases[] = {
        {"Delete",
         kAddress,
         [this] {
             OpenAddresses();
             DeleteOverTheColumn(kAddress);
         },
         "An empty value was not stored: it is not an IP address.",
         {}},
        {"paste",
         kInterval,
         [this] { Paste("abc\r\nabc\r\nabc\r\n"); },
         "The value (abc) was not stored in 3 cells: it is not a whole number.",
         {}},
        // Each node's cell refuses a number outside its valid range (999 seconds is above
        // the minute the column allows) with the range warning: told once, not once per node.
        {"paste out of range",
         kInterval,
         [this] { Paste("999\r\n999\r\n999\r\n"); },
         "Value is out of range, please re-enter or press \"Esc\" to restore the previous value.",
         {}},
        {"paste, one line accepted",
         kInterval,
         [this] { Paste("abc\r\n3\r\nx\r\n"); },
         "The values (abc, x) were not stored in 2 cells: it is not a whole number.",
         {"1500", "3000", "2500"}},
        // Not refused, but the same warning for two nodes: said once.
        {"paste of one address",
         kAddress,
         [this] {
             OpenAddresses();
             Paste("10.0.0.2\r\n10.0.0.2\r\n10.0.0.2\r\n", kAddress);
         },
         "The address 010.000.000.002 is already the address of the node \"Node 2\". Two nodes "
         "with one "
         "address cannot both be reached: give one of them another address.",
         {"010.000.000.002", "010.000.000.002", "010.000.000.002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Hold(held));
        const std::vector<std::string> before = Held(c.path);
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        c.act();
        EXPECT_EQ(told.asked.size(), 1u);
        EXPECT_EQ(told.asked.empty() ? "" : told.asked[0].text, c.told);
        EXPECT_EQ(Held(c.path), c.after.empty() ? before : c.after);
        // Each node's cell shows what the configuration holds.
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const int col = static_cast<int>(Column(c.path));
            const std::string shown = Cell(RowOfNode(static_cast<int>(i) + 2), col);
            EXPECT_EQ(shown, c.path == kAddress ? Held(c.path)[i]
                                                : std::to_string(std::stoi(Held()[i]) / 1000));
        }
    }
}

// Undo and redo that put back an address another node holds say so once, as the paste that
// first stored it did, not once for each of the node's rows the step puts back. (Found by
// the randomized sessions: a redo of such a paste into a node of two rows showed four boxes.)
TEST_F(StatusIntervals, UndoOrRedoOfASharedAddressTellsItOnce) {
    static constexpr const char* kAddress = ".Node_Properties.IP_Address";
    OpenAddresses();
    ASSERT_NO_FATAL_FAILURE(Hold({"1000", "1000", "1000"}));
    const std::vector<std::string> own = Held(kAddress);
    const std::string shared =
        "The address 010.000.000.002 is already the address of the node \"Node 2\". Two nodes "
        "with one address cannot both be reached: give one of them another address.";
    // Into the node of two rows, from its address cell, by Ctrl+V.
    auto paste = [&](const char* text) {
        QApplication::clipboard()->setText(text);
        View().SetCurrentCell(RowOfNode(3), Column(kAddress));
        Press(Qt::Key_V, Qt::ControlModifier);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> told;
        const char* third;  // the node's address afterwards
    } steps[] = {
        {"paste", [&] { paste("10.0.0.2"); }, {shared}, "010.000.000.002"},
        {"undo", [&] { Press(Qt::Key_Z, Qt::ControlModifier); }, {}, own[1].c_str()},
        {"redo", [&] { Press(Qt::Key_Y, Qt::ControlModifier); }, {shared}, "010.000.000.002"},
        {"paste of its own", [&] { paste("10.0.0.9"); }, {}, "010.000.000.009"},
        {"undo back to the shared one",
         [&] { Press(Qt::Key_Z, Qt::ControlModifier); },
         {shared},
         "010.000.000.002"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK, fw::IDOK, fw::IDOK});
        step.act();
        std::vector<std::string> texts;
        for (const auto& box : told.asked) texts.push_back(box.text);
        EXPECT_EQ(texts, step.told);
        EXPECT_EQ(Held(kAddress)[1], step.third);
    }
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// The EDMX range arithmetic of a port row, on the second port of a node (its second row): each
// step is a value stored into one cell as the grid stores what the user types, and the cells
// the rules rewrite after it are read back from the grid and the document.
TEST_F(NodeGridEditing, PortRowRulesKeepTheRangeConsistent) {
    const std::string in = ".DMX_Port_Properties.DMX_Input_Port_Properties.";
    struct Step {
        const char* leaf;
        const char* typed;
        std::vector<std::pair<const char*, const char*>> want;  // leaf, text
    };
    const std::vector<Step> steps = {
        // DMX start 300 leaves room for 213 channels; 400 channels then move it to 113.
        {"DMX_Start", "300", {{"EDMX_Channels", "213"}, {"EDMX_End", "725"}, {"vPort", "0"}}},
        {"EDMX_Channels", "400", {{"DMX_Start", "113"}, {"EDMX_End", "912"}}},
        // An end typed by hand is replaced by start + count - 1.
        {"EDMX_End", "1000", {{"EDMX_End", "912"}, {"EDMX_Channels", "400"}}},
        // Dimmer doubling on: 256 channels, doubled range right after them.
        {"DD",
         "1",
         {{"EDMX_Channels", "256"},
          {"EDMX_End", "768"},
          {"DD_EDMX_Start", "769"},
          {"DD_EDMX_End", "1024"}}},
        {"DD", "0", {{"EDMX_Channels", "512"}, {"EDMX_End", "1024"}}},
        // Choosing vPort 1 gives the port its range, from the port's first DMX channel.
        {"vPort",
         "1",
         {{"DMX_Start", "1"}, {"EDMX_Start", "1"}, {"EDMX_Channels", "512"}, {"EDMX_End", "512"}}},
        // Near the top of the EDMX space the count is cut to what is left.
        {"EDMX_Start", "32500", {{"EDMX_Channels", "268"}, {"EDMX_End", "32767"}}},
        // A count typed past the top is cut to what is left, in the cell as in the document.
        {"EDMX_Channels", "512", {{"EDMX_Channels", "268"}, {"EDMX_End", "32767"}}},
        {"DD_EDMX_Start", "2000", {{"DD_EDMX_End", "2255"}, {"vPort", "0"}}},
    };
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    const ROWCOL row = RowOfNode(2) + 1;  // the node's second port
    ASSERT_EQ(View().NodeIndexOfRow(row), View().NodeIndexOfRow(row - 1));
    View().SetValueRange(CGXRange(row, static_cast<ROWCOL>(View().DirectionColumn())), "0");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.leaf) + " = " + step.typed);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        View().SetValueRange(CGXRange(row, Column((in + step.leaf).c_str())), step.typed);
        EXPECT_EQ(boxes.asked.size(), 0u);
        for (const auto& [leaf, want] : step.want) {
            const ROWCOL col = Column((in + leaf).c_str());
            EXPECT_EQ(Cell(row, static_cast<int>(col)), want) << leaf;
            std::string stored;
            Doc().GetNodeText(View().ElementOfCell(row, col), stored);
            EXPECT_EQ(stored, want) << leaf;
        }
    }
    // Undo and redo put back the rules' value of the edited cell, not the text as typed.
    const ROWCOL count = Column((in + "EDMX_Channels").c_str());
    const ROWCOL end = Column((in + "EDMX_End").c_str());
    auto holds = [&](const char* channels, const char* last) {
        std::string stored;
        Doc().GetNodeText(View().ElementOfCell(row, count), stored);
        EXPECT_EQ(stored, channels);
        EXPECT_EQ(Cell(row, static_cast<int>(count)), channels);
        EXPECT_EQ(Cell(row, static_cast<int>(end)), last);
    };
    View().SetValueRange(CGXRange(row, count), "100");
    View().SetValueRange(CGXRange(row, count), "512");
    holds("268", "32767");
    View().Undo();
    holds("100", "32599");
    View().Redo();
    holds("268", "32767");
}

// A doubled EDMX start typed into an output port, the focus taken by another window and given
// back, then End: the edit is stored as the focus leaves and the port rules set the doubled end
// (1101 + 255); the cell's editor, open again, shows the start the cell and the document hold.
// (Found by the randomized sessions: the numeric control the port's cells share was left
// holding the doubled end's text, "1356", after the rules wrote it; End opened the editor on
// that text, and Return would have stored it as the start.)
TEST_F(NodeGridEditing, AStartStoredAsTheFocusLeavesIsWhatItsEditorShowsAfter) {
    const std::string kOut = ".DMX_Port_Properties.DMX_Output_Port_Properties.";
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_8_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    const ROWCOL row = RowOfNode(2) + 2;
    const ROWCOL col = Column((kOut + "DD_EDMX_Start").c_str());
    const ROWCOL end = Column((kOut + "DD_EDMX_End").c_str());
    // What the configuration holds for a cell of the port.
    const auto stored = [&](ROWCOL c) {
        std::string text;
        Doc().GetNodeText(View().ElementOfCell(row, c), text);
        return text;
    };
    View().ScrollCellInView(row, col);
    QApplication::processEvents();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
    QApplication::processEvents();
    TypeKeys("1");
    TypeKeys("101");
    QWidget other;
    other.setGeometry(0, 0, 200, 30);
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QApplication::processEvents();
    QApplication::setActiveWindow(&Frame());
    View().SetFocus();
    QApplication::processEvents();
    QTest::keyClick(KeyTarget(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(Cell(row, static_cast<int>(col)), "1101");
    EXPECT_EQ(stored(col), "1101");
    EXPECT_EQ(stored(end), "1356");
    CGXControl* control = View().GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(View().IsCurrentCell(row, col));
    std::string shown;
    control->GetCurrentText(shown);
    EXPECT_EQ(shown, "1101");
    // Return stores what the editor shows: the port keeps its doubled range.
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(stored(col), "1101");
    EXPECT_EQ(stored(end), "1356");
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// A text's length is counted in characters, as the user types them: names of 31 and 32
// characters with accented letters are stored (the Name column takes 32), where counting bytes
// refused them as too long.
TEST_F(NodeGridEditing, NamesWithAccentedLettersAreMeasuredInCharacters) {
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2), "Kolt_1_Port_Node");
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    const ROWCOL col = Column(kName);
    for (const char* name :
         {"Bühne Süd Ost 12345678901234567", "Bühne Süd Ost 123456789012345678"}) {
        SCOPED_TRACE(name);
        View().SetFocus();
        View().SetCurrentCell(row, col);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        TypeText(name);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(DocText(node, kName), name);
        EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
    }
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// Replace All over the names of more nodes than the window shows, Escape while it runs, and
// Retry (abort and take back): every name is as it was, in the grid and in the configuration,
// and there is nothing to undo. The long operation's clock stands still until the replacement
// has passed the nodes first shown, whose rows below were written only as it reached them;
// then it moves 100 ms per look, so the question comes a few nodes later.
TEST_F(NodeGridEditing, ReplaceAllAbortedAndTakenBackLeavesEveryNameAsItWas) {
    Start();
    constexpr int kNodes = 80;
    constexpr int kReachedBeforeEscape = 60;
    std::vector<xmldom::Node> nodes;
    std::vector<std::string> names;
    for (int i = 0; i < kNodes; ++i) {
        xmldom::Node added;
        ASSERT_TRUE(Doc().AddNode(i % 3 ? "Kolt_1_Port_Node" : "Kolt_2_Port_Node", &added));
        names.push_back("Port node " + std::to_string(i));
        SetText(added, kName, names.back());
        nodes.push_back(added);
    }
    View().RebuildGrid();
    QApplication::processEvents();
    ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
    View().SetFocus();
    GXLongOperationState& op = GXGetLibraryState().m_longOperation;
    std::uint64_t now = 1000;
    op.tickCount = [&] {
        if (DocText(nodes[kReachedBeforeEscape], kName) != names[kReachedBeforeEscape])
            now += 100;
        return now;
    };

    const ROWCOL col = Column(kName);
    View().SetCurrentCell(View().HeaderRows() + 1, col);
    QTest::keyClick(KeyTarget(), Qt::Key_H, Qt::ControlModifier);
    QApplication::processEvents();
    fw::FindReplaceDialog* d = CGXFindReplaceSettings::Get().dialog.get();
    ASSERT_NE(d, nullptr);
    d->SetDlgItemText(fw::IDC_FR_FINDWHAT, "Port");
    d->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "Prt");
    QCoreApplication::postEvent(&View(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    {
        fw::ScopedMessageBoxAnswers retry({fw::IDRETRY});
        QTest::mouseClick(d->GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(retry.asked.size(), 1u);
        EXPECT_EQ(retry.asked[0].text, "Do you want to abort the operation?");
    }
    op.tickCount = nullptr;
    std::vector<std::string> held;
    for (xmldom::Node n : nodes) held.push_back(DocText(n, kName));
    EXPECT_EQ(held, names);
    const std::vector<std::string> shown = ColumnTexts(col);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& t) { return !t.starts_with("Port node "); }),
              0);
    QTest::keyClick(d, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    View().SetFocus();
    // The Edit menu as it opens.
    QAction* undo = Frame().MenuAction(fw::ID_EDIT_UNDO);
    ASSERT_NE(undo, nullptr);
    auto* edit = qobject_cast<QMenu*>(undo->parent());
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled()) << undo->text().toStdString();
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// Dimmer doubling turned on for a port too near the top of the EDMX space for its doubled range
// (start + 256 to start + 511 must end by 32767, and start no higher than the template's 32513
// for DD_EDMX_Start) is refused: the user is told once, and the port keeps every value it had,
// in the grid, the configuration and the saved file. One that fits, at 32256, is taken with the
// doubled range right after the port's 256 channels. Space on the check box and a paste end
// alike. (Found by the randomized sessions: the rules wrote a doubled start of 32767, past the
// template's maximum, with no bound.)
TEST_F(NodeGridEditing, DimmerDoublingThatCannotFitIsRefusedAndTold) {
    const char* const kLeaves[] = {"EDMX_Start",    "EDMX_Channels", "EDMX_End", "DD",
                                   "DD_EDMX_Start", "DD_EDMX_End",   "vPort"};
    using Port = std::vector<std::string>;  // the values of kLeaves, in order
    const struct {
        const char* what;
        Port before;
        Port after;  // empty: refused, the port as before
    } cases[] = {
        // Doubled start 32767, above the template's 32513.
        {"start 32511", {"32511", "257", "32767", "0", "769", "1024", "0"}, {}},
        // Following vPort 64: doubled end 32768, one past the top.
        {"start 32257", {"32257", "511", "32767", "0", "32513", "32767", "64"}, {}},
        {"start 32256",
         {"32256", "512", "32767", "0", "769", "1024", "0"},
         {"32256", "256", "32511", "1", "32512", "32767", "0"}},
    };
    const std::string kOut = ".DMX_Port_Properties.DMX_Output_Port_Properties.";
    const std::string kTold =
        "Dimmer doubling cannot be turned on: it needs 512 EDMX addresses from the EDMX start ";
    const std::string kPasteTold =
        "The value (1) was not stored: dimmer doubling needs 512 EDMX addresses from the port's "
        "EDMX start, and the EDMX space ends at 32767.";
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Space", [this] { QTest::keyClick(KeyTarget(), Qt::Key_Space); }},
        {"paste",
         [this] {
             QApplication::clipboard()->setText("1");
             QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
         }},
    };
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    xmldom::Node port = node.FirstChildElement();
    for (int seen = 0; port; port = port.NextSiblingElement())
        if (port.Name() == "DMX_Port_Properties" && seen++ == 1)
            break;
    ASSERT_TRUE(port);
    const auto set = [&](const std::string& path, const std::string& text) {
        ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(port, path)), text))
            << path;
    };
    int saves = 0;
    for (const auto& c : cases) {
        for (const auto& [way, act] : ways) {
            SCOPED_TRACE(std::string(c.what) + ", " + way);
            set(".Input_Output", "1");
            for (size_t i = 0; i < std::size(kLeaves); ++i)
                set(std::string(".DMX_Output_Port_Properties.") + kLeaves[i], c.before[i]);
            View().RebuildGrid();
            QApplication::processEvents();
            View().SetFocus();
            const ROWCOL row = RowOfNode(2) + 1;
            const ROWCOL col = Column((kOut + "DD").c_str());
            View().ScrollCellInView(row, col);
            QApplication::processEvents();
            // The click makes the cell current; it does not toggle the box.
            QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Centre(row, col));
            QApplication::processEvents();
            ASSERT_TRUE(View().IsCurrentCell(row, col));
            ASSERT_EQ(Cell(row, static_cast<int>(col)), "0");
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
            act();
            QApplication::processEvents();
            const Port& want = c.after.empty() ? c.before : c.after;
            if (c.after.empty()) {
                EXPECT_EQ(told.asked.size(), 1u);
                EXPECT_EQ(told.asked.empty() ? "" : told.asked[0].text,
                          std::string(way) == "paste"
                              ? kPasteTold
                              : kTold + "(" + c.before[0] + "), and the EDMX space ends at 32767.");
            } else {
                EXPECT_TRUE(told.asked.empty());
            }
            for (size_t i = 0; i < std::size(kLeaves); ++i)
                EXPECT_EQ(Cell(row, static_cast<int>(Column((kOut + kLeaves[i]).c_str()))), want[i])
                    << kLeaves[i];
            const auto path = dir_.Path() / ("doubling-" + std::to_string(++saves) + ".wov");
            ASSERT_TRUE(Doc().OnSaveDocument(path));
            pugi::xml_document saved;
            ASSERT_TRUE(saved.load_file(path.c_str()));
            const pugi::xpath_node_set ports =
                saved.select_nodes("/Network/Nodes/Kolt_2_Port_Node/DMX_Port_Properties");
            ASSERT_EQ(ports.size(), 2u);
            const pugi::xml_node out = ports[1].node().child("DMX_Output_Port_Properties");
            for (size_t i = 0; i < std::size(kLeaves); ++i)
                EXPECT_EQ(std::string(out.child(kLeaves[i]).text().as_string()), want[i])
                    << kLeaves[i];
        }
    }
}

}  // namespace
}  // namespace tessaly::test

// Tessaly's main window on the offscreen platform: the frame's indicators and message
// handling, the node grid with nodes on and off line, the write-through of edits with the
// port rules, the save question, recent files, the progress bar and the screenshots.
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include "editor/document/EditorHost.h"
#include "editor/document/KoltInterface.h"
#include "editor/ui/AboutDlg.h"
#include "editor/ui/ProgressBar.h"
#include "editor/ui/Splash.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/StatusBar.h"
#include "framework/controls/ToolBar.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/RecentFileList.h"
#include "framework/printing/PrinterSettings.h"
#include "framework/printing/Printing.h"
#include "framework/window/SplashWindow.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXPrintDevice.h"
#include "platform/Logger.h"

namespace tessaly::test {
namespace {

// A payload that counts its own destruction.
struct Counted {
    explicit Counted(std::atomic<int>* c) : count(c) {}
    Counted(Counted&& other) noexcept : count(std::exchange(other.count, nullptr)) {}
    ~Counted() {
        if (count)
            ++*count;
    }
    std::atomic<int>* count;
};

class MainWindow : public TessalyFixture {
protected:
    // One single-port node, 2, on line and in the configuration, shown in a rebuilt grid.
    xmldom::Node StartWithOneNode() {
        Start();
        xmldom::Node node = AddDocNode(AddSimNode(2), "Kolt_1_Port_Node");
        View().RebuildGrid();
        return node;
    }
    // The frame active and the grid holding the keyboard, as after a user's click.
    void FocusGrid() {
        ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
        View().SetFocus();
    }
    // Opens the Edit menu with the mouse, as a user does; null when it does not open.
    QMenu* OpenEditMenu() { return OpenMenu("Edit"); }
    // Opens a menu of the menu bar with a click on its title, as a user does.
    QMenu* OpenMenu(const QString& title) {
        QMenuBar* bar = Frame().GetMenuBar();
        QAction* edit = nullptr;
        for (QAction* a : bar->actions())
            if (a->text().remove('&') == title)
                edit = a;
        if (!edit)
            return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(edit).center());
        QMenu* menu = nullptr;
        PumpUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        return menu && menu->isVisible() ? menu : nullptr;
    }
};

TEST_F(MainWindow, IndicatorsFollowTheNetworkAndTheDocument) {
    Start();
    EXPECT_EQ(Frame().NodesIndicatorText(), "Nodes: 0");
    EXPECT_EQ(Frame().OnlineIndicatorText(), "Nodes Online:");  // no number while disconnected
    EXPECT_EQ(Frame().NetworkIndicatorText(), "Network: Offline");
    // Connect is enabled only while disconnected, the network commands only while connected.
    EXPECT_TRUE(Frame().QueryCommandState(ID_NET_CONNECT).enabled().value_or(false));
    EXPECT_FALSE(Frame().QueryCommandState(ID_NET_SEND_CONFIG).enabled().value_or(true));
    AddSimNode(2);
    AddDocNode(nodes_.back());
    EXPECT_EQ(Frame().NetworkIndicatorText(), "Network: Online");
    EXPECT_EQ(Frame().OnlineIndicatorText(), "Nodes Online: 1");
    EXPECT_EQ(Frame().NodesIndicatorText(), "Nodes: 1");
    EXPECT_FALSE(Frame().QueryCommandState(ID_NET_CONNECT).enabled().value_or(true));
    EXPECT_TRUE(Frame().QueryCommandState(ID_NET_REBOOT).enabled().value_or(false));
    EXPECT_FALSE(Frame().QueryCommandState(ID_NET_ALWAYS_DISABLED).enabled().value_or(true));
}

// A node coming on line between an edit and Ctrl+Z changes only what the grid shows: Ctrl+Z
// takes back the edit, and the node stays shown on line.
TEST_F(MainWindow, CtrlZAfterANodeCameOnLineTakesBackTheEdit) {
    Start();
    SimNode& a = AddSimNode(2);
    SimNode& c = AddSimNode(4, false);
    const xmldom::Node edited = AddDocNode(a);
    AddDocNode(c);
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    ClickCell(RowOfNode(2), Column(".Node_Properties.Location"));
    TypeText("Typed");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(DocText(edited, ".Node_Properties.Location"), "Typed");
    Announce(c);
    ASSERT_TRUE(PumpUntil([&] { return Cell(RowOfNode(4), 1) == "1"; }));
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(DocText(edited, ".Node_Properties.Location"), "");
    EXPECT_EQ(Cell(RowOfNode(2), static_cast<int>(Column(".Node_Properties.Location"))), "");
    EXPECT_EQ(Cell(RowOfNode(4), 1), "1");
    EXPECT_EQ(Cell(RowOfNode(4), 2), "010.000.000.004");
}

TEST_F(MainWindow, NodesComeOnLineInTheGridOneOffLine) {
    Start();
    SimNode& a = AddSimNode(2);
    SimNode& b = AddSimNode(3);
    SimNode& c = AddSimNode(4, false);
    AddDocNode(a);
    AddDocNode(b, "Kolt_4_Port_Node");
    AddDocNode(c);
    View().RebuildGrid();
    ASSERT_NE(RowOfNode(2), 0u);
    EXPECT_EQ(Cell(RowOfNode(2), 1), "1");
    EXPECT_EQ(Cell(RowOfNode(2), 2), "010.000.000.002");
    EXPECT_EQ(Cell(RowOfNode(3), 1), "1");
    EXPECT_EQ(Cell(RowOfNode(4), 1), "0");
    EXPECT_EQ(Cell(RowOfNode(4), 2), "0.0.0.0");
    // A 4-port node takes a row per port, every row carrying the node's index.
    const ROWCOL first = RowOfNode(3);
    for (ROWCOL r = first; r < first + 4; ++r) EXPECT_EQ(View().NodeIndexOfRow(r), 1) << r;
    // Its node-level cells are one covered cell over the four rows, its port cells are not.
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    CGXRange block;
    ASSERT_TRUE(View().GetCoveredCellsRowCol(first + 2, name->column, block));
    EXPECT_EQ(block, CGXRange(first, name->column, first + 3, name->column));
    const int start = View().PortColumn(PortRole::EdmxStart, false);
    ASSERT_GT(start, 0);
    EXPECT_FALSE(View().GetCoveredCellsRowCol(first + 2, static_cast<ROWCOL>(start), block));
    // Refreshing the on-line address is status, not a change of the configuration.
    Doc().SetModifiedFlag(false);
    View().RefreshNodeStatus(nullptr, false);
    EXPECT_FALSE(Doc().IsModified());

    // The node that was off line comes on line: its row follows the posted message.
    Announce(c);
    ASSERT_TRUE(PumpUntil([&] { return Cell(RowOfNode(4), 1) == "1"; }));
    EXPECT_EQ(Cell(RowOfNode(4), 2), "010.000.000.004");
    EXPECT_FALSE(Doc().IsModified());

    // Screenshot: the grid with nodes on line and one taken off line.
    View().RefreshNodeStatus(std::make_unique<VavMacAddress>(c.identity.mac), false);
    EXPECT_EQ(Cell(RowOfNode(4), 1), "0");

    Frame().UpdateWindow();
    QApplication::processEvents();
    QImage shot = Screenshot(Frame(), "tessaly-main");
    EXPECT_FALSE(shot.isNull());

    // News of a node that node status does not know (gone off line): no address, shown as
    // after a refresh of every node.
    SimNode& d = AddSimNode(5, false);
    AddDocNode(d);
    View().RebuildGrid();
    View().RefreshNodeStatus(std::make_unique<VavMacAddress>(d.identity.mac), false);
    EXPECT_EQ(Cell(RowOfNode(5), 1), "0");
    EXPECT_EQ(Cell(RowOfNode(5), 2), "0.0.0.0");
}

TEST_F(MainWindow, EveryNodeCellIsEditableAndWhiteOrDisabledAndGrey) {
    // Cells a node leaves empty, and properties that cannot be edited, are grey and disabled;
    // the editable ones are white: on one-port and four-port nodes, in every column.
    Start();
    SimNode& a = AddSimNode(2);
    SimNode& b = AddSimNode(3);
    // More rows than the grid starts with.
    for (int i = 0; i < 6; ++i) {
        AddDocNode(a);
        AddDocNode(b, "Kolt_4_Port_Node");
    }
    View().RebuildGrid();
    ASSERT_GT(View().LastRow(), 30u);
    int editable = 0, grey = 0;
    for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row) {
        for (ROWCOL col = 1; col <= View().GetColCount(); ++col) {
            CGXStyle cell;
            ASSERT_TRUE(View().GetStyleRowCol(row, col, cell)) << row << "," << col;
            ASSERT_TRUE(cell.GetIncludeEnabled() && cell.GetIncludeInterior()) << row << "," << col;
            const COLORREF colour = cell.GetInterior().GetColor();
            EXPECT_EQ(colour, cell.GetEnabled() ? CTessalyView::kWhite : CTessalyView::kGrey)
                << row << "," << col;
            ++(cell.GetEnabled() ? editable : grey);
        }
    }
    EXPECT_GT(editable, 0);
    EXPECT_GT(grey, 0);
}

TEST_F(MainWindow, ABurstOfStatusMessagesIsOneFullRefreshAndFreesEveryPayload) {
    Start();
    SimNode& a = AddSimNode(2);
    SimNode& b = AddSimNode(3);
    AddDocNode(a);
    View().RebuildGrid();
    // The node's own status message is handled once a message posted after it is.
    std::atomic<int> marker = 0;
    ASSERT_TRUE(fw::PostMessage(Frame().Handle(), WM_NODE_STATUS_CHANGED, 1, 0,
                                fw::Payload::Make(Counted(&marker))));
    ASSERT_TRUE(PumpUntil([&] { return marker == 1; }));
    const int before = View().FullRefreshCount();
    std::atomic<int> freed = 0;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(fw::PostMessage(Frame().Handle(), WM_NODE_STATUS_CHANGED, 1, 0,
                                    fw::Payload::Make(Counted(&freed))));
    const int drained = Frame().DrainedCount();
    PumpUntil([&] { return freed == 10; });
    EXPECT_EQ(freed, 10);
    EXPECT_EQ(Frame().DrainedCount() - drained, 9);  // the first message drained the others
    EXPECT_EQ(View().FullRefreshCount() - before, 1);

    // A steady stream is drained a bounded number at a time: the window keeps turning.
    freed = 0;
    const int many = CMainFrame::kMaxDrainPerTurn * 3;
    for (int i = 0; i < many; ++i)
        fw::PostMessage(Frame().Handle(), WM_NODE_STATUS_CHANGED, 1, 0,
                        fw::Payload::Make(Counted(&freed)));
    const int refreshes = View().FullRefreshCount();
    PumpUntil([&] { return freed == many; });
    EXPECT_EQ(freed, many);
    EXPECT_GE(View().FullRefreshCount() - refreshes, 3);

    // A single message refreshes that node only.
    const int single = View().FullRefreshCount();
    ASSERT_TRUE(Frame().PostNodeStatus(WM_NODE_STATUS_CHANGED, false,
                                       std::make_unique<VavMacAddress>(a.identity.mac)));
    ASSERT_TRUE(PumpUntil([&] { return Cell(RowOfNode(2), 1) == "0"; }));
    EXPECT_EQ(View().FullRefreshCount(), single);

    // A burst of news of both nodes, each saying it went: the first handled drains the other,
    // and the grid shows every node as node status has it, both still on line, not as the
    // first message said.
    AddDocNode(b);
    View().RebuildGrid();
    QApplication::processEvents();
    ASSERT_EQ(Cell(RowOfNode(2), 1), "1");
    ASSERT_EQ(Cell(RowOfNode(3), 1), "1");
    const int burst = View().FullRefreshCount();
    for (const SimNode* node : {&a, &b})
        ASSERT_TRUE(Frame().PostNodeStatus(WM_NODE_STATUS_CHANGED, false,
                                           std::make_unique<VavMacAddress>(node->identity.mac)));
    EXPECT_TRUE(PumpUntil([&] { return View().FullRefreshCount() > burst; }));
    EXPECT_EQ(Cell(RowOfNode(2), 1), "1");
    EXPECT_EQ(Cell(RowOfNode(3), 1), "1");
}

TEST_F(MainWindow, MessagesToAWindowThatIsGoneFreeTheirPayloads) {
    Start();
    std::atomic<int> freed = 0;
    const fw::WindowHandle handle = Frame().Handle();
    for (int i = 0; i < 3; ++i)
        fw::PostMessage(handle, WM_NODE_STATUS_CHANGED, 1, 0, fw::Payload::Make(Counted(&freed)));
    Frame().DestroyWindow();
    EXPECT_EQ(freed, 3);  // queued ones go with the window
    EXPECT_FALSE(
        fw::PostMessage(handle, WM_NODE_STATUS_CHANGED, 1, 0, fw::Payload::Make(Counted(&freed))));
    EXPECT_EQ(freed, 4);
    // Node status posting through the host after the frame is gone loses nothing either.
    EXPECT_FALSE(EditorHost::PostNodeStatus(WM_NODE_STATUS_CHANGED, true,
                                            std::make_unique<VavMacAddress>()));
}

TEST_F(MainWindow, MessageTextGoesToTheFirstPaneAndNullChangesNothing) {
    Start();
    fw::StatusBar* bar = Frame().GetStatusBar();
    Frame().SendMessage(WM_SET_MESSAGE_TEXT, 0, 0);
    const std::string before = bar->GetPaneText(0);
    fw::SendMessage(Frame().Handle(), WM_SET_MESSAGE_TEXT, 0, 0,
                    fw::Payload::Make(std::string("bootp server started.")));
    EXPECT_EQ(bar->GetPaneText(0), "bootp server started.");
    fw::Message empty{WM_SET_MESSAGE_TEXT, 0, 0, {}};
    Frame().SendMessage(empty);
    EXPECT_EQ(bar->GetPaneText(0), "bootp server started.");
    (void)before;
}

TEST_F(MainWindow, EditsAreWrittenThroughWithThePortRules) {
    Start();
    SimNode& a = AddSimNode(2);
    xmldom::Node node = AddDocNode(a, "Kolt_1_Port_Node");
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    const int start = View().PortColumn(PortRole::EdmxStart, true);
    const int end = View().PortColumn(PortRole::EdmxEnd, true);
    const int count = View().PortColumn(PortRole::EdmxChannels, true);
    const int vport = View().PortColumn(PortRole::VPort, true);
    ASSERT_GT(start, 0);
    ASSERT_GT(end, 0);
    // Make the port an input, as the colouring and the input rules need.
    const int dir = View().DirectionColumn();
    ASSERT_GT(dir, 0);
    View().SetValueRange(CGXRange(row, dir), "0");
    Doc().SetModifiedFlag(false);
    // An EDMX start near the top: the count shrinks so the end is 32767.
    View().SetValueRange(CGXRange(row, start), "32500");
    EXPECT_EQ(Cell(row, end), "32767");
    EXPECT_EQ(Cell(row, count), "268");
    EXPECT_EQ(Cell(row, vport), "0");
    EXPECT_EQ(DocText(node, ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_End"), "32767");
    EXPECT_TRUE(Doc().IsModified());
    // A pasted value out of range is refused: cell and document keep the old value.
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    CGXStyle pasted;
    pasted.SetValue("40000");
    EXPECT_FALSE(View().SetStyleRange(CGXRange(row, start), &pasted, gxCopy));
    EXPECT_EQ(Cell(row, start), "32500");
    EXPECT_EQ(DocText(node, ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_Start"), "32500");
    // A node-level value (the name) typed on the node's row reaches the document.
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    View().SetValueRange(CGXRange(row, name->column), "Stage left");
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "Stage left");
    // A value the document refuses (longer than any property may be) is not shown as if
    // stored: the cell keeps the old one and the user is told why.
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        EXPECT_FALSE(View().SetValueRange(CGXRange(row, name->column), std::string(60000, 'x')));
        EXPECT_EQ(told.asked.size(), 1u);
    }
    EXPECT_EQ(Cell(row, name->column), "Stage left");
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "Stage left");
    // Seconds shown, milliseconds stored.
    const CTessalyView::ColumnEntry* interval =
        View().EntryForPath(".Node_Properties.Status_Interval");
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(Cell(row, interval->column), "1");
    View().SetValueRange(CGXRange(row, interval->column), "3");
    EXPECT_EQ(DocText(node, ".Node_Properties.Status_Interval"), "3000");
    // A vPort number fills the port's range from that vPort.
    View().SetValueRange(CGXRange(row, vport), "3");
    EXPECT_EQ(Cell(row, start), "1025");
    EXPECT_EQ(Cell(row, end), "1536");
    EXPECT_EQ(DocText(node, ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_Start"), "1025");
}

// A value typed with the keys comes off with Ctrl+Z in the grid and in the document alike, and
// the redo key puts it back in both.
TEST_F(MainWindow, ATypedValueIsUndoneInGridAndDocument) {
    Start();
    SimNode& a = AddSimNode(2);
    xmldom::Node node = AddDocNode(a, "Kolt_1_Port_Node");
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    const std::string before = DocText(node, ".Node_Properties.Name");
    ASSERT_EQ(Cell(row, name->column), before);
    View().SetFocus();
    View().SetCurrentCell(row, name->column);
    auto focus = [] { return QApplication::focusWidget(); };
    ASSERT_NE(focus(), nullptr);
    // Keys go where the focus is: the grid, then the edit window once it shows.
    for (QChar c : QString("Dock")) {
        QTest::keyClicks(focus(), QString(c));
        QApplication::processEvents();
    }
    QTest::keyClick(focus(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Cell(row, name->column), "Dock");
    ASSERT_EQ(DocText(node, ".Node_Properties.Name"), "Dock");
    QTest::keyClick(focus(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Cell(row, name->column), before);
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), before);
    Screenshot(Frame(), "typed_value_undone");
    QTest::keyClick(focus(), Qt::Key_R, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Cell(row, name->column), "Dock");
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "Dock");
}

// Ctrl+C and Ctrl+V through the clipboard: a value in range is written through with the port
// rules, one out of range is refused and the cell and the document keep what they had.
TEST_F(MainWindow, PastingWithTheKeysMeetsTheSameBoundsAsTyping) {
    xmldom::Node node = StartWithOneNode();
    const ROWCOL row = RowOfNode(2);
    const int start = View().PortColumn(PortRole::EdmxStart, true);
    const int end = View().PortColumn(PortRole::EdmxEnd, true);
    ASSERT_GT(start, 0);
    View().SetValueRange(CGXRange(row, static_cast<ROWCOL>(View().DirectionColumn())), "0");
    View().SetValueRange(CGXRange(row, start), "100");
    const std::string endBefore = Cell(row, end);
    View().SetFocus();
    auto pasteInto = [&](const char* text) {
        QApplication::clipboard()->setText(text);
        View().SetCurrentCell(row, static_cast<ROWCOL>(start));
        QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    };
    {
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        pasteInto("40000");
        EXPECT_FALSE(boxes.asked.empty());  // the user is told why
    }
    EXPECT_EQ(Cell(row, start), "100");
    EXPECT_EQ(Cell(row, end), endBefore);
    EXPECT_EQ(DocText(node, ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_Start"), "100");
    pasteInto("2000");
    EXPECT_EQ(Cell(row, start), "2000");
    EXPECT_NE(Cell(row, end), endBefore);  // the end follows the start
    EXPECT_EQ(DocText(node, ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_Start"), "2000");
    // Lines past the last node row are dropped: the grid gets no rows that belong to no node.
    const ROWCOL rows = View().GetRowCount();
    pasteInto("3000\n3100\n3200");
    EXPECT_EQ(View().GetRowCount(), rows);
    EXPECT_EQ(Cell(row, start), "3000");
    // Ctrl+Z takes the paste back, in the grid and in the document.
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(row, start), "2000");
    EXPECT_EQ(DocText(node, ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_Start"), "2000");
    pasteInto("3000");
    // Copy puts the cell's value on the clipboard.
    QApplication::clipboard()->clear();
    View().SetCurrentCell(row, static_cast<ROWCOL>(start));
    QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), "3000");
}

// Edit > Copy and Edit > Paste, from the menu or the toolbar, work on the cell being typed
// into, as their keys do: the paste lands in the edit window, nothing is stored until the cell
// is left, and the typing is kept.
TEST_F(MainWindow, CopyAndPasteFromTheMenuWorkOnTheCellBeingEdited) {
    xmldom::Node node = StartWithOneNode();
    const ROWCOL row = RowOfNode(2);
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    const std::string before = Cell(row, static_cast<int>(name->column));
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    auto focus = [this] { return KeyTarget(); };
    auto type = [this](const char* text) { TypeKeys(text); };
    struct Case {
        const char* name;
        QAction* paste;
        QAction* copy;
    };
    const Case cases[] = {
        {"menu", Frame().MenuAction(fw::ID_EDIT_PASTE), Frame().MenuAction(fw::ID_EDIT_COPY)},
        {"toolbar", Frame().GetToolBar()->ActionOf(fw::ID_EDIT_PASTE),
         Frame().GetToolBar()->ActionOf(fw::ID_EDIT_COPY)},
    };
    // Chosen from the opened Edit menu with the mouse, as a user does.
    auto fromMenu = [&](QAction* item) {
        QMenu* menu = OpenEditMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
        QApplication::processEvents();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.paste, nullptr);
        ASSERT_NE(c.copy, nullptr);
        View().SetCurrentCell(row, name->column);
        QApplication::processEvents();
        type("Dock");
        QApplication::clipboard()->setText(" left");
        App().RunIdle();  // as the window's idle time sets the commands' states
        if (c.paste == Frame().MenuAction(fw::ID_EDIT_PASTE))
            fromMenu(c.paste);
        else
            c.paste->trigger();
        QApplication::processEvents();
        EXPECT_EQ(Cell(row, static_cast<int>(name->column)), before);  // still being edited
        type("!");
        App().RunIdle();
        if (c.copy == Frame().MenuAction(fw::ID_EDIT_COPY))
            fromMenu(c.copy);
        else
            c.copy->trigger();  // nothing selected in the window: its whole text
        QApplication::processEvents();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Dock left!");
        QTest::keyClick(focus(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Cell(row, static_cast<int>(name->column)), "Dock left!");
        EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "Dock left!");
        View().SetValueRange(CGXRange(row, name->column), before);
    }
}

// Delete on a cell that is already blank changes nothing and so leaves nothing to undo; on a
// cell with text it empties the cell, and Undo brings the text back.
TEST_F(MainWindow, DeleteOnABlankCellLeavesNothingToUndo) {
    xmldom::Node node = StartWithOneNode();
    const ROWCOL row = RowOfNode(2);
    const CTessalyView::ColumnEntry* location = View().EntryForPath(".Node_Properties.Location");
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(location, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(Cell(row, static_cast<int>(location->column)), "");
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    auto undoEnabled = [&] {
        return View().QueryCommandState(fw::ID_EDIT_UNDO).enabled().value_or(false);
    };
    ASSERT_FALSE(undoEnabled());
    View().SetCurrentCell(row, location->column);
    QTest::keyClick(&View(), Qt::Key_Delete);
    EXPECT_FALSE(undoEnabled());
    View().SetCurrentCell(row, name->column);
    // Delete empties the cell's editor; Enter stores the empty text (Escape would keep it).
    QTest::keyClick(&View(), Qt::Key_Delete);
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "Node 2");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(Cell(row, static_cast<int>(name->column)), "");
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "");
    ASSERT_TRUE(undoEnabled());
    View().ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Cell(row, static_cast<int>(name->column)), "Node 2");
    EXPECT_EQ(DocText(node, ".Node_Properties.Name"), "Node 2");
    EXPECT_FALSE(undoEnabled());
}

// The node grid offers no Cut, and nothing reaches the configuration that typing could not put
// there: Delete on a number, or an empty or bare "-" typed into it, is refused with the reason,
// and the cell and the document keep the value.
TEST_F(MainWindow, CutAndDeleteLeaveNoEmptyNumberInTheConfiguration) {
    xmldom::Node node = StartWithOneNode();
    const ROWCOL row = RowOfNode(2);
    View().SetValueRange(CGXRange(row, static_cast<ROWCOL>(View().DirectionColumn())), "0");
    const auto start = static_cast<ROWCOL>(View().PortColumn(PortRole::EdmxStart, true));
    View().SetValueRange(CGXRange(row, start), "6107");
    const char* path = ".DMX_Port_Properties.DMX_Input_Port_Properties.EDMX_Start";
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    auto focus = [this] { return KeyTarget(); };
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool told;
    };
    const Case cases[] = {
        {"ctrl x", {{Qt::Key_X, Qt::ControlModifier}}, false},
        {"shift delete", {{Qt::Key_Delete, Qt::ShiftModifier}}, false},
        // Delete empties the editor; the empty number is refused when Enter stores it.
        {"delete", {{Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, true},
        {"emptied in the window",
         {{Qt::Key_End, Qt::NoModifier},
          {Qt::Key_Home, Qt::ShiftModifier},
          {Qt::Key_Delete, Qt::NoModifier},
          {Qt::Key_Return, Qt::NoModifier}},
         true},
        {"a bare sign", {{Qt::Key_Minus, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, true},
    };
    // A check box is ticked or not: Delete does not make its flag empty either.
    {
        const CTessalyView::ColumnEntry* lock = View().EntryForPath(".Node_Properties.Panel_Lock");
        ASSERT_NE(lock, nullptr);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        View().SetCurrentCell(row, lock->column);
        QTest::keyClick(&View(), Qt::Key_Delete);
        EXPECT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(Cell(row, static_cast<int>(lock->column)), "0");
        EXPECT_EQ(DocText(node, ".Node_Properties.Panel_Lock"), "0");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        QApplication::clipboard()->setText("kept");
        View().SetCurrentCell(row, start);
        QApplication::processEvents();
        for (const auto& [key, mods] : c.keys) {
            QTest::keyClick(focus(), key, mods);
            QApplication::processEvents();
        }
        EXPECT_EQ(boxes.asked.size(), c.told ? 1u : 0u);
        EXPECT_EQ(DocText(node, path), "6107");
        QTest::keyClick(focus(), Qt::Key_Escape);  // a refused typed value stays until Esc
        QApplication::processEvents();
        EXPECT_EQ(Cell(row, static_cast<int>(start)), "6107");
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept");
    }
}

// Redo is in the Edit menu and on its keys; Ctrl+Shift+Z, the redo key of this desktop, redoes
// and never takes back a second edit.
TEST_F(MainWindow, RedoIsOnTheMenuAndItsKeysAndNoKeyUndoesTwice) {
    xmldom::Node node = StartWithOneNode();
    const ROWCOL row = RowOfNode(2);
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(Frame().MenuAction(fw::ID_EDIT_REDO), nullptr);
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    auto focus = [this] { return KeyTarget(); };
    auto typeName = [&](const char* text) {
        View().SetCurrentCell(row, name->column);
        QApplication::processEvents();
        TypeKeys(text);
        QTest::keyClick(focus(), Qt::Key_Return);
        QApplication::processEvents();
    };
    auto name_ = [&] { return DocText(node, ".Node_Properties.Name"); };
    typeName("One");
    typeName("Two");
    ASSERT_EQ(name_(), "Two");
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* expected;
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods) {
        return [&, k, mods] {
            QTest::keyClick(focus(), k, mods);
            QApplication::processEvents();
        };
    };
    const Step steps[] = {
        {"ctrl z undoes once", key(Qt::Key_Z, Qt::ControlModifier), "One"},
        {"ctrl shift z redoes", key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), "Two"},
        {"nothing left to redo", key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), "Two"},
        {"undo again", key(Qt::Key_Z, Qt::ControlModifier), "One"},
        {"ctrl y redoes", key(Qt::Key_Y, Qt::ControlModifier), "Two"},
        {"undo from the menu",
         [&] {
             App().RunIdle();
             Frame().MenuAction(fw::ID_EDIT_UNDO)->trigger();
         },
         "One"},
        {"redo from the menu",
         [&] {
             App().RunIdle();
             Frame().MenuAction(fw::ID_EDIT_REDO)->trigger();
         },
         "Two"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(name_(), s.expected);
        EXPECT_EQ(Cell(row, static_cast<int>(name->column)), s.expected);
    }
}

// The Edit menu names what Undo and Redo take back: the pasted cells, the typing in the current
// cell; the texts are set as the menu opens.
TEST_F(MainWindow, TheEditMenuNamesWhatUndoAndRedoTakeBack) {
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2), "Kolt_1_Port_Node");
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
    View().SetFocus();
    // Opens the Edit menu with the mouse and answers its Undo and Redo texts.
    auto menuTexts = [&] {
        QMenu* menu = OpenEditMenu();
        EXPECT_NE(menu, nullptr);
        const std::string texts =
            Frame().MenuAction(fw::ID_EDIT_UNDO)->text().toStdString() + "|" +
            std::string(Frame().MenuAction(fw::ID_EDIT_UNDO)->isEnabled() ? "on" : "off") + "|" +
            Frame().MenuAction(fw::ID_EDIT_REDO)->text().toStdString() + "|" +
            std::string(Frame().MenuAction(fw::ID_EDIT_REDO)->isEnabled() ? "on" : "off");
        if (menu)
            menu->close();
        QApplication::processEvents();
        return texts;
    };
    EXPECT_EQ(menuTexts(), "&Undo \tCtrl+Z|off|&Redo \tCtrl+Y|off");
    View().SetCurrentCell(row, name->column);
    QApplication::processEvents();
    QApplication::clipboard()->setText("Stage left");
    QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(DocText(node, ".Node_Properties.Name"), "Stage left");
    EXPECT_EQ(menuTexts(), "&Undo Paste.\tCtrl+Z|on|&Redo \tCtrl+Y|off");
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(menuTexts(), "&Undo \tCtrl+Z|off|&Redo Paste.\tCtrl+Y|on");
    // Typing in the current cell is what Undo takes back first.
    View().SetCurrentCell(row, name->column);
    QApplication::processEvents();
    TypeKeys("Dock");
    EXPECT_EQ(menuTexts(), "&Undo Current Cell\tCtrl+Z|on|&Redo Paste.\tCtrl+Y|on");
}

// File > Print of the node grid: its pages counted from the grid's page breaks, each headed
// "IxoKolt Configuration: <document>" and numbered, the nodes on them, no row headers; the
// preview shows as many pages; the row headers are back on the screen afterwards.
TEST_F(MainWindow, TheNodeGridPrintsItsPagesToPdf) {
    Start();
    for (int n = 2; n < 40; ++n) AddDocNode(AddSimNode(n, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    const std::string pdf = (dir_.Path() / "nodes.pdf").string();
    fw::SetPrintDialogHook([&](QPrinter& printer, fw::PrintInfo&, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    });
    struct HookReset {
        ~HookReset() { fw::SetPrintDialogHook(nullptr); }
    } reset;
    const int rowHeaderWidth = View().GetColWidth(0);
    ASSERT_GT(rowHeaderWidth, 0);
    Frame().MenuAction(fw::ID_FILE_PRINT)->trigger();
    QApplication::processEvents();
    const std::size_t pages = (View().m_awColBreaks.size() - 1) * (View().m_awRowBreaks.size() - 1);
    ASSERT_GT(pages, 1u);
    EXPECT_EQ(View().GetColWidth(0), rowHeaderWidth);

    auto shell = [](const std::string& command) {
        QProcess p;
        p.start("sh", {"-c", QString::fromStdString(command)});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().toStdString();
    };
    const std::string info = shell("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoul(info.substr(at + 6)), pages);
    // The text as poppler gives it back: "fi" comes as one ligature character.
    const std::string title = "guration: " + Frame().ActiveTessalyDocument()->GetTitle();
    for (std::size_t page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::string text = shell("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                       std::to_string(page) + " '" + pdf + "' -");
        EXPECT_NE(text.find(title), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(page) + "/" + std::to_string(pages)), std::string::npos);
    }
    // The first page: the first nodes by name, in order, beginning at the first property column.
    const std::string first = shell("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    EXPECT_LT(first.find("Node 2"), first.find("Node 3"));
    // The title of the group whose columns begin on this page stands on it.
    EXPECT_NE(first.find("Node Properties"), std::string::npos) << first;
    shell("pdftoppm -png -r 90 -f 1 -l 1 '" + pdf + "' '" SCREENSHOT_DIR "/tessaly-print'");

    // The preview of the same job has as many pages.
    int previewPages = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
                dialog && dialog->isVisible()) {
                if (auto* preview = dialog->findChild<QPrintPreviewWidget*>())
                    previewPages = preview->pageCount();
                dialog->reject();
            }
    });
    Frame().MenuAction(fw::ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(previewPages, static_cast<int>(pages));
    EXPECT_EQ(View().GetColWidth(0), rowHeaderWidth);
}

// The node grid prints on the printer its parameter object keeps: File > Print Setup chooses it
// (the view's command, not the application's), File > Print opens its dialog on it and keeps
// the printer chosen there, a cancelled print dialog leaves it as it was and prints nothing,
// and the preview shows the pages on it.
TEST_F(MainWindow, TheNodeGridKeepsItsOwnPrinterThroughSetupPrintAndPreview) {
    Start();
    CGXPrintDevice* device = View().GetPrintDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, View().GetParam()->GetPrintDevice());
    EXPECT_TRUE(device->CompareBlocks({}, {})) << "no printer before one is needed";

    const std::filesystem::path pdf = dir_.Path() / "nodes.pdf";
    bool accept = true;
    QPageLayout::Orientation pick = QPageLayout::Landscape;
    std::vector<QPageLayout::Orientation> openedOn;
    std::vector<bool> setupOnly;
    fw::SetPrintDialogHook([&](QPrinter& printer, fw::PrintInfo& info, QWidget*) {
        openedOn.push_back(printer.pageLayout().orientation());
        setupOnly.push_back(info.setupOnly);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setPageOrientation(pick);
        return accept;
    });
    struct Reset {
        ~Reset() {
            fw::SetPrintDialogHook(nullptr);
            fw::AppPrinterSettings() = {};
        }
    } reset;
    auto deviceBlocks = [&] {
        std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> blocks;
        device->GetDeviceBlocks(blocks.first, blocks.second);
        return blocks;
    };
    auto deviceOrientation = [&] {
        const auto [names, mode] = deviceBlocks();
        QPrinter printer;
        fw::PrinterSettings::FromBlocks(names, mode)
            .value_or(fw::PrinterSettings())
            .ApplyTo(printer);
        return printer.pageLayout().orientation();
    };

    Frame().MenuAction(fw::ID_FILE_PRINT_SETUP)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(openedOn.size(), 1u);
    ASSERT_FALSE(device->CompareBlocks({}, {})) << "the setup's printer is the grid's";
    EXPECT_EQ(deviceOrientation(), QPageLayout::Landscape);

    pick = QPageLayout::Portrait;
    Frame().MenuAction(fw::ID_FILE_PRINT)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(openedOn.size(), 2u);
    EXPECT_EQ(openedOn[1], QPageLayout::Landscape) << "the dialog opens on the grid's printer";
    EXPECT_EQ(deviceOrientation(), QPageLayout::Portrait) << "the printer chosen is kept";
    EXPECT_TRUE(std::filesystem::exists(pdf));

    std::filesystem::remove(pdf);
    const auto before = deviceBlocks();
    accept = false;
    pick = QPageLayout::Landscape;
    Frame().MenuAction(fw::ID_FILE_PRINT)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(openedOn.size(), 3u);
    EXPECT_EQ(openedOn[2], QPageLayout::Portrait);
    EXPECT_EQ(deviceBlocks(), before) << "a cancelled dialog changes no printer";
    EXPECT_FALSE(std::filesystem::exists(pdf));

    std::optional<QPageLayout::Orientation> previewOn;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
                dialog && dialog->isVisible()) {
                previewOn = dialog->printer()->pageLayout().orientation();
                dialog->reject();
            }
    });
    Frame().MenuAction(fw::ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(previewOn, QPageLayout::Portrait);
    EXPECT_EQ(openedOn.size(), 3u) << "the preview asks for no printer";
    EXPECT_EQ(deviceBlocks(), before);
    EXPECT_EQ(setupOnly, (std::vector<bool>{true, false, false})) << "setup offers no pages";
}

// In a large configuration, keyboard moves from a clicked name leave the framed cell showing
// its own node's name (and F2 edits that name), whatever cell the moves started from.
TEST_F(MainWindow, TheFramedCellShowsItsOwnNameAfterKeyMoves) {
    Start();
    for (int n = 2; n < 302; ++n) AddDocNode(AddSimNode(n, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    const CTessalyView::ColumnEntry* name = View().EntryForPath(".Node_Properties.Name");
    ASSERT_NE(name, nullptr);
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    const QPoint at = [&] {
        const fw::Rect r = View().CalcRectFromRowCol(RowOfNode(2), name->column);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down}) {
        QTest::keyClick(&View(), key);
        QApplication::processEvents();
        View().UpdateWindow();
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(View().GetCurrentCell(row, col));
        const std::string shown = View().LookupStyleRowCol(row, col).GetValue();
        std::string own;
        Doc().GetNodeText(Doc().GetProperty(View().NodeOfRow(row), ".Node_Properties.Name"), own);
        EXPECT_EQ(shown, own) << "row " << row;
    }
}

// A template with more properties than the grid's 100 columns: those past the last column get
// none, and the log says so once, however often the grid is rebuilt.
TEST_F(MainWindow, PropertiesPastTheLastColumnAreLeftOutAndLoggedOnce) {
    namespace fs = std::filesystem;
    std::string extra = "<Extra_Properties>";
    for (int i = 0; i < 120; ++i) extra += "<P" + std::to_string(i) + " dt:dt=\"ui1\"/>";
    extra += "</Extra_Properties>";
    const fs::path data = DataWithMoreProperties(extra);
    ASSERT_FALSE(data.empty());

    const fs::path log = dir_.Path() / "tessaly.log";
    ASSERT_TRUE(GetLogger()->Open(log.c_str()));
    Start({"/nologo"}, data);
    View().RebuildGrid();
    View().RebuildGrid();
    GetLogger()->Close();
    EXPECT_NE(View().EntryForPath(".Extra_Properties.P0"), nullptr);
    EXPECT_EQ(View().EntryForPath(".Extra_Properties.P119"), nullptr);
    EXPECT_LE(View().GetColCount(), 100u);
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        lines += line.find("are not shown") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(MainWindow, ClosingAModifiedDocumentAsksToSave) {
    Start();
    SimNode& a = AddSimNode(2, false);
    AddDocNode(a);
    View().RebuildGrid();
    ASSERT_TRUE(Doc().IsModified());
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDCANCEL});
        Frame().SendMessage(fw::WM_CLOSE);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_NE(answers.asked[0].text.find("Save changes"), std::string::npos)
            << answers.asked[0].text;
    }
    EXPECT_TRUE(Frame().IsWindowVisible());  // Cancel keeps the window
    // Saved, it goes on the recent-file list and no longer asks.
    const std::string path = (dir_.Path() / "Show.wov").string();
    ASSERT_TRUE(Frame().ActiveTessalyDocument()->DoSave(path));
    EXPECT_FALSE(Doc().IsModified());
    fw::RecentFileList* recent = App().GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    ASSERT_GE(recent->Size(), 1u);
    EXPECT_EQ((*recent)[0], path);
    fw::ScopedMessageBoxAnswers none({fw::IDCANCEL});
    App().OnFileNew();
    EXPECT_TRUE(none.asked.empty());
    EXPECT_EQ(Doc().GetNodeCount(), 0);
    // Open from the recent list brings the node back.
    App().ExecuteCommand(fw::ID_FILE_MRU_FILE1);
    EXPECT_EQ(Doc().GetNodeCount(), 1);
    EXPECT_NE(RowOfNode(2), 0u);
}

TEST_F(MainWindow, SavingOverAReadOnlyFileAsksFirst) {
    Start();
    const std::filesystem::path path = dir_.Path() / "Locked.wov";
    auto contents = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    CTessalyDocument* doc = Frame().ActiveTessalyDocument();
    ASSERT_TRUE(doc->DoSave(path.string()));
    const std::string before = contents();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    xmldom::Node added;
    ASSERT_TRUE(Doc().AddNode("Kolt_2_Port_Node", &added));
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDNO});
        EXPECT_FALSE(doc->DoSave(path.string()));
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text, "The file \"" + path.string() +
                                             "\" is read-only.\nDo you want to replace it with "
                                             "the configuration you are saving?");
        EXPECT_EQ(answers.asked[0].type & fw::MB_TYPEMASK, fw::MB_YESNO);
        EXPECT_EQ(answers.asked[0].DefaultAnswer(), fw::IDNO);
    }
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(Doc().IsModified());
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDYES});
        EXPECT_TRUE(doc->DoSave(path.string()));
        EXPECT_EQ(answers.asked.size(), 1u);
    }
    EXPECT_NE(contents(), before);
    EXPECT_FALSE(Doc().IsModified());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);  // replaced, it is still read-only
    // A file that may be written is saved without a question.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    fw::ScopedMessageBoxAnswers none({fw::IDNO});
    EXPECT_TRUE(doc->DoSave(path.string()));
    EXPECT_TRUE(none.asked.empty());
}

// A save that writes no file (its folder is gone) says so and leaves the changes unsaved: the
// question to save still comes when the user leaves, so nothing is lost unasked.
TEST_F(MainWindow, ASaveThatWritesNoFileLeavesTheChangesToAskAbout) {
    Start();
    CTessalyDocument* doc = Frame().ActiveTessalyDocument();
    const std::filesystem::path path = dir_.Path() / "gone" / "Show.wov";
    xmldom::Node added;
    ASSERT_TRUE(Doc().AddNode("Kolt_2_Port_Node", &added));
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
        EXPECT_FALSE(doc->DoSave(path.string()));
        EXPECT_EQ(told.asked.size(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(Doc().IsModified());
    fw::ScopedMessageBoxAnswers question({fw::IDCANCEL});
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(question.asked.size(), 1u);
    EXPECT_EQ(question.asked[0].type & fw::MB_TYPEMASK, fw::MB_YESNOCANCEL);
}

TEST_F(MainWindow, FileOpenProposesTheDataFolder) {
    EXPECT_EQ(CTessalyApp::ProposedOpenName(""), "*.wov");
    EXPECT_EQ(CTessalyApp::ProposedOpenName("/home/light"), "/home/light/*.wov");
    EXPECT_EQ(CTessalyApp::ProposedOpenName("/home/light/"), "/home/light/*.wov");
}

// The blank pane beside the message is room, not content: a summary longer than the message
// pane takes that room, and a progress bar drawn into the blank pane keeps it.
TEST_F(MainWindow, ALongSummaryTakesTheBlankPanesRoomUnlessAProgressIsShown) {
    Start();
    Frame().resize(800, 500);
    QApplication::processEvents();
    fw::StatusBar* bar = Frame().GetStatusBar();
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectFont(fw::DefaultGuiFont());
    const int blank = dc.GetTextExtent(std::string(50, ' ')).cx;
    auto width = [&](int pane) {
        fw::Rect r;
        EXPECT_TRUE(bar->GetItemRect(pane, r));
        return r.Width();
    };
    auto say = [&](const std::string& text) {
        fw::SendMessage(Frame().Handle(), WM_SET_MESSAGE_TEXT, 0, 0, fw::Payload::Make(text));
    };
    const std::string summary =
        "Configuration read from 2 nodes. Failed on 1 node: Stage Left Dimmers 1.";
    say(summary);
    QApplication::processEvents();
    Screenshot(Frame(), "status-bar-long-summary");
    EXPECT_GE(width(0), dc.GetTextExtent(summary).cx);
    EXPECT_LT(width(1), blank);
    EXPECT_GE(width(2), dc.GetTextExtent("Nodes: 2").cx);
    EXPECT_GE(width(4), dc.GetTextExtent("Network: Offline").cx);

    say("Ready");
    EXPECT_GE(width(1), blank);

    Frame().BeginProgress(10);
    say(summary);
    EXPECT_GE(width(1), blank);
    Frame().EndProgress();
    EXPECT_GE(width(0), dc.GetTextExtent(summary).cx);
}

TEST_F(MainWindow, ProgressBarDrawsInTheStatusBarAndSurvivesAPaneOfWidthZero) {
    Start();
    Frame().BeginProgress(4);
    Frame().SetProgress(2);
    ASSERT_NE(Frame().Progress(), nullptr);
    const CProgressBar& progress = *Frame().Progress();
    EXPECT_EQ(progress.FilledWidth(), progress.InnerWidth() * 2 / 4);
    EXPECT_EQ(progress.Percent(), progress.FilledWidth() * 100 / progress.InnerWidth());
    fw::Rect pane;
    ASSERT_TRUE(Frame().GetStatusBar()->GetItemRect(1, pane));
    const QImage bar = Frame().GetStatusBar()->grab().toImage();
    // Left of the middle is the blue fill, right of it the black background.
    const QColor filled = bar.pixelColor(pane.left + 3 + 2, pane.top + pane.Height() / 2);
    const QColor empty = bar.pixelColor(pane.right - 6, pane.top + pane.Height() / 2);
    EXPECT_EQ(filled, QColor(0, 0, 200));
    EXPECT_EQ(empty, QColor(0, 0, 0));
    Frame().EndProgress();

    // Squeezed to nothing, the bar draws nothing and divides by nothing.
    CProgressBar zero(1, 0, 0, true);
    zero.SetRange(10);
    zero.SetPos(5);
    EXPECT_EQ(zero.FilledWidth(), 0);
    EXPECT_EQ(zero.Percent(), 0);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    fw::DeviceContext dc(&image);
    zero.Draw(dc, 3, 3);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
}

// Around the fill the bar has a grey frame (RGB 100, 100, 100), and over it the share done in
// white, "50%" here: pixels a user sees in the status bar's second pane.
TEST_F(MainWindow, ProgressBarHasAGreyFrameAndShowsThePercentageInWhite) {
    Start();
    Frame().BeginProgress(4);
    Frame().SetProgress(2);
    ASSERT_NE(Frame().Progress(), nullptr);
    const CProgressBar& progress = *Frame().Progress();
    fw::Rect pane;
    ASSERT_TRUE(Frame().GetStatusBar()->GetItemRect(1, pane));
    const QImage bar = Frame().GetStatusBar()->grab().toImage();
    const int x = pane.left + 3, y = pane.top + 3;
    const int w = progress.InnerWidth(), h = progress.InnerHeight();
    // The frame: a line 2 pixels wide on the rectangle 2 pixels outside the inner one.
    int grey = 0;
    for (int dx = -4; dx <= 0; ++dx)
        grey += bar.pixelColor(x + dx, y + h / 2) == QColor(100, 100, 100) ? 1 : 0;
    EXPECT_GE(grey, 1);
    // The text, in the 40 by 16 box at the middle.
    int white = 0;
    for (int px = x + w / 2 - 20; px < x + w / 2 + 20; ++px)
        for (int py = y + h / 2 - 8; py < y + h / 2 + 8; ++py)
            white += bar.pixelColor(px, py) == QColor(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 10);
    Frame().EndProgress();
}

TEST(ProgressBar, FillsByRangeAndIgnoresOtherKinds) {
    CProgressBar bar(1, 104, 20, true);  // inner width 100
    EXPECT_EQ(bar.FilledWidth(), 1);     // range 0
    bar.SetRange(3);
    bar.SetPos(3);
    EXPECT_EQ(bar.FilledWidth(), 100);
    EXPECT_EQ(bar.Percent(), 100);
    bar.SetPos(1);
    EXPECT_EQ(bar.FilledWidth(), 33);
    CProgressBar other(2, 104, 20, true);
    EXPECT_FALSE(other.SetRange(3));
    EXPECT_FALSE(other.SetPos(1));
}

TEST_F(MainWindow, SplashAndAboutShowTheVersion) {
    Start({});
    fw::SplashWindow* splash = fw::SplashWindow::Current();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->IsWindowVisible());
    QImage shot = Screenshot(*splash, "tessaly-splash");
    EXPECT_EQ(shot.width(), CSplashWnd::kWidth);
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(28, 44, 78));
    // A key press only takes the splash down.
    QTest::keyClick(&Frame(), Qt::Key_A);
    QApplication::processEvents();
    EXPECT_EQ(fw::SplashWindow::Current(), nullptr);

    CAboutDlg about(&Frame());
    EXPECT_EQ(about.Product(), "Tessaly");
    EXPECT_EQ(about.Version(), "4.0.14.0.0.0");
    about.CreateModeless(&Frame());
    about.ShowWindow(fw::SW_SHOW);
    QApplication::processEvents();
    QImage box = Screenshot(about, "tessaly-about");
    EXPECT_FALSE(box.isNull());
    about.DestroyWindow();
}

// View > Toolbar and View > Status Bar hide and show their bars, each ticked while its bar
// shows; the view takes the room a hidden bar leaves.
TEST_F(MainWindow, TheViewMenuHidesAndShowsTheToolbarAndTheStatusBar) {
    Start();
    struct Case {
        unsigned id;
        QWidget* bar;
    };
    const Case cases[] = {{fw::ID_VIEW_TOOLBAR, Frame().GetToolBar()},
                          {fw::ID_VIEW_STATUS_BAR, Frame().GetStatusBar()}};
    // The item as the opened View menu shows it ("on, ticked"), then chosen with the mouse.
    auto choose = [this](QAction* item) {
        QMenu* menu = OpenMenu("View");
        if (menu == nullptr)
            return std::string("no menu");
        const std::string state =
            std::string(item->isEnabled() ? "on" : "off") + (item->isChecked() ? ", ticked" : "");
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
        QApplication::processEvents();
        return state;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* item = Frame().MenuAction(c.id);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(c.bar, nullptr);
        const int height = View().height();
        EXPECT_EQ(choose(item), "on, ticked");
        EXPECT_FALSE(c.bar->isVisibleTo(&Frame()));
        EXPECT_GT(View().height(), height);
        EXPECT_EQ(choose(item), "on");
        EXPECT_TRUE(c.bar->isVisibleTo(&Frame()));
        EXPECT_EQ(View().height(), height);
    }
}

TEST_F(MainWindow, EveryToolbarButtonHasAPictureAndSendsItsCommand) {
    Start();
    fw::ToolBar* bar = Frame().GetToolBar();
    ASSERT_NE(bar, nullptr);
    for (unsigned id : {fw::ID_FILE_NEW, fw::ID_FILE_OPEN, fw::ID_FILE_SAVE, fw::ID_EDIT_COPY,
                        fw::ID_EDIT_PASTE, fw::ID_FILE_PRINT, fw::ID_APP_ABOUT}) {
        QAction* action = bar->ActionOf(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->icon().isNull()) << id;
        EXPECT_FALSE(action->toolTip().isEmpty()) << id;
    }
    // The pictures magnified four times, to be looked at.
    QImage shot = Screenshot(*bar, "tessaly-toolbar");
    const int right = bar->widgetForAction(bar->ActionOf(fw::ID_APP_ABOUT))->geometry().right();
    const QImage buttons = shot.copy(0, 0, right + 4, shot.height());
    buttons.scaled(buttons.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QString(SCREENSHOT_DIR) + "/tessaly-toolbar-x4.png");
    // A button sends its command like the menu item: New empties the document.
    AddDocNode(AddSimNode(2));
    Doc().SetModifiedFlag(false);
    bar->ActionOf(fw::ID_FILE_NEW)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Doc().GetNodeCount(), 0);
}

TEST_F(MainWindow, HelpOpensTheProgramsOwnPage) {
    Start();
    std::string opened;
    Frame().SetShellOpen([&](const std::string& path) { opened = path; });
    Frame().ExecuteCommand(fw::ID_HELP_FINDER);
    EXPECT_TRUE(opened.ends_with("help/Wov_Online_Help.htm")) << opened;
}

// Every row after a rebuild is as high as its tallest shown cell measures on its own through
// its control (a node's merged cells at their last row, less the rows above), whatever the
// fit remembers between cells; the same after a node's name is made long enough to wrap.
TEST_F(MainWindow, RowsAfterARebuildAreAsHighAsTheirCellsMeasureAlone) {
    Start();
    for (int n = 2; n < 8; ++n)
        AddDocNode(AddSimNode(n, n % 3 != 0), n % 2 ? "Kolt_4_Port_Node" : "Kolt_2_Port_Node");
    View().RebuildGrid();
    CTessalyView& view = View();
    const auto expectFitted = [&](const char* when) {
        ASSERT_GT(view.GetRowCount(), 10u);
        for (ROWCOL row = 0; row <= view.GetRowCount(); ++row)
            EXPECT_EQ(view.GetRowHeight(row), MeasuredAlone(row)) << when << ", row " << row;
    };
    expectFitted("rebuilt");
    const ROWCOL row = RowOfNode(2);
    ROWCOL nameCol = 0;
    for (ROWCOL col = 1; col <= view.GetColCount() && !nameCol; ++col)
        if (Cell(row, static_cast<int>(col)) == "Node 2")
            nameCol = col;
    ASSERT_NE(nameCol, 0u);
    const int before = view.CalcSumOfRowHeights(0, view.GetRowCount());
    CGXStyle wrapped;
    wrapped.SetWrapText(true);
    view.SetStyleRange(CGXRange().SetCols(nameCol, nameCol), &wrapped, gxOverride, 0, 0);
    // As long as a name may be (32 characters), in a column narrowed to half its width.
    view.SetColWidth(nameCol, nameCol, view.GetColWidth(nameCol) / 2);
    view.SetValueRange(CGXRange(row, nameCol), "a name of many words, long, wide");
    view.ResizeRowHeightsToFit(CGXRange().SetTable(), 0);
    expectFitted("a long name");
    EXPECT_GT(view.CalcSumOfRowHeights(0, view.GetRowCount()), before);
}

// Every style the rebuild stores, as one fingerprint: each cell's attributes as the style
// holds them, its include mask, and the element its item data names. A configuration of every
// node type, with ports turned input and output and AIP on and off, so that the port colouring,
// the merged node columns, the read-only and the editable cells all show in it. The figure was
// taken from the grid fill before its passes were folded into the placing of the cells.
TEST_F(MainWindow, TheRebuiltGridStoresTheSameCellStyles) {
    Start();
    const char* types[] = {"Kolt_1_Port_Node", "Kolt_2_Port_Node", "Kolt_4_Port_Node",
                           "Kolt_8_Port_Node", "Kolt_Video_Node"};
    int n = 2;
    for (const char* type : types) {
        AddDocNode(AddSimNode(n, n % 2 == 0), type);
        ++n;
    }
    CTessalyView& view = View();
    view.RebuildGrid();
    const int dir = view.DirectionColumn();
    ASSERT_GT(dir, 0);
    int aip = -1;
    for (const CTessalyView::ColumnEntry& entry : view.Columns())
        if (entry.inputPort && entry.path.ends_with(".AIP"))
            aip = static_cast<int>(entry.column);
    ASSERT_GT(aip, 0);
    // Port rows alternately input and output, every third one with AIP on.
    int portRows = 0;
    for (ROWCOL row = view.HeaderRows() + 1; row <= view.LastRow(); ++row) {
        if (!view.ElementOfCell(row, static_cast<ROWCOL>(dir)))
            continue;
        view.SetValueRange(CGXRange(row, static_cast<ROWCOL>(dir)), portRows % 2 ? "1" : "0");
        if (view.ElementOfCell(row, static_cast<ROWCOL>(aip)))
            view.SetValueRange(CGXRange(row, static_cast<ROWCOL>(aip)),
                               portRows % 3 == 0 ? "1" : "0");
        ++portRows;
    }
    ASSERT_GT(portRows, 8);
    view.RebuildGrid();

    auto fingerprint = [&] {
        std::uint64_t hash = 1469598103934665603ull;
        auto mix = [&](const void* data, size_t size) {
            for (size_t i = 0; i < size; ++i) {
                hash ^= static_cast<const std::uint8_t*>(data)[i];
                hash *= 1099511628211ull;
            }
        };
        auto mixText = [&](const std::string& text) {
            const size_t size = text.size();
            mix(&size, sizeof size);
            mix(text.data(), size);
        };
        const CGXData* data = view.GetData();
        EXPECT_NE(data, nullptr);
        if (!data)
            return hash;
        int stored = 0, greyed = 0, white = 0, withElement = 0;
        for (ROWCOL row = 0; row <= view.GetRowCount(); ++row) {
            for (ROWCOL col = 0; col <= view.GetColCount(); ++col) {
                const CGXStyle* style = data->StoredCellStyle(row, col);
                const std::uint32_t where[2] = {static_cast<std::uint32_t>(row),
                                                static_cast<std::uint32_t>(col)};
                mix(where, sizeof where);
                if (!style)
                    continue;
                ++stored;
                const std::uint32_t mask = style->GetIncludeMask();
                mix(&mask, sizeof mask);
                // Each attribute the cell holds, by its accessor.
                const std::uint32_t plain[] = {
                    style->GetIncludeHorizontalAlignment() ? style->GetHorizontalAlignment() : 0,
                    style->GetIncludeVerticalAlignment() ? style->GetVerticalAlignment() : 0,
                    style->GetReadOnly(),
                    style->GetControl(),
                    style->GetIncludeTextColor() ? style->GetTextColor() : 0,
                    style->GetWrapText(),
                    style->GetAllowEnter(),
                    style->GetMaxLength(),
                    style->GetTriState(),
                    style->GetDraw3dFrame(),
                    style->GetAutoSize(),
                    style->GetMergeCell(),
                    style->GetFormat(),
                    style->GetPlaces(),
                    style->GetValueType()};
                mix(plain, sizeof plain);
                mixText(style->GetChoiceList());
                for (std::uint16_t id = 10000; id < 10010; ++id) {
                    const std::uint8_t has = style->GetIncludeUserAttribute(id);
                    mix(&has, 1);
                }
                mixText(style->GetValue());
                const std::uint8_t flags[2] = {
                    style->GetEnabled(), style->GetIncludeUserAttribute(GX_IDS_UA_NODE_INDEX)};
                mix(flags, sizeof flags);
                if (style->GetIncludeUserAttribute(GX_IDS_UA_NODE_INDEX))
                    mixText(style->GetUserAttribute(GX_IDS_UA_NODE_INDEX).GetValue());
                if (style->GetIncludeInterior()) {
                    const COLORREF colour = style->GetInterior().GetColor();
                    mix(&colour, sizeof colour);
                    greyed += colour == CTessalyView::kGrey;
                    white += colour == CTessalyView::kWhite;
                }
                if (style->GetIncludeItemDataPtr() && style->GetItemDataPtr()) {
                    ++withElement;
                    const xmldom::Node element =
                        *static_cast<xmldom::Node*>(style->GetItemDataPtr());
                    mixText(std::string(element.Name()));
                    std::string text;
                    Doc().GetNodeText(element, text);
                    mixText(text);
                }
            }
        }
        SCOPED_TRACE(testing::Message() << "stored " << stored << ", grey " << greyed << ", white "
                                        << white << ", with an element " << withElement);
        EXPECT_GT(greyed, 0);
        EXPECT_GT(white, 0);
        return hash;
    };
    // The status cells (columns 1 and 2) carry their node's index too, a group title spanning
    // its columns stands at their left; time_ms and address cells keep the document's text.
    EXPECT_EQ(fingerprint(), 0x253f0d61ef396b05ull);
    // A node inserted after the rebuild is placed, coloured and completed the same way: as
    // the grid rebuilt with it writes it.
    const std::vector<std::string>& typeNames = view.NodeTypeNames();
    const auto eight = std::find(typeNames.begin(), typeNames.end(), "Kolt 8 Port Node");
    ASSERT_NE(eight, typeNames.end());
    view.InsertNode(ID_INSERT_FIRST + static_cast<unsigned>(eight - typeNames.begin()));
    const std::uint64_t inserted = fingerprint();
    view.RebuildGrid();
    EXPECT_EQ(inserted, fingerprint());
}

TEST_F(MainWindow, RowsWrittenWhenFirstShownHoldTheSameHeightsAndMergesInAnyOrder) {
    Start();
    int n = 2;
    for (const char* type : {"Kolt_8_Port_Node", "Kolt_2_Port_Node", "Kolt_4_Port_Node"})
        AddDocNode(AddSimNode(n++, true), type);
    CTessalyView& view = View();
    view.RebuildGrid();
    // Rows are written when first read, in whatever order: read from the last row up through
    // their heights and merges, they hold the same heights and merges as read in order.
    auto layout = [&](bool backwards) {
        const ROWCOL rows = view.GetRowCount();
        std::vector<std::string> lines(rows + 1);
        for (ROWCOL k = 0; k <= rows; ++k) {
            const ROWCOL row = backwards ? rows - k : k;
            std::string& line = lines[row];
            line = std::to_string(view.GetRowHeight(row));
            for (ROWCOL col = 0; col <= view.GetColCount(); ++col) {
                CGXRange covered;
                if (view.GetCoveredCellsRowCol(row, col, covered))
                    line += " " + std::to_string(covered.top) + "," + std::to_string(covered.left) +
                            ":" + std::to_string(covered.bottom) + "," +
                            std::to_string(covered.right);
            }
        }
        return lines;
    };
    const std::vector<std::string> inOrder = layout(false);
    EXPECT_NE(std::count_if(inOrder.begin(), inOrder.end(),
                            [](const std::string& line) { return line.find(':') != line.npos; }),
              0);
    view.RebuildGrid();
    EXPECT_EQ(layout(true), inOrder);
    // Each row was fitted as it was written: fitting the whole table again changes nothing.
    view.ResizeRowHeightsToFit(CGXRange().SetTable(), 0);
    EXPECT_EQ(layout(false), inOrder);
}

// Opening writes the nodes that show below the header and no further: the first node that
// begins below the last row shown waits to be written, for windows of several heights. How
// high a node row is comes from the rows fitted before (the first screen ever is taken at the
// default row height). Two ports a node: its node-level cells are one covered cell, which no
// merging looks past.
TEST_F(MainWindow, OpeningWritesNoNodeBelowTheWindow) {
    Start();
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8582));
    CTessalyView& view = View();
    view.RebuildGrid();
    QApplication::processEvents();
    for (int height : {300, 480, 700}) {
        SCOPED_TRACE(height);
        Frame().MoveWindow({0, 0, 900, height});
        QApplication::processEvents();
        view.RebuildGrid();
        QApplication::processEvents();
        const ROWCOL shown = view.GetLastVisibleRow();
        ASSERT_GT(shown, view.HeaderRows() + 1);
        ASSERT_LT(shown + 2, view.GetRowCount());
        EXPECT_FALSE(view.GetData()->IsRowPending(shown));
        ROWCOL next = shown + 1;
        while (view.NodeIndexOfRow(next) == view.NodeIndexOfRow(shown)) ++next;
        EXPECT_TRUE(view.GetData()->IsRowPending(next)) << shown << " " << next;
    }
}

// The last page of a large configuration is not written to size the scroll bars; the bar
// dragged to its end still shows the last row whole.
TEST_F(MainWindow, TheScrollBarAtItsEndShowsTheLastRowOfALargeConfigurationWhole) {
    Start();
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    CTessalyView& view = View();
    view.RebuildGrid();
    QApplication::processEvents();
    const ROWCOL last = view.GetRowCount();
    EXPECT_TRUE(view.GetData()->IsRowPending(last));  // opening did not write it
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : view.findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible())
            bar = b;
    ASSERT_NE(bar, nullptr);
    // Dragged to the end, as far as the bar goes each time it is sized again.
    for (int i = 0; i < 3 && bar->value() != bar->maximum(); ++i) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
    }
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_FALSE(view.GetData()->IsRowPending(last));
    const fw::Rect cell = view.CalcRectFromRowCol(last, 1);
    EXPECT_LE(cell.bottom, view.GetGridRect().bottom);
    EXPECT_GT(cell.bottom, view.GetGridRect().bottom - view.GetRowHeight(last) - 40);
    Screenshot(view, "tessaly-last-rows");
}

// Ctrl+End in a large configuration just opened reaches rows that were never shown: they are
// fitted to their text as they come into view, each as tall as the same rows of a node of the
// same type at the top, and no row is lower than a line of the grid's font.
TEST_F(MainWindow, RowsReachedByCtrlEndAreAsTallAsTheSameNodesAtTheTop) {
    Start();
    const uint32_t types[] = {8581, 8582, 8583, 8584, 8258};
    constexpr int kTypes = 5, kNodes = 300;
    for (int i = 0; i < kNodes; ++i) ASSERT_TRUE(Doc().AddNodeOfType(types[i % kTypes]));
    CTessalyView& view = View();
    view.RebuildGrid();
    QApplication::processEvents();
    auto firstRowOf = [&](ROWCOL row) {
        const int node = view.NodeIndexOfRow(row);
        while (row > view.HeaderRows() + 1 && view.NodeIndexOfRow(row - 1) == node) --row;
        return row;
    };
    // The rows of the first node of each type, as the first screen shows them.
    std::vector<std::vector<int>> heights(kTypes);
    for (ROWCOL row = view.HeaderRows() + 1; view.NodeIndexOfRow(row) < kTypes; ++row)
        heights[static_cast<size_t>(view.NodeIndexOfRow(row))].push_back(view.GetRowHeight(row));
    ASSERT_TRUE(view.GetData()->IsRowPending(view.LastRow()));

    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    const fw::Rect cell = view.CalcRectFromRowCol(view.HeaderRows() + 1, 3);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 4, cell.top + 4));
    QApplication::processEvents();
    QTest::keyClick(KeyTarget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    Screenshot(Frame(), "tessaly-ctrl-end-rows");

    ASSERT_GE(view.GetLastVisibleRow(), view.LastRow());
    int checked = 0;
    for (ROWCOL row = view.GetTopRow(); row <= view.LastRow(); ++row) {
        const int node = view.NodeIndexOfRow(row);
        ASSERT_GE(node, kTypes) << row;
        EXPECT_FALSE(view.GetData()->IsRowPending(row)) << row;
        const std::vector<int>& same = heights[static_cast<size_t>(node % kTypes)];
        const size_t k = row - firstRowOf(row);
        ASSERT_LT(k, same.size()) << row;
        EXPECT_EQ(view.GetRowHeight(row), same[k]) << "row " << row << " of node " << node;
        EXPECT_GE(view.GetRowHeight(row), view.GetLineHeight()) << row;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// Ctrl+End shows the end of the configuration: every row of the last node lies whole in the
// grid's client area, the current cell too, whichever type of node comes last (one row or
// several), from a grid just opened and from one already scrolled to its end. Each case adds its
// nodes after those of the one before.
TEST_F(MainWindow, CtrlEndShowsTheLastNodesRowsWhole) {
    Start();
    struct Case {
        uint32_t lastType;
        bool shownBefore;
    };
    // Only the last case's node has a cell in the last column that takes the current cell (its
    // video port): Ctrl+End, which goes up that column first, would stop at it in a case after.
    const Case cases[] = {{8584, false}, {8581, false}, {8584, true}, {8258, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "last node " << c.lastType << " shown before " << c.shownBefore);
        for (int i = 0; i < 80; ++i) ASSERT_TRUE(Doc().AddNodeOfType(i % 2 ? 8582 : 8583));
        ASSERT_TRUE(Doc().AddNodeOfType(c.lastType));
        CTessalyView& view = View();
        view.RebuildGrid();
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(FocusGrid());
        // The user is at a cell of the first node.
        ASSERT_TRUE(view.SetCurrentCell(view.HeaderRows() + 1, 3));
        QApplication::processEvents();
        if (c.shownBefore) {
            // The scroll bar's thumb dragged to the end.
            view.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_BOTTOM, 0));
            QApplication::processEvents();
        }
        QTest::keyClick(KeyTarget(), Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        view.UpdateWindow();

        const int lastNode = view.NodeIndexOfRow(view.LastRow());
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(view.GetCurrentCell(row, col)) << view.GetTopRow();
        EXPECT_EQ(view.NodeIndexOfRow(row), lastNode);
        // The body's part of the window: below the frozen title rows, above the window's
        // bottom edge (a horizontal scroll bar lies outside the client area).
        const fw::Rect grid = view.GetGridRect();
        const int bodyTop = grid.top + view.CalcSumOfRowHeights(0, view.GetFrozenRows());
        ROWCOL nodeFirst = view.LastRow();
        while (view.NodeIndexOfRow(nodeFirst - 1) == lastNode) --nodeFirst;
        EXPECT_GE(nodeFirst, view.GetTopRow());
        for (ROWCOL r = nodeFirst; r <= view.LastRow(); ++r) {
            const fw::Rect rect = view.CalcRectFromRowCol(r, col);
            EXPECT_GE(rect.top, bodyTop) << "row " << r;
            EXPECT_LE(rect.bottom, grid.bottom) << "row " << r;
            EXPECT_GT(rect.bottom, rect.top) << "row " << r;
        }
        Screenshot(Frame(), "tessaly-ctrl-end-" + std::to_string(c.lastType) +
                                (c.shownBefore ? "-shown" : ""));
    }
}

// Back at the top after Ctrl+End, with the current cell far below, the window draws its own
// rows: the nodes just below the window are not written, as they were not before Ctrl+End.
TEST_F(MainWindow, TheTopRedrawnWithTheCurrentCellAtTheEndWritesNoRowBelowTheWindow) {
    Start();
    // Every third node has a video port, whose cell in the last column takes the current cell:
    // Ctrl+End, which goes up that column, stops at the last one.
    const uint32_t types[] = {8582, 8583, 8258};
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(Doc().AddNodeOfType(types[i % 3]));
    CTessalyView& view = View();
    view.RebuildGrid();
    QApplication::processEvents();
    view.UpdateWindow();
    const ROWCOL below = view.GetLastVisibleRow() + 8;
    ASSERT_TRUE(view.GetData()->IsRowPending(below));
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    ASSERT_TRUE(view.SetCurrentCell(view.HeaderRows() + 1, 3));
    QTest::keyClick(KeyTarget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_GT(view.GetTopRow(), below);
    ASSERT_TRUE(view.GetData()->IsRowPending(below));
    view.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_TOP, 0));
    QApplication::processEvents();
    view.UpdateWindow();
    EXPECT_EQ(view.GetTopRow(), view.GetFrozenRows() + 1);
    EXPECT_TRUE(view.GetData()->IsRowPending(below));
    Screenshot(Frame(), "tessaly-top-after-ctrl-end");
}

// A large configuration opens with its nodes' rows taken from their groups (one row per port
// group); a node whose groups do not say its rows, read in a file written by hand, still
// takes the rows its properties need, however the user comes to it.
TEST_F(MainWindow, ANodeUnlikeItsGroupsTakesTheRowsItsPropertiesNeed) {
    struct Case {
        const char* what;
        std::function<void(xmldom::Node)> change;  // to a two-port node
        ROWCOL rows;
    };
    const Case cases[] = {
        {"a port's input settings twice",
         [](xmldom::Node node) {
             xmldom::Node port = node.ChildElement("DMX_Port_Properties").NextSiblingElement();
             port.AppendCopy(port.ChildElement("DMX_Input_Port_Properties"));
         },
         3},
        {"a port group of no known property",
         [](xmldom::Node node) {
             node.AppendElement("DMX_Port_Properties").AppendElement("Unknown_Setting");
         },
         2},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Doc().OnNewDocument());
        // Far enough down that its rows are not on the first screen.
        constexpr int kOdd = 60, kNodes = 100;
        for (int i = 0; i < kNodes; ++i) ASSERT_TRUE(Doc().AddNodeOfType(i == kOdd ? 8582 : 8581));
        xmldom::Node odd;
        for (int i = 0; i <= kOdd; ++i) ASSERT_TRUE(Doc().GetNextNode(odd));
        c.change(odd);
        CTessalyView& view = View();
        view.RebuildGrid();
        QApplication::processEvents();
        const ROWCOL first = view.HeaderRows() + 1 + kOdd;
        ASSERT_TRUE(view.GetData()->IsRowPending(first));
        // A click on the first node's name, then to the last row by the keyboard.
        ASSERT_NO_FATAL_FAILURE(FocusGrid());
        const CTessalyView::ColumnEntry* name = view.EntryForPath(".Node_Properties.Name");
        ASSERT_NE(name, nullptr);
        const fw::Rect cell = view.CalcRectFromRowCol(view.HeaderRows() + 1, name->column);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        QApplication::processEvents();
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
        QApplication::processEvents();
        const ROWCOL last = view.HeaderRows() + kNodes - 1 + c.rows;
        EXPECT_EQ(view.GetRowCount(), last);
        EXPECT_EQ(view.LastRow(), last);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(view.GetCurrentCell(row, col));
        EXPECT_EQ(row, last);
        EXPECT_EQ(view.NodeIndexOfRow(last), kNodes - 1);
        // Each row belongs to its node: one row for each other node, the node's own rows.
        for (ROWCOL r = view.HeaderRows() + 1; r <= last; ++r) {
            const int expected = r < first ? static_cast<int>(r - view.HeaderRows() - 1)
                                 : r < first + c.rows
                                     ? kOdd
                                     : static_cast<int>(r - view.HeaderRows() - c.rows);
            ASSERT_EQ(view.NodeIndexOfRow(r), expected) << r;
            EXPECT_EQ(view.GetValueRowCol(r, 0), std::to_string(expected)) << r;
        }
        // Each copy of the input settings shows on a row of its own.
        const int start = view.PortColumn(PortRole::EdmxStart, true);
        ASSERT_GT(start, 0);
        for (ROWCOL r = first; r < first + c.rows; ++r) EXPECT_NE(Cell(r, start), "") << r;
    }
}

TEST_F(MainWindow, ANodeNotYetShownShowsItsStatusWhenRead) {
    Start();
    // Enough nodes around the one on line that its rows are neither on the first screen nor
    // on the last, and are still unwritten after a rebuild.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    SimNode& node = AddSimNode(2);
    AddDocNode(node);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    View().RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    ASSERT_TRUE(View().GetData()->IsRowPending(row));
    // The all-nodes refresh of the rebuild stored its address; its cells show it when read.
    EXPECT_EQ(Cell(row, 1), "1");
    EXPECT_EQ(Cell(row, 2), "010.000.000.002");
    // A node's own status message while its rows are unwritten stands over what they are
    // written with.
    View().RebuildGrid();
    ASSERT_TRUE(View().GetData()->IsRowPending(row));
    View().RefreshNodeStatus(std::make_unique<VavMacAddress>(node.identity.mac), false);
    EXPECT_EQ(Cell(row, 1), "0");
    EXPECT_EQ(Cell(row, 2), "010.000.000.002");
}

TEST_F(MainWindow, ANodeGrownSinceTheRebuildKeepsToItsRows) {
    Start();
    // The on-line node ends a block of unwritten nodes; the node after it starts the next.
    for (int i = 0; i < 47; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    AddDocNode(AddSimNode(2));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8581));
    CTessalyView& view = View();
    view.RebuildGrid();
    const ROWCOL row = RowOfNode(2);
    ASSERT_NE(row, 0u);
    ASSERT_TRUE(view.GetData()->IsRowPending(row));
    const int index = view.NodeIndexOfRow(row);
    ROWCOL next = row;
    while (view.NodeIndexOfRow(next) == index) ++next;
    // Its document grows copies of its first group after the rows were counted: more of
    // that group's properties than the node has rows.
    xmldom::Node node = view.NodeOfRow(row);
    for (ROWCOL copy = 0; copy < next - row; ++copy) node.AppendCopy(node.FirstChildElement());
    std::vector<std::string> after;
    for (ROWCOL col = 0; col <= view.GetColCount(); ++col) after.push_back(Cell(next, col));
    ASSERT_EQ(view.NodeIndexOfRow(next), index + 1);
    // Writing it now fills its own rows and leaves the next node's as they were.
    EXPECT_NE(Cell(row, 1), "");
    EXPECT_EQ(view.NodeIndexOfRow(next), index + 1);
    for (ROWCOL col = 0; col <= view.GetColCount(); ++col)
        EXPECT_EQ(Cell(next, col), after[col]) << col;
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// The preview opens on the page that holds the screen's top-left cell, and its page box names
// that page, not page 1.
TEST_F(MainWindow, ThePreviewOpensOnTheScreensPageAndItsBoxSaysWhichPageThatIs) {
    Start();
    for (int n = 2; n < 4; ++n) AddDocNode(AddSimNode(n, false));
    View().RebuildGrid();
    Frame().resize(1000, 700);
    const ROWCOL left = 14;
    View().SetLeftCol(left);
    QApplication::processEvents();
    int shown = 0;
    std::string box;
    // Looks once the preview has its pages (it asks for them after it shows).
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
                dialog && dialog->isVisible()) {
                auto* preview = dialog->findChild<QPrintPreviewWidget*>();
                if (preview->pageCount() == 0)
                    return;
                QApplication::processEvents();  // the preview places its pages
                shown = preview->currentPage();
                // The page box is the dialog's one line edit holding a plain number.
                for (auto* edit : dialog->findChildren<QLineEdit*>())
                    if (!edit->text().contains('%'))
                        box = edit->text().toStdString();
                Screenshot(*dialog, "preview-on-the-screens-page");
                look.stop();
                dialog->reject();
            }
    });
    look.start(5);
    Frame().MenuAction(fw::ID_FILE_PRINT_PREVIEW)->trigger();
    // Pages are numbered across first; the screen's left column lies in page column k.
    const auto& breaks = View().m_awColBreaks;
    ASSERT_GE(breaks.size(), 3u);
    int expected = 0;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        if (breaks[k] <= left && left < breaks[k + 1])
            expected = static_cast<int>(k) + 1;
    ASSERT_GT(expected, 1) << "the screen's left column is past the first page";
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(box, std::to_string(expected));
}

}  // namespace
}  // namespace tessaly::test

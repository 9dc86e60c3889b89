// The vPort table opened from its command and driven with real clicks and keys: the
// dependent cells while typing, dimmer doubling on a click, adding and deleting vPorts, and
// what OK writes (vPort elements and every port that uses them, then the node grid rebuilt);
// Cancel and an unedited OK leave the document as it was.
#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "editor/ui/GridWnd.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/VPorts.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/printing/Printing.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStyle.h"
#include "testsupport/ShellOutput.h"

namespace tessaly::test {
namespace {

std::string VPortsFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VPortTable : public TessalyFixture {
protected:
    void SetUp() override {
        Start();
        node_ = AddDocNode(AddSimNode(2));  // ports 1 and 2 on vPorts 1 and 2
        View().RebuildGrid();
        Doc().SetModifiedFlag(false);
    }
    // Runs the vPorts command (from its item in the Edit menu when asked); `drive` works the
    // dialog while it is up.
    void RunVPorts(const std::function<void(CVPorts&, CGridWnd&)>& drive, bool fromMenu = false) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            CVPorts* dlg = ShownDialog<CVPorts>();
            ASSERT_NE(dlg, nullptr);
            ASSERT_NE(dlg->Grid(), nullptr);
            drive(*dlg, *dlg->Grid());
            driven = true;
            if (dlg->Result() == 0) {  // not ended by the drive: Cancel, changes dropped
                fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
                QTest::mouseClick(dlg->GetDlgItem(fw::IDCANCEL)->focusProxy(), Qt::LeftButton);
            }
        });
        if (fromMenu) {
            QAction* item = Frame().MenuAction(ID_EDIT_VPORTS);
            ASSERT_NE(item, nullptr);
            item->trigger();
        } else {
            Frame().ExecuteCommand(ID_EDIT_VPORTS);
        }
        EXPECT_TRUE(driven);
    }
    // A key as the user presses it: to the window with the focus, its messages run.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QApplication::processEvents();
    }
    static void TypeText(const std::string& text) {
        for (char c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar(c)));
            QApplication::processEvents();
        }
    }
    static bool FocusIn(QWidget& w) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == &w || w.isAncestorOf(focus));
    }
    // The current cell, (0, 0) when there is none.
    static std::pair<ROWCOL, ROWCOL> Current(CGridWnd& grid) {
        ROWCOL row = 0, col = 0;
        if (!grid.GetCurrentCell(row, col))
            return {0, 0};
        return {row, col};
    }
    // What the current cell shows (its edit's text while it is edited).
    static std::string CurrentText(CGridWnd& grid) {
        std::string text = "(no current cell)";
        if (CGXControl* control = grid.GetCurrentCellControl())
            control->GetCurrentText(text);
        return text;
    }
    ROWCOL RowOf(CGridWnd& grid, unsigned vPort) {
        for (ROWCOL row = grid.FirstDataRow(); row <= grid.GetRowCount(); ++row)
            if (grid.VPortNumber(row) == vPort)
                return row;
        ADD_FAILURE() << "no vPort " << vPort;
        return 0;
    }
    void ClickCell(CGridWnd& grid, ROWCOL row, ROWCOL col) {
        const fw::Rect r = grid.CalcRectFromRowCol(row, col);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    // Types into the current cell where the focus is, then Enter.
    void TypeAndEnter(CGridWnd& grid, const std::string& text) {
        auto focus = [&]() -> QWidget* {
            QWidget* w = QApplication::focusWidget();
            return w ? w : &grid;
        };
        for (char c : text) {
            QTest::keyClicks(focus(), QString(QChar(c)));
            QApplication::processEvents();
        }
        QTest::keyClick(focus(), Qt::Key_Return);
        QApplication::processEvents();
    }
    std::vector<std::string> Row(CGridWnd& grid, ROWCOL row) {
        std::vector<std::string> cells;
        for (ROWCOL col = kVPortStart; col <= kVPortDdEnd; ++col)
            cells.push_back(grid.GetValueRowCol(row, col));
        return cells;
    }
    // A leaf of the node's output port (ports count from 0).
    std::string PortText(int index, const std::string& leaf) {
        xmldom::Node child;
        for (bool more = Doc().GetFirstChild(node_, child); more;
             more = Doc().GetNextSibling(child, child)) {
            std::string name;
            Doc().GetElementName(child, name);
            if (name == "DMX_Port_Properties" && index-- == 0)
                return DocText(child, ".DMX_Output_Port_Properties." + leaf);
        }
        return "(no port)";
    }
    std::string VPortText(const char* id, const char* path) {
        return DocText(Doc().FindVPort(id), path);
    }
    xmldom::Node node_;
};

using Cells = std::vector<std::string>;

TEST_F(VPortTable, EditsFollowTheRulesAndOkWritesVPortsAndPorts) {
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        EXPECT_EQ(grid.GetValueRowCol(0, kVPortStart), "EDMX Start");
        EXPECT_EQ(grid.GetValueRowCol(0, kVPortDd), "Dimmer Doubling");
        EXPECT_EQ(grid.GetValueRowCol(1, kVPortDdStart), "EDMX Start");
        EXPECT_EQ(grid.GetRowCount(), grid.FirstDataRow() + 63);
        const ROWCOL one = RowOf(grid, 1);
        EXPECT_EQ(Row(grid, one), (Cells{"1", "512", "512", "0", "257", "512"}));

        // Dimmer doubling on and off with a click.
        ClickCell(grid, one, kVPortDd);
        EXPECT_EQ(Row(grid, one), (Cells{"1", "256", "256", "1", "257", "512"}));
        ClickCell(grid, one, kVPortDd);
        EXPECT_EQ(Row(grid, one), (Cells{"1", "512", "512", "0", "257", "512"}));

        // A start near the top clips the channels so the end is 32767.
        const ROWCOL two = RowOf(grid, 2);
        ClickCell(grid, two, kVPortStart);
        TypeAndEnter(grid, "32700");
        EXPECT_EQ(Row(grid, two), (Cells{"32700", "68", "32767", "0", "769", "1024"}));
        // A start with room keeps the count.
        const ROWCOL three = RowOf(grid, 3);
        ClickCell(grid, three, kVPortStart);
        TypeAndEnter(grid, "2000");
        EXPECT_EQ(Row(grid, three), (Cells{"2000", "512", "2511", "0", "1281", "1536"}));

        // Doubling needs 512 addresses from the start: near the top it is refused, by a click
        // or by Space, and told; the row keeps its range. At 32256 it just fits.
        const ROWCOL four = RowOf(grid, 4);
        ClickCell(grid, four, kVPortStart);
        TypeAndEnter(grid, "32600");
        for (const bool space : {false, true}) {
            SCOPED_TRACE(space ? "Space" : "click");
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
            if (space) {
                Press(Qt::Key_Right);  // the channels
                Press(Qt::Key_Right);  // past the computed end
                ASSERT_EQ(Current(grid), std::make_pair(four, ROWCOL{kVPortDd}));
                Press(Qt::Key_Space);
            } else {
                ClickCell(grid, four, kVPortDd);
            }
            EXPECT_EQ(told.asked.size(), 1u);
            EXPECT_EQ(told.asked.empty() ? "" : told.asked[0].text,
                      "Dimmer doubling cannot be turned on: it needs 512 EDMX addresses from the "
                      "EDMX start (32600), and the EDMX space ends at 32767.");
            EXPECT_EQ(Row(grid, four), (Cells{"32600", "168", "32767", "0", "1793", "2048"}));
            grid.SetCurrentCell(four, kVPortStart);
        }
        TypeAndEnter(grid, "32256");
        ClickCell(grid, four, kVPortDd);
        EXPECT_EQ(Row(grid, four), (Cells{"32256", "256", "32511", "1", "32512", "32767"}));

        // A factory vPort is not deleted.
        ClickCell(grid, RowOf(grid, 5), kVPortId);
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_DELETE)->focusProxy(), Qt::LeftButton);
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text,
                      "A factory vPort 5 cannot be deleted.  Only user-defined vPorts can be "
                      "deleted.");
        }
        EXPECT_FALSE(grid.IsRowHidden(RowOf(grid, 5)));

        // Added: one above the largest, the start cell current.
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_ADD)->focusProxy(), Qt::LeftButton);
        const ROWCOL added = grid.GetRowCount();
        EXPECT_EQ(grid.VPortNumber(added), 65u);
        EXPECT_TRUE(grid.IsCurrentCell(added, kVPortStart));
        grid.SetFocus();
        TypeAndEnter(grid, "1000");
        EXPECT_EQ(Row(grid, added), (Cells{"1000", "512", "1511", "0", "257", "512"}));
        grid.SetCurrentCell(one, kVPortStart);  // back to the top for the picture
        Screenshot(dlg, "tessaly-vports");

        // Enter does not close the table; OK does.
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(VPortText("2", ".EDMX_Start"), "32700");
    EXPECT_EQ(VPortText("2", ".EDMX_Channels"), "68");
    EXPECT_EQ(VPortText("2", ".EDMX_End"), "32767");
    EXPECT_EQ(VPortText("65", ".EDMX_Start"), "1000");
    EXPECT_EQ(VPortText("65", ".EDMX_End"), "1511");
    EXPECT_EQ(VPortText("65", ".Dimmer_Doubling.EDMX_Start"), "257");
    // Port 2 uses vPort 2: its range, ends included, follows.
    auto portText = [&](const char* leaf) { return PortText(1, leaf); };
    EXPECT_EQ(portText("EDMX_Start"), "32700");
    EXPECT_EQ(portText("EDMX_Channels"), "68");
    EXPECT_EQ(portText("EDMX_End"), "32767");

    // The node grid was rebuilt: it shows the new start, and choosing vPort 65 there takes
    // the new vPort's range.
    const ROWCOL row = RowOfNode(2) + 1;
    const int start = View().PortColumn(PortRole::EdmxStart, false);
    const int vPort = View().PortColumn(PortRole::VPort, false);
    ASSERT_GT(start, 0);
    ASSERT_GT(vPort, 0);
    EXPECT_EQ(Cell(row, start), "32700");
    View().SetValueRange(CGXRange(row, static_cast<ROWCOL>(vPort)), "65");
    EXPECT_EQ(Cell(row, start), "1000");
    EXPECT_EQ(portText("EDMX_Start"), "1000");
}

// OK gives a port that follows the factory vPort 64 (EDMX 32257 to 32768) what choosing
// vPort 64 in the node grid gives it: its range held to the port's bounds, 511 channels ending
// at 32767, the doubled range ending at 32767. Departs from copying the table's cells as they
// stand: 32768 is above the port's EDMX_End and DD_EDMX_End maximum. Doubling cannot be turned
// on for vPort 64 (its doubled range would end at 32768): refused and told, the port keeps
// vPort 64's range.
TEST_F(VPortTable, OkHoldsAPortFollowingVPort64ToTheTopAddress) {
    const struct {
        const char* what;
        bool doubling;  // dimmer doubling clicked on for vPort 64, else an edit elsewhere
        Cells port;     // EDMX start, channels, end, DD, doubled start, doubled end
    } cases[] = {
        {"an edit of another vPort", false, {"32257", "511", "32767", "0", "32513", "32767"}},
        {"doubling on for vPort 64", true, {"32257", "511", "32767", "0", "32513", "32767"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Port 2 follows vPort 64, chosen in its row of the node grid.
        const ROWCOL row = RowOfNode(2) + 1;
        const int vPort = View().PortColumn(PortRole::VPort, false);
        ASSERT_GT(vPort, 0);
        View().SetValueRange(CGXRange(row, static_cast<ROWCOL>(vPort)), "64");
        ASSERT_EQ(PortText(1, "EDMX_Channels"), "511");
        RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
            ClickCell(grid, RowOf(grid, 1), kVPortDd);
            ClickCell(grid, RowOf(grid, 1), kVPortDd);
            if (c.doubling) {
                const ROWCOL last = RowOf(grid, 64);
                grid.SetCurrentCell(last, kVPortStart);  // scrolls it into view
                fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
                ClickCell(grid, last, kVPortDd);
                EXPECT_EQ(told.asked.size(), 1u);
            }
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
            EXPECT_EQ(dlg.Result(), fw::IDOK);
        });
        Cells held;
        for (const char* leaf :
             {"EDMX_Start", "EDMX_Channels", "EDMX_End", "DD", "DD_EDMX_Start", "DD_EDMX_End"})
            held.push_back(PortText(1, leaf));
        EXPECT_EQ(held, c.port);
        EXPECT_EQ(PortText(1, "vPort"), "64");
    }
}

// A node inserted after OK: its ports follow the vPorts the template names (the single port
// follows vPort 1), and they hold the range vPort 1 has now, as the ports OK rewrote do, not
// the factory range the template gives them. Read from the saved file with pugixml.
TEST_F(VPortTable, ANodeInsertedAfterOkHoldsTheRangeOfTheVPortItsPortsFollow) {
    const struct {
        const char* start;  // typed into vPort 1's EDMX start
        Cells range;        // EDMX start, channels, end of each of the new node's port kinds
    } cases[] = {
        {"300", {"300", "512", "811"}},
        // Near the top the table holds the channels so that the range ends at 32767.
        {"32700", {"32700", "68", "32767"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
            ClickCell(grid, RowOf(grid, 1), kVPortStart);
            TypeAndEnter(grid, c.start);
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
            EXPECT_EQ(dlg.Result(), fw::IDOK);
        });
        App().RunIdle();
        QAction* insert = Frame().MenuAction(ID_INSERT_FIRST);
        ASSERT_NE(insert, nullptr);
        insert->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "inserted.cfg"));
        pugi::xml_document file;
        ASSERT_TRUE(file.load_file((dir_ / "inserted.cfg").c_str()));
        const pugi::xml_node node = file.select_node("/Network/Nodes/*[last()]").node();
        ASSERT_EQ(std::string(node.name()), "Kolt_1_Port_Node");
        const pugi::xml_node port = node.child("DMX_Port_Properties");
        for (const char* kind : {"DMX_Input_Port_Properties", "DMX_Output_Port_Properties"}) {
            SCOPED_TRACE(kind);
            const pugi::xml_node group = port.child(kind);
            ASSERT_EQ(std::string(group.child_value("vPort")), "1");
            EXPECT_EQ((Cells{group.child_value("EDMX_Start"), group.child_value("EDMX_Channels"),
                             group.child_value("EDMX_End")}),
                      c.range);
        }
    }
}

TEST_F(VPortTable, DeletingAUserVPortClearsThePortsThatUseIt) {
    RunVPorts([&](CVPorts& dlg, CGridWnd&) {
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_ADD)->focusProxy(), Qt::LeftButton);
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().FindVPort("65"));
    const char* port1 = ".DMX_Port_Properties.DMX_Output_Port_Properties.vPort";
    ASSERT_EQ(PortText(0, "vPort"), "1");
    ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(node_, port1)), "65"));
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL row = RowOf(grid, 65);
        grid.SetCurrentCell(row, kVPortStart);  // scrolls it into view
        ClickCell(grid, row, kVPortId);
        fw::ScopedMessageBoxAnswers boxes({fw::IDYES});
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_DELETE)->focusProxy(), Qt::LeftButton);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text,
                  "Delete user-defined vPort 65?  This operation cannot be undone.");
        EXPECT_TRUE(grid.IsRowHidden(row));
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
    });
    EXPECT_FALSE(Doc().FindVPort("65"));
    EXPECT_EQ(PortText(0, "vPort"), "0");
}

// Deleting a user-defined vPort that no port follows is a change of the configuration too:
// marked, so that leaving asks to save it, and the saved file (read with pugixml) has the vPort
// no more.
TEST_F(VPortTable, DeletingAnUnusedUserVPortIsAChangeToSave) {
    RunVPorts([&](CVPorts& dlg, CGridWnd&) {
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_ADD)->focusProxy(), Qt::LeftButton);
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "added.wov"));
    ASSERT_FALSE(Doc().IsModified());
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL row = RowOf(grid, 65);
        grid.SetCurrentCell(row, kVPortStart);  // scrolls it into view
        ClickCell(grid, row, kVPortId);
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_DELETE)->focusProxy(), Qt::LeftButton);
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "deleted.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "deleted.wov").c_str()));
    EXPECT_FALSE(file.select_node("/Network/vPorts/vPort[vPort_ID='65']"));
    EXPECT_TRUE(file.select_node("/Network/vPorts/vPort[vPort_ID='64']"));
}

// With vPort 32767 in the table, the highest number a vPort and a port's vPort cell may hold,
// Add vPort says so and adds no vPort 32768; OK then writes nothing past it.
TEST_F(VPortTable, AddStopsAtTheHighestVPortNumber) {
    xmldom::Node last;
    for (xmldom::Node v; Doc().GetNextVPort(v);) last = v;
    Doc().GetVPortsElement().AppendCopy(last).ChildElement("vPort_ID").SetText("32767");
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL rows = grid.GetRowCount();
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_ADD)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(told.asked.size(), 1u);
        EXPECT_EQ(told.asked[0].text, "No vPort can be added: the vPort numbers end at 32767.");
        EXPECT_EQ(grid.GetRowCount(), rows);
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
    });
    EXPECT_FALSE(Doc().FindVPort("32768"));
    EXPECT_TRUE(Doc().FindVPort("32767"));
}

TEST_F(VPortTable, CancelAndAnUneditedOkLeaveTheFileAlone) {
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "before.cfg"));
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        ClickCell(grid, RowOf(grid, 1), kVPortDd);
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDCANCEL});
            QTest::mouseClick(dlg.GetDlgItem(fw::IDCANCEL)->focusProxy(), Qt::LeftButton);
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text, "Changes to the vPort table will be lost.");
        }
        EXPECT_TRUE(dlg.isVisible());
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        QTest::mouseClick(dlg.GetDlgItem(fw::IDCANCEL)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDCANCEL);
    });
    RunVPorts([&](CVPorts& dlg, CGridWnd&) {
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "after.cfg"));
    EXPECT_EQ(VPortsFileBytes(dir_ / "after.cfg"), VPortsFileBytes(dir_ / "before.cfg"));
}

// The table opens with the focus in the grid, on vPort 1's EDMX start (its current cell), and
// Escape there is Cancel: nothing asked, nothing changed.
TEST_F(VPortTable, OpensWithTheFocusOnTheFirstVPortAndEscapeCancels) {
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "before.cfg"));
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    RunVPorts(
        [&](CVPorts& dlg, CGridWnd& grid) {
            EXPECT_TRUE(FocusIn(grid));
            EXPECT_EQ(Current(grid), std::make_pair(RowOf(grid, 1), ROWCOL{kVPortStart}));
            EXPECT_EQ(CurrentText(grid), "1");
            grid.UpdateWindow();
            Screenshot(dlg, "vports-opened");
            Press(Qt::Key_Escape);
            EXPECT_EQ(dlg.Result(), fw::IDCANCEL);
        },
        true);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "after.cfg"));
    EXPECT_EQ(VPortsFileBytes(dir_ / "after.cfg"), VPortsFileBytes(dir_ / "before.cfg"));
}

// Escape and Enter finish an edit the user changed before they are the dialog's: Escape takes
// the change back (a second Escape cancels, with nothing to lose), Enter stores it (and Enter
// never closes the table).
TEST_F(VPortTable, EscapeAndEnterFinishAChangedEditFirst) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    RunVPorts(
        [&](CVPorts& dlg, CGridWnd& grid) {
            const ROWCOL one = RowOf(grid, 1);
            TypeText("2000");
            EXPECT_EQ(CurrentText(grid), "2000");
            Press(Qt::Key_Escape);
            EXPECT_EQ(dlg.Result(), 0);
            EXPECT_TRUE(FocusIn(grid));
            EXPECT_EQ(CurrentText(grid), "1");
            EXPECT_EQ(grid.GetValueRowCol(one, kVPortStart), "1");
            Press(Qt::Key_Escape);
            EXPECT_EQ(dlg.Result(), fw::IDCANCEL);
        },
        true);
    EXPECT_TRUE(boxes.asked.empty());
    RunVPorts(
        [&](CVPorts& dlg, CGridWnd& grid) {
            const ROWCOL one = RowOf(grid, 1);
            TypeText("2000");
            Press(Qt::Key_Return);
            EXPECT_EQ(dlg.Result(), 0);
            EXPECT_EQ(Row(grid, one), (Cells{"2000", "512", "2511", "0", "257", "512"}));
            Press(Qt::Key_Return);
            EXPECT_EQ(dlg.Result(), 0);
            EXPECT_TRUE(dlg.isVisible());
        },
        true);
    // The stored change went with the fixture's Cancel.
    EXPECT_EQ(VPortText("1", ".EDMX_Start"), "1");
}

// A start typed with a "-" inside, or emptied, is no whole number: OK refuses it with the
// table's message and keeps the dialog open on the edit, and the vPort keeps its number.
TEST_F(VPortTable, OkRefusesAStartThatIsNoWholeNumber) {
    const char* const typed[] = {"11-5", "1\b"};
    for (const char* keys : typed) {
        RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
            for (const char* k = keys; *k; ++k) {
                if (*k == '\b')
                    Press(Qt::Key_Backspace);
                else
                    TypeText(std::string(1, *k));
            }
            const std::string shown = CurrentText(grid);
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
            ASSERT_EQ(boxes.asked.size(), 1u) << keys;
            EXPECT_EQ(boxes.asked[0].text,
                      "Value is out of range, please re-enter or press \"Esc\" to restore the "
                      "previous value.");
            EXPECT_EQ(dlg.Result(), 0) << keys;
            EXPECT_EQ(CurrentText(grid), shown) << keys;
        });
        EXPECT_EQ(VPortText("1", ".EDMX_Start"), "1") << keys;
        EXPECT_EQ(PortText(0, "EDMX_Start"), "1") << keys;
    }
}

// A start typed with leading zeros goes into the vPort as the number it is.
TEST_F(VPortTable, OkWritesAStartTypedWithLeadingZerosAsItsNumber) {
    RunVPorts([&](CVPorts& dlg, CGridWnd&) {
        TypeText("0012");
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_EQ(VPortText("1", ".EDMX_Start"), "12");
    EXPECT_EQ(PortText(0, "EDMX_Start"), "12");
}

// Tab moves between the grid's cells; Ctrl+Tab leaves the grid for the next button (Reset 1-64,
// the control made after it) and Ctrl+Shift+Tab for the one before it, round to the last.
TEST_F(VPortTable, TabMovesBetweenCellsAndCtrlTabLeavesTheGrid) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        unsigned focusedButton;  // 0: the focus stays in the grid
    };
    for (const Case& c : {Case{Qt::NoModifier, 0}, Case{Qt::ControlModifier, IDC_VPORT_RESET},
                          Case{Qt::ControlModifier | Qt::ShiftModifier, fw::IDCANCEL}}) {
        SCOPED_TRACE(c.focusedButton);
        RunVPorts(
            [&](CVPorts& dlg, CGridWnd& grid) {
                Press(Qt::Key_Tab, c.modifiers);
                if (c.focusedButton == 0) {
                    EXPECT_TRUE(FocusIn(grid));
                    EXPECT_EQ(Current(grid),
                              std::make_pair(RowOf(grid, 1), ROWCOL{kVPortChannels}));
                } else {
                    EXPECT_TRUE(FocusIn(*dlg.GetDlgItem(c.focusedButton)));
                }
                EXPECT_EQ(dlg.Result(), 0);
            },
            true);
    }
}

TEST_F(VPortTable, ResetButtonsGiveFactoryVPortsTheirDefaults) {
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL three = RowOf(grid, 3);
        ClickCell(grid, three, kVPortStart);
        TypeAndEnter(grid, "2000");
        ClickCell(grid, three, kVPortDd);
        ASSERT_EQ(Row(grid, three), (Cells{"2000", "256", "2255", "1", "2256", "2511"}));
        ClickCell(grid, three, kVPortReset);
        EXPECT_EQ(Row(grid, three), (Cells{"1025", "512", "1536", "0", "1281", "1536"}));

        const ROWCOL one = RowOf(grid, 1);
        ClickCell(grid, one, kVPortStart);
        TypeAndEnter(grid, "99");
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDYES});
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_RESET)->focusProxy(), Qt::LeftButton);
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text, "Reset all factory vPorts to the default values?");
        }
        EXPECT_EQ(Row(grid, one), (Cells{"1", "512", "512", "0", "257", "512"}));
        EXPECT_TRUE(grid.m_bModified);
    });
}

TEST_F(VPortTable, WithoutVPortsNothingCanBeEdited) {
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "with.cfg"));
    std::string xml = VPortsFileBytes(dir_ / "with.cfg");
    const size_t from = xml.find("<vPorts>");
    const size_t to = xml.find("</vPorts>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    xml.erase(from, to + std::string("</vPorts>").size() - from);
    std::ofstream(dir_ / "without.cfg", std::ios::binary) << xml;
    ASSERT_TRUE(Doc().OnOpenDocument(dir_ / "without.cfg"));
    View().RebuildGrid();
    ASSERT_FALSE(Doc().GetVPortsElement());
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        for (unsigned id : {IDC_VPORT_ADD, IDC_VPORT_DELETE, IDC_VPORT_SAVE, IDC_VPORT_RESET})
            EXPECT_FALSE(dlg.GetDlgItem(id)->isEnabled()) << id;
        EXPECT_FALSE(grid.isEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(fw::IDCANCEL)->isEnabled());
    });
    EXPECT_FALSE(Doc().IsModified());
}

// Print goes through the grid's printing: the printer the dialog set up gets the table without
// its Reset column, which is back on screen afterwards; a cancelled dialog prints nothing.
TEST_F(VPortTable, PrintWritesTheTableWithoutItsResetColumn) {
    const std::filesystem::path pdf = dir_ / "vports.pdf";
    bool accept = false;
    fw::SetPrintDialogHook([&](QPrinter& printer, fw::PrintInfo&, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return accept;
    });
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        QWidget* print = dlg.GetDlgItem(IDC_VPORT_PRINT);
        ASSERT_TRUE(print->isEnabled());
        const size_t undoSteps = grid.GetParam()->GetUndoList().size();
        for (bool ok : {false, true}) {
            SCOPED_TRACE(ok);
            accept = ok;
            fw::ScopedMessageBoxAnswers boxes({});
            QTest::mouseClick(print->focusProxy() ? print->focusProxy() : print, Qt::LeftButton);
            EXPECT_TRUE(boxes.asked.empty());
            EXPECT_EQ(std::filesystem::exists(pdf), ok);
            EXPECT_FALSE(grid.IsColHidden(kVPortReset));
            EXPECT_FALSE(grid.IsPrinting());
            EXPECT_EQ(grid.GetParam()->GetUndoList().size(), undoSteps);
        }
    });
    fw::SetPrintDialogHook(nullptr);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(Doc().IsModified());
    const std::string text = ShellOutput("pdftotext -layout '" + pdf.string() + "' -");
    if (text.empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_NE(text.find("EDMX Start"), std::string::npos) << text;
    EXPECT_NE(text.find("1025"), std::string::npos) << text;  // vPort 3's factory start
    EXPECT_EQ(text.find("Reset"), std::string::npos) << text;
    ShellOutput("pdftoppm -png -r 50 -f 1 -l 1 '" + pdf.string() +
                "' " SCREENSHOT_DIR "/vports-print");
}

// Cancel in the progress dialog stops the job between pages: "Printing aborted." with the
// exclamation icon, and the table is back as it was.
TEST_F(VPortTable, CancelWhilePrintingAbortsTheJob) {
    const std::filesystem::path pdf = dir_ / "cancelled.pdf";
    fw::SetPrintDialogHook([&](QPrinter& printer, fw::PrintInfo&, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        bool cancelled = false;
        // Looks for the progress dialog whenever the job lets the waiting messages through,
        // and presses its Cancel once it is up.
        std::function<void()> cancel = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = dynamic_cast<fw::PrintAbortDialog*>(w);
                if (progress && progress->isVisible()) {
                    EXPECT_EQ(progress->windowTitle().toStdString(), "vPort Table");
                    QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
                    cancelled = true;
                    return;
                }
            }
            QTimer::singleShot(0, cancel);
        };
        QTimer::singleShot(0, cancel);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        QWidget* print = dlg.GetDlgItem(IDC_VPORT_PRINT);
        QTest::mouseClick(print->focusProxy() ? print->focusProxy() : print, Qt::LeftButton);
        EXPECT_TRUE(cancelled);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, "Printing aborted.");
        EXPECT_NE(boxes.asked[0].type & fw::MB_ICONEXCLAMATION, 0u);
        EXPECT_FALSE(grid.IsColHidden(kVPortReset));
        EXPECT_FALSE(grid.IsPrinting());
    });
    fw::SetPrintDialogHook(nullptr);
}

// Dimmer doubling turned on for the vPort a port follows: OK gives the vPort, and the port that
// follows it, the doubled range (256 channels from the start, the doubled range from start + 256
// to start + 511, doubling on), and each leaf of the vPort is marked editable as its cell stood:
// the channels no more, the doubled start now. Read from the saved file with pugixml.
TEST_F(VPortTable, DoublingOnReachesTheVPortAndThePortThatFollowsIt) {
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        ClickCell(grid, RowOf(grid, 2), kVPortDd);  // vPort 2: 513 to 1024
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "doubled.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "doubled.wov").c_str()));
    const pugi::xml_node vPort = file.select_node("/Network/vPorts/vPort[vPort_ID='2']").node();
    ASSERT_TRUE(vPort);
    const pugi::xml_node doubled = vPort.child("Dimmer_Doubling");
    // Each leaf as its text and its "edit" attribute.
    const auto leaf = [](pugi::xml_node n) {
        return std::string(n.child_value()) + " edit=" + n.attribute("edit").value();
    };
    EXPECT_EQ(
        (Cells{leaf(vPort.child("EDMX_Start")), leaf(vPort.child("EDMX_Channels")),
               leaf(vPort.child("EDMX_End")), leaf(doubled.child("Enabled")),
               leaf(doubled.child("EDMX_Start")), leaf(doubled.child("EDMX_End"))}),
        (Cells{"513 edit=Y", "256 edit=N", "768 edit=N", "1 edit=Y", "769 edit=Y", "1024 edit=N"}));
    // Port 2 follows vPort 2; its range ends included, as the port's own copies of them.
    const pugi::xml_node port =
        file.select_node(
                "/Network/Nodes/*[Node_Properties/Name='Node 2']/DMX_Port_Properties[2]"
                "/DMX_Output_Port_Properties")
            .node();
    ASSERT_TRUE(port);
    ASSERT_EQ(std::string(port.child_value("vPort")), "2");
    Cells held;
    for (const char* name :
         {"EDMX_Start", "EDMX_Channels", "EDMX_End", "DD", "DD_EDMX_Start", "DD_EDMX_End"})
        held.push_back(port.child_value(name));
    EXPECT_EQ(held, (Cells{"513", "256", "768", "1", "769", "1024"}));
    // Port 1 follows vPort 1, which kept its range.
    const pugi::xml_node other =
        file.select_node(
                "/Network/Nodes/*[Node_Properties/Name='Node 2']/DMX_Port_Properties[1]"
                "/DMX_Output_Port_Properties")
            .node();
    EXPECT_EQ(std::string(other.child_value("DD")), "0");
    EXPECT_EQ(std::string(other.child_value("EDMX_Channels")), "512");
}

// Delete vPort asks for each selected user-defined vPort in turn: No keeps that one and goes
// on, Yes deletes, Cancel stops there. A vPort added and deleted before OK is never written.
// Read from the saved file with pugixml.
TEST_F(VPortTable, DeleteAsksForEachVPortAndAVPortAddedThenDeletedIsNeverWritten) {
    RunVPorts([&](CVPorts& dlg, CGridWnd&) {
        for (int i = 0; i < 3; ++i)  // 65, 66 and 67
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_ADD)->focusProxy(), Qt::LeftButton);
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().FindVPort("67"));
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        // vPorts 65 to 67 selected by a drag down their row headers; the answers No, Yes,
        // Cancel.
        grid.SetCurrentCell(RowOf(grid, 67), kVPortStart);  // scrolls them into view
        const auto centre = [&](unsigned vPort) {
            const fw::Rect r = grid.CalcRectFromRowCol(RowOf(grid, vPort), kVPortId);
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, centre(65));
        QTest::mouseMove(&grid, centre(66));
        QTest::mouseMove(&grid, centre(67));
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, centre(67));
        QApplication::processEvents();
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDNO, fw::IDYES, fw::IDCANCEL});
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_DELETE)->focusProxy(), Qt::LeftButton);
            ASSERT_EQ(boxes.asked.size(), 3u);
            EXPECT_EQ(boxes.asked[2].text,
                      "Delete user-defined vPort 67?  This operation cannot be undone.");
        }
        EXPECT_FALSE(grid.IsRowHidden(RowOf(grid, 65)));
        EXPECT_TRUE(grid.IsRowHidden(RowOf(grid, 66)));
        EXPECT_FALSE(grid.IsRowHidden(RowOf(grid, 67)));
        // Added and deleted at once: nothing of it reaches the file.
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_ADD)->focusProxy(), Qt::LeftButton);
        const ROWCOL added = grid.GetRowCount();
        ASSERT_EQ(grid.VPortNumber(added), 68u);
        ClickCell(grid, added, kVPortId);
        {
            fw::ScopedMessageBoxAnswers yes({fw::IDYES});
            QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_DELETE)->focusProxy(), Qt::LeftButton);
            ASSERT_EQ(yes.asked.size(), 1u);
        }
        EXPECT_TRUE(grid.IsRowHidden(added));
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "deleted.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "deleted.wov").c_str()));
    std::vector<std::string> ids;
    for (const pugi::xpath_node& id : file.select_nodes("/Network/vPorts/vPort/vPort_ID"))
        if (std::stoi(id.node().child_value()) > 64)
            ids.push_back(id.node().child_value());
    EXPECT_EQ(ids, (std::vector<std::string>{"65", "67"}));
    EXPECT_EQ(file.select_nodes("/Network/vPorts/vPort").size(), 66u);
}

// Escape after a start so near the top that it cut the channels gives the row back whole: the
// channels and the end the typing changed go back with the start, and OK then has nothing
// to write. Read from the saved file with pugixml.
TEST_F(VPortTable, EscapeAfterAStartThatCutTheChannelsGivesTheRowBack) {
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "before.cfg"));
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL one = RowOf(grid, 1);
        TypeText("32700");
        EXPECT_EQ(Row(grid, one), (Cells{"1", "68", "32767", "0", "257", "512"}));
        Press(Qt::Key_Escape);
        EXPECT_EQ(dlg.Result(), 0);
        EXPECT_EQ(Row(grid, one), (Cells{"1", "512", "512", "0", "257", "512"}));
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "after.cfg"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "after.cfg").c_str()));
    const pugi::xml_node vPort = file.select_node("/Network/vPorts/vPort[vPort_ID='1']").node();
    EXPECT_EQ((Cells{vPort.child_value("EDMX_Start"), vPort.child_value("EDMX_Channels"),
                     vPort.child_value("EDMX_End")}),
              (Cells{"1", "512", "512"}));
    EXPECT_EQ(VPortsFileBytes(dir_ / "after.cfg"), VPortsFileBytes(dir_ / "before.cfg"));
}

// Reset 1-64 reaches every factory vPort, the last one too: vPort 64 gets its default start
// 32257 back. Departs from the factory range's 512 channels ending at 32768 (above the highest
// EDMX address): the channels stop at 32767, as the table holds every range.
TEST_F(VPortTable, ResetFactoryReachesVPort64) {
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL last = RowOf(grid, 64);
        grid.SetCurrentCell(last, kVPortStart);  // scrolls it into view
        TypeAndEnter(grid, "100");
        ASSERT_EQ(grid.GetValueRowCol(last, kVPortStart), "100");
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_RESET)->focusProxy(), Qt::LeftButton);
        const Cells row = Row(grid, last);
        EXPECT_EQ(Cells(row.begin(), row.begin() + 4), (Cells{"32257", "511", "32767", "0"}));
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
    });
    EXPECT_EQ(VPortText("64", ".EDMX_Start"), "32257");
}

// A doubled start typed for a vPort with doubling on moves its doubled end along (start + 255),
// and OK gives both to the vPort and to the port that follows it. A doubled start whose 256
// addresses would pass 32767 is refused with the table's message. Departs from the column's
// maximum of 32513, whose doubled end would be 32768: the highest is 32512. Read from the saved
// file with pugixml.
TEST_F(VPortTable, ATypedDoubledStartMovesItsEndAndReachesThePort) {
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL two = RowOf(grid, 2);
        ClickCell(grid, two, kVPortDd);
        ClickCell(grid, two, kVPortDdStart);
        TypeAndEnter(grid, "2000");
        EXPECT_EQ(Row(grid, two), (Cells{"513", "256", "768", "1", "2000", "2255"}));
        grid.SetCurrentCell(two, kVPortDdStart);
        TypeAndEnter(grid, "32512");
        EXPECT_EQ(Row(grid, two), (Cells{"513", "256", "768", "1", "32512", "32767"}));
        for (const char* refused : {"32513", "256"}) {
            SCOPED_TRACE(refused);
            grid.SetCurrentCell(two, kVPortDdStart);
            fw::ScopedMessageBoxAnswers told({fw::IDOK});
            TypeAndEnter(grid, refused);
            ASSERT_EQ(told.asked.size(), 1u);
            EXPECT_EQ(told.asked[0].text,
                      "Value is out of range, please re-enter or press \"Esc\" to restore the "
                      "previous value.");
            Press(Qt::Key_Escape);
            EXPECT_EQ(Row(grid, two), (Cells{"513", "256", "768", "1", "32512", "32767"}));
        }
        grid.SetCurrentCell(two, kVPortDdStart);
        TypeAndEnter(grid, "2000");
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "doubled.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "doubled.wov").c_str()));
    const pugi::xml_node doubled =
        file.select_node("/Network/vPorts/vPort[vPort_ID='2']/Dimmer_Doubling").node();
    EXPECT_EQ((Cells{doubled.child_value("EDMX_Start"), doubled.child_value("EDMX_End")}),
              (Cells{"2000", "2255"}));
    const pugi::xml_node port =
        file.select_node(
                "/Network/Nodes/*[Node_Properties/Name='Node 2']/DMX_Port_Properties[2]"
                "/DMX_Output_Port_Properties")
            .node();
    EXPECT_EQ((Cells{port.child_value("DD"), port.child_value("DD_EDMX_Start"),
                     port.child_value("DD_EDMX_End")}),
              (Cells{"1", "2000", "2255"}));
}

// A row's own Reset button is a change that OK writes: the vPort gets its factory range back with
// doubling off (its channels editable again, its doubled start no more), and the port that
// follows it takes that range. An edit of the table's last vPort reaches the port that follows
// it too. Read from the saved files with pugixml.
TEST_F(VPortTable, AResetRowAndTheLastVPortReachTheVPortsAndThePortsThatFollowThem) {
    // Port 1 follows vPort 64, the table's last row; port 2 follows vPort 3.
    const int vPortCol = View().PortColumn(PortRole::VPort, false);
    ASSERT_GT(vPortCol, 0);
    View().SetValueRange(CGXRange(RowOfNode(2), static_cast<ROWCOL>(vPortCol)), "64");
    View().SetValueRange(CGXRange(RowOfNode(2) + 1, static_cast<ROWCOL>(vPortCol)), "3");
    ASSERT_EQ(PortText(0, "vPort"), "64");
    ASSERT_EQ(PortText(1, "vPort"), "3");
    const auto portRange = [](const pugi::xml_document& file, int port) {
        const pugi::xml_node group =
            file.select_node(("/Network/Nodes/*[Node_Properties/Name='Node 2']"
                              "/DMX_Port_Properties[" +
                              std::to_string(port) + "]/DMX_Output_Port_Properties")
                                 .c_str())
                .node();
        Cells held;
        for (const char* name :
             {"EDMX_Start", "EDMX_Channels", "EDMX_End", "DD", "DD_EDMX_Start", "DD_EDMX_End"})
            held.push_back(group.child_value(name));
        return held;
    };

    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL three = RowOf(grid, 3);
        ClickCell(grid, three, kVPortStart);
        TypeAndEnter(grid, "2000");
        ClickCell(grid, three, kVPortDd);
        const ROWCOL last = RowOf(grid, 64);
        ASSERT_EQ(last, grid.GetRowCount());
        grid.SetCurrentCell(last, kVPortStart);  // scrolls it into view
        TypeAndEnter(grid, "30000");
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "edited.wov"));
    pugi::xml_document edited;
    ASSERT_TRUE(edited.load_file((dir_ / "edited.wov").c_str()));
    const Cells first = portRange(edited, 1);
    EXPECT_EQ(Cells(first.begin(), first.begin() + 3), (Cells{"30000", "512", "30511"}));
    ASSERT_EQ(portRange(edited, 2), (Cells{"2000", "256", "2255", "1", "2256", "2511"}));

    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        ClickCell(grid, RowOf(grid, 3), kVPortReset);
        QTest::mouseClick(dlg.GetDlgItem(IDC_VPORT_SAVE)->focusProxy(), Qt::LeftButton);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "reset.wov"));
    pugi::xml_document reset;
    ASSERT_TRUE(reset.load_file((dir_ / "reset.wov").c_str()));
    const pugi::xml_node vPort = reset.select_node("/Network/vPorts/vPort[vPort_ID='3']").node();
    ASSERT_TRUE(vPort);
    const pugi::xml_node doubled = vPort.child("Dimmer_Doubling");
    // Each leaf as its text and its "edit" attribute.
    const auto leaf = [](pugi::xml_node n) {
        return std::string(n.child_value()) + " edit=" + n.attribute("edit").value();
    };
    EXPECT_EQ((Cells{leaf(vPort.child("EDMX_Start")), leaf(vPort.child("EDMX_Channels")),
                     leaf(vPort.child("EDMX_End")), leaf(doubled.child("Enabled")),
                     leaf(doubled.child("EDMX_Start")), leaf(doubled.child("EDMX_End"))}),
              (Cells{"1025 edit=Y", "512 edit=Y", "1536 edit=N", "0 edit=Y", "1281 edit=N",
                     "1536 edit=N"}));
    EXPECT_EQ(portRange(reset, 2), (Cells{"1025", "512", "1536", "0", "1281", "1536"}));
}

}  // namespace
}  // namespace tessaly::test

// The editor's window in a test: Tessaly's application object with its frame and grid view on
// the offscreen platform, a simulated network served in this process (nodes answering remote
// calls over an in-process link, node status fed by hand), and helpers to wait while the
// window's messages run.
//
//   TessalyFixture f;  auto& n = f.AddSimNode(2);  f.AddDocNode(n);  f.View().RebuildGrid();
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "editor/document/TessalyDoc.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/TessalyApp.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyView.h"
#include "framework/dialogs/FileDialog.h"
#include "nodesim/IomNodeStub.h"
#include "nodesim/NodeModel.h"
#include "nodestatus/fakes/FakeNS2Transport.h"
#include "platform/NetInterfaces.h"
#include "rcc/StubDispatcher.h"
#include "rcc/fakes/LoopbackTransport.h"
#include "testsupport/EventLoopWait.h"
#include "testsupport/TempDir.h"

namespace tessaly::test {

struct SimNode {
    SimNode(LoopbackNetwork& net, const nodesim::NodeIdentity& id);
    nodesim::NodeIdentity identity;
    nodesim::NodeModel model;
    nodesim::IomNodeStub stub;
    LoopbackTransport link;
    StubDispatcher dispatcher;
};

// Runs the window's messages until `done` answers true, woken by each message that comes.
using ixo::testsupport::PumpUntil;

// The shown dialog of class T (a modal one the code under test opened), once it is up and
// active; null when none came.
template <class T>
T* ShownDialog() {
    T* found = nullptr;
    PumpUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dlg = dynamic_cast<T*>(w); dlg && dlg->isVisible())
                found = dlg;
        }
        return found != nullptr;
    });
    if (found) {
        EXPECT_TRUE(PumpUntil([&] { return found->isActiveWindow(); }));
    }
    return found;
}

class TessalyFixture : public ::testing::Test {
protected:
    TessalyFixture();
    ~TessalyFixture() override;

    // Starts the application (InitInstance) with these arguments, on the program's data folder
    // or another one.
    void Start(std::vector<std::string> args = {"/nologo"},
               std::filesystem::path dataDir = IXO_DATA_DIR);
    // A copy of the program's data folder in the test's folder, its template's properties
    // ending with `properties` (elements of the template's form); empty when it cannot be made.
    std::filesystem::path DataWithMoreProperties(std::string_view properties);
    CTessalyApp& App() { return *app_; }
    CMainFrame& Frame() { return *app_->MainFrame(); }
    CTessalyView& View() { return *Frame().ActiveTessalyView(); }
    CTessalyDoc& Doc() { return Frame().ActiveTessalyDocument()->Doc(); }

    // A node at 10.0.0.<n>, MAC 02:18:00:00:00:<n>, "Node <n>"; announced unless off line.
    SimNode& AddSimNode(int n, bool online = true);
    void Announce(const SimNode& node);
    // A document node bound to the simulated node.
    xmldom::Node AddDocNode(const SimNode& node, const char* typeName = "Kolt_2_Port_Node");
    // Tessaly started with one one-port node, 2, off line, shown in a rebuilt grid that holds
    // the keyboard.
    xmldom::Node StartWithOnePortNodeOffLine();
    // The grid row of the first row of the node with that MAC's last byte; 0 when none.
    ROWCOL RowOfNode(int n);
    // The most the shown cells of the row need, each measured alone through its control (a
    // covered block at its last row, less the rows above it): the height a fit must give it.
    int MeasuredAlone(ROWCOL row);
    std::string Cell(ROWCOL row, int col) {
        return View().GetValueRowCol(row, static_cast<ROWCOL>(col));
    }
    std::string DocText(xmldom::Node node, std::string_view path);
    // The node grid's column of a property path (".Node_Properties.Name"); 0, and a failure,
    // when the grid has none.
    ROWCOL Column(const std::string& path) {
        const CTessalyView::ColumnEntry* entry = View().EntryForPath(path);
        EXPECT_NE(entry, nullptr) << path;
        return entry ? entry->column : 0;
    }
    // Where the keys go: the window with the focus (a cell's edit window while a cell is
    // edited), else the grid view.
    QWidget* KeyTarget();
    // What the current cell's control holds while it holds a change not yet stored; "(none)"
    // otherwise.
    std::string OpenEdit();
    // Each character as a key of its own, sent to where the keys go, its messages run.
    void TypeKeys(std::string_view text);
    // Each character of a UTF-8 text as a key event carrying only that character (one event for
    // a letter outside the basic plane; a control character as text, not as its key), as a
    // keyboard or an input method sends it, its messages run.
    void TypeText(std::string_view utf8);
    // The text put on the clipboard and pasted with Ctrl+V where the keys go.
    void PasteText(std::string_view utf8);
    // Writes the window's image to the build folder's screenshots and returns it.
    QImage Screenshot(QWidget& widget, const std::string& name);
    // Picks a menu item as the user does: the menus brought up to date, then the item.
    void PickMenu(unsigned id);
    // A left click in the middle of the cell, scrolled into view first.
    void ClickCell(ROWCOL row, ROWCOL col);
    // Every file dialog from here to the test's end is answered with `path`.
    void AnswerFileDialogsWith(const std::filesystem::path& path);

    ixo::testsupport::TempDir dir_;
    LoopbackNetwork net_;
    LoopbackTransport editorLink_{net_, 0x0A000001, 0x80};
    FakeNS2Transport nodeStatus_;
    // The PC's network cards as the editor sees them: one Ethernet card, 10.0.0.1/8.
    FakeNetSource cards_;
    std::list<SimNode> nodes_;
    std::unique_ptr<CTessalyApp> app_;
    std::optional<fw::FileDialogHook> fileHook_;
};

}  // namespace tessaly::test

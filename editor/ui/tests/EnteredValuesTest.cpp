// What a technician types or pastes into the node grid is what the saved file holds, read back
// with pugixml: in the property of the cell's own node and port, in the form the property keeps
// (a list's value, not the name it shows; milliseconds for seconds), with every letter and sign
// of a text as typed. A paste that is the first change after a save is a change Exit asks about.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <pugixml.hpp>

#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/core/GXLibraryState.h"

namespace tessaly::test {
namespace {

class EnteredValues : public TessalyFixture {
protected:
    EnteredValues() { AnswerFileDialogsWith(path_); }

    const std::filesystem::path path_ = dir_.Path() / "Entered.wov";
};

// The saved file's text of a property of the first node's port (0-based), or of the node.
std::string SavedText(const pugi::xml_document& file, const std::string& path, int port) {
    pugi::xml_node at = file.select_node("/Network/Nodes/*[1]").node();
    std::string rest = path.substr(1);
    bool first = true;
    while (at && !rest.empty()) {
        const std::string name = rest.substr(0, rest.find('.'));
        rest = rest.find('.') == std::string::npos ? "" : rest.substr(rest.find('.') + 1);
        at = at.child(name.c_str());
        // The node's ports are its like-named groups, in order.
        for (int i = 0; first && name == "DMX_Port_Properties" && i < port; ++i)
            at = at.next_sibling(name.c_str());
        first = false;
    }
    return at ? at.text().get() : "(none)";
}

TEST_F(EnteredValues, WhatIsTypedOrPastedIsWhatTheSavedFileHolds) {
    const std::string kOutput = ".DMX_Port_Properties.DMX_Output_Port_Properties";
    // Typed and Enter; pasted; or the list's last line ("entered" names it) chosen with End
    // and Enter in the list the click on the cell opened.
    enum How { Typed, Pasted, ChosenLast };
    const struct {
        std::string path;
        int port;  // the node's row: its port's number, from 0
        How how;
        std::string entered;
        std::string saved;
    } cases[] = {
        {".Node_Properties.Name", 0, Typed, "B\xc3\xbchne & <Pult> \xf0\x9f\x8e\xb5",
         "B\xc3\xbchne & <Pult> \xf0\x9f\x8e\xb5"},
        {".Node_Properties.Location", 0, Pasted, "Stage \"left\" & 'right' \xc3\xa9",
         "Stage \"left\" & 'right' \xc3\xa9"},
        {".Node_Properties.Status_Interval", 0, Typed, "3", "3000"},
        {kOutput + ".Merge_Mode", 0, Pasted, "LTP (latest takes precedence)", "1"},
        {kOutput + ".Signal_Loss", 1, ChosenLast, "Blackout", "1"},
        {".DMX_Port_Properties.Port_Name", 1, Typed, "second", "second"},
        {".DMX_Port_Properties.Port_Name", 0, Pasted, "first", "first"},
        {kOutput + ".Refresh_Rate", 1, Pasted, "30", "30"},
    };
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " on row " + std::to_string(c.port) + ": " + c.entered);
        const ROWCOL row = RowOfNode(2) + static_cast<ROWCOL>(c.port);
        ClickCell(row, Column(c.path));
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        if (c.how == Typed) {
            TypeText(c.entered);
            QTest::keyClick(KeyTarget(), Qt::Key_Return);
            QApplication::processEvents();
        } else if (c.how == Pasted) {
            PasteText(c.entered);
        } else {
            for (const Qt::Key key : {Qt::Key_End, Qt::Key_Return}) {
                QTest::keyClick(KeyTarget(), key);
                QApplication::processEvents();
            }
        }
        EXPECT_TRUE(told.asked.empty()) << told.asked[0].text;
    }
    PickMenu(fw::ID_FILE_SAVE_AS);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    for (const auto& c : cases)
        EXPECT_EQ(SavedText(file, c.path, c.port), c.saved)
            << c.path << " on row " << c.port << ": " << c.entered;
    // Each port's name went to its own port: the second row's to the second port.
    EXPECT_EQ(SavedText(file, ".DMX_Port_Properties.Port_Name", 0), "first");
    EXPECT_EQ(SavedText(file, kOutput + ".Refresh_Rate", 0), "40");
}

// Saved, then a paste as the only change: File > Exit asks whether to save it, and Yes keeps
// it in the file.
TEST_F(EnteredValues, APasteAfterASaveIsAChangeExitAsksAbout) {
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    PickMenu(fw::ID_FILE_SAVE_AS);
    ClickCell(RowOfNode(2), Column(".Node_Properties.Location"));
    PasteText("Pasted after the save");
    fw::ScopedMessageBoxAnswers yes({fw::IDYES});
    Frame().ExecuteCommand(fw::ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(App().GetMainWnd(), nullptr);
    app_->ExitInstance();
    app_.reset();
    GXTerminateLibrary();
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path_.c_str())) << path_;
    EXPECT_EQ(SavedText(file, ".Node_Properties.Location", 0), "Pasted after the save");
}

// A column pasted from the first port down reaches every port, the many the window has not
// shown yet as the first; Ctrl+Z gives every port its name back. Read from the saved files.
TEST_F(EnteredValues, APasteDownPortsNotYetShownReachesEachAndUndoGivesEachItsOwnBack) {
    constexpr int kNodes = 90;  // two ports each: far more rows than the window shows
    Start();
    for (int i = 0; i < kNodes; ++i) ASSERT_TRUE(Doc().AddNodeOfType(8582));
    CTessalyView& view = View();
    view.RebuildGrid();
    QApplication::processEvents();
    view.SetFocus();
    const ROWCOL lastRow = view.GetRowCount();
    ASSERT_TRUE(view.GetData()->IsRowPending(lastRow));  // not shown, not yet written
    // Every port's name, as the file had it before the paste.
    auto portNames = [&] {
        PickMenu(fw::ID_FILE_SAVE_AS);
        pugi::xml_document file;
        EXPECT_TRUE(file.load_file(path_.c_str())) << path_;
        std::vector<std::string> names;
        for (const pugi::xpath_node& port :
             file.select_nodes("/Network/Nodes/*/DMX_Port_Properties/Port_Name"))
            names.push_back(port.node().text().get());
        return names;
    };
    const std::vector<std::string> before = portNames();
    ASSERT_EQ(before.size(), 2u * kNodes);
    std::string lines;
    std::vector<std::string> pasted;
    for (int i = 1; i <= 2 * kNodes; ++i) {
        pasted.push_back("Port " + std::to_string(i));
        lines += pasted.back() + "\r\n";
    }
    QApplication::clipboard()->setText(QString::fromStdString(lines));
    view.SetCurrentCell(view.HeaderRows() + 1, Column(".DMX_Port_Properties.Port_Name"));
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(told.asked.empty()) << told.asked[0].text;
    }
    EXPECT_EQ(portNames(), pasted);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(portNames(), before);
}

}  // namespace
}  // namespace tessaly::test

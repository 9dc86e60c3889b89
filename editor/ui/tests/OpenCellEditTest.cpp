// What the user has typed into a cell and not yet left is part of the configuration: every way
// of saving (Ctrl+S, File > Save, the toolbar's Save) and every way of ending (File > Exit, the
// close box or Alt+F4) stores it first, a text typed and a choice from a list alike. A text the
// cell refuses is told, and nothing is saved or closed. A change of network-address mode,
// which rebuilds the grid, stores it too. The saved file is read with pugixml.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/ToolBar.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "testsupport/DoubleClick.h"

namespace tessaly::test {
namespace open_cell_edit {

constexpr const char* kName = ".Node_Properties.Name";
constexpr const char* kMergeMode = ".DMX_Port_Properties.DMX_Output_Port_Properties.Merge_Mode";
constexpr const char* kEdmxStart = ".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_Start";
constexpr const char* kChannels = ".DMX_Port_Properties.DMX_Output_Port_Properties.EDMX_Channels";
constexpr const char* kRefreshRate = ".DMX_Port_Properties.DMX_Output_Port_Properties.Refresh_Rate";

class OpenCellEdit : public TessalyFixture {
public:
    // One single-port output node, 2, in a configuration saved as Show.wov.
    void StartSaved() {
        Start();
        AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
        View().RebuildGrid();
        ASSERT_TRUE(Frame().ActiveTessalyDocument()->DoSave(path_.string()));
        ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
        View().SetFocus();
    }
    // Clicks an item of a menu of the menu bar with the mouse.
    void ClickMenuItem(const QString& title, unsigned id) {
        QMenuBar* bar = Frame().GetMenuBar();
        for (QAction* a : bar->actions()) {
            if (a->text().remove('&') != title)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(a).center());
        }
        QMenu* menu = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        QAction* item = Frame().MenuAction(id);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
        QApplication::processEvents();
    }
    void ClickToolButton(unsigned id) {
        fw::ToolBar* bar = Frame().GetToolBar();
        QWidget* button = bar->widgetForAction(bar->ActionOf(id));
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The element's text in the saved file, read by pugixml.
    std::string Saved(const std::string& xpath) {
        pugi::xml_document file;
        EXPECT_TRUE(file.load_file(path_.c_str())) << path_;
        return file.select_node(xpath.c_str()).node().text().as_string("(none)");
    }
    // What the cell's control holds while it is being edited.
    std::string EditText(ROWCOL row, ROWCOL col) {
        std::string text;
        View().GetControl(row, col)->GetCurrentText(text);
        return text;
    }
    std::string FileBytes() {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // "99" typed into the Refresh Rate cell, a value out of its range, the cell not left.
    std::pair<ROWCOL, ROWCOL> TypeOutOfRange() {
        const ROWCOL row = RowOfNode(2);
        const ROWCOL col = Column(kRefreshRate);
        ClickCell(row, col);
        TypeKeys("99");
        return {row, col};
    }
    // "Lost1" typed into the Name cell, the cell not left.
    void TypeName() {
        ClickCell(RowOfNode(2), Column(kName));
        TypeKeys("Lost1");
        ASSERT_EQ(EditText(RowOfNode(2), Column(kName)), "Lost1");
    }
    // LTP chosen from the Merge Mode list (a click on the cell opens it), the cell not left.
    void ChooseLtp() {
        ClickCell(RowOfNode(2), Column(kMergeMode));
        QTest::keyClick(KeyTarget(), Qt::Key_Down);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(EditText(RowOfNode(2), Column(kMergeMode)), "LTP (latest takes precedence)");
    }

    const std::filesystem::path path_ = dir_.Path() / "Show.wov";
    const std::string nodeXPath_ = "/Network/Nodes/*[1]";
};

struct Edit {
    const char* name;
    void (OpenCellEdit::*make)();
    const char* xpath;  // below the node
    const char* stored;
};
const Edit kEdits[] = {
    {"TypedName", &OpenCellEdit::TypeName, "/Node_Properties/Name", "Lost1"},
    {"MergeModeChosen", &OpenCellEdit::ChooseLtp,
     "/DMX_Port_Properties/DMX_Output_Port_Properties/Merge_Mode", "1"},
};

enum class Way { CtrlS, FileSave, ToolbarSave, FileExit, CloseBox };
constexpr Way kWays[] = {Way::CtrlS, Way::FileSave, Way::ToolbarSave, Way::FileExit, Way::CloseBox};
const char* const kWayNames[] = {"CtrlS", "FileSave", "ToolbarSave", "FileExit", "CloseBox"};

class OpenCellEditKept : public OpenCellEdit,
                         public ::testing::WithParamInterface<std::tuple<int, Way>> {
protected:
    void Do(Way way) {
        switch (way) {
            case Way::CtrlS:
                QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::ControlModifier);
                break;
            case Way::FileSave:
                ClickMenuItem("File", fw::ID_FILE_SAVE);
                break;
            case Way::ToolbarSave:
                ClickToolButton(fw::ID_FILE_SAVE);
                break;
            case Way::FileExit:
                ClickMenuItem("File", fw::ID_APP_EXIT);
                break;
            case Way::CloseBox:
                // What the window manager sends for the close box and for Alt+F4.
                Frame().close();
                break;
        }
        QApplication::processEvents();
    }
};

// Saving writes the edit without a question; ending asks to save it, and Yes saves it.
TEST_P(OpenCellEditKept, IsInTheSavedFile) {
    const Edit& edit = kEdits[std::get<0>(GetParam())];
    const Way way = std::get<1>(GetParam());
    const bool ending = way == Way::FileExit || way == Way::CloseBox;
    StartSaved();
    (this->*edit.make)();
    fw::ScopedMessageBoxAnswers answers({fw::IDYES});
    Do(way);
    if (ending) {
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_NE(answers.asked[0].text.find("Save changes"), std::string::npos);
        EXPECT_EQ(App().GetMainWnd(), nullptr);
    } else {
        EXPECT_TRUE(answers.asked.empty());
        EXPECT_FALSE(Doc().IsModified());
    }
    EXPECT_EQ(Saved(nodeXPath_ + edit.xpath), edit.stored);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, OpenCellEditKept,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                             return std::string(kEdits[std::get<0>(info.param)].name) + "_" +
                                    kWayNames[static_cast<int>(std::get<1>(info.param))];
                         });

// A value out of the column's range: the user is told, the file stays as it was, the window
// stays open with the edit in it.
TEST_F(OpenCellEdit, ARefusedEditIsToldAndNothingIsSavedOrClosed) {
    StartSaved();
    const std::string before = FileBytes();
    const auto [row, col] = TypeOutOfRange();
    const std::function<void()> attempts[] = {
        [&] { QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::ControlModifier); },
        [&] { ClickToolButton(fw::ID_FILE_SAVE); },
        [&] { ClickMenuItem("File", fw::ID_APP_EXIT); },
        [&] { Frame().close(); },
    };
    for (size_t i = 0; i < std::size(attempts); ++i) {
        SCOPED_TRACE(i);
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDYES});
        attempts[i]();
        QApplication::processEvents();
        ASSERT_GE(told.asked.size(), 1u);
        EXPECT_NE(told.asked[0].text.find("out of range"), std::string::npos) << told.asked[0].text;
        EXPECT_EQ(told.asked.size(), 1u);  // no save question after it
        EXPECT_EQ(App().GetMainWnd(), &Frame());
        EXPECT_TRUE(Frame().IsWindowVisible());
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(EditText(row, col), "99");
    }
}

// A click or a double click on another cell, with an edit its cell refuses (emptied by Delete,
// or out of range), tells the refusal once a press: the edit stays as typed, in its cell, and
// nothing is stored. The double click ends where the refusal is told and does not go on to
// press the other cell again.
TEST_F(OpenCellEdit, AClickOrDoubleClickOnAnotherCellTellsARefusedEditOnce) {
    StartSaved();
    const ROWCOL row = RowOfNode(2);
    const ROWCOL col = Column(kChannels);
    const std::string xpath =
        nodeXPath_ + "/DMX_Port_Properties/DMX_Output_Port_Properties/EDMX_Channels";
    const std::string before = Saved(xpath);
    struct Case {
        const char* how;
        std::function<void()> refuse;
        const char* shown;
    };
    const Case refusals[] = {
        {"Delete", [&] { QTest::keyClick(KeyTarget(), Qt::Key_Delete); }, ""},
        {"999", [&] { TypeKeys("999"); }, "999"},
    };
    for (const Case& c : refusals) {
        for (const bool twice : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (twice ? ", double click" : ", click"));
            ClickCell(row, col);
            c.refuse();
            const fw::Rect r = View().CalcRectFromRowCol(row, Column(kEdmxStart));
            const QPoint other((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK, fw::IDOK});
            if (twice)
                ixo::testsupport::DoubleClick(&View(), other);
            else
                QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, other);
            QApplication::processEvents();
            // The test's boxes are answered without being shown, so the double click's second
            // press reaches the grid (a box on the screen would take it): the grid tries the
            // cell once more and tells once more, then stops.
            EXPECT_EQ(told.asked.size(), twice ? 2u : 1u);
            ROWCOL currentRow = 0, currentCol = 0;
            ASSERT_TRUE(View().GetCurrentCell(currentRow, currentCol));
            EXPECT_EQ(std::pair(currentRow, currentCol), std::pair(row, col));
            EXPECT_EQ(EditText(row, col), c.shown);
            // Escape takes the edit back for the next case.
            QTest::keyClick(KeyTarget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    fw::ScopedMessageBoxAnswers none({});
    QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(none.asked.empty());
    EXPECT_EQ(Saved(xpath), before);
}

// With the Find dialog open beside the main window, the close box still stores the edit or
// asks: a refused one is told with "press Esc to restore", and Esc, pressed where the keys
// then go, restores the cell rather than close the Find dialog; the close box then closes.
TEST_F(OpenCellEdit, WithTheFindDialogOpenARefusedEditIsRestoredByEscAndTheCloseBoxCloses) {
    StartSaved();
    const std::string before = FileBytes();
    const auto [row, col] = TypeOutOfRange();
    QTest::keyClick(KeyTarget(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    QWidget* find = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<fw::FindReplaceDialog*>(w) && w->isVisible())
            find = w;
    ASSERT_NE(find, nullptr);
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        Frame().close();
        QApplication::processEvents();
        ASSERT_EQ(told.asked.size(), 1u);
        EXPECT_NE(told.asked[0].text.find("Esc"), std::string::npos) << told.asked[0].text;
    }
    ASSERT_EQ(App().GetMainWnd(), &Frame());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(View().GetControl(row, col)->GetModify());
    fw::ScopedMessageBoxAnswers none({});
    Frame().close();
    QApplication::processEvents();
    EXPECT_TRUE(none.asked.empty());
    EXPECT_EQ(App().GetMainWnd(), nullptr);
    EXPECT_EQ(FileBytes(), before);
}

// Edit > Network Addresses rebuilds the grid for the other mode, entering it (behind the
// password) and leaving it: a name being typed is stored first, not thrown away with the grid.
TEST_F(OpenCellEdit, ANetworkAddressModeChangeStoresTheOpenEditFirst) {
    StartSaved();
    Frame().SetPasswordGate([] { return true; });
    for (const auto& [entering, name] : {std::pair{true, "Entering"}, {false, "Leaving"}}) {
        SCOPED_TRACE(name);
        ClickCell(RowOfNode(2), Column(kName));
        TypeKeys(name);
        ASSERT_EQ(EditText(RowOfNode(2), Column(kName)), name);
        ClickMenuItem("Edit", ID_EDIT_NETWORK_ADDRESSES);
        EXPECT_EQ(Doc().IsNetworkAddressMode(), entering);
        QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Saved(nodeXPath_ + "/Node_Properties/Name"), name);
    }
}

}  // namespace open_cell_edit
}  // namespace tessaly::test

// A technician types into a cell and, without Enter or leaving it, takes a command. Whatever
// the command, what was typed is neither lost nor sent stale: a command that reads the
// configuration, replaces it or rebuilds the grid stores the text first (and the configuration
// is marked changed), one that replaces or leaves the configuration asks to save it, one that
// touches neither leaves the edit open, and Undo throws the typing away as asked. A text the
// cell refuses is told: a command that would save, replace or end does nothing then, and a
// node command goes on without it (what is sent is the stored configuration). Each command is
// taken as the user takes it (its key, menu item, toolbar button or a double click), and what
// the configuration holds is read from a file with pugixml.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/ToolBar.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/RecentFileList.h"
#include "grid/controls/CGXControl.h"
#include "rcc/RccValue.h"

namespace tessaly::test {
namespace open_edit_commands {

namespace fs = std::filesystem;

constexpr const char* kName = ".Node_Properties.Name";
constexpr const char* kRefreshRate = ".DMX_Port_Properties.DMX_Output_Port_Properties.Refresh_Rate";
constexpr const char* kNameX = "/Network/Nodes/*[1]/Node_Properties/Name";
constexpr const char* kRefreshX =
    "/Network/Nodes/*[1]/DMX_Port_Properties/DMX_Output_Port_Properties/Refresh_Rate";
constexpr const char* kTyped = "Lost1";
constexpr const char* kRefused = "99";  // above the column's 44

// What a command does with the open edit.
enum class Then {
    Stored,      // in the configuration when the command has run, which is marked changed
    SavedAs,     // in the file the command wrote, without a question
    AskedSaved,  // the save question comes; Yes writes it into the configuration's file
    Kept,        // the command touches no configuration: the edit is still there to store
    Undone,      // the typing is thrown away, nothing is told, the configuration as it was
    Cancelled,   // (a refused text) told; the command does nothing; the edit is still open
    Discarded,   // (a refused text) told and thrown away; the command goes on without it
};

class OpenEditCommands : public TessalyFixture {
public:
    // Node 2 (on line) and node 3 (off line) in a configuration saved as Show.wov, which is
    // copied to Other.wov, the first recent file; node 4 is on line and not configured.
    void StartSaved() {
        Start();
        AddDocNode(AddSimNode(2), "Kolt_1_Port_Node");
        AddDocNode(AddSimNode(3, false), "Kolt_1_Port_Node");
        AddSimNode(4);
        View().RebuildGrid();
        ASSERT_TRUE(Frame().ActiveTessalyDocument()->DoSave(show_.string()));
        fs::copy_file(show_, other_);
        App().AddToRecentFileList(other_.string());
        storedRate_ = Read(show_, kRefreshX);
        ASSERT_NE(storedRate_, "(none)");
        ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
        View().SetFocus();
    }
    ROWCOL Column(const char* path) {
        const CTessalyView::ColumnEntry* entry = View().EntryForPath(path);
        EXPECT_NE(entry, nullptr) << path;
        return entry ? entry->column : 0;
    }
    static std::string Read(const fs::path& file, const char* xpath) {
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_file(file.c_str())) << file;
        return xml.select_node(xpath).node().text().as_string("(none)");
    }
    // What the configuration holds now, its text as the document has it (no view asked).
    std::string Held(const char* xpath) {
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_string(Doc().GetConfigDocument().ToText().c_str()));
        return xml.select_node(xpath).node().text().as_string("(none)");
    }
    std::string FileBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What the open cell's control holds, when there is one still being edited.
    std::string OpenEdit() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!View().GetCurrentCell(row, col))
            return "(none)";
        CGXControl* control = View().GetControl(row, col);
        if (!control || !control->GetModify())
            return "(none)";
        std::string text;
        control->GetCurrentText(text);
        return text;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(KeyTarget(), key, modifiers);
        QApplication::processEvents();
    }
    void ClickToolButton(unsigned id) {
        fw::ToolBar* bar = Frame().GetToolBar();
        QTest::mouseClick(bar->widgetForAction(bar->ActionOf(id)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Ctrl and a click on node 3's row header: its rows are added to the selection.
    void SelectNodeThree() {
        const ROWCOL row = RowOfNode(3);
        View().ScrollCellInView(row, 1);
        const fw::Rect r = View().CalcRectFromRowCol(row, 0);
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    // The modal dialog the command opens is closed with Cancel once it is up. The command
    // may run the window's messages before its dialog comes (storing the edit redraws): each
    // turn looks once and comes back on the next.
    void CancelTheDialog(int turns = 10000) {
        QTimer::singleShot(0, [this, turns] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = dynamic_cast<fw::Dialog*>(w);
                if (dlg && dlg->isVisible() && w == QApplication::activeModalWidget()) {
                    dlg->EndDialog(fw::IDCANCEL);
                    return;
                }
            }
            ASSERT_GT(turns, 0) << "no dialog came";
            CancelTheDialog(turns - 1);
        });
    }
    // The menu item picked as PickMenu picks it, its dialog closed with Cancel.
    void PickMenuAndCancel(unsigned id) {
        App().RunIdle();
        QAction* item = Frame().MenuAction(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << id;
        CancelTheDialog();
        item->trigger();
        QApplication::processEvents();
    }

    // The commands.
    void SaveAs() {
        AnswerFileDialogsWith(savedAs_);
        PickMenu(fw::ID_FILE_SAVE_AS);
    }
    void NewByKey() { Key(Qt::Key_N); }
    void NewByToolbar() { ClickToolButton(fw::ID_FILE_NEW); }
    void OpenByKey() {
        AnswerFileDialogsWith(other_);
        Key(Qt::Key_O);
    }
    void OpenByToolbar() {
        AnswerFileDialogsWith(other_);
        ClickToolButton(fw::ID_FILE_OPEN);
    }
    // The File menu opened with a click on the menu bar, then a click on the recent file.
    void RecentFile() {
        QMenuBar* bar = Frame().GetMenuBar();
        for (QAction* a : bar->actions())
            if (a->text().remove('&') == "File")
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                  bar->actionGeometry(a).center());
        QMenu* menu = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        for (QAction* a : menu->actions()) {
            if (a->text().contains("Other.wov")) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(a).center());
                return;
            }
        }
        ADD_FAILURE() << "no recent file in the File menu";
    }
    void UndoByKey() { Key(Qt::Key_Z); }
    void SendConfig() { PickMenu(ID_NET_SEND_CONFIG); }
    void GetConfigOfNodeThree() {
        SelectNodeThree();
        PickMenu(ID_NET_GET_CONFIG);
    }
    void GetUnboundNodes() { PickMenu(ID_NET_GET_UNBOUND); }
    void DeleteNodeThree() {
        SelectNodeThree();
        PickMenu(ID_EDIT_DELETE_NODE);
    }
    void InsertNode() { PickMenu(ID_INSERT_FIRST); }
    void SortByName() {
        const ROWCOL col = Column(kName);
        const fw::Rect r = View().CalcRectFromRowCol(View().HeaderRows(), col);
        QTest::mouseDClick(&View(), Qt::LeftButton, Qt::NoModifier,
                           QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    void OtherView() { PickMenu(ID_VIEW_FIRST + 1); }
    void NetworkAddresses() {
        Frame().SetPasswordGate([] { return true; });
        PickMenu(ID_EDIT_NETWORK_ADDRESSES);
    }
    void OptimizeEdmx() { PickMenu(ID_NET_OPTIMIZE_EDMX); }
    void Bind() { PickMenuAndCancel(ID_NET_BIND); }
    void VPorts() { PickMenuAndCancel(ID_EDIT_VPORTS); }
    void AipByKey() {
        CancelTheDialog();
        Key(Qt::Key_I);
    }
    void About() { PickMenuAndCancel(fw::ID_APP_ABOUT); }
    void Find() { Key(Qt::Key_F); }
    void Disconnect() { PickMenu(ID_NET_DISCONNECT); }
    void NodeThreeComesOnLine() { Announce(Sim(3)); }

    SimNode& Sim(int n) {
        for (SimNode& node : nodes_)
            if (node.identity.mac == nodesim::NumberedNode(n).mac)
                return node;
        return nodes_.front();
    }

    const fs::path show_ = dir_.Path() / "Show.wov";
    const fs::path other_ = dir_.Path() / "Other.wov";
    const fs::path savedAs_ = dir_.Path() / "SavedAs.wov";
    std::string storedRate_;
};

struct Command {
    const char* name;
    void (OpenEditCommands::*take)();
    std::vector<int> answers;  // to the command's own questions
    Then typed;                // with a new valid text in the Name cell
    Then refused;              // with a text the Refresh Rate cell refuses
};

const Command kCommands[] = {
    {"SaveAs", &OpenEditCommands::SaveAs, {}, Then::SavedAs, Then::Cancelled},
    {"NewByKey", &OpenEditCommands::NewByKey, {fw::IDYES}, Then::AskedSaved, Then::Cancelled},
    {"NewByToolbar",
     &OpenEditCommands::NewByToolbar,
     {fw::IDYES},
     Then::AskedSaved,
     Then::Cancelled},
    {"OpenByKey", &OpenEditCommands::OpenByKey, {fw::IDYES}, Then::AskedSaved, Then::Cancelled},
    {"OpenByToolbar",
     &OpenEditCommands::OpenByToolbar,
     {fw::IDYES},
     Then::AskedSaved,
     Then::Cancelled},
    {"RecentFile", &OpenEditCommands::RecentFile, {fw::IDYES}, Then::AskedSaved, Then::Cancelled},
    {"Undo", &OpenEditCommands::UndoByKey, {}, Then::Undone, Then::Undone},
    {"SendConfig", &OpenEditCommands::SendConfig, {fw::IDYES}, Then::Stored, Then::Discarded},
    {"GetConfigOfAnotherNode",
     &OpenEditCommands::GetConfigOfNodeThree,
     {fw::IDYES},
     Then::Stored,
     Then::Discarded},
    {"GetUnboundNodes",
     &OpenEditCommands::GetUnboundNodes,
     {fw::IDYES},
     Then::Stored,
     Then::Discarded},
    {"DeleteAnotherNode",
     &OpenEditCommands::DeleteNodeThree,
     {fw::IDYES},
     Then::Stored,
     Then::Discarded},
    {"InsertNode", &OpenEditCommands::InsertNode, {}, Then::Stored, Then::Discarded},
    // A refused text stays in its cell and the rows stay as they were; the rows' rule would
    // have it thrown away for the sort.
    {"SortByAHeaderDoubleClick", &OpenEditCommands::SortByName, {}, Then::Stored, Then::Kept},
    {"OtherView", &OpenEditCommands::OtherView, {}, Then::Kept, Then::Kept},
    {"NetworkAddresses", &OpenEditCommands::NetworkAddresses, {}, Then::Stored, Then::Discarded},
    {"OptimizeEdmx", &OpenEditCommands::OptimizeEdmx, {fw::IDOK}, Then::Stored, Then::Discarded},
    {"Bind", &OpenEditCommands::Bind, {}, Then::Stored, Then::Discarded},
    {"VPorts", &OpenEditCommands::VPorts, {}, Then::Stored, Then::Discarded},
    {"AipByKey", &OpenEditCommands::AipByKey, {}, Then::Stored, Then::Discarded},
    {"About", &OpenEditCommands::About, {}, Then::Kept, Then::Kept},
    // The Find dialog takes the keys, and the edit stays open in its cell (stored when the
    // user comes back and leaves it, or saves); the grid's rule would store it as the grid
    // loses the focus.
    {"Find", &OpenEditCommands::Find, {}, Then::Kept, Then::Kept},
    {"Disconnect", &OpenEditCommands::Disconnect, {}, Then::Kept, Then::Kept},
    {"ANodeComesOnLine", &OpenEditCommands::NodeThreeComesOnLine, {}, Then::Kept, Then::Kept},
};

class OpenEditCommand : public OpenEditCommands,
                        public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(OpenEditCommand, KeepsWhatWasTyped) {
    const Command& command = kCommands[std::get<0>(GetParam())];
    const bool refused = std::get<1>(GetParam());
    const Then then = refused ? command.refused : command.typed;
    StartSaved();
    const std::string before = FileBytes(show_);
    const ROWCOL row = RowOfNode(2);
    ClickCell(row, Column(refused ? kRefreshRate : kName));
    TypeKeys(refused ? kRefused : kTyped);
    ASSERT_EQ(OpenEdit(), refused ? kRefused : kTyped);

    std::vector<int> answers = command.answers;
    if (refused)
        answers.insert(answers.begin(), fw::IDOK);
    fw::ScopedMessageBoxAnswers boxes(answers.empty() ? std::vector<int>{fw::IDOK} : answers);
    (this->*command.take)();
    QApplication::processEvents();
    const std::vector<fw::MessageBoxRequest> asked = boxes.asked;

    const bool told = !asked.empty() && asked[0].text.find("out of range") != std::string::npos;
    const char* xpath = refused ? kRefreshX : kNameX;
    switch (then) {
        case Then::Stored:
            EXPECT_FALSE(told);
            EXPECT_EQ(Held(kNameX), kTyped);
            EXPECT_TRUE(Doc().IsModified());
            break;
        case Then::SavedAs:
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(Read(savedAs_, kNameX), kTyped);
            break;
        case Then::AskedSaved:
            ASSERT_FALSE(asked.empty());
            EXPECT_NE(asked[0].text.find("Save changes"), std::string::npos) << asked[0].text;
            EXPECT_EQ(Read(show_, kNameX), kTyped);
            break;
        case Then::Kept:
            // Stored now or still open to be stored: either way File > Save keeps it.
            if (OpenEdit() != "(none)") {
                EXPECT_EQ(OpenEdit(), refused ? kRefused : kTyped);
            }
            if (refused) {
                EXPECT_EQ(Held(kRefreshX), storedRate_);
            } else {
                PickMenu(fw::ID_FILE_SAVE);
                EXPECT_EQ(Read(show_, kNameX), kTyped);
            }
            break;
        case Then::Undone:
            EXPECT_TRUE(asked.empty()) << asked[0].text;
            EXPECT_EQ(OpenEdit(), "(none)");
            EXPECT_EQ(Held(xpath), refused ? storedRate_ : "Node 2");
            break;
        case Then::Cancelled:
            EXPECT_TRUE(told);
            EXPECT_EQ(asked.size(), 1u);
            EXPECT_EQ(FileBytes(show_), before);
            EXPECT_EQ(Held(kRefreshX), storedRate_);
            EXPECT_EQ(OpenEdit(), kRefused);
            EXPECT_EQ(App().GetMainWnd(), &Frame());
            break;
        case Then::Discarded:
            EXPECT_TRUE(told);
            EXPECT_EQ(Held(kRefreshX), storedRate_);
            EXPECT_EQ(OpenEdit(), "(none)");
            break;
    }
    if (command.take == &OpenEditCommands::SendConfig) {
        // What node 2 holds is what the configuration holds: the typed name, or the stored
        // rate rather than the refused one.
        CRccValue sent;
        if (refused) {
            EXPECT_EQ(Sim(2).model.GetCounters().saves, 1);
            Sim(2).model.Get("DMXOutputPort", CRccValue::ofU32(1), "refreshRate", sent);
            EXPECT_EQ(std::to_string(sent.getScalar<RCC_U8>()), storedRate_);
        } else {
            Sim(2).model.Get("Node", CRccValue::ofU32(1), "nodeName", sent);
            ASSERT_NE(sent.getString(), nullptr);
            EXPECT_EQ(*sent.getString(), kTyped);
        }
    }
    if (command.take == &OpenEditCommands::RecentFile && refused) {
        // Nothing was opened because of the edit: the file stays in the list.
        const fw::RecentFileList* list = App().GetRecentFileList();
        ASSERT_NE(list, nullptr);
        bool listed = false;
        for (size_t i = 0; i < list->Size(); ++i) listed |= fs::path((*list)[i]) == other_;
        EXPECT_TRUE(listed);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, OpenEditCommand,
                         ::testing::Combine(::testing::Range(0, int(std::size(kCommands))),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(kCommands[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_Refused" : "_Typed");
                         });

}  // namespace open_edit_commands
}  // namespace tessaly::test

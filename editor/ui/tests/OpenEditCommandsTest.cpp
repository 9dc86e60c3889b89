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
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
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
#include "framework/printing/Printing.h"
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
constexpr const char* kClip = "7";
constexpr const char* kNodeThreeNameX = "/Network/Nodes/*[2]/Node_Properties/Name";

// What a command does with the open edit.
enum class Then {
    Stored,       // in the configuration when the command has run, which is marked changed
    SavedAs,      // in the file the command wrote, without a question
    Saved,        // in the configuration's own file, without a question
    AskedSaved,   // the save question comes; Yes writes it into the configuration's file
    Kept,         // the command touches no configuration: the edit is still there to store
    Pasted,       // the clipboard's text went into the edit at its caret, which stays open
    CutFromEdit,  // the edit's selected text went to the clipboard; the edit stays open
    Undone,       // the typing is thrown away, nothing is told, the configuration as it was
    Cancelled,    // (a refused text) told; the command does nothing; the edit is still open
    Discarded,    // (a refused text) told and thrown away; the command goes on without it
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
    // What the grid shows in the cell: the open edit's text when the cell is being edited.
    std::string Shown(ROWCOL row, ROWCOL col) {
        ROWCOL currentRow = 0;
        ROWCOL currentCol = 0;
        if (View().GetCurrentCell(currentRow, currentCol) && currentRow == row &&
            currentCol == col) {
            CGXControl* control = View().GetControl(row, col);
            if (control && control->IsActive()) {
                std::string text;
                control->GetCurrentText(text);
                return text;
            }
        }
        return View().GetValueRowCol(row, col);
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(KeyTarget(), key, modifiers);
        QApplication::processEvents();
    }
    // A toolbar button as the user sees it once the program has been idle: its state brought up
    // to date (Paste is enabled only once the idle update has seen text on the clipboard).
    void ClickToolButton(unsigned id) {
        App().RunIdle();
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
    void Connect() { PickMenu(ID_NET_CONNECT); }
    void Reboot() { PickMenu(ID_NET_REBOOT); }
    void UpdateSoftware() { PickMenu(ID_NET_UPDATE_SOFTWARE); }
    void ClearConfiguration() { PickMenu(ID_NET_CLEAR_CONFIG); }
    void SaveByKey() { Key(Qt::Key_S); }
    void SaveByToolbar() { ClickToolButton(fw::ID_FILE_SAVE); }
    void PrintByKey() {
        PrintToPdf();
        Key(Qt::Key_P);
    }
    void PrintByToolbar() {
        PrintToPdf();
        ClickToolButton(fw::ID_FILE_PRINT);
    }
    // The preview as it stands printed from its own window, then closed.
    void PrintPreview() {
        QTimer::singleShot(0, [this] { PrintThePreview(); });
        PickMenu(fw::ID_FILE_PRINT_PREVIEW);
    }
    void PrintThePreview(int turns = 10000) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
            auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
            if (preview && dialog->isVisible() && preview->pageCount() > 0) {
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(QString::fromStdString(pdf_.string()));
                preview->print();
                dialog->reject();
                return;
            }
        }
        ASSERT_GT(turns, 0) << "no preview came";
        QTimer::singleShot(0, [this, turns] { PrintThePreview(turns - 1); });
    }
    // What the user typed selected (Shift+Home), then copied.
    void SelectTyped() { Key(Qt::Key_Home, Qt::ShiftModifier); }
    void CopyByKey() {
        SelectTyped();
        Key(Qt::Key_C);
    }
    void CopyByCtrlInsert() {
        SelectTyped();
        Key(Qt::Key_Insert);
    }
    void CopyByMenu() {
        SelectTyped();
        PickMenu(fw::ID_EDIT_COPY);
    }
    void CopyByToolbar() {
        SelectTyped();
        App().RunIdle();  // the buttons follow the selection when the window is idle
        ClickToolButton(fw::ID_EDIT_COPY);
    }
    void CutByKey() {
        SelectTyped();
        Key(Qt::Key_X);
    }
    void CutByShiftDelete() {
        SelectTyped();
        Key(Qt::Key_Delete, Qt::ShiftModifier);
    }
    void PasteByKey() { Key(Qt::Key_V); }
    void PasteByShiftInsert() { Key(Qt::Key_Insert, Qt::ShiftModifier); }
    void PasteByMenu() { PickMenu(fw::ID_EDIT_PASTE); }
    void PasteByToolbar() { ClickToolButton(fw::ID_EDIT_PASTE); }
    void RedoByKey() { Key(Qt::Key_Y); }
    void RedoByShiftKey() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // The item as the menu shows it: enabled or not, picked.
    void RedoByMenu() {
        App().RunIdle();
        QAction* item = Frame().MenuAction(fw::ID_EDIT_REDO);
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
    }
    void FindNextByKey() { Key(Qt::Key_F3, Qt::NoModifier); }
    void ReplaceByKey() { Key(Qt::Key_H); }
    // Ctrl+H, "Node" replaced by "Unit" everywhere with the dialog's Replace All.
    void ReplaceAll() {
        Key(Qt::Key_H);
        fw::FindReplaceDialog* dialog = ShownDialog<fw::FindReplaceDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "Node");
        dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "Unit");
        dialog->PressReplaceAll();
        QApplication::processEvents();
        dialog->EndDialog(fw::IDCANCEL);
        QApplication::processEvents();
    }
    // A right click on node 3's Name cell.
    void RightClickAnotherCell() {
        const fw::Rect r = View().CalcRectFromRowCol(RowOfNode(3), Column(kName));
        QTest::mouseClick(&View(), Qt::RightButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    // The boundary right of the edited column's header dragged 30 pixels to the right.
    void DragColumnWidth() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(View().GetCurrentCell(row, col));
        draggedCol_ = col;
        widthBefore_ = View().GetColWidth(col);
        const fw::Rect r = View().CalcRectFromRowCol(View().HeaderRows(), col);
        const QPoint from(r.right - 1, (r.top + r.bottom) / 2);
        QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), View().mapToGlobal(from),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&View(), &move);
        QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
        QApplication::processEvents();
    }
    // The setup's print dialog cancelled.
    void PrintSetup() {
        fw::SetPrintDialogHook([](QPrinter&, fw::PrintInfo&, QWidget*) { return false; });
        PickMenu(fw::ID_FILE_PRINT_SETUP);
        fw::SetPrintDialogHook(nullptr);
    }

    // Set up before the cell is typed into.
    void Disconnected() { Frame().ExecuteCommand(ID_NET_DISCONNECT); }
    void InNetworkAddressMode() {
        Frame().SetPasswordGate([] { return true; });
        Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
    }
    void SomethingOnTheClipboard() { QApplication::clipboard()->setText(kClip); }
    // File > Print answered with a PDF file, the pages read back as text.
    void PrintToPdf() {
        fw::SetPrintDialogHook([this](QPrinter& printer, fw::PrintInfo&, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf_.string()));
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        });
    }
    std::string PrintedText() {
        QProcess p;
        p.start("pdftotext", {"-layout", QString::fromStdString(pdf_.string()), "-"});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().toStdString();
    }

    // What a command is judged by besides the configuration.
    // The printed page shows what the configuration holds, never a text it does not.
    void PageShowsTheStoredValue(bool refused) {
        fw::SetPrintDialogHook(nullptr);
        const std::string page = PrintedText();
        ASSERT_FALSE(page.empty()) << "nothing printed";
        fs::create_directories(SCREENSHOT_DIR);
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1",
                                       QString::fromStdString(pdf_.string()),
                                       SCREENSHOT_DIR "/open-edit-printed"});
        const std::string name = Held(kNameX);
        EXPECT_NE(page.find(name), std::string::npos) << page;
        if (name != kTyped) {
            EXPECT_EQ(page.find(kTyped), std::string::npos) << page;
        }
        if (refused) {
            EXPECT_EQ(page.find(std::string(" ") + kRefused + " "), std::string::npos) << page;
        }
    }
    // Node 2 got the command and no configuration: what it holds is not the typing.
    void NodeRebooted(bool) {
        EXPECT_EQ(Sim(2).model.GetCounters().reboots, 1);
        EXPECT_EQ(Sim(2).model.GetCounters().saves, 0);
    }
    void NodeUpdated(bool) {
        EXPECT_EQ(Sim(2).model.GetCounters().updates, 1);
        EXPECT_EQ(Sim(2).model.GetCounters().saves, 0);
    }
    void NodeCleared(bool) {
        EXPECT_EQ(Sim(2).model.GetCounters().clears, 1);
        EXPECT_EQ(Sim(2).model.GetCounters().reboots, 1);
        EXPECT_EQ(Sim(2).model.GetCounters().saves, 0);
    }
    void TypedOnTheClipboard(bool refused) {
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), refused ? kRefused : kTyped);
    }
    // Replace All goes down the current column: the names when the name is being edited.
    void NodeThreeReplaced(bool refused) {
        EXPECT_EQ(Held(kNodeThreeNameX), refused ? "Node 3" : "Unit 3");
    }
    // The Name column (the typed case) follows the drag; the narrow Refresh Rate column's
    // boundary is only seen to move.
    void ColumnWider(bool refused) {
        if (refused) {
            EXPECT_NE(View().GetColWidth(draggedCol_), widthBefore_);
        } else {
            EXPECT_GT(View().GetColWidth(draggedCol_), widthBefore_);
        }
    }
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
    const fs::path pdf_ = dir_.Path() / "Printed.pdf";
    int widthBefore_ = 0;
    ROWCOL draggedCol_ = 0;
    std::string storedRate_;
};

struct Command {
    const char* name;
    void (OpenEditCommands::*take)();
    std::vector<int> answers;                      // to the command's own questions
    Then typed;                                    // with a new valid text in the Name cell
    Then refused;                                  // with a text the Refresh Rate cell refuses
    void (OpenEditCommands::*before)() = nullptr;  // set up before the cell is typed into
    void (OpenEditCommands::*judge)(bool refused) = nullptr;  // what else it is judged by
};
using T = OpenEditCommands;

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
    {"Connect", &T::Connect, {}, Then::Kept, Then::Kept, &T::Disconnected},
    {"SaveByKey", &T::SaveByKey, {}, Then::Saved, Then::Cancelled},
    {"SaveByToolbar", &T::SaveByToolbar, {}, Then::Saved, Then::Cancelled},
    {"PrintByKey",
     &T::PrintByKey,
     {},
     Then::Stored,
     Then::Kept,
     nullptr,
     &T::PageShowsTheStoredValue},
    {"PrintByToolbar",
     &T::PrintByToolbar,
     {},
     Then::Stored,
     Then::Kept,
     nullptr,
     &T::PageShowsTheStoredValue},
    {"PrintPreview",
     &T::PrintPreview,
     {},
     Then::Stored,
     Then::Kept,
     nullptr,
     &T::PageShowsTheStoredValue},
    {"PrintSetup", &T::PrintSetup, {}, Then::Kept, Then::Kept},
    {"Reboot", &T::Reboot, {fw::IDYES}, Then::Kept, Then::Kept, nullptr, &T::NodeRebooted},
    {"UpdateSoftware",
     &T::UpdateSoftware,
     {fw::IDYES},
     Then::Kept,
     Then::Kept,
     nullptr,
     &T::NodeUpdated},
    {"ClearConfiguration",
     &T::ClearConfiguration,
     {fw::IDYES},
     Then::Kept,
     Then::Kept,
     &T::InNetworkAddressMode,
     &T::NodeCleared},
    {"CopyByKey",
     &T::CopyByKey,
     {},
     Then::Kept,
     Then::Kept,
     &T::SomethingOnTheClipboard,
     &T::TypedOnTheClipboard},
    {"CopyByCtrlInsert",
     &T::CopyByCtrlInsert,
     {},
     Then::Kept,
     Then::Kept,
     &T::SomethingOnTheClipboard,
     &T::TypedOnTheClipboard},
    {"CopyByMenu",
     &T::CopyByMenu,
     {},
     Then::Kept,
     Then::Kept,
     &T::SomethingOnTheClipboard,
     &T::TypedOnTheClipboard},
    {"CopyByToolbar",
     &T::CopyByToolbar,
     {},
     Then::Kept,
     Then::Kept,
     &T::SomethingOnTheClipboard,
     &T::TypedOnTheClipboard},
    // The node grid offers no Cut, and its rules have the grid take the keys and do nothing;
    // here the open edit cuts its selected text, as an edit box does. Nothing is lost: the text
    // is on the clipboard, the cell's value as it was, and Esc puts it back in the edit.
    {"CutByKey",
     &T::CutByKey,
     {},
     Then::CutFromEdit,
     Then::CutFromEdit,
     &T::SomethingOnTheClipboard},
    {"CutByShiftDelete",
     &T::CutByShiftDelete,
     {},
     Then::CutFromEdit,
     Then::CutFromEdit,
     &T::SomethingOnTheClipboard},
    {"PasteByKey", &T::PasteByKey, {}, Then::Pasted, Then::Pasted, &T::SomethingOnTheClipboard},
    {"PasteByShiftInsert",
     &T::PasteByShiftInsert,
     {},
     Then::Pasted,
     Then::Pasted,
     &T::SomethingOnTheClipboard},
    {"PasteByMenu", &T::PasteByMenu, {}, Then::Pasted, Then::Pasted, &T::SomethingOnTheClipboard},
    {"PasteByToolbar",
     &T::PasteByToolbar,
     {},
     Then::Pasted,
     Then::Pasted,
     &T::SomethingOnTheClipboard},
    // Nothing undone to redo: the item is disabled, the keys do nothing.
    {"RedoByKey", &T::RedoByKey, {}, Then::Kept, Then::Kept},
    {"RedoByShiftKey", &T::RedoByShiftKey, {}, Then::Kept, Then::Kept},
    {"RedoByMenu", &T::RedoByMenu, {}, Then::Kept, Then::Kept},
    {"FindNextByKey", &T::FindNextByKey, {}, Then::Kept, Then::Kept},
    {"ReplaceByKey", &T::ReplaceByKey, {}, Then::Kept, Then::Kept},
    {"ReplaceAll", &T::ReplaceAll, {}, Then::Kept, Then::Kept, nullptr, &T::NodeThreeReplaced},
    {"RightClickAnotherCell", &T::RightClickAnotherCell, {}, Then::Kept, Then::Kept},
    {"DragColumnWidth", &T::DragColumnWidth, {}, Then::Kept, Then::Kept, nullptr, &T::ColumnWider},
};

class OpenEditCommand : public OpenEditCommands,
                        public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(OpenEditCommand, KeepsWhatWasTyped) {
    const Command& command = kCommands[std::get<0>(GetParam())];
    const bool refused = std::get<1>(GetParam());
    const Then then = refused ? command.refused : command.typed;
    StartSaved();
    if (command.before)
        (this->*command.before)();
    const std::string before = FileBytes(show_);
    const ROWCOL row = RowOfNode(2);
    ClickCell(row, Column(refused ? kRefreshRate : kName));
    TypeKeys(refused ? kRefused : kTyped);
    ASSERT_EQ(OpenEdit(), refused ? kRefused : kTyped);

    // The refusal is answered with OK wherever it comes; the command's own questions in turn.
    std::vector<fw::MessageBoxRequest> asked;
    size_t answered = 0;
    fw::MessageBoxHook previous =
        fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& box) -> std::optional<int> {
            asked.push_back(box);
            if (box.text.find("out of range") != std::string::npos || command.answers.empty())
                return box.DefaultAnswer();
            return command.answers[std::min(answered++, command.answers.size() - 1)];
        });
    (this->*command.take)();
    QApplication::processEvents();
    fw::SetMessageBoxHook(std::move(previous));

    const bool told = !asked.empty() && asked[0].text.find("out of range") != std::string::npos;
    const char* xpath = refused ? kRefreshX : kNameX;
    if (command.judge)
        (this->*command.judge)(refused);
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
        case Then::Saved:
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(Read(show_, kNameX), kTyped);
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
        case Then::Pasted: {
            const std::string pasted = std::string(refused ? kRefused : kTyped) + kClip;
            EXPECT_FALSE(told);
            EXPECT_EQ(OpenEdit(), pasted);
            if (!refused) {
                PickMenu(fw::ID_FILE_SAVE);
                EXPECT_EQ(Read(show_, kNameX), pasted);
            }
            break;
        }
        case Then::CutFromEdit:
            EXPECT_FALSE(told);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), refused ? kRefused : kTyped);
            EXPECT_EQ(OpenEdit(), "");
            EXPECT_EQ(Held(kNameX), "Node 2");
            EXPECT_EQ(Held(kRefreshX), storedRate_);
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
            // The grid, rebuilt or not, shows what is stored, not the text thrown away.
            EXPECT_EQ(Shown(RowOfNode(2), Column(kRefreshRate)), storedRate_);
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

// Redo right after typing, with a change undone before. Edit > Redo stores the typing first, as
// the user's own store (checked like any typed value), and puts nothing back over it: one Undo
// then takes the typing back. Of the item's keys, pressed in the open edit,
// Ctrl+Y keeps the typing open and redoes nothing (the rules have it do what the item does);
// Ctrl+Shift+Z is the grid's own and does what the item does.
// Either way nothing typed is lost and nothing undone comes back over another cell.
struct RedoWay {
    const char* name;
    void (OpenEditCommands::*take)();
    bool stores;  // the typing is stored, else it stays open
};

const RedoWay kRedoWays[] = {
    {"CtrlY", &OpenEditCommands::RedoByKey, false},
    {"CtrlShiftZ", &OpenEditCommands::RedoByShiftKey, true},
    {"EditMenu", &OpenEditCommands::RedoByMenu, true},
};

class RedoAfterTyping : public OpenEditCommands, public ::testing::WithParamInterface<RedoWay> {};

TEST_P(RedoAfterTyping, LosesNoTypingAndRedoesNothingOverIt) {
    const RedoWay& way = GetParam();
    StartSaved();
    ClickCell(RowOfNode(2), Column(kName));
    TypeKeys("Undone");
    Key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(Held(kNameX), "Undone");
    Key(Qt::Key_Z);
    ASSERT_EQ(Held(kNameX), "Node 2");
    App().RunIdle();
    ASSERT_TRUE(Frame().MenuAction(fw::ID_EDIT_REDO)->isEnabled());

    ClickCell(RowOfNode(3), Column(kName));
    TypeKeys(kTyped);
    ASSERT_EQ(OpenEdit(), kTyped);
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    (this->*way.take)();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(Held(kNameX), "Node 2");
    if (way.stores) {
        EXPECT_EQ(OpenEdit(), "(none)");
        EXPECT_EQ(Held(kNodeThreeNameX), kTyped);
        Key(Qt::Key_Z);
        EXPECT_EQ(Held(kNodeThreeNameX), "Node 3");
        EXPECT_EQ(Held(kNameX), "Node 2");
    } else {
        EXPECT_EQ(OpenEdit(), kTyped);
        EXPECT_EQ(Held(kNodeThreeNameX), "Node 3");
        Key(Qt::Key_Return, Qt::NoModifier);
        EXPECT_EQ(Held(kNodeThreeNameX), kTyped);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, RedoAfterTyping, ::testing::ValuesIn(kRedoWays),
                         [](const auto& info) { return std::string(info.param.name); });

// The document holds changes; the user picks a recent file or File > Open, answers No to saving
// them, and the file does not open (deleted meanwhile, or not a configuration). The failure is
// told and nothing replaced the document: the window shows the changes, the configuration
// holds them, and they are still unsaved, so that Exit asks about them.
struct FailedOpen {
    const char* name;
    bool untitled;    // the changes are in a new document never saved
    bool recentFile;  // picked from the File menu's list, else File > Open
    bool deleted;     // the file is gone, else it is no configuration
};

const FailedOpen kFailedOpens[] = {
    {"SavedRecentDeleted", false, true, true},
    {"SavedOpenNotAConfiguration", false, false, false},
    {"UntitledRecentDeleted", true, true, true},
    {"UntitledOpenNotAConfiguration", true, false, false},
};

class AnOpenThatFails : public OpenEditCommands,
                        public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(AnOpenThatFails, AfterNoToSavingLeavesTheChangesShownAndUnsaved) {
    const FailedOpen& open = GetParam();
    StartSaved();
    if (open.untitled) {
        NewByKey();
        PickMenu(ID_INSERT_FIRST);
        ASSERT_EQ(Doc().GetNodeCount(), 1);
    }
    const std::string title = Frame().ActiveTessalyDocument()->GetTitle();
    const ROWCOL row = View().HeaderRows() + 1;
    ClickCell(row, Column(kName));
    TypeKeys(kTyped);
    Key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(Held(kNameX), kTyped);
    ASSERT_TRUE(Doc().IsModified());

    if (open.deleted) {
        fs::remove(other_);
    } else {
        std::ofstream(other_, std::ios::trunc) << "not a configuration";
    }
    {
        fw::ScopedMessageBoxAnswers boxes({fw::IDNO, fw::IDOK});
        if (open.recentFile) {
            RecentFile();
        } else {
            OpenByKey();
        }
        QApplication::processEvents();
        ASSERT_EQ(boxes.asked.size(), 2u);
        EXPECT_NE(boxes.asked[0].text.find("Save changes"), std::string::npos);
        EXPECT_NE(boxes.asked[1].text.find("Other.wov"), std::string::npos) << boxes.asked[1].text;
    }
    EXPECT_EQ(Frame().ActiveTessalyDocument()->GetTitle(), title);
    EXPECT_EQ(Held(kNameX), kTyped);
    EXPECT_EQ(Shown(row, Column(kName)), kTyped);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Frame().ActiveTessalyDocument()->IsModified());
    // A further edit still goes into the configuration the window shows.
    ClickCell(row, Column(kName));
    TypeKeys("Again");
    Key(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Held(kNameX), "Again");

    fw::ScopedMessageBoxAnswers exit({fw::IDCANCEL});
    PickMenu(fw::ID_APP_EXIT);
    ASSERT_EQ(exit.asked.size(), 1u);
    EXPECT_NE(exit.asked[0].text.find("Save changes"), std::string::npos);
    EXPECT_EQ(App().GetMainWnd(), &Frame());
}

INSTANTIATE_TEST_SUITE_P(FourWays, AnOpenThatFails, ::testing::ValuesIn(kFailedOpens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace open_edit_commands
}  // namespace tessaly::test

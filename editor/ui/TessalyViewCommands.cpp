// The node commands of the grid view: each asks, picks the selected nodes (or all), and calls
// one operation of the document, which does the network work and reports per node.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "editor/document/ErrorHandler.h"
#include "editor/document/NodeCommand.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/AIPConfig.h"
#include "editor/ui/BindNodesDlg.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/TessalyView.h"
#include "editor/ui/TessalyViewNames.h"
#include "editor/ui/VPorts.h"
#include "framework/app/Application.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXGridParam.h"
#include "os/Paths.h"
#include "os/Process.h"
#include "platform/VavSocket.h"

namespace tessaly {

// ---- Menus and views ------------------------------------------------------------------------

void CTessalyView::BuildMenus() {
    CTessalyDoc* doc = Doc();
    if (!doc)
        return;
    viewNames_.clear();
    typeNames_.clear();
    std::string name;
    for (bool more = doc->GetNextViewName(true, name); more;
         more = doc->GetNextViewName(false, name))
        viewNames_.push_back(view_names::Blanks(name));
    for (bool more = doc->GetNextNodeTypeName(true, name); more;
         more = doc->GetNextNodeTypeName(false, name))
        typeNames_.push_back(view_names::Blanks(name));
    if (fw::FrameWnd* frame = GetParentFrame())
        frame->SetMenu(MainMenu(viewNames_, typeNames_));
    menusBuilt_ = true;
}

void CTessalyView::SelectView(unsigned commandId, bool fromMenu) {
    CTessalyDoc* doc = Doc();
    const size_t i = commandId - ID_VIEW_FIRST;
    if (!doc || i >= viewNames_.size())
        return;
    std::string name = viewNames_[i];
    std::replace(name.begin(), name.end(), ' ', '_');
    currentViewId_ = commandId;
    doc->SelectView(name);
    if (fromMenu) {
        GetParam()->EnableUndo(false);
        ApplyColumnVisibility();
        GetParam()->EnableUndo(true);
    }
}

bool CTessalyView::OnCmdMsg(unsigned id, unsigned code, fw::CmdAction action, fw::CmdUI* ui) {
    // The template's views and node types come before the message map.
    const bool isView = id >= ID_VIEW_FIRST && id < ID_VIEW_FIRST + viewNames_.size();
    const bool isType = id >= ID_INSERT_FIRST && id < ID_INSERT_FIRST + typeNames_.size();
    if (code == 0 && (isView || isType)) {
        if (action == fw::CmdAction::Update && ui) {
            ui->Enable(true);
            if (isView)
                ui->SetCheck(id == currentViewId_ ? 1 : 0);
        } else if (action == fw::CmdAction::Execute) {
            if (isView)
                SelectView(id);
            else
                InsertNode(id);
        }
        return true;
    }
    return CGXGridView::OnCmdMsg(id, code, action, ui);
}

void CTessalyView::MapCommands() {
    // The Edit menu's grid commands (copy, paste, undo, redo, find) are the grid view's.
    MapCommand(ID_EDIT_DELETE_NODE, [this] { OnDeleteNode(); });
    MapUpdate(ID_EDIT_DELETE_NODE, [this](fw::CmdUI& ui) {
        std::vector<ROWCOL> rows;
        ui.Enable(IsInitialized() && GetSelectedRows(rows, true, false) > 0);
    });
    MapCommand(ID_NET_SEND_CONFIG, [this] {
        CommitCellEdit();
        RunOnSelection(IDS_SEND_SELECTED, IDS_SEND_ALL, &CTessalyDoc::SendConfig, false,
                       "Configuration sent to");
    });
    MapCommand(ID_NET_GET_CONFIG, [this] {
        CommitCellEdit();
        RunOnSelection(IDS_GET_SELECTED, IDS_GET_ALL, &CTessalyDoc::GetConfig, true,
                       "Configuration read from");
    });
    MapCommand(ID_NET_BIND, [this] {
        CommitCellEdit();
        CBindNodesDlg bind;
        bind.m_pDoc = Doc();
        bind.DoModal();
        RebuildGrid();  // whatever the dialog did
    });
    MapCommand(ID_EDIT_AIP, [this] {
        CommitCellEdit();
        CAIPConfig aip;
        aip.DoModal();
    });
    MapCommand(ID_EDIT_VPORTS, [this] {
        CommitCellEdit();
        CVPorts vPorts;
        if (vPorts.DoModal() == fw::IDOK)
            RebuildGrid();  // the ports now hold their vPorts' new ranges
    });
    MapCommand(ID_NET_GET_UNBOUND, [this] {
        CommitCellEdit();  // the rebuild that follows would throw it away
        if (!AskYesNo(IDS_GET_UNBOUND))
            return;
        fw::WaitCursor wait;
        Doc()->GetUnboundNodes();
        RebuildGrid();
    });
    MapCommand(ID_NET_UPDATE_SOFTWARE, [this] {
        RunOnSelection(IDS_UPDATE_SELECTED, IDS_UPDATE_ALL, &CTessalyDoc::UpdateNodeSoftware, false,
                       "Software update started on", "Software update not confirmed by");
    });
    MapCommand(ID_NET_REBOOT, [this] {
        RunOnSelection(IDS_REBOOT_SELECTED, IDS_REBOOT_ALL, &CTessalyDoc::RebootNodes, false,
                       "Reboot sent to", "Reboot not confirmed by");
    });
    MapCommand(ID_NET_CLEAR_CONFIG, [this] { OnClearConfiguration(); });
    MapCommand(ID_NET_SARN_KOLT, [this] { OnSarnKolt(); });
    MapCommand(ID_NET_QUILLON, [this] { OnQuillon(); });
}

bool CTessalyView::GetNextSelectedNode(bool first, int& index, xmldom::Node& element) {
    if (first) {
        selectedRows_.clear();
        GetSelectedRows(selectedRows_, true, false);
        selectedPos_ = 0;
    }
    while (selectedPos_ < selectedRows_.size()) {
        const ROWCOL row = selectedRows_[selectedPos_++];
        const int rowIndex = NodeIndexOfRow(row);
        if (rowIndex < 0)
            continue;
        index = rowIndex;
        element = NodeOfRow(row);
        // The following rows of the same node belong to this one.
        while (selectedPos_ < selectedRows_.size() &&
               selectedRows_[selectedPos_] == selectedRows_[selectedPos_ - 1] + 1 &&
               NodeIndexOfRow(selectedRows_[selectedPos_]) == rowIndex)
            ++selectedPos_;
        return true;
    }
    index = -1;
    element = {};
    return false;
}

bool CTessalyView::CommitCellEdit() {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && !TransferCurrentCell(true)) {
        // The value being edited does not validate: it is discarded, so what is sent is what
        // the configuration holds.
        ResetCurrentCell();
    }
    constexpr unsigned kScrollIntoView = 0x08;
    return SetCurrentCell(0, 0, kScrollIntoView | GX_UPDATENOW);
}

std::vector<xmldom::Node> CTessalyView::SelectedNodes() {
    std::vector<xmldom::Node> nodes;
    int index = 0;
    xmldom::Node node;
    // A node whose rows a sort has parted comes once for each run of its selected rows: a
    // command reaches it once (rebooted twice it would be, and deleted a second time through an
    // element already gone from the configuration).
    for (bool more = GetNextSelectedNode(true, index, node); more;
         more = GetNextSelectedNode(false, index, node))
        if (node && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
    return nodes;
}

bool CTessalyView::AskYesNo(unsigned textId, unsigned captionId) {
    const std::string text = fw::LoadString(textId);
    const int answer = captionId
                           ? fw::MessageBox(this, text, fw::LoadString(captionId), fw::MB_YESNO)
                           : fw::AppMessageBox(text, fw::MB_YESNO);
    return answer == fw::IDYES;
}

void CTessalyView::RunOnSelection(unsigned selectedQuestion, unsigned allQuestion,
                                  bool (CTessalyDoc::*operation)(xmldom::Node), bool rebuild,
                                  const char* done, const char* unanswered) {
    CTessalyDoc* doc = Doc();
    if (!doc)
        return;
    const std::vector<xmldom::Node> nodes = SelectedNodes();
    if (!AskYesNo(nodes.empty() ? allQuestion : selectedQuestion))
        return;
    fw::WaitCursor wait;
    doc->ResetNodeTally();
    if (nodes.empty()) {
        (doc->*operation)(xmldom::Node{});
    } else {
        // Abort on one node's failure ends the command: the nodes after it are not reached,
        // as in a walk over all nodes (the operation's result is FALSE for Ignore as well).
        for (xmldom::Node n : nodes) {
            (doc->*operation)(n);
            if (doc->GetNodeTally().aborted)
                break;
        }
    }
    if (rebuild)
        RebuildGrid();
    ReportNodeTally(done, unanswered);
}

namespace {

std::string Nodes(size_t count) {
    return std::to_string(count) + (count == 1 ? " node" : " nodes");
}

}  // namespace

std::string CTessalyView::NodeTallyText(const CTessalyDoc::NodeTally& tally, const char* done,
                                        const char* unanswered) {
    if (tally.done == 0 && tally.failed.empty() && tally.offline == 0 && tally.unanswered.empty())
        return "No bound node is on line: nothing was done.";
    auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
        return text + ".";
    };
    // A node that did not confirm is not counted as done: nothing says it was.
    std::string text;
    if (tally.done > 0 || tally.unanswered.empty())
        text = std::string(done) + " " + Nodes(static_cast<size_t>(tally.done)) + ".";
    if (!tally.unanswered.empty())
        text += (text.empty() ? "" : " ") +
                std::string(unanswered ? unanswered : "Not confirmed by") + " " +
                Nodes(tally.unanswered.size()) + ":" + list(tally.unanswered);
    if (!tally.failed.empty())
        text += " Failed on " + Nodes(tally.failed.size()) + ":" + list(tally.failed);
    if (tally.offline > 0)
        text += " " + Nodes(static_cast<size_t>(tally.offline)) + " off line, skipped.";
    return text;
}

void CTessalyView::ReportNodeTally(const char* done, const char* unanswered) {
    if (CTessalyDoc* doc = Doc())
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_NOTICE, "TessalyView", __LINE__,
            NodeTallyText(doc->GetNodeTally(), done, unanswered));
}

void CTessalyView::OnDeleteNode() {
    CTessalyDoc* doc = Doc();
    const std::vector<xmldom::Node> nodes = SelectedNodes();
    if (!doc || nodes.empty())
        return;
    // An edit still open (in a node kept) is stored first: the rebuild that follows would
    // throw it away.
    CommitCellEdit();
    if (!AskYesNo(IDS_CONFIRM_DELETE, IDS_CONFIRM_DELETE_TITLE))
        return;
    fw::WaitCursor wait;
    SetSelection(nullptr);
    for (xmldom::Node n : nodes) doc->DeleteNode(n);
    RebuildGrid();
}

void CTessalyView::OnClearConfiguration() {
    CTessalyDoc* doc = Doc();
    const std::vector<xmldom::Node> nodes = SelectedNodes();
    if (!doc || !AskYesNo(nodes.empty() ? IDS_CLEAR_ALL : IDS_CLEAR_SELECTED))
        return;
    fw::WaitCursor wait;
    doc->ResetNodeTally();
    if (nodes.empty())
        doc->ClearConfiguration({});
    for (xmldom::Node n : nodes) doc->ClearConfiguration(n);
    // What the clear did is told; the reboots that follow are not counted again.
    const CTessalyDoc::NodeTally cleared = doc->GetNodeTally();
    // A key pressed to stop the clear stops the command: the reboot of every node on line
    // would reach the nodes the clear never got to (a node may be running a show).
    if (cleared.cancelled) {
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_NOTICE, "TessalyView", __LINE__,
            NodeTallyText(cleared, "Configuration cleared on") +
                " Cancelled: no node was rebooted.");
        return;
    }
    if (nodes.empty())
        doc->RebootNodes({});
    for (xmldom::Node n : nodes) doc->RebootNodes(n);
    CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_NOTICE, "TessalyView", __LINE__,
                                             NodeTallyText(cleared, "Configuration cleared on"));
}

void CTessalyView::OnSarnKolt() {
    uint32_t reason = 30;
    if (SocketStartup()) {
        const uint32_t result = SendNodeCommand(kNodeCommandGroup, 2);
        SocketCleanup();
        if ((result & 0x80000000U) == 0)
            return;
        reason = result & 0xFFFF;
    }
    const unsigned text = reason == 3    ? IDS_DISCOVER_PARAMETER
                          : reason == 30 ? IDS_DISCOVER_NETWORK
                                         : IDS_DISCOVER_UNEXPECTED;
    CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, "TessalyView", __LINE__,
                                             fw::LoadString(text));
}

// ---- Printing
// ------------------------------------------------------------------------------------

bool CTessalyView::OnPreparePrinting(fw::PrintInfo& info) {
    // The grid's header prints the parameter object's title ("$R").
    const CTessalyDocument* doc = GetTessalyDocument();
    std::string title = fw::LoadString(IDS_PRINT_TITLE);
    if (const size_t at = title.find("%s"); at != std::string::npos)
        title.replace(at, 2, doc ? doc->GetTitle() : std::string());
    if (CGXGridParam* param = GetParam())
        param->m_sSheetName = title;
    return CGXGridView::OnPreparePrinting(info);
}

void CTessalyView::OnBeginPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) {
    // The row headers (node indexes) are the grid's own: not printed. Hidden without undo and
    // without a redraw, shown again when the job ends.
    HideCols(0, 0, true, nullptr, 0, 1);
    CGXGridView::OnBeginPrinting(dc, info);
}

void CTessalyView::OnEndPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) {
    CGXGridView::OnEndPrinting(dc, info);
    HideCols(0, 0, false, nullptr, GX_INVALIDATE, 1);
}

void CTessalyView::OnQuillon() {
    // The version tool is installed beside the editor; it runs on beside it, and its exit is
    // collected when it closes.
    const std::filesystem::path program = os::ProgramDir() / "quillon";
    const os::StartResult started = os::StartProgram(program, {});
    if (started.Started()) {
        os::ReapInBackground(started.pid);
        return;
    }
    CErrorHandler::GetInstance()->ReportText(
        CErrorHandler::TYPE_ERROR, "TessalyView", __LINE__,
        "The version tool cannot be started: " + program.string() + " (" +
            std::strerror(started.error) + ").");
}

}  // namespace tessaly

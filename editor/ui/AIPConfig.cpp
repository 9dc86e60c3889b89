/*
 * A dialog that edits the AIP patch of the active document's input ports, that is, which EDMX
 * addresses each of the kChannels DMX channels carries. When it opens, it lists each node that has
 * AIP input ports. Picking a node fills the port combo, and picking a port reads the stored patch
 * text into patch_ and enables the editing controls. Every edit goes through patch_ and sets
 * edited_. SavePort writes patch_.Format() back to the port element, called before a node or port
 * change and on OK. nodeIndex_ and portIndex_ hold the combo selections by which FindPort finds
 * the port. The status bar has a message pane and a pane for the free channel count.
 */
#include "editor/ui/AIPConfig.h"

#include <algorithm>

#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/CopyFromPort.h"
#include "editor/ui/EdmxAddress.h"
#include "editor/ui/EdmxEdit.h"
#include "editor/ui/OneToOnePatchDlg.h"
#include "editor/ui/RangePatchDlg.h"
#include "editor/ui/TessalyDocument.h"
#include "framework/app/Application.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/Button.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/ListView.h"
#include "framework/controls/Static.h"
#include "framework/controls/StatusBar.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly {
namespace {

// Text IDs passed to LoadEditorString for the status pane and error reports; several are format
// strings that FormatText fills with channel or address numbers.
enum : unsigned {
    IDS_CHANNELS_FREE = 59145,
    IDS_READY = 59146,
    IDS_RANGE_DONE = 59147,
    IDS_ONE_TO_ONE_DONE = 59148,
    IDS_COPY_DONE = 59149,
    IDS_CLEAR_DONE = 59150,
    IDS_ADDRESS_UNPATCHED = 59151,
    IDS_ADDRESS_MOVED = 59152,
    IDS_CHANNEL_FULL = 59153,
    IDS_PORT_LOADED = 59154,
    IDS_LOADING = 59155,
    IDS_AN_ERROR = 59156,
    IDS_EDMX_INVALID = 59157,
    IDS_DMX_INVALID = 59162,
    IDS_NO_PORT = 59163,
    IDS_CHANNEL_UNPATCHED = 59165,
};

// Given as the source name of every error this dialog reports.
constexpr const char* kSource = "AIPConfig";
constexpr const char* kBadStoredPatch =
    "The stored AIP patch of this port is not valid; it is shown empty and is kept unless "
    "the patch is changed.";
// The two %s take the port number and the node's combo line, in that order.
constexpr const char* kPatchNotStored =
    "The AIP patch of port %s of %s could not be stored: the port has no AIP patch property in "
    "this configuration.";
// Enabled only while a port is loaded. The node and port combos and Exit are left out, so a node
// or port can always be chosen and the dialog closed.
constexpr unsigned kEditingControls[] = {
    IDC_AIP_PATCH, IDC_AIP_UNPATCH, IDC_AIP_ONE_TO_ONE, IDC_AIP_RANGE, IDC_AIP_COPY_FROM_PORT,
    IDC_AIP_CLEAR, IDC_AIP_LIST,    IDC_AIP_DMX,        IDC_AIP_EDMX,  IDC_AIP_REVERT};
// Width kept for the free-channels pane; the message pane takes the rest of the client width.
constexpr int kStatusFreeWidth = 150;

// True only when the user picks OK.
bool AskOkCancel(fw::Window* owner, const char* text, const char* caption) {
    return fw::MessageBox(owner, text, caption, fw::MB_OKCANCEL | fw::MB_ICONEXCLAMATION) ==
           fw::IDOK;
}

}  // namespace

// The list's item-changed and click notifications run the same handler, so a click also syncs the
// DMX edit with the selected row and resets the status pane.
CAIPConfig::CAIPConfig(fw::Window* parent) : fw::Dialog(parent) {
    SetTemplate("AIP Configuration", 320, 236);
    MapControl(fw::CBN_SELCHANGE, IDC_AIP_NODE, [this] { OnSelchangeNode(); });
    MapControl(fw::CBN_SELCHANGE, IDC_AIP_PORT, [this] { OnSelchangePort(); });
    MapControl(fw::EN_CHANGE, IDC_AIP_DMX, [this] { OnChangeDmx(); });
    MapCommand(IDC_AIP_PATCH, [this] { OnPatch(); });
    MapCommand(IDC_AIP_UNPATCH, [this] { OnUnpatch(); });
    MapCommand(IDC_AIP_ONE_TO_ONE, [this] { OnOneToOnePatch(); });
    MapCommand(IDC_AIP_RANGE, [this] { OnRangePatch(); });
    MapCommand(IDC_AIP_CLEAR, [this] { OnClearPatch(); });
    MapCommand(IDC_AIP_COPY_FROM_PORT, [this] { OnCopyFromPort(); });
    MapCommand(IDC_AIP_REVERT, [this] { OnRevert(); });
    auto listChanged = [this](fw::NotifyHeader& header, fw::LRESULT& result) {
        OnItemChangedList(header, result);
    };
    MapNotify(fw::LVN_ITEMCHANGED, IDC_AIP_LIST, listChanged);
    MapNotify(fw::NM_CLICK, IDC_AIP_LIST, listChanged);
}

CAIPConfig::~CAIPConfig() = default;

void CAIPConfig::CreateControls() {
    Add<fw::Static>(0, "Node:", {7, 8, 30, 16});
    Add<fw::ComboBox>(IDC_AIP_NODE, {32, 5, 160, 17});
    Add<fw::Static>(0, "Port:", {168, 8, 188, 16});
    Add<fw::ComboBox>(IDC_AIP_PORT, {190, 5, 240, 17});
    Add<fw::ListView>(IDC_AIP_LIST, {7, 24, 200, 216},
                      fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL);
    Add<fw::Static>(0, "DMX:", {208, 26, 236, 34});
    // Channel numbers are typed as at most three digits.
    Add<fw::Edit>(IDC_AIP_DMX, {240, 24, 313, 36})->LimitText(3);
    Add<fw::Static>(0, "EDMX:", {208, 42, 236, 50});
    Add<CEdmxEdit>(IDC_AIP_EDMX, {240, 40, 313, 52});
    const std::pair<unsigned, const char*> buttons[] = {
        {IDC_AIP_PATCH, "&Patch"},
        {IDC_AIP_UNPATCH, "&Unpatch"},
        {IDC_AIP_ONE_TO_ONE, "&1 to 1 Patch"},
        {IDC_AIP_RANGE, "&Range Patch"},
        {IDC_AIP_COPY_FROM_PORT, "C&opy From Port"},
        {IDC_AIP_CLEAR, "&Clear Patch"},
        {IDC_AIP_REVERT, "Re&vert"},
    };
    // Buttons sit 18 apart, with 4 more after Unpatch to set the two single-channel buttons apart:
    // Patch at 58, Unpatch at 76, 1 to 1 Patch at 98.
    int top = 58;
    for (const auto& [id, text] : buttons) {
        Add<fw::Button>(id, text, {208, top, 313, top + 14});
        top += id == IDC_AIP_UNPATCH ? 22 : 18;
    }
    // Exit carries IDOK and is the default button, so Enter reaches OnOK, which patches instead of
    // closing while focus is in the patch fields.
    Add<fw::Button>(fw::IDOK, "E&xit", {208, 202, 313, 216}, fw::BS_DEFPUSHBUTTON);
}

bool CAIPConfig::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    // Both flags start false, so SavePort writes nothing until a port has been loaded and edited.
    loaded_ = edited_ = false;
    CTessalyDocument* document = ActiveTessalyDocument();
    doc_ = document ? &document->Doc() : nullptr;
    auto status = std::make_unique<fw::StatusBar>();
    status->Create(this, IDC_AIP_STATUS);
    status->SetIndicators({0, 0});
    status_ = AddWindow(std::move(status));
    const fw::Rect client = GetClientRect();
    // The status bar is added after the dialog has its size, so it is placed here by hand.
    OnSize(0, client.Width(), client.Height());
    fw::ListView* list = List();
    // 100 pixels at the classic dialog font, wider at a larger one so the title fits.
    const int channels = FontPixelsX(100);
    list->InsertColumn(0, "DMX Channels", fw::LVCFMT_LEFT, channels);
    list->InsertColumn(1, "EDMX Addresses", fw::LVCFMT_LEFT, channels);
    list->SetColumnWidth(1, fw::LVSCW_AUTOSIZE_USEHEADER);
    // One row per channel, labelled from 1: row i is channel i + 1, which RefreshRow and
    // OnItemChangedList rely on.
    for (int i = 0; i < AipPatch::kChannels; ++i) list->InsertItem(i, std::to_string(i + 1));
    list->SetExtendedStyle(fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
    EnableEditing(false);
    // Without an active document the dialog stays empty and returns false.
    if (!doc_)
        return false;
    BuildNodeList();
    // Each node records its line in the node combo; FindPort matches a selection against it.
    for (AipNodeEntry& entry : nodes_) entry.comboIndex = NodeCombo()->AddString(NodeLine(entry));
    ClearPatch();
    RefreshFree();
    SetStatus(LoadEditorString(IDS_READY));
    return true;
}

void CAIPConfig::OnSize(fw::UINT type, int cx, int cy) {
    fw::Dialog::OnSize(type, cx, cy);
    if (!status_)
        return;
    const int height = status_->CalcHeight();
    status_->MoveWindow({0, cy - height, cx, cy});
    // Pane 0 gets the width less the free pane's share and never goes below zero.
    status_->SetPaneInfo(0, 0, fw::SBPS_NORMAL, std::max(0, cx - kStatusFreeWidth));
    status_->SetPaneInfo(1, 0, fw::SBPS_STRETCH, 0);
}

std::string CAIPConfig::NodeLine(const AipNodeEntry& entry) {
    return entry.name + " " + entry.ip.GetText();
}

// Nodes whose address or type cannot be read are skipped. A node is kept only if it has at least
// one port that reads as an input, carries the AIP flag and has a number.
void CAIPConfig::BuildNodeList() {
    nodes_.clear();
    for (xmldom::Node node; doc_->GetNextNode(node);) {
        AipNodeEntry entry;
        uint32_t ip = 0;
        if (!doc_->GetNodeAddress(node, entry.mac, ip) || !doc_->GetNodeType(node, entry.type))
            continue;
        entry.ip.SetValue(ip);
        doc_->GetNodeName(node, entry.name);
        xmldom::Node child;
        for (bool more = doc_->GetFirstChild(node, child); more;
             more = doc_->GetNextSibling(child, child)) {
            // Starting as true means a port whose direction cannot be read is not taken as an
            // input.
            bool output = true;
            bool aip = false;
            AipPortEntry port;
            if (doc_->GetPortInputOutput(child, output) && !output &&
                doc_->GetPortAipFlag(child, aip) && aip &&
                doc_->GetPortNumber(child, port.number)) {
                port.element = child;
                // Its line in a port combo box: both dialogs list a node's ports in this
                // order. Copy From Port finds a port by it on a node never listed here.
                port.comboIndex = static_cast<int>(entry.ports.size());
                entry.ports.push_back(port);
            }
        }
        if (!entry.ports.empty())
            nodes_.push_back(std::move(entry));
    }
}

void CAIPConfig::EnableEditing(bool enable) {
    // Disabling the controls also marks no port as loaded, which stops SavePort and blanks the
    // free pane.
    loaded_ = enable;
    for (unsigned id : kEditingControls) GetDlgItem(id)->EnableWindow(enable);
}

void CAIPConfig::SavePort() {
    if (!loaded_ || !edited_)
        return;
    const AipNodeEntry* node = nullptr;
    if (const AipPortEntry* port = FindPort(nodeIndex_, portIndex_, &node)) {
        if (doc_->SetAipPatch(port->element, FormatPatch()))
            doc_->SetModifiedFlag(true);
        else  // a port of a file without the patch property: the user must not think it kept
            CErrorHandler::GetInstance()->ReportText(
                CErrorHandler::TYPE_ERROR, kSource, __LINE__,
                FormatText(kPatchNotStored, std::to_string(port->number).c_str(),
                           NodeLine(*node).c_str()));
    }
    // Cleared even when the write failed or no port was found, so the failure is reported once and
    // the next save of an untouched patch writes nothing.
    edited_ = false;
}

void CAIPConfig::ClearPatch() {
    patch_.Clear();
    RefreshAllRows();
    RefreshFree();
}

// Returns false only when the channel is full, and then nothing is marked edited. Any other
// outcome marks the patch edited and redraws the rows of the channel and of the channel that held
// the address before. A dmx of 0 unpatches the address and has no row of its own.
bool CAIPConfig::PatchChannel(int dmx, int edmx) {
    const AipPatch::Outcome outcome = patch_.Patch(dmx, edmx);
    switch (outcome.result) {
        case AipPatch::Result::Full:
            SetStatus(FormatText(LoadEditorString(IDS_CHANNEL_FULL).c_str(), dmx));
            return false;
        case AipPatch::Result::UnpatchedAddress:
            SetStatus(FormatText(LoadEditorString(IDS_ADDRESS_UNPATCHED).c_str(), edmx));
            break;
        case AipPatch::Result::UnpatchedChannel:
            SetStatus(FormatText(LoadEditorString(IDS_CHANNEL_UNPATCHED).c_str(), dmx));
            break;
        case AipPatch::Result::Moved:
            SetStatus(FormatText(LoadEditorString(IDS_ADDRESS_MOVED).c_str(), edmx,
                                 outcome.previousOwner, dmx));
            break;
        case AipPatch::Result::Patched:
            SetStatus(LoadEditorString(IDS_READY));
            break;
    }
    edited_ = true;
    // 0 means no other channel held the address.
    if (outcome.previousOwner != 0)
        RefreshRow(outcome.previousOwner);
    if (dmx != 0)
        RefreshRow(dmx);
    return true;
}

// The row is dmx - 1, so dmx runs from 1 to kChannels.
void CAIPConfig::RefreshRow(int dmx) {
    List()->SetItemText(dmx - 1, 1, patch_.RowText(dmx));
}

void CAIPConfig::RefreshAllRows() {
    for (int dmx = 1; dmx <= AipPatch::kChannels; ++dmx) RefreshRow(dmx);
}

void CAIPConfig::RefreshFree() {
    // Every change of the patch ends here: the address column follows its longest row too, so
    // that a full channel's sixteen addresses are read whole (the list scrolls sideways).
    List()->SetColumnWidth(1, fw::LVSCW_AUTOSIZE_USEHEADER);
    // The free count is shown only while a port is loaded.
    status_->SetPaneText(
        1, loaded_ ? FormatText(LoadEditorString(IDS_CHANNELS_FREE).c_str(), patch_.FreeChannels())
                   : std::string());
}

void CAIPConfig::SetStatus(const std::string& text) {
    if (status_)
        status_->SetPaneText(0, text);
}

std::string CAIPConfig::StatusText() const {
    return status_ ? status_->GetPaneText(0) : std::string();
}

std::string CAIPConfig::FreeText() const {
    return status_ ? status_->GetPaneText(1) : std::string();
}

void CAIPConfig::ReportInput(unsigned messageId, unsigned focus, int line) {
    CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, kSource, line,
                                             LoadEditorString(messageId));
    // A focus of 0 reports the error without moving the focus.
    if (focus)
        FocusEdit(focus);
}

void CAIPConfig::FocusEdit(unsigned id) {
    GotoDlgCtrl(GetDlgItem(id));  // selects all of its text
}

// Matches the combo lines recorded in the entries. The node is written only when a port is found;
// otherwise the result is null and the node is untouched.
const AipPortEntry* CAIPConfig::FindPort(int nodeIndex, int portIndex,
                                         const AipNodeEntry** node) const {
    for (const AipNodeEntry& entry : nodes_) {
        if (entry.comboIndex != nodeIndex)
            continue;
        for (const AipPortEntry& port : entry.ports) {
            if (port.comboIndex == portIndex) {
                *node = &entry;
                return &port;
            }
        }
    }
    return nullptr;
}

// Returns 0 for a zero written with one to three digits. It returns -1 for text that does not
// parse, parses to 0, or holds a slash, even where ParseEdmxAddress accepts it. Otherwise it
// returns the value, whose upper bound the caller checks: "12" gives 12, "abc" gives -1.
int CAIPConfig::ReadDmx() const {
    const std::string text = GetDlgItemText(IDC_AIP_DMX);
    if (text == "0" || text == "00" || text == "000")
        return 0;
    const auto value = ParseEdmxAddress(text);
    if (!value || *value == 0 || text.find('/') != std::string::npos)
        return -1;
    return *value;
}

int CAIPConfig::ReadEdmx() const {
    const std::string text = GetDlgItemText(IDC_AIP_EDMX);
    // Only "0" stands for zero; other zero forms come back from ParseEdmxAddress as 0 and give -1.
    if (text == "0")
        return 0;
    const auto value = ParseEdmxAddress(text);
    return value && *value != 0 ? *value : -1;
}

// Lets OnOK treat Enter in these fields as Patch.
bool CAIPConfig::FocusInPatchFields() const {
    const fw::Window* focus = GetFocus();
    return focus && (focus == GetDlgItem(IDC_AIP_DMX) || focus == GetDlgItem(IDC_AIP_EDMX) ||
                     focus == GetDlgItem(IDC_AIP_LIST));
}

fw::ComboBox* CAIPConfig::NodeCombo() const {
    return static_cast<fw::ComboBox*>(GetDlgItem(IDC_AIP_NODE));
}

fw::ComboBox* CAIPConfig::PortCombo() const {
    return static_cast<fw::ComboBox*>(GetDlgItem(IDC_AIP_PORT));
}

fw::ListView* CAIPConfig::List() const {
    return static_cast<fw::ListView*>(GetDlgItem(IDC_AIP_LIST));
}

// ---- Handlers -----------------------------------------------------------------------------

void CAIPConfig::OnSelchangeNode() {
    // Saved first, while nodeIndex_ and portIndex_ still name the old port that FindPort must
    // find.
    SavePort();
    EnableEditing(false);
    ClearPatch();
    nodeIndex_ = NodeCombo()->GetCurSel();
    // No port is chosen on the new node, so FindPort finds nothing until one is picked.
    portIndex_ = -1;
    PortCombo()->ResetContent();
    for (AipNodeEntry& entry : nodes_) {
        if (entry.comboIndex != nodeIndex_)
            continue;
        for (AipPortEntry& port : entry.ports)
            port.comboIndex = PortCombo()->AddString(std::to_string(port.number));
    }
    RefreshFree();
    SetStatus(LoadEditorString(IDS_READY));
}

void CAIPConfig::OnSelchangePort() {
    SetStatus(LoadEditorString(IDS_LOADING));
    // Saved before the indices below change, for the same reason as in OnSelchangeNode.
    SavePort();
    EnableEditing(false);
    ClearPatch();
    nodeIndex_ = NodeCombo()->GetCurSel();
    portIndex_ = PortCombo()->GetCurSel();
    const AipNodeEntry* node = nullptr;
    const AipPortEntry* port = FindPort(nodeIndex_, portIndex_, &node);
    if (!port) {
        SetStatus(LoadEditorString(IDS_AN_ERROR));
        return;
    }
    std::string stored;
    doc_->GetAipPatch(port->element, stored);
    // A patch that fails to load still enables editing. Because edited_ stays false, the stored
    // text is not overwritten unless the user changes the patch.
    const bool valid = LoadPatch(stored);
    EnableEditing(true);
    edited_ = false;
    SetStatus(FormatText(LoadEditorString(IDS_PORT_LOADED).c_str(),
                         PortCombo()->GetLBText(portIndex_).c_str(),
                         NodeCombo()->GetLBText(nodeIndex_).c_str()));
    RefreshFree();
    if (!valid)
        CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, kSource, __LINE__,
                                                 kBadStoredPatch);
}

// Moves the list selection to the row whose label equals the typed text, and scrolls it into view.
void CAIPConfig::OnChangeDmx() {
    const std::string text = GetDlgItemText(IDC_AIP_DMX);
    fw::ListView* list = List();
    const int row = list->FindItemText(-1, text);
    const int selected = list->GetNextItem(-1, fw::LVNI_SELECTED);
    if (row != selected) {
        if (selected >= 0)
            list->SetItemState(selected, 0, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
        // A text that names no channel selects nothing.
        if (row >= 0) {
            list->SetItemState(row, fw::LVIS_SELECTED | fw::LVIS_FOCUSED,
                               fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
            list->EnsureVisible(row);
        }
    }
    SetStatus(LoadEditorString(IDS_READY));
}

void CAIPConfig::OnPatch() {
    const int dmx = ReadDmx();
    const int edmx = ReadEdmx();
    // The channel is checked before the address, and each check focuses its own edit. A channel of
    // 0 passes and unpatches the address.
    if (dmx < 0 || dmx > AipPatch::kChannels) {
        ReportInput(IDS_DMX_INVALID, IDC_AIP_DMX, __LINE__);
    } else if (edmx < 0 || edmx > AipPatch::kMaxAddress) {
        ReportInput(IDS_EDMX_INVALID, IDC_AIP_EDMX, __LINE__);
    } else {
        PatchChannel(dmx, edmx);
        FocusEdit(IDC_AIP_EDMX);
    }
    // Runs on errors too, so the free pane always matches patch_.
    RefreshFree();
}

void CAIPConfig::OnUnpatch() {
    const int dmx = ReadDmx();
    const int edmx = ReadEdmx();
    // An EDMX text that names no address is a slip of the keys, not a wish to empty the channel
    // beside it: only an empty edit or "0" leaves the unpatching to the channel.
    const bool noAddress = edmx == 0 || GetDlgItemText(IDC_AIP_EDMX).empty();
    // A valid address wins: it is unpatched from whatever channel holds it. Only with no address
    // does the channel count, so an empty EDMX edit and DMX 5 gives PatchChannel(5, 0), which
    // empties channel 5.
    if (edmx >= 1 && edmx <= AipPatch::kMaxAddress) {
        PatchChannel(0, edmx);
    } else if (!noAddress) {
        ReportInput(IDS_EDMX_INVALID, 0, __LINE__);
    } else if (dmx == 0) {
        ReportInput(IDS_EDMX_INVALID, 0, __LINE__);
    } else if (dmx >= 1 && dmx <= AipPatch::kChannels) {
        PatchChannel(dmx, 0);
    } else {
        ReportInput(IDS_DMX_INVALID, 0, __LINE__);
    }
    FocusEdit(IDC_AIP_EDMX);
    RefreshFree();
}

void CAIPConfig::OnOneToOnePatch() {
    COneToOnePatchDlg dlg(this);
    // Channel i gets m_nEdmxStart + i - 1: a start of 100 maps channel 1 to 100 and channel 2 to
    // 101. Each result is ignored and all rows are redrawn after the loop. With append set, the
    // existing entries are kept.
    if (dlg.DoModal() != fw::IDOK)
        return;
    if (!dlg.m_bAppend)
        patch_.Clear();
    for (int i = 1; i <= AipPatch::kChannels; ++i) patch_.Patch(i, dlg.m_nEdmxStart + i - 1);
    edited_ = true;
    RefreshAllRows();
    SetStatus(LoadEditorString(IDS_ONE_TO_ONE_DONE));
    RefreshFree();
}

void CAIPConfig::OnRangePatch() {
    CRangePatchDlg dlg(this);
    if (dlg.DoModal() != fw::IDOK)
        return;
    if (!dlg.m_bAppend)
        patch_.Clear();
    // From DMX 10 to 12 with EDMX start 200: 10 gets 200, 11 gets 201, 12 gets 202. An EDMX start
    // of 0 empties each channel of the range.
    for (int dmx = dlg.m_nDmxStart; dmx <= dlg.m_nDmxEnd; ++dmx)
        patch_.Patch(dmx, dlg.m_nEdmxStart == 0 ? 0 : dlg.m_nEdmxStart + dmx - dlg.m_nDmxStart);
    edited_ = true;
    RefreshAllRows();
    SetStatus(LoadEditorString(IDS_RANGE_DONE));
    RefreshFree();
}

void CAIPConfig::OnClearPatch() {
    if (!AskOkCancel(this, "Are you sure you want to clear the patch?", "warning"))
        return;
    // Marked edited so the cleared patch is written when the port is saved.
    edited_ = true;
    ClearPatch();
    SetStatus(LoadEditorString(IDS_CLEAR_DONE));
}

void CAIPConfig::OnCopyFromPort() {
    if (!loaded_) {
        ReportInput(IDS_NO_PORT, 0, __LINE__);
        SetStatus(LoadEditorString(IDS_AN_ERROR));
        return;
    }
    // Takes the dialog itself, so the copy dialog can list its nodes. m_nNode and m_nPort are
    // combo indices that FindPort resolves.
    CCopyFromPort dlg(*this, this);
    const AipNodeEntry* node = nullptr;
    const AipPortEntry* port = nullptr;
    // A cancelled dialog leaves port null and ends with the error status.
    if (dlg.DoModal() == fw::IDOK)
        port = FindPort(dlg.m_nNode, dlg.m_nPort, &node);
    if (!port) {
        SetStatus(LoadEditorString(IDS_AN_ERROR));
        return;
    }
    SetStatus(LoadEditorString(IDS_LOADING));
    std::string stored;
    doc_->GetAipPatch(port->element, stored);
    AipPatch copied;
    // The stored text is first checked in a scratch patch, so a bad source patch leaves patch_
    // untouched.
    if (!copied.Load(stored)) {
        CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, kSource, __LINE__,
                                                 kBadStoredPatch);
        SetStatus(LoadEditorString(IDS_AN_ERROR));
        return;
    }
    if (!dlg.m_bAppend)
        patch_.Clear();
    // Appending an empty patch keeps the current one as it is.
    LoadPatch(stored);
    edited_ = true;
    SetStatus(LoadEditorString(IDS_COPY_DONE));
    RefreshFree();
}

void CAIPConfig::OnRevert() {
    if (!AskOkCancel(this, "Are you sure you want to revert to the previously save configuration?",
                     "Warning"))
        return;
    // Clearing this first makes the SavePort call inside OnSelchangePort write nothing; the stored
    // patch is then reloaded.
    edited_ = false;  // nothing of this port is written
    OnSelchangePort();
}

void CAIPConfig::OnItemChangedList(fw::NotifyHeader&, fw::LRESULT& result) {
    const int row = List()->GetNextItem(-1, fw::LVNI_SELECTED);
    // The comparison skips a write that would only run OnChangeDmx again for the row already
    // selected.
    if (row >= 0 && GetDlgItemText(IDC_AIP_DMX) != std::to_string(row + 1))
        SetDlgItemText(IDC_AIP_DMX, std::to_string(row + 1));
    SetStatus(LoadEditorString(IDS_READY));
    result = 0;
}

bool CAIPConfig::PreTranslateMessage(fw::Message& msg) {
    // Only the + and - keys are handled here; any other message goes on to the dialog.
    if (msg.id != fw::WM_KEYDOWN || (msg.wParam != fw::VK_ADD && msg.wParam != fw::VK_SUBTRACT))
        return fw::Dialog::PreTranslateMessage(msg);
    fw::ListView* list = List();
    const int count = list->GetItemCount();
    const int selected = list->GetNextItem(-1, fw::LVNI_SELECTED);
    // + moves one row down and - one row up: with row 4 selected, + selects row 5. The keys are
    // consumed even when the selection cannot move.
    const int row = msg.wParam == fw::VK_ADD ? selected + 1 : selected - 1;
    if (list->IsWindowEnabled() && row >= 0 && row < count) {
        list->SetItemState(selected, 0, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
        list->SetItemState(row, fw::LVIS_SELECTED | fw::LVIS_FOCUSED,
                           fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
        // The row beyond it in the direction of travel comes into sight too.
        list->EnsureVisible(std::clamp(msg.wParam == fw::VK_ADD ? row + 1 : row - 1, 0, count - 1));
        // The row itself is shown last, so it stays in sight even at the ends of the list.
        list->EnsureVisible(row);
    }
    return true;
}

std::string CAIPConfig::FormatPatch() const {
    return patch_.Format();
}

bool CAIPConfig::LoadPatch(const std::string& text) {
    // The wait cursor shows while the text loads. The rows are redrawn even when loading fails,
    // showing whatever patch_ then holds.
    fw::WaitCursor wait;
    const bool loaded = patch_.Load(text);
    RefreshAllRows();
    return loaded;
}

void CAIPConfig::OnOK() {
    // Enter in the DMX, EDMX or list fields patches instead of closing. Otherwise the port is
    // saved before the dialog ends.
    if (FocusInPatchFields()) {
        OnPatch();
        return;
    }
    SavePort();
    EndDialog(fw::IDOK);
}

}  // namespace tessaly

/*
 * Lists the document's configured nodes and the network interface's on-line nodes side by side,
 * and binds or unbinds them by MAC address. bound_ holds the MACs of the configured nodes and is
 * rebuilt from the document after each change, so IsBound answers for both lists. Each list line
 * carries, as its item data, the index of its item in configItems_ or networkItems_; refilling
 * rebuilds lines and vectors together. Choosing a line sets the lists' states, and SetButtonStates
 * enables Bind and Unbind from those two states. Binding clears any configured node that already
 * holds either MAC, writes the on-line MAC and IP into the configured node, then refills both
 * lists.
 */
#include "editor/ui/BindNodesDlg.h"

#include <algorithm>
#include <cstdio>

#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/TessalyDoc.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/Button.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/Static.h"

namespace tessaly {
namespace {

// Message id reported when the two chosen nodes have different types.
constexpr unsigned IDS_BIND_DIFFERENT_TYPES = 20010;

// A configured node whose MAC equals a default-constructed address counts as unbound; UnbindMac
// writes that same value.
bool IsZeroMac(const VavMacAddress& mac) {
    return mac == VavMacAddress();
}

}  // namespace

CBindNodesDlg::CBindNodesDlg(fw::Window* parent) : fw::Dialog(parent) {
    SetTemplate("Bind Nodes", 302, 206);
    MapControl(fw::LBN_SELCHANGE, IDC_BIND_CONFIG_LIST, [this] { OnSelchangeConfigList(); });
    MapControl(fw::LBN_SELCHANGE, IDC_BIND_NETWORK_LIST, [this] { OnSelchangeNetworkList(); });
    MapCommand(IDC_BIND, [this] { OnBind(); });
    MapCommand(IDC_UNBIND, [this] { OnUnbind(); });
    // Each radio sets one of the two "all" flags to its value and refills only its own list.
    const std::pair<unsigned, std::pair<bool*, bool>> radios[] = {
        {IDC_BIND_ALL_CONFIG, {&allConfig_, true}},
        {IDC_BIND_UNBOUND_CONFIG, {&allConfig_, false}},
        {IDC_BIND_ALL_NETWORK, {&allNetwork_, true}},
        {IDC_BIND_UNBOUND_NETWORK, {&allNetwork_, false}},
    };
    for (const auto& [id, flag] : radios) {
        MapCommand(id, [this, id = id, flag = flag] {
            *flag.first = flag.second;
            // Relies on the config radio ids (1005, 1006) being below the network ones (1007,
            // 1008): 1006 refills the config list, 1007 the network list.
            if (id <= IDC_BIND_UNBOUND_CONFIG)
                FillConfigList(allConfig_);
            else
                FillNetworkList(allNetwork_);
            SetButtonStates();
        });
    }
}

void CBindNodesDlg::CreateControls() {
    // LBS_USETABSTOPS lets the tab-separated fields of LineText line up at the stops FitLines
    // sets.
    const fw::DWORD list =
        fw::LBS_NOTIFY | fw::LBS_USETABSTOPS | fw::WS_VSCROLL | fw::WS_HSCROLL | fw::WS_GROUP;
    const fw::DWORD radio = fw::BS_AUTORADIOBUTTON;
    Add<fw::Static>(0, "Configuration File Nodes", {7, 7, 230, 15});
    Add<fw::ListBox>(IDC_BIND_CONFIG_LIST, {7, 17, 232, 87}, list);
    // WS_GROUP on the first radio of each pair starts a new radio group, so the config pair and
    // the network pair toggle independently.
    Add<fw::Button>(IDC_BIND_ALL_CONFIG, "All Nodes in Config", {7, 90, 110, 100},
                    radio | fw::WS_GROUP);
    Add<fw::Button>(IDC_BIND_UNBOUND_CONFIG, "Unbound Nodes in Config", {115, 90, 232, 100}, radio);
    Add<fw::Static>(0, "Network Nodes (currently online)", {7, 106, 230, 114});
    Add<fw::ListBox>(IDC_BIND_NETWORK_LIST, {7, 116, 232, 186}, list);
    Add<fw::Button>(IDC_BIND_ALL_NETWORK, "All Nodes on Network", {7, 189, 110, 199},
                    radio | fw::WS_GROUP);
    Add<fw::Button>(IDC_BIND_UNBOUND_NETWORK, "Unbound Nodes on Network", {115, 189, 232, 199},
                    radio);
    Add<fw::Button>(IDC_BIND, "&Bind", {240, 17, 295, 31}, fw::BS_PUSHBUTTON | fw::WS_GROUP);
    Add<fw::Button>(IDC_UNBIND, "&Unbind", {240, 35, 295, 49});
    Add<fw::Button>(fw::IDOK, "&Close", {240, 185, 295, 199}, fw::BS_DEFPUSHBUTTON);
}

bool CBindNodesDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    // The checked radios and the false flags must agree: both lists start showing only unbound
    // nodes.
    CheckRadioButton(IDC_BIND_ALL_NETWORK, IDC_BIND_UNBOUND_NETWORK, IDC_BIND_UNBOUND_NETWORK);
    CheckRadioButton(IDC_BIND_ALL_CONFIG, IDC_BIND_UNBOUND_CONFIG, IDC_BIND_UNBOUND_CONFIG);
    allConfig_ = allNetwork_ = false;
    // Built before the lists are filled, because FillNetworkList filters by IsBound.
    BuildBoundList();
    FitLines();
    RefillBoth();
    // Both buttons start disabled, since no line is chosen yet.
    GetDlgItem(IDC_UNBIND)->EnableWindow(false);
    configState_ = networkState_ = kNone;
    SetButtonStates();
    return true;
}

fw::ListBox* CBindNodesDlg::ConfigList() const {
    return static_cast<fw::ListBox*>(GetDlgItem(IDC_BIND_CONFIG_LIST));
}

fw::ListBox* CBindNodesDlg::NetworkList() const {
    return static_cast<fw::ListBox*>(GetDlgItem(IDC_BIND_NETWORK_LIST));
}

std::string CBindNodesDlg::LineText(const BindListItem& item) const {
    std::string typeName;
    // Without a document the type field stays empty.
    if (m_pDoc)
        m_pDoc->GetEnumItemName("NodeTypes", typeName, item.type);
    return FirstCharacters(item.name, 18) + "\t" + typeName + "\t" + item.mac.ToText() + "\t" +
           item.ip.GetString();
}

bool CBindNodesDlg::IsBound(const VavMacAddress& mac) const {
    return std::find(bound_.begin(), bound_.end(), mac) != bound_.end();
}

std::vector<BindListItem> CBindNodesDlg::DocNodes() const {
    std::vector<BindListItem> nodes;
    if (!m_pDoc)
        return nodes;
    // item is reused on every step; push_back stores a copy of its values at that step, and true
    // on the first call starts the walk over again.
    BindListItem item;
    uint32_t ip = 0;
    for (bool more =
             m_pDoc->GetNextNodeInfo(true, item.name, item.type, item.mac, ip, item.element);
         more;
         more = m_pDoc->GetNextNodeInfo(false, item.name, item.type, item.mac, ip, item.element)) {
        item.ip = CIPAddress(ip);
        nodes.push_back(item);
    }
    return nodes;
}

void CBindNodesDlg::BuildBoundList() {
    // Only the document decides what is bound; an on-line node counts as bound when its MAC
    // appears here.
    bound_.clear();
    for (const BindListItem& item : DocNodes())
        if (!IsZeroMac(item.mac))
            bound_.push_back(item.mac);
}

void CBindNodesDlg::FillConfigList(bool all) {
    fw::ListBox* list = ConfigList();
    list->ResetContent();
    configItems_.clear();
    configState_ = kNone;
    for (const BindListItem& item : DocNodes()) {
        // The unbound view keeps only configured nodes with a default (unset) MAC.
        if (!all && !IsZeroMac(item.mac))
            continue;
        const int line = list->AddString(LineText(item));
        // The line stores the index its item will have in configItems_, so Selected and LineOfMac
        // map a line back to its item.
        list->SetItemData(line, configItems_.size());
        configItems_.push_back(item);
    }
}

// The fields of a line (name, type, MAC and IP address) stand at their usual stops (80, 120 and
// 155 units) unless a wider text of the field before needs more room, in the font the lists
// really use; the lists and the dialog grow so that a whole line shows beside the vertical
// scroll bar.
void CBindNodesDlg::FitLines() {
    std::vector<std::string> lines;
    for (const BindListItem& item : DocNodes()) lines.push_back(LineText(item));
    for (const BindListItem& item : OnlineNodes()) lines.push_back(LineText(item));
    // The stops come from the lines of both lists, so the two lists line up alike.
    const std::vector<int> stops = ConfigList()->TabStopsFitting(lines, {80, 120, 155}, 6);
    int lineWidth = 0;
    for (fw::ListBox* list : {ConfigList(), NetworkList()}) {
        list->SetTabStops(stops);
        lineWidth = std::max(lineWidth, list->LinesWidth(lines));
    }
    // The lines reach 500 pixels across, or as far as their texts when they are wider.
    for (fw::ListBox* list : {ConfigList(), NetworkList()})
        list->SetHorizontalExtent(std::max(500, lineWidth));
    // For example, if a whole line needs a list 420 wide and the list is 350 wide, grow is 70;
    // when it is 0 or less, nothing is resized.
    const int grow = ConfigList()->WidthToShow(lineWidth) - ConfigList()->GetWindowRect().Width();
    if (grow <= 0)
        return;
    const fw::Rect frame = GetWindowRect();
    // The dialog widens about its centre: with grow 71 the left edge moves 35 left and the right
    // edge 36 right.
    MoveWindow({frame.left - grow / 2, frame.top, frame.right + grow - grow / 2, frame.bottom});
    // The lists widen; the buttons beside them move out.
    const int listsRight = ScreenToClient(ConfigList()->GetWindowRect()).right;
    for (QObject* child : children()) {
        auto* w = qobject_cast<fw::Window*>(child);
        if (!w)
            continue;
        const fw::Rect r = ScreenToClient(w->GetWindowRect());
        if (w == ConfigList() || w == NetworkList())
            w->MoveWindow({r.left, r.top, r.right + grow, r.bottom});
        else if (r.left >= listsRight)
            w->MoveWindow({r.left + grow, r.top, r.right + grow, r.bottom});
    }
}

std::vector<BindListItem> CBindNodesDlg::OnlineNodes() const {
    // On-line items carry no document element; only configuration items have one.
    std::vector<BindListItem> nodes;
    CKoltInterface* kolt = CKoltInterface::GetInstance();
    BindListItem item;
    uint32_t ip = 0;
    for (bool more = kolt->GetNextOnlineNode(true, item.name, item.type, item.mac, ip); more;
         more = kolt->GetNextOnlineNode(false, item.name, item.type, item.mac, ip)) {
        item.ip = CIPAddress(ip);
        nodes.push_back(item);
    }
    return nodes;
}

void CBindNodesDlg::FillNetworkList(bool all) {
    fw::ListBox* list = NetworkList();
    list->ResetContent();
    networkItems_.clear();
    networkState_ = kNone;
    for (const BindListItem& item : OnlineNodes()) {
        // Filtered by the document's MACs, not by the item's own MAC, since an on-line node always
        // reports its address.
        if (!all && IsBound(item.mac))
            continue;
        const int line = list->AddString(LineText(item));
        list->SetItemData(line, networkItems_.size());
        networkItems_.push_back(item);
    }
}

void CBindNodesDlg::RefillBoth() {
    FillConfigList(allConfig_);
    FillNetworkList(allNetwork_);
}

void CBindNodesDlg::SetButtonStates() {
    // Bind needs an unbound line in both lists; Unbind needs a bound configured line.
    GetDlgItem(IDC_BIND)->EnableWindow(configState_ == kUnbound && networkState_ == kUnbound);
    GetDlgItem(IDC_UNBIND)->EnableWindow(configState_ == kBound);
}

// Null when no line is chosen or when the line's item data does not index items.
const BindListItem* CBindNodesDlg::Selected(fw::ListBox* list,
                                            const std::vector<BindListItem>& items) const {
    const int line = list->GetCurSel();
    if (line < 0)
        return nullptr;
    const std::uintptr_t index = list->GetItemData(line);
    return index < items.size() ? &items[index] : nullptr;
}

int CBindNodesDlg::LineOfMac(fw::ListBox* list, const std::vector<BindListItem>& items,
                             const VavMacAddress& mac) {
    for (int line = 0; line < list->GetCount(); ++line) {
        const std::uintptr_t index = list->GetItemData(line);
        if (index < items.size() && items[index].mac == mac)
            return line;
    }
    return -1;
}

void CBindNodesDlg::OnSelchangeConfigList() {
    FollowSelection(ConfigList(), configItems_, configState_, NetworkList(), networkItems_);
}

void CBindNodesDlg::OnSelchangeNetworkList() {
    FollowSelection(NetworkList(), networkItems_, networkState_, ConfigList(), configItems_);
}

// A bound line sets both states to kBound, whichever list it is in, and its partner is chosen in
// the other list only when that list shows it (the unbound-only view hides it). An unbound line
// sets only this list's state. With no line chosen, only the buttons are refreshed.
void CBindNodesDlg::FollowSelection(fw::ListBox* list, const std::vector<BindListItem>& items,
                                    Selection& state, fw::ListBox* other,
                                    const std::vector<BindListItem>& otherItems) {
    if (const BindListItem* item = Selected(list, items)) {
        if (IsBound(item->mac)) {
            const int partner = LineOfMac(other, otherItems, item->mac);
            if (partner >= 0)
                other->SetCurSel(partner);
            configState_ = networkState_ = kBound;
        } else {
            state = kUnbound;
        }
    }
    SetButtonStates();
}

bool CBindNodesDlg::UnbindMac(const VavMacAddress& mac) {
    if (!m_pDoc)
        return false;
    // Every configured node with this MAC: a file may carry the same address twice.
    std::vector<xmldom::Node> nodes;
    // The matching nodes are gathered from one pass over the document, then each gets the default
    // MAC and IP 0.
    for (const BindListItem& item : DocNodes())
        if (item.mac == mac)
            nodes.push_back(item.element);
    for (xmldom::Node& node : nodes) m_pDoc->SetNodeAddress(node, VavMacAddress(), 0);
    // Rebuilt so IsBound no longer reports the cleared MAC.
    BuildBoundList();
    return !nodes.empty();
}

void CBindNodesDlg::OnBind() {
    // Both lines must be chosen, and a document set, or nothing happens.
    const BindListItem* network = Selected(NetworkList(), networkItems_);
    const BindListItem* config = Selected(ConfigList(), configItems_);
    if (!network || !config || !m_pDoc)
        return;
    // Nodes of different types are not bound; the error is reported and the document is left
    // unchanged.
    if (network->type != config->type) {
        CErrorHandler::GetInstance()->Report(CErrorHandler::TYPE_ERROR, "BindNodesDlg", __LINE__,
                                             IDS_BIND_DIFFERENT_TYPES);
        return;
    }
    // Copied, so the values used below do not depend on the item vectors that RefillBoth rebuilds.
    const BindListItem from = *network;
    const BindListItem to = *config;
    // For example, if the on-line MAC is already on configured node A, binding it to B first
    // clears A, so the MAC ends up on a single configured node.
    if (IsBound(from.mac))
        UnbindMac(from.mac);
    if (IsBound(to.mac))
        UnbindMac(to.mac);
    m_pDoc->SetNodeAddress(to.element, from.mac, from.ip.GetValue());
    BuildBoundList();
    RefillBoth();
    SetButtonStates();
}

void CBindNodesDlg::OnUnbind() {
    // Only the configuration list's chosen line is unbound; with no line chosen there, the lists
    // are just refilled.
    if (const BindListItem* config = Selected(ConfigList(), configItems_)) {
        if (IsBound(config->mac))
            UnbindMac(config->mac);
    }
    RefillBoth();
    SetButtonStates();
}

}  // namespace tessaly

// The node grid's status columns: whether each node is on line and its address, as the
// network tells them; status is shown, never written to the configuration.
#include "editor/ui/TessalyView.h"

#include "editor/document/IPAddress.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/TessalyDocument.h"
#include "grid/core/CGXGridParam.h"

namespace tessaly {

void CTessalyView::SetStatusCells(ROWCOL row, int index, bool online, const std::string& address) {
    // Status is not configuration: these cells are not written through to the document, and
    // they make no undo step (command type 1), so that Ctrl+Z always takes back the user's edit.
    // They carry their node's index as every cell of a node does, so that the grid's merging
    // of equal cells never joins two nodes' states into one.
    const bool storing = storingEnabled_;
    storingEnabled_ = false;
    CGXStyle status;
    status.SetUserAttributes(&NodeAttributes(index));
    status.SetValue(online ? "1" : "0");
    SetStyleRange(CGXRange(row, 1), &status, gxOverride, 0, nullptr, 0, 1);
    status.SetValue(address);
    SetStyleRange(CGXRange(row, 2), &status, gxOverride, 0, nullptr, 0, 1);
    storingEnabled_ = storing;
    RedrawRowCol(row, 1, row, 2, GX_INVALIDATE);
}

void CTessalyView::StoreStatusCells(ROWCOL row, int index, bool online,
                                    const std::string& address) {
    // The rows are being written (nothing goes to the document, no undo, no painting) and
    // fitted next, which works their spans out: the two cells are stored as the node's other
    // cells are, without the range operation's span work and redraw for each.
    CGXStyle status;
    status.SetUserAttributes(&NodeAttributes(index));
    status.SetValue(online ? "1" : "0");
    CGXGridCore::StoreStyleRowCol(row, 1, &status, gxOverride, 0);
    status.SetValue(address);
    CGXGridCore::StoreStyleRowCol(row, 2, &status, gxOverride, 0);
}

namespace {

// The on-line address as the status column shows it: no address is "0.0.0.0" however the
// node came to have none (a refresh of every node, or one node's news that it went off line).
std::string StatusAddressText(const CIPAddress& address) {
    return address.GetValue() == 0 ? "0.0.0.0" : address.GetString();
}

}  // namespace

void CTessalyView::RefreshNodeStatus(std::unique_ptr<VavMacAddress> mac, bool online) {
    CTessalyDoc* doc = Doc();
    if (!doc || !IsInitialized())
        return;
    if (rebuilding_) {
        // The grid is being rebuilt: one full refresh follows the rebuild.
        refreshDeferred_ = true;
        return;
    }
    if (!mac) {
        RefreshAllNodes();
        return;
    }
    CIPAddress address;
    // The news may be older than what node status knows now (posted just before a
    // Disconnect, or before the node went again): a node is shown on line only while node
    // status has it on line.
    if (!CKoltInterface::GetInstance()->GetNodeIp(*mac, address)) {
        address.SetValue(0);
        online = false;
    }
    for (size_t i = 0; i < nodeRows_.size(); ++i) {
        const NodeRows& node = nodeRows_[i];
        VavMacAddress nodeMac;
        if (!node.node || !doc->GetNodeMac(node.node, nodeMac) || !(nodeMac == *mac))
            continue;
        CountNodesThrough(i);
        // The node's own rows first, so that the state set now stands over what they show.
        if (const CGXData* data = GetData())
            data->SupplyRow(node.first);
        for (const ROWCOL row : RowsOfNode(i))
            SetStatusCells(row, static_cast<int>(i), online, StatusAddressText(address));
        doc->SetNodeOnlineIp(node.node, address.GetValue());
    }
}

void CTessalyView::StatusOfNode(xmldom::Node node, bool& online, std::string& text,
                                CIPAddress* address) {
    VavMacAddress mac;
    CIPAddress known;
    // Off line, the facade knows no node: the node's address is not read for it.
    const CKoltInterface* facade = CKoltInterface::GetInstance();
    online = facade->IsConnected() && Doc()->GetNodeMac(node, mac) && facade->GetNodeIp(mac, known);
    if (!online)
        known.SetValue(0);
    text = StatusAddressText(known);
    if (address)
        *address = known;
}

void CTessalyView::StoreStatusOfNodes(std::span<const NodeRows> nodes) {
    CTessalyDoc* doc = Doc();
    bool online = false;
    std::string text;
    CIPAddress address;
    // The address goes to the node's first element ("Online_IP" in a node made from the
    // template): for the batch, it and then its name and text are asked for from memory
    // before they are read.
    for (const NodeRows& node : nodes)
        if (const pugi::xml_node first = node.node.Raw().first_child())
            __builtin_prefetch(first.internal_object());
    for (const NodeRows& node : nodes)
        if (const pugi::xml_node first = node.node.Raw().first_child()) {
            __builtin_prefetch(first.name());
            if (const pugi::xml_node value = first.first_child())
                __builtin_prefetch(value.internal_object());
        }
    // Off line the facade knows no node (StatusOfNode): every node's address is none.
    if (!CKoltInterface::GetInstance()->IsConnected()) {
        for (const NodeRows& node : nodes) doc->SetNodeOnlineIp(node.node, 0);
        return;
    }
    for (const NodeRows& node : nodes) {
        StatusOfNode(node.node, online, text, &address);
        doc->SetNodeOnlineIp(node.node, address.GetValue());
    }
}

void CTessalyView::RefreshAllNodes() {
    CTessalyDoc* doc = Doc();
    ++fullRefreshes_;
    refreshDeferred_ = false;
    bool online = false;
    std::string text;
    CIPAddress address;
    for (size_t i = 0; i < nodeRows_.size(); ++i) {
        const NodeRows& node = nodeRows_[i];
        if (!node.node)
            continue;
        StatusOfNode(node.node, online, text, &address);
        doc->SetNodeOnlineIp(node.node, address.GetValue());
        // A pending node shows the state it has when it is written.
        if (RowPending(node.first))
            continue;
        for (const ROWCOL row : RowsOfNode(i))
            SetStatusCells(row, static_cast<int>(i), online, text);
    }
}

}  // namespace tessaly

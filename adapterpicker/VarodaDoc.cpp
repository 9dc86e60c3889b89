/*
 * Holds one file's adapter list and configuration, and serves the view's walk over the adapters.
 * Loading enumerates the adapters before parsing, so the card value can resolve to an interface
 * index. Saving asks AdapterTexts for the card's text, and after a successful save the selected
 * interface's IP text is handed over.
 */
#include "adapterpicker/VarodaDoc.h"

#include "adapterpicker/AdapterTexts.h"
#include "adapterpicker/HandOver.h"
#include "framework/persist/Archive.h"

namespace varoda {

bool CVarodaDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument())
        return false;
    config_.AddDefaultLines();
    // A new document is refused when the adapters cannot be enumerated, and its default lines are
    // cleared again.
    if (!EnumerateAdapters(adapters_)) {
        DeleteContents();
        return false;
    }
    return true;
}

void CVarodaDoc::DeleteContents() {
    adapters_.Clear();
    config_.Clear();
    walk_.clear();
    position_ = 0;
}

void CVarodaDoc::Serialize(fw::Archive& ar) {
    if (ar.IsLoading()) {
        // Without an interface table the file is still read; its card then stays unresolved.
        EnumerateAdapters(adapters_);
        // All the archive's remaining bytes are read at once as the file's text.
        const std::vector<uint8_t> bytes = ar.ReadBytes(ar.Remaining());
        config_.Load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     Identities());
        return;
    }
    const std::string text = config_.Save(GetNetworkCardText);
    ar.Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool CVarodaDoc::OnSaveDocument(const std::string& path) {
    if (!fw::Document::OnSaveDocument(path))
        return false;
    const int32_t selected = GetSelectedInterface();
    // With no card or a removed tick (selection 0 or -1), an empty text is handed over.
    HandOverLocalIp(selected > 0 ? GetInterfaceIpText(static_cast<uint32_t>(selected)) : "");
    return true;
}

void CVarodaDoc::SetGateway(std::string_view text) {
    if (config_.SetGateway(text))
        SetModifiedFlag();
}

void CVarodaDoc::SetSubnetMask(std::string_view text) {
    if (config_.SetSubnetMask(text))
        SetModifiedFlag();
}

void CVarodaDoc::SetSelectedInterface(int32_t interfaceIndex) {
    if (config_.SetSelection(interfaceIndex))
        SetModifiedFlag();
}

bool CVarodaDoc::GetFirstAdapter(const VavIfRow*& row) {
    // walk_ is refilled from the adapter list and position_ reset, so each walk starts at the
    // first row; GetNextAdapter gives null past the end.
    walk_ = adapters_.Rows();
    position_ = 0;
    return GetNextAdapter(row);
}

bool CVarodaDoc::GetNextAdapter(const VavIfRow*& row) {
    row = position_ < walk_.size() ? walk_[position_++] : nullptr;
    return row != nullptr;
}

std::vector<AdapterIdentity> CVarodaDoc::Identities() const {
    std::vector<AdapterIdentity> out;
    for (const VavIfRow* row : adapters_.Rows())
        out.push_back({row->index, GetInterfaceMacText(row->index)});
    return out;
}

}  // namespace varoda

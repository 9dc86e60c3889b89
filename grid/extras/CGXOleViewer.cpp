/*
 * Moves OLE object bytes between cells, a registered clipboard format and a viewer.
 * GXStoreOleObject writes a variant into a cell's OLE attribute. CGXGenericViewerImpl::Open keeps
 * a copy of the bytes, decodes it, registers a reference-counted client site and advise sink in
 * its interface manager, then shows a popup that paints the type name and a fixed line. The client
 * site's SaveObject writes the decoded object back and closes the viewer. Close releases the
 * interfaces, frees the byte copies and destroys the window. CGXNodeManager creates nodes by key
 * on demand and serializes them as a count followed by key/node pairs.
 */
#include "grid/extras/CGXOleViewer.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/Archive.h"
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXOleVarUserAttribute.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXOlePreview.h"
#include "grid/extras/GXExtrasSupport.h"

unsigned GXOleObjectClipboardFormat() {
    // The function-local static registers the format once, on the first call; later calls return
    // the same id.
    static const unsigned format = fw::RegisterClipboardFormat("GX OLE Object");
    return format;
}

bool GXStoreOleObject(CGXGridCore& grid, ROWCOL row, ROWCOL col, const GXVariant& object) {
    auto attr = GXCreateOleVarUserAttribute();
    // A null attribute, or a variant the attribute refuses, gives false without touching the grid.
    if (!attr || !attr->SetVariant(object))
        return false;
    CGXStyle style;
    style.SetUserAttributePtr(GX_IDS_UA_OLEOBJECT, std::move(attr));
    // The style carries only the OLE attribute, so only that attribute is written into the cell.
    return grid.SetStyleRange(CGXRange(row, col), &style, gxOverride);
}

namespace {

// The clipboard's object bytes when they hold a stored object.
std::optional<std::vector<std::uint8_t>> ClipboardObject() {
    // Returns nullopt when the clipboard cannot be opened; otherwise it returns whatever GetData
    // gives for the format.
    fw::Clipboard clip;
    if (!clip.IsOpen())
        return std::nullopt;
    return clip.GetData(GXOleObjectClipboardFormat());
}

}  // namespace

bool GXPutOleObjectOnClipboard(std::span<const std::uint8_t> bytes) {
    fw::Clipboard clip;
    // Short-circuit order: nothing is emptied unless the clipboard opened, and nothing is set
    // unless emptying succeeded.
    return clip.IsOpen() && clip.Empty() && clip.SetData(GXOleObjectClipboardFormat(), bytes);
}

unsigned long CGXClientSite::Release() {
    // The object deletes itself when the count reaches zero; a caller must not touch it after a
    // zero return.
    if (--refs_ == 0) {
        delete this;
        return 0;
    }
    return refs_;
}

CGXClientSite* CGXClientSite::QueryInterface(const std::string& iid) {
    // Only these two names are answered, and each success adds a reference that the caller must
    // release.
    if (iid != "IUnknown" && iid != "IOleClientSite")
        return nullptr;
    AddRef();
    return this;
}

unsigned long CGXAdviseSink::Release() {
    if (--refs_ == 0) {
        delete this;
        return 0;
    }
    return refs_;
}

CGXAdviseSink* CGXAdviseSink::QueryInterface(const std::string& iid) {
    if (iid != "IUnknown" && iid != "IAdviseSink")
        return nullptr;
    AddRef();
    return this;
}

void CGXAdviseSink::OnClose() {
    // This drops every interface the viewer holds, the sink included; the window and byte copies
    // stay until Close.
    if (viewer_)
        viewer_->ReleaseObject();
}

bool CGXClientSite::SaveObject() {
    if (!viewer_ || !viewer_->IsOpen())
        return false;
    // SaveBack needs the viewer still open, so it must run before Close.
    const bool saved = viewer_->SaveBack();
    viewer_->Close();
    return saved;
}

// --- managers ---------------------------------------------------------------------------------

CGXInterfaceManager::~CGXInterfaceManager() {
    RemoveAll();
}

void CGXInterfaceManager::Store(const std::string& iid, CGXUnknown* unknown) {
    // The manager takes over the caller's reference rather than adding one. Storing a different
    // pointer under the same iid releases the old one; storing the same pointer again neither adds
    // nor releases.
    CGXUnknown*& slot = held_[iid];
    if (slot && slot != unknown)
        slot->Release();
    slot = unknown;
}

CGXUnknown* CGXInterfaceManager::Get(const std::string& iid) const {
    const auto it = held_.find(iid);
    return it == held_.end() ? nullptr : it->second;
}

void CGXInterfaceManager::Remove(const std::string& iid) {
    const auto it = held_.find(iid);
    if (it == held_.end())
        return;
    CGXUnknown* unknown = it->second;
    // The entry is erased before Release, so a Release that re-enters the manager no longer finds
    // it.
    held_.erase(it);
    if (unknown)
        unknown->Release();
}

void CGXInterfaceManager::RemoveAll() {
    while (!held_.empty()) Remove(held_.begin()->first);
}

std::vector<std::uint8_t>& CGXHandleManager::Alloc(std::span<const std::uint8_t> bytes) {
    // Each block has its own heap allocation, so the returned reference stays valid as more blocks
    // are added.
    blocks_.push_back(std::make_unique<std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
    return *blocks_.back();
}

CGXNode* CGXNodeManager::Lookup(std::uint32_t key) const {
    const auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second.get();
}

CGXNode& CGXNodeManager::GetNode(std::uint32_t key) {
    // For a new key, operator[] inserts a null entry that CreateNode then fills; later calls
    // return the same node.
    auto& node = nodes_[key];
    if (!node)
        node = CreateNode(key);
    return *node;
}

void CGXNodeManager::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(nodes_.size());
        for (auto& [key, node] : nodes_) {
            ar << key;
            node->Serialize(ar);
        }
        return;
    }
    // Loading clears existing nodes and rebuilds them through GetNode, so a key that appears twice
    // is read into one node twice.
    nodes_.clear();
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        ar >> key;
        GetNode(key).Serialize(ar);
    }
}

CGXOleViewerWnd::CGXOleViewerWnd(std::string title, std::string progId)
    : title_(std::move(title)), line_(progId + ": " + GXExtrasText(20208)) {}

void CGXOleViewerWnd::OnPaint() {
    fw::PaintContext dc(*this);
    const fw::Rect c = GetClientRect();
    dc.FillSolidRect(c, fw::GetSysColor(fw::COLOR_WINDOW));
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextColor(fw::GetSysColor(fw::COLOR_WINDOWTEXT));
    fw::Rect r = c;
    // This leaves an 8-pixel margin on each side; a 320-pixel-wide client gives a 304-pixel text
    // area.
    r.Inflate(-8, -8);
    // With no title, only the fixed line shows; otherwise the title sits above it.
    dc.DrawText(title_.empty() ? line_ : title_ + "\n" + line_, r,
                fw::DT_CENTER | fw::DT_WORDBREAK);
}

CGXGenericViewerImpl::CGXGenericViewerImpl() = default;

CGXGenericViewerImpl::~CGXGenericViewerImpl() {
    Close();
}

void CGXGenericViewerImpl::SetCell(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    grid_ = grid;
    row_ = row;
    col_ = col;
}

bool CGXGenericViewerImpl::HoldsObject(const GXVariant& data) {
    // Only the variant type is checked, so bytes that would fail to decode still count as holding
    // an object.
    return data.GetType() == GXVariant::VT_UI1_ARRAY;
}

CGXClientSite* CGXGenericViewerImpl::ClientSite() const {
    // The static_cast relies on Open storing a CGXClientSite under this name.
    return static_cast<CGXClientSite*>(interfaces_.Get("IOleClientSite"));
}

CGXOleViewer::OpenResult CGXGenericViewerImpl::Open(const GXVariant& data, fw::Window* owner) {
    // While a window exists, the passed data is ignored; nothing is reloaded.
    if (window_) {
        // A second request brings the open viewer to the front.
        fw::AppMessageBox(GXExtrasText(20206));
        window_->raise();
        return OpenResult::kAlreadyOpen;
    }
    // An empty or null variant returns silently; any other non-byte-array type shows the
    // invalid-data text.
    if (data.GetType() == GXVariant::VT_EMPTY || data.GetType() == GXVariant::VT_NULL)
        return OpenResult::kNoObject;
    if (data.GetType() != GXVariant::VT_UI1_ARRAY) {
        fw::AppMessageBox(GXExtrasText(kGXOleInvalidDataText));
        return OpenResult::kInvalidData;
    }
    // The object is read from a copy of the bytes the viewer keeps until it closes.
    const std::vector<std::uint8_t>& block = handles_.Alloc(data.GetBytes());
    GXOleDecodeResult decoded = GXDecodeOleObject(block);
    if (!decoded.ok()) {
        // On a decode failure, the kept copy is freed and no interface or window is created.
        handles_.FreeAll();
        fw::AppMessageBox(GXExtrasText(kGXOleInvalidDataText));
        return OpenResult::kInvalidData;
    }
    object_ = std::move(decoded.object);
    interfaces_.Store("IOleClientSite", new CGXClientSite(this));
    interfaces_.Store("IAdviseSink", new CGXAdviseSink(this));
    DoVerb(owner);
    return OpenResult::kOpened;
}

void CGXGenericViewerImpl::DoVerb(fw::Window* owner) {
    if (window_) {
        window_->raise();
        return;
    }
    window_ = std::make_unique<CGXOleViewerWnd>(object_.userTypeName, object_.progId);
    // The popup is placed at client point (20,20) of the owner, or at screen (40,40) without an
    // owner, and is 320 by 120 pixels.
    const fw::Point at = owner ? owner->ClientToScreen(fw::Point{20, 20}) : fw::Point{40, 40};
    window_->Create(owner, {at.x, at.y, at.x + 320, at.y + 120}, 0,
                    fw::WS_POPUP | fw::WS_CAPTION | fw::WS_VISIBLE);
    // The caption falls back to the ProgID when the type name is empty.
    window_->SetWindowText(object_.userTypeName.empty() ? object_.progId : object_.userTypeName);
}

bool CGXGenericViewerImpl::SaveBack() {
    // Needs a cell set by SetCell and an open viewer.
    if (!grid_ || !IsOpen())
        return false;
    return GXStoreOleObject(*grid_, row_, col_, GXVariant::FromBytes(GXEncodeOleObject(object_)));
}

bool CGXGenericViewerImpl::CanPaste() const {
    return fw::Clipboard::IsFormatAvailable(GXOleObjectClipboardFormat());
}

bool CGXGenericViewerImpl::Copy() {
    return IsOpen() && GXPutOleObjectOnClipboard(GXEncodeOleObject(object_));
}

bool CGXGenericViewerImpl::Cut() {
    // After a successful copy, the result of storing an empty variant is ignored; the viewer
    // closes and the cut reports true.
    if (!Copy())
        return false;
    if (grid_)
        GXStoreOleObject(*grid_, row_, col_, GXVariant());
    Close();
    return true;
}

bool CGXGenericViewerImpl::Paste() {
    const auto bytes = ClipboardObject();
    // The clipboard is read before the open check, but a closed viewer always returns false.
    if (!IsOpen() || !bytes)
        return false;
    GXOleDecodeResult decoded = GXDecodeOleObject(*bytes);
    if (!decoded.ok()) {
        fw::AppMessageBox(GXExtrasText(kGXOleInvalidDataText));
        return false;
    }
    // The pasted object replaces the held one and the caption follows it before the write-back.
    object_ = std::move(decoded.object);
    window_->SetWindowText(object_.userTypeName.empty() ? object_.progId : object_.userTypeName);
    return SaveBack();
}

bool CGXGenericViewerImpl::InsertNew(fw::Window*) {
    // Inserting a new object always fails after showing a message.
    fw::AppMessageBox(GXExtrasText(20207));
    return false;
}

void CGXGenericViewerImpl::ReleaseObject() {
    // Only interfaces are released here; the byte copies and the window stay.
    interfaces_.RemoveAll();
}

void CGXGenericViewerImpl::Close() {
    ReleaseObject();
    handles_.FreeAll();
    if (window_) {
        window_->DestroyWindow();
        // Ownership passes from the unique_ptr to deleteLater, so the window is not deleted inside
        // this call and window_ is null afterwards.
        window_.release()->deleteLater();
    }
}

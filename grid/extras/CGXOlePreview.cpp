/*
 * Implements a static cell that narrows its text rectangle to leave room for a hot-spot button at
 * the right. Clicking the button opens a viewer for the cell's object; viewers are kept per field
 * in m_viewers. The open viewer is tracked in m_pViewer and in a library-wide flag, which
 * CloseViewer restores. Clipboard calls go to the open viewer when there is one; otherwise they
 * act on the variant bytes stored in the cell's style. The viewer is closed on destruction, on
 * Delete, on cancel and on leaving for another cell.
 */
#include "grid/extras/CGXOlePreview.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Clipboard.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXButton.h"
#include "grid/controls/CGXOleVarUserAttribute.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/GXExtrasSupport.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Library-wide flag. A preview that opens a viewer saves the earlier value in m_bSavedViewerOpen,
// and CloseViewer puts that value back.
bool viewerOpen = false;

}  // namespace

bool GXIsOleViewerOpen() {
    return viewerOpen;
}

const CGXControlClassInfo CGXOlePreview::kClassInfo{"CGXOlePreview", &CGXStatic::kClassInfo};

// The cast keeps a typed pointer to the button that AddChild returned, so OnInitChildren can place
// it and Init can read its rectangle.
CGXOlePreview::CGXOlePreview(CGXGridCore* grid)
    : CGXStatic(grid),
      m_pButton(
          static_cast<CGXHotSpotButton*>(AddChild(std::make_unique<CGXHotSpotButton>(this)))) {}

// Closing here restores the library-wide flag while m_pViewer, owned by m_viewers, still exists.
CGXOlePreview::~CGXOlePreview() {
    CloseViewer();
}

void CGXOlePreview::Init(ROWCOL row, ROWCOL col) {
    CGXStatic::Init(row, col);
    // Placing the button and invalidating it need a window; without one, only the base init runs
    // and the cell refreshes.
    if (fw::Window* wnd = m_pGrid->GridWnd()) {
        OnInitChildren(row, col, GetCellRect(row, col));
        wnd->InvalidateRect(m_pButton->GetRect(), true);
    }
    Refresh();
}

fw::Rect CGXOlePreview::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                    const CGXStyle* style) {
    fw::Rect r = CGXStatic::GetCellRect(row, col, rect, style);
    // Example: a cell from left 10 to right 100 gives a text right edge of 86. The max keeps right
    // from crossing left in cells narrower than 14 pixels.
    r.right = std::max(r.left, r.right - kButtonWidth - 1);  // the button starts 14 left
    return r;
}

fw::Size CGXOlePreview::AddBorders(fw::Size size, const CGXStyle& style) {
    // The width is added before the base adds its borders, so a best-fit size leaves room for the
    // button.
    size.cx += kButtonWidth;
    return CGXStatic::AddBorders(size, style);
}

void CGXOlePreview::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                         const CGXStyle& style, const CGXStyle* standardStyle) {
    CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
    // Children are drawn after the static text, so the button paints over what the base drew.
    DrawChildren(dc, rect, row, col, style);
}

void CGXOlePreview::OnInitChildren(ROWCOL row, ROWCOL col, const fw::Rect&) {
    // The button lies at the top right of the whole inner cell, right of the text rectangle.
    const fw::Rect rect = CGXStatic::GetCellRect(row, col);
    // Example: an inner rectangle (0,0)-(100,20) gives a button at (86,0)-(99,13). Its height of
    // 13 is less than 19, so it moves down to (86,1)-(99,14).
    fw::Rect b{rect.right - 14, rect.top, rect.right - 1, rect.top + 13};
    b.left = std::max(b.left, rect.left);
    b.bottom = std::min(b.bottom, rect.bottom);
    if (b.Height() < rect.Height() - 1)
        b.Offset(0, 1);
    m_pButton->SetRect(b);
}

GXVariant CGXOlePreview::CellObject() {
    // An unbound control has no style to read, so it reports no object.
    if (!m_bInit)
        return {};
    // The cast gives null when the attribute under this id is not an OLE variant attribute, so any
    // other kind reads as no object.
    const auto* attr = dynamic_cast<const CGXOleVarUserAttribute*>(
        &GetStyle().GetUserAttribute(GX_IDS_UA_OLEOBJECT));
    return attr && attr->GetVariant() ? *attr->GetVariant() : GXVariant();
}

CGXGenericViewerImpl* CGXOlePreview::GetViewer() {
    auto* browser = dynamic_cast<CGXBrowserGrid*>(m_pGrid);
    if (!browser || !m_bInit)
        return nullptr;
    // One viewer per field of the record; cells without a field number share key -1.
    const CGXAbstractUserAttribute& field = GetStyle().GetUserAttribute(GX_IDS_UA_OLEFIELD);
    const auto key = static_cast<std::uint32_t>(field.IsEmpty() ? -1 : field.GetLongValue());
    CGXGenericViewerImpl& viewer = m_viewers.GetViewer(key);
    // The grid fills the viewer on each request, before OnClickedButton calls SetCell and Open.
    browser->PrepareOleViewer(viewer, m_nRow, m_nCol);
    return &viewer;
}

CGXGenericViewerImpl* CGXOlePreview::GetOpenViewer() const {
    return m_pViewer && m_pViewer->IsOpen() ? m_pViewer : nullptr;
}

void CGXOlePreview::OnClickedButton(CGXChild*) {
    if (CGXGenericViewerImpl* open = GetOpenViewer()) {
        // A second request: the viewer says so and comes to the front.
        open->Open(CellObject(), m_pGrid->GridWnd());
        return;
    }
    CloseViewer();  // one whose window went away on its own: let go of it and the flag
    CGXGenericViewerImpl* viewer = GetViewer();
    if (!viewer)
        return;
    // Focus is saved because opening creates a popup window; it is handed back at the end whether
    // or not the viewer opened.
    fw::Window* focus = fw::Window::GetFocus();
    viewer->SetCell(m_pGrid, m_nRow, m_nCol);
    const CGXOleViewer::OpenResult result = viewer->Open(CellObject(), m_pGrid->GridWnd());
    // Only kOpened records the viewer. For kNoObject or kInvalidData, m_pViewer stays null and the
    // flag is untouched.
    if (result == CGXOleViewer::OpenResult::kOpened) {
        m_pViewer = viewer;
        m_bSavedViewerOpen = viewerOpen;
        viewerOpen = true;
    }
    if (focus)
        focus->SetFocus();
}

void CGXOlePreview::CloseViewer() {
    if (!m_pViewer)
        return;
    m_pViewer->Close();
    m_pViewer = nullptr;
    viewerOpen = m_bSavedViewerOpen;
}

bool CGXOlePreview::ClearObject() {
    // Returns false without changing any style when the cell is unbound, read-only or already
    // empty.
    if (!m_bInit || IsReadOnly() || CellObject().IsEmpty())
        return false;
    CGXStyle remove;
    // Only the OLE-object attribute is set in remove, so gxExclude applies to that one attribute
    // and leaves the rest of the cell's style.
    remove.SetUserAttributePtr(GX_IDS_UA_OLEOBJECT, GXCreateOleVarUserAttribute());
    return m_pGrid->SetStyleRange(CGXRange(m_nRow, m_nCol), &remove, gxExclude);
}

// --- clipboard --------------------------------------------------------------------------------

bool CGXOlePreview::CanCopy() {
    return m_bInit && !GetOpenViewer() && CGXGenericViewerImpl::HoldsObject(CellObject());
}

bool CGXOlePreview::CanCut() {
    return CanCopy() && !IsReadOnly();
}

bool CGXOlePreview::CanPaste() {
    return m_bInit && !GetOpenViewer() && !IsReadOnly() &&
           fw::Clipboard::IsFormatAvailable(GXOleObjectClipboardFormat());
}

bool CGXOlePreview::Copy() {
    // With a viewer open, its decoded object is re-encoded. Otherwise the stored bytes go on the
    // clipboard unchanged. Any failure, including a clipboard that cannot be opened, shows the
    // copy-failure text.
    bool ok = false;
    if (CGXGenericViewerImpl* open = GetOpenViewer()) {
        ok = open->Copy();
    } else if (m_bInit) {
        const GXVariant object = CellObject();
        ok = CGXGenericViewerImpl::HoldsObject(object) &&
             GXPutOleObjectOnClipboard(object.GetBytes());
    }
    if (!ok)
        fw::AppMessageBox(GXExtrasText(20203));
    return ok;
}

bool CGXOlePreview::Cut() {
    bool ok = false;
    if (m_bInit && !IsReadOnly()) {
        const GXVariant object = CellObject();
        if (CGXGenericViewerImpl* open = GetOpenViewer())
            ok = open->Copy();
        else
            ok = CGXGenericViewerImpl::HoldsObject(object) &&
                 GXPutOleObjectOnClipboard(object.GetBytes());
        // The cell is cleared only after the clipboard step succeeds. If that step fails, both the
        // viewer and the cell stay as they were.
        if (ok) {
            CloseViewer();
            // The cut's result is the clear's result, so a failed style change still reports
            // failure even though the clipboard already holds the object.
            ok = ClearObject();
        }
    }
    if (!ok)
        fw::AppMessageBox(GXExtrasText(20204));
    return ok;
}

bool CGXOlePreview::Paste() {
    if (CGXGenericViewerImpl* open = GetOpenViewer())
        return open->Paste();
    if (!m_bInit || IsReadOnly())
        return false;
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        fw::Clipboard clip;
        if (clip.IsOpen())
            bytes = clip.GetData(GXOleObjectClipboardFormat());
    }
    if (!bytes)
        return false;
    // Decoding is only a check; the raw clipboard bytes are what gets stored.
    if (!GXDecodeOleObject(*bytes).ok()) {
        fw::AppMessageBox(GXExtrasText(kGXOleInvalidDataText));
        return false;
    }
    const bool ok = GXStoreOleObject(*m_pGrid, m_nRow, m_nCol, GXVariant::FromBytes(*bytes));
    // The cell is redrawn whether or not the store succeeded.
    Refresh();
    return ok;
}

bool CGXOlePreview::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    // Ctrl+Delete, like every other key, goes to the base class.
    if (message == fw::WM_KEYDOWN && key == fw::VK_DELETE && !fw::IsKeyDown(fw::VK_CONTROL)) {
        // The viewer is closed first so it does not keep showing an object that has been removed.
        CloseViewer();
        return ClearObject();
    }
    return CGXStatic::ProcessKeys(message, key, repeat, flags);
}

bool CGXOlePreview::OnLeftCell(ROWCOL newRow, ROWCOL newCol) {
    // Making the cell current again is no leaving.
    if (newRow != m_nRow || newCol != m_nCol)
        CloseViewer();
    return CGXStatic::OnLeftCell(newRow, newCol);
}

bool CGXOlePreview::OnCancelEditing() {
    // Cancelling editing always closes the viewer before the base handles it.
    CloseViewer();
    return CGXStatic::OnCancelEditing();
}

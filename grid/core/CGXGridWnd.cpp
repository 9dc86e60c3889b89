// The grid's child window: message routing to the core.
#include "grid/core/CGXGridWnd.h"

#include "framework/dialogs/Dialog.h"
#include "framework/drawing/PaintContext.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXGridMessageRouting.h"
#include "grid/core/GXLibraryState.h"

#include <QEvent>

#include <atomic>
#include <memory>

namespace {

std::atomic<int> g_liveGridWindows{0};

}  // namespace

CGXGridWnd::CGXGridWnd() : fw::Window(nullptr), CGXGridCore(nullptr, nullptr, false) {
    SetGridWnd(this, nullptr, false);
    // A grid takes the focus by click and by Tab, as a dialog control that edits does.
    setFocusPolicy(Qt::StrongFocus);
    ++g_liveGridWindows;
}

CGXGridWnd::~CGXGridWnd() {
    --g_liveGridWindows;
}

int CGXGridWnd::LiveCount() {
    return g_liveGridWindows.load();
}

std::string CGXGridWnd::RegisterWindowClass() {
    static const std::string kName = "CGXGridWnd";
    if (!GXGetClassInfo(kName))
        GXRegisterWndClass(kName, 0x4008);
    fw::RegisterDialogClass(
        kName, []() -> std::unique_ptr<fw::Window> { return std::make_unique<CGXGridWnd>(); });
    return kName;
}

void CGXGridWnd::UnregisterWindowClass() {
    fw::UnregisterDialogClass("CGXGridWnd");
}

void CGXGridWnd::Initialize() {
    if (GXHasContainerParent(this)) {
        // A container (a tab window) shows and hides the bars that serve its grids.
        SetScrollBarMode(3, gxnShared | gxnEnhanced, false);
    } else {
        const fw::DWORD style = GetStyle();
        SetScrollBarMode(fw::SB_VERT, (style & fw::WS_VSCROLL) ? 10 : 0, false);
        SetScrollBarMode(fw::SB_HORZ, (style & fw::WS_HSCROLL) ? 10 : 0, false);
    }
    OnInitialUpdate();
    // The frame lies outside the window, in the parent's client area: the parent's paint
    // shows it.
    if (QWidget* parent = parentWidget())
        parent->installEventFilter(this);
}

bool CGXGridWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == parentWidget())
        DrawFrame3dOnParent();
    return fw::Window::eventFilter(watched, event);
}

void CGXGridWnd::DrawFrame3dOnParent() {
    auto* parent = dynamic_cast<fw::Window*>(parentWidget());
    if (!parent || !isVisible() || !(m_bDrawFrame3d || (GetExStyle() & fw::WS_EX_CLIENTEDGE)))
        return;
    // The parent's paint has filled its image by now; the frame goes on top, sunken: shadow
    // above and left, light below and right.
    const QRect g = geometry();
    fw::DeviceContext dc(&parent->BackingImage());
    CGXDrawingAndFormatting::GetInstance().DrawFrame(
        dc, g.left() - 2, g.top() - 2, g.left() + g.width() + 3, g.top() + g.height() + 3, 2,
        GXGetSysColor(fw::COLOR_BTNSHADOW), GXGetSysColor(fw::COLOR_BTNHIGHLIGHT));
}

void CGXGridWnd::OnPaint() {
    fw::PaintContext dc(*this);
    // A window painted before its initial update shows its background only.
    if (!IsInitialized())
        return;
    OnGridPrepareDC(&dc);
    OnGridDraw(&dc);
}

bool CGXGridWnd::OnEraseBkgnd(fw::PaintContext&) {
    return true;
}

bool CGXGridWnd::PreTranslateMessage(fw::Message& msg) {
    return OnGridPreTranslateMessage(msg) || fw::Window::PreTranslateMessage(msg);
}

fw::LRESULT CGXGridWnd::WindowProc(fw::Message& msg) {
    if (msg.id == fw::WM_GETDLGCODE)
        return static_cast<fw::LRESULT>(
            OnGridGetDlgCode(static_cast<unsigned>(fw::Window::WindowProc(msg))));
    // A tab window holding the grid as a sheet may edit its label, and hears nothing back
    // when the label changed (as the grid view answers).
    if (msg.id == WM_GX_NEEDCHANGETAB)
        return 1;
    if (msg.id == WM_GX_CHANGEDTAB)
        return 0;
    fw::LRESULT result = 0;
    if (GXRouteGridMessage(*this, *this, msg, result))
        return result;
    return fw::Window::WindowProc(msg);
}

// The grid view: message routing, drawing and the Edit and print commands.
#include "grid/core/CGXGridView.h"

#include "framework/base/CommandIds.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/StringTable.h"
#include "framework/printing/PrinterSettings.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXAbstractComponents.h"
#include "grid/core/CGXGridHint.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXPrintDevice.h"
#include "grid/core/CGXSplitterPanes.h"
#include "grid/core/GXFindCommands.h"
#include "grid/core/GXGridMessageRouting.h"
#include "grid/core/GXLibraryState.h"

#include <QPrinter>

// --- CGXView -------------------------------------------------------------------------------------

CGXView::CGXView() {
    // The plain view maps only print setup; the grid view adds the Edit handlers and the
    // print-update handlers in MapEditCommands.
    MapCommand(fw::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
}
CGXView::~CGXView() = default;

void CGXView::OnInitialUpdate() {
    // Only a device the view owns is deleted, and m_pPrintDevice is cleared with it so it never
    // points at freed memory; a device set with mustDelete false stays set.
    if (m_pOwnedPrintDevice) {
        m_pOwnedPrintDevice.reset();
        m_pPrintDevice = nullptr;
    }
    fw::View::OnInitialUpdate();
}

void CGXView::SetPrintDevice(CGXPrintDevice* device, bool mustDelete) {
    // Passing the device the view already owns releases it first, so reset cannot delete the
    // object that is being installed. For example, SetPrintDevice(d, false) on an owned d leaves d
    // alive and no longer owned.
    if (m_pOwnedPrintDevice.get() == device)
        static_cast<void>(m_pOwnedPrintDevice.release());
    m_pOwnedPrintDevice.reset(mustDelete ? device : nullptr);
    m_pPrintDevice = device;
    // A device set here is returned by GetPrintDevice as it is, not looked up in the parameter
    // object; OnInitialUpdate sets the flag back after its own call.
    m_bParamPrintDevice = false;
}

bool CGXView::OnPreparePrinting(fw::PrintInfo& info) {
    info.SetMaxPage(0xFFFF);
    return PreparePrinting(info);
}

bool CGXView::PreparePrinting(fw::PrintInfo& info) {
    CGXAbstractPrintDeviceImp* imp = GXGetLibraryState().m_pPrintDeviceImp;
    // GetPrintDevice is virtual, so the grid view passes the parameter object's current printer
    // here. Failure in either branch returns false before OnPrinterChanged runs.
    if (imp ? !imp->OnPreparePrinting(GetPrintDevice(), *this, info)
            : !fw::View::OnPreparePrinting(info))
        return false;
    OnPrinterChanged();
    return true;
}

void CGXView::OnFilePrintSetup() {
    CGXAbstractPrintDeviceImp* imp = GXGetLibraryState().m_pPrintDeviceImp;
    CGXPrintDevice* device = GetPrintDevice();
    if (imp && device) {
        // Only a result of 1 calls OnPrinterChanged; the application's printer settings are not
        // touched on this path.
        if (imp->DoPrintSetup(*device) == 1)
            OnPrinterChanged();
        return;
    }
    // The dialog starts from the application's settings, and they are written back only when the
    // dialog is accepted.
    QPrinter printer;
    fw::AppPrinterSettings().ApplyTo(printer);
    fw::PrintInfo info;
    info.setupOnly = true;
    if (fw::RunPrintDialog(printer, info, window()))
        fw::AppPrinterSettings() = fw::PrinterSettings::FromPrinter(printer);
}

void CGXView::OnFilePrint(bool direct) {
    fw::View::OnFilePrint(direct);
    CGXPrintDevice* device = GetPrintDevice();
    // The framework prints first. Afterwards, if the chosen printer's blocks differ from the
    // device's, the device is recreated from them so the next job uses that printer.
    if (!device || !GXGetLibraryState().m_pPrintDeviceImp)
        return;
    const fw::PrinterSettings& chosen = fw::AppPrinterSettings();
    if (!device->CompareBlocks(chosen.NamesBlock(), chosen.ModeBlock()))
        device->CreateDevice(chosen.NamesBlock(), chosen.ModeBlock());
}

// --- CGXGridView ---------------------------------------------------------------------------------

CGXGridView::CGXGridView() : CGXGridCore(nullptr, nullptr, false) {
    // The document is not known yet; OnInitialUpdate calls SetGridWnd again with the view's
    // document.
    SetGridWnd(this, nullptr, false);
    MapEditCommands();
}

CGXGridView::~CGXGridView() = default;

CGXPrintDevice* CGXGridView::GetPrintDevice() const {
    // A null parameter object yields a null device.
    if (m_bParamPrintDevice)
        return GetParam() ? GetParam()->GetPrintDevice() : nullptr;
    return CGXView::GetPrintDevice();
}

void CGXGridView::MapEditCommands() {
    MapCommand(fw::ID_EDIT_COPY, [this] { Copy(); });
    MapUpdate(fw::ID_EDIT_COPY, [this](fw::CmdUI& ui) { ui.Enable(CanCopy()); });
    MapCommand(fw::ID_EDIT_CUT, [this] { Cut(); });
    MapUpdate(fw::ID_EDIT_CUT, [this](fw::CmdUI& ui) { ui.Enable(CanCut()); });
    MapCommand(fw::ID_EDIT_PASTE, [this] { Paste(); });
    MapUpdate(fw::ID_EDIT_PASTE, [this](fw::CmdUI& ui) { ui.Enable(CanPaste()); });
    MapCommand(fw::ID_EDIT_UNDO, [this] { Undo(); });
    // CanUndo and CanRedo also receive the menu item itself, not just the enable result.
    MapUpdate(fw::ID_EDIT_UNDO, [this](fw::CmdUI& ui) { ui.Enable(CanUndo(&ui)); });
    MapCommand(fw::ID_EDIT_REDO, [this] { Redo(); });
    MapUpdate(fw::ID_EDIT_REDO, [this](fw::CmdUI& ui) { ui.Enable(CanRedo(&ui)); });
    // Find and replace belong to a feature: without it their items are disabled.
    GXMapFindCommands(*this, *this);
    // Printing goes through the grid's print feature.
    auto printUpdate = [this](fw::CmdUI& ui) { ui.Enable(GetPrintImp() != nullptr); };
    // Only update handlers are mapped for printing here; all three items share one, enabled while
    // the grid has a print feature.
    MapUpdate(fw::ID_FILE_PRINT, printUpdate);
    MapUpdate(fw::ID_FILE_PRINT_DIRECT, printUpdate);
    MapUpdate(fw::ID_FILE_PRINT_PREVIEW, printUpdate);
}

void CGXGridView::OnUpdate(fw::View* sender, long hint, void* hintObject) {
    // A false answer from OnGridUpdate means the hint was not the grid's, so the framework's
    // default update runs.
    if (!OnGridUpdate(sender, hint, hintObject))
        fw::View::OnUpdate(sender, hint, hintObject);
}

void CGXGridView::OnInitialUpdate() {
    SetGridWnd(this, CGXView::GetDocument(), true);
    // In a splitter or a container the owner shows the bars (the panes share them); else bars
    // shown when the grid does not fit. The thumb is sized to the page.
    const bool shared = GetParentDynamicSplitter() || GXHasContainerParent(this);
    SetScrollBarMode(3, (shared ? gxnShared : gxnAutomatic) | gxnEnhanced, true);
    // The grid initialises before CGXView::OnInitialUpdate lets go of an owned device, so the
    // check below sees a null device and takes the parameter object's.
    OnGridInitialUpdate();
    CGXView::OnInitialUpdate();
    // The view prints on the parameter object's printer, which the first view creates.
    if ((!m_pPrintDevice || m_bParamPrintDevice) && GetParam()) {
        if (!GetParam()->GetPrintDevice())
            GetParam()->SetPrintDevice(new CGXPrintDevice(), true);
        // SetPrintDevice clears m_bParamPrintDevice, so the flag must be set after this call, not
        // before.
        SetPrintDevice(GetParam()->GetPrintDevice(), false);
        m_bParamPrintDevice = true;
    }
    // The splitter position is taken before the scroll bars are updated, so the bars reflect the
    // new top row and left column.
    TakeSplitterPosition();
    UpdateScrollbars(true, false);
}

// A pane opened in a splitter starts where the panes it scrolls with stand: a pane right of the
// first column takes the top row and left column of the first pane of its row, a pane below
// the first row the top row (and in the first column the left column) of the first pane of its
// column.
void CGXGridView::TakeSplitterPosition() {
    const CGXSplitterPanes* splitter = GetParentDynamicSplitter();
    // A splitter with fewer than two panes has no other pane to follow.
    if (!splitter || splitter->GetRowCount() * splitter->GetColumnCount() < 2)
        return;
    auto gridAt = [splitter, this](int row, int col) -> CGXGridCore* {
        auto* grid = dynamic_cast<CGXGridCore*>(splitter->GetPane(row, col));
        // Panes that are this view, are not grids, or are not yet initialised are skipped.
        return grid != this && grid && grid->IsInitialized() ? grid : nullptr;
    };
    const int paneRow = GetPaneRow(), paneCol = GetPaneCol();
    // For example, pane (1,1) takes both top row and left column from (1,0), then the top row
    // again from (0,1), keeping the left column from (1,0). Pane (1,0) takes both from (0,0).
    if (paneCol > 0)
        if (CGXGridCore* first = gridAt(paneRow, 0)) {
            SetTopRow(first->GetTopRow(), 0, false);
            SetLeftCol(first->GetLeftCol(), 0, false);
        }
    if (paneRow > 0)
        if (CGXGridCore* first = gridAt(0, paneCol)) {
            SetTopRow(first->GetTopRow(), 0, false);
            if (paneCol == 0)
                SetLeftCol(first->GetLeftCol(), 0, false);
        }
}

void CGXGridView::OnActivateView(bool activate, fw::View* activated, fw::View* deactivated) {
    // The grid is told only when activation changes its focus state and activation is not
    // suppressed.
    if (activate != m_bGridHasFocus && !GXIsActivationSuppressed())
        OnActivateGrid(activate);
    CGXView::OnActivateView(activate, activated, deactivated);
}

bool CGXGridView::StoreOpenEdit() {
    ROWCOL row = 0, col = 0;
    // Nothing to store counts as success: the view is uninitialised, there is no current cell,
    // there is no control, or the control is neither active nor modified.
    if (!IsInitialized() || !GetCurrentCell(row, col))
        return true;
    CGXControl* control = GetControl(row, col);
    if (!control || !(control->IsActive() || control->GetModify()))
        return true;
    return TransferCurrentCell(true);
}

void CGXGridView::OnPrepareDC(fw::DeviceContext& dc, fw::PrintInfo* info) {
    // A non-null print info tells the grid it is preparing for the printer rather than the screen.
    OnGridPrepareDC(&dc, info != nullptr);
}

void CGXGridView::OnDraw(fw::DeviceContext& dc) {
    OnGridDraw(&dc);
}

void CGXGridView::OnPaint() {
    // A view painted before its initial update shows its background only.
    if (!IsInitialized()) {
        fw::PaintContext dc(*this);
        return;
    }
    CGXView::OnPaint();
}

bool CGXGridView::OnEraseBkgnd(fw::PaintContext&) {
    // Nothing is erased here; the whole window is left to the paint handlers.
    return true;
}

bool CGXGridView::OnPreparePrinting(fw::PrintInfo& info) {
    info.SetMaxPage(0xFFFF);
    return PreparePrinting(info);
}

void CGXGridView::OnBeginPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) {
    OnGridBeginPrinting(&dc, &info);
}

void CGXGridView::OnPrint(fw::DeviceContext& dc, fw::PrintInfo& info) {
    OnGridPrint(&dc, &info);
}

void CGXGridView::OnEndPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) {
    OnGridEndPrinting(&dc, &info);
}

bool CGXGridView::PreTranslateMessage(fw::Message& msg) {
    // The framework pre-translates only messages the grid declines.
    return OnGridPreTranslateMessage(msg) || CGXView::PreTranslateMessage(msg);
}

fw::LRESULT CGXGridView::WindowProc(fw::Message& msg) {
    switch (msg.id) {
        case fw::WM_GETDLGCODE:
            // The framework's default dialog code is computed first, and the grid returns the
            // final code built from it.
            return static_cast<fw::LRESULT>(
                OnGridGetDlgCode(static_cast<unsigned>(CGXView::WindowProc(msg))));
        case fw::WM_SETFOCUS: {
            // The base handles focus first; the grid then receives the window that had the focus,
            // taken from wParam.
            const fw::LRESULT r = CGXView::WindowProc(msg);
            OnGridSetFocus(fw::Window::FromHandle(fw::WindowHandle{msg.wParam}));
            return r;
        }
        case fw::WM_KILLFOCUS: {
            const fw::LRESULT r = CGXView::WindowProc(msg);
            // The flag is restored to its earlier value, not cleared, so a kill-focus nested in
            // another keeps the outer one's state.
            const bool old = m_bInKillFocus;
            m_bInKillFocus = true;
            OnGridKillFocus(fw::Window::FromHandle(fw::WindowHandle{msg.wParam}));
            m_bInKillFocus = old;
            return r;
        }
        case WM_GX_NEEDCHANGETAB:
            return 1;
        case WM_GX_CHANGEDTAB:
            return 0;
        default:
            break;
    }
    fw::LRESULT result = 0;
    // Messages the grid routing does not handle fall through to the view's own window procedure.
    if (GXRouteGridMessage(*this, *this, msg, result))
        return result;
    return CGXView::WindowProc(msg);
}

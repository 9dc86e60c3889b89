// The grid's cursors for what lies under the mouse, focus changes and the smaller window
// messages.
#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <utility>
#include "framework/window/Cursor.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/core/CGXAutoScrollPlugin.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXPluginComponent.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/CGXToolTipCtrlProxy.h"
#include "grid/core/GXLibraryState.h"

// --- cursors -----------------------------------------------------------------------------------

void CGXGridCore::SetGridCursor(int id, int systemFallback) {
    m_nCursorId = id;
    if (id == 0) {
        fw::SetCursor(fw::LoadSystemCursor(fw::IDC_ARROW));
        return;
    }
    fw::Cursor cursor = fw::LoadCursor(id, systemFallback ? systemFallback : fw::IDC_ARROW);
    fw::SetCursor(cursor);
}

int CGXGridCore::CursorIdForHit(int hit, ROWCOL row, ROWCOL col, int* fallback) {
    *fallback = fw::IDC_ARROW;
    if (!m_pParam)
        return 0;
    switch (hit) {
        case GX_HORZLINE_HIT:
            if (m_pParam->m_wAllowTrackColWidth != 0 && CanResizeCol(col)) {
                *fallback = fw::IDC_SIZEWE;
                return GX_IDC_WIDTH;
            }
            return 0;
        case GX_VERTLINE_HIT:
            if (m_pParam->m_wAllowTrackRowHeight != 0 && CanResizeRow(row)) {
                *fallback = fw::IDC_SIZENS;
                return GX_IDC_HEIGHT;
            }
            return 0;
        case GX_SELEDGEHIT:
            return GX_IDC_SELEDGE;
        case GX_FILLHANDLEHIT:
            return GX_IDC_FILLHANDLE;
        case GX_HIDDENCOL_HIT:
            return GX_IDC_HIDEWIDTH;
        case GX_HIDDENROW_HIT:
            return GX_IDC_HIDEHEIGHT;
        case GX_HEADERHIT:
            if (col <= GetHeaderCols() && row > GetHeaderRows()) {
                const bool selected = m_pParam->m_SelRects.ContainsCell(row, 1);
                if (selected && m_bSelDragging)
                    return 0;
                return m_pParam->IsEnableSelection(GX_SELROW) ? GX_IDC_SELROW : 0;
            }
            if (row <= GetHeaderRows() && col > GetHeaderCols()) {
                const bool selected = m_pParam->m_SelRects.ContainsCell(1, col);
                if (selected && m_bSelDragging)
                    return 0;
                return m_pParam->IsEnableSelection(GX_SELCOL) ? GX_IDC_SELCOL : 0;
            }
            return 0;
        default:
            return 0;
    }
}

void CGXGridCore::SetCursorAt(fw::Point pt) {
    if (m_nForcedCursor) {
        SetGridCursor(m_nForcedCursor, fw::IDC_ARROW);
        return;
    }
    if (m_pParam && m_pParam->m_bFocusOnClickInActiveView && m_bIsViewContext &&
        GXGetActiveView() != m_pGridWnd) {
        SetGridCursor(0);
        return;
    }
    ROWCOL row = 0, col = 0;
    const int hit = HitTest(pt, &row, &col, nullptr);
    int fallback = fw::IDC_ARROW;
    const int id = CursorIdForHit(hit, row, col, &fallback);
    SetGridCursor(id, fallback);
}

bool CGXGridCore::OnGridSetCursor(fw::Window* wnd, unsigned hitTest, unsigned) {
    if (!IsGridCursorArea(wnd, hitTest))
        return false;
    SetCursorAt(m_pGridWnd->ScreenToClient(fw::Point{QCursor::pos().x(), QCursor::pos().y()}));
    return true;
}

void CGXGridCore::SetForcedCursor(int id) {
    m_nForcedCursor = id;
    if (id)
        SetGridCursor(id, fw::IDC_ARROW);
}

bool CGXGridCore::IsGridCursorArea(fw::Window* wnd, unsigned hitTest) {
    return m_bInitDone && m_pGridWnd && wnd == m_pGridWnd &&
           hitTest == static_cast<unsigned>(fw::HTCLIENT);
}

// --- other window messages ---------------------------------------------------------------------

bool CGXGridCore::OnGridCancelMode() {
    if (OnResizeRowColCancel()) {
        // the resize feature ended its drag
    } else if (m_nPressed != 0) {
        if (m_pParam && m_pParam->m_bSetCurrentCellOnRelease)
            SetSelection(nullptr);
        m_nPressed = 0;
        m_nPressedButton = 0;
    } else if (m_bDragging || m_bDragArmed) {
        CancelDrag();
    } else if (m_bFilling) {
        CancelFill();
    }
    if (m_pParam && m_pParam->m_bRedrawOnCancel) {
        m_pParam->m_bRedrawOnCancel = false;
        Redraw(GX_INVALIDATE);
    }
    m_nForcedCursor = 0;
    if (m_pGridWnd && fw::Window::GetCapture() == m_pGridWnd)
        fw::Window::ReleaseCapture();
    if (CGXControl* control = GetCurrentCellControl())
        control->OnCancelMode();
    return true;
}

bool CGXGridCore::OnGridMouseActivate(fw::Window*, unsigned hitTest, unsigned,
                                      fw::LRESULT& result) {
    if (m_pParam && m_pParam->m_bFocusOnClickInActiveView && m_bIsViewContext &&
        hitTest == static_cast<unsigned>(fw::HTCLIENT) && m_pLastFocusWnd != m_pGridWnd) {
        m_pGridWnd->SetFocus();
        m_pLastFocusWnd = m_pGridWnd;
        result = fw::MA_ACTIVATEANDEAT;
        return true;
    }
    if (CGXControl* control = GetCurrentCellControl())
        return control->OnMouseActivate(result);
    return false;
}

bool CGXGridCore::PassToControl(fw::WPARAM wParam, fw::LPARAM lParam) {
    CGXControl* control = GetCurrentCellControl();
    if (!control)
        return false;
    control->OnGridScroll(0, wParam, lParam);
    return true;
}

bool CGXGridCore::OnGridSysColorChange() {
    CGXSysColorCache::Instance().Update();
    for (auto& [id, control] : m_controls) control->OnSysColorChange();
    if (m_pGridWnd)
        m_pGridWnd->Invalidate();
    return true;
}

bool CGXGridCore::OnGridWinIniChange() {
    CGXSysColorCache::Instance().Update();
    for (auto& [id, control] : m_controls) control->OnSettingsChange();
    return true;
}

unsigned CGXGridCore::OnGridGetDlgCode(unsigned code) {
    code |= 0x83u;  // arrows, Tab and characters
    // In a dialog, Escape and Enter are the dialog's (Cancel, the default button) unless they
    // finish an edit the user changed: Escape first takes the change back, Enter stores it.
    CGXControl* control = m_bInitDone ? GetCurrentCellControl() : nullptr;
    if (control && control->IsActive() && control->GetModify())
        code |= static_cast<unsigned>(fw::DLGC_WANTALLKEYS);
    return code;
}

bool CGXGridCore::HasContainerParent() const {
    return GXHasContainerParent(m_pGridWnd);
}

fw::Window* CGXGridCore::GetScrollBarCtrl(bool vertical) {
    if (!m_pGridWnd)
        return nullptr;
    if (m_pGridWnd->GetStyle() & (vertical ? fw::WS_VSCROLL : fw::WS_HSCROLL))
        return nullptr;
    // A container (the tab window) lends its own bars to the grid it shows.
    fw::Window* parent = m_pGridWnd->GetParentWindow();
    if (!parent || !GXGetLibraryState().IsContainerClass(parent))
        return nullptr;
    return parent->GetDlgItem(vertical ? 59920 : 59904);
}

bool CGXGridCore::OnGridKillFocus(fw::Window* newWnd) {
    m_bFocusLost = true;
    if (m_bSettingFocus || m_bNoFocusChange || IsGridOrChild(newWnd))
        return true;
    const bool shownBefore = std::exchange(m_bWarningShown, false);
    OnActivateGrid(false);
    const bool told = m_bWarningShown;
    m_bWarningShown = shownBefore || told;
    // This grid told why it keeps its edit. A press into another window moves the focus before
    // that window hears of the press: the press has been answered, and the window pressed leaves
    // its own cells alone for it. The mark lasts until the events of this moment are handled,
    // so that a focus change by a key leaves no mark for a later press.
    if (told && newWnd) {
        m_pAppData->m_pFocusRefusedTo = newWnd;
        QTimer::singleShot(0, m_pGridWnd, [this, newWnd] {
            if (m_pAppData->m_pFocusRefusedTo == newWnd)
                m_pAppData->m_pFocusRefusedTo = nullptr;
        });
    }
    return true;
}

bool CGXGridCore::OnGridSetFocus(fw::Window* oldWnd) {
    if (m_bSettingFocus)
        return true;
    if (!IsGridOrChild(oldWnd))
        OnActivateGrid(true);
    m_pLastFocusWnd = oldWnd;
    if (m_bRefusedValidation) {
        if (CGXControl* control = GetCurrentCellControl())
            control->Refresh();
        m_bRefusedValidation = false;
    }
    return true;
}

bool CGXGridCore::OnGridTimer(unsigned id) {
    if (!m_bInitDone || !GridWndIsVisible())
        return false;
    // The automatic-scroll plug-in sees its timer among the plug-in messages.
    if (CGXControl* control = GetCurrentCellControl())
        control->OnTimer(id);
    return true;
}

bool CGXGridCore::OnGridImeComposition(const std::string& preedit, int cursor) {
    CGXControl* control = GetCurrentCellControl();
    return control && control->OnGridImeComposition(preedit, cursor);
}

namespace {

// What the tooltip proxy asks of the grid: the cell under a point (the top-left cell of a
// covering) and the cell's tip text.
class GridToolTipHost : public CGXToolTipHost {
public:
    explicit GridToolTipHost(CGXGridCore& grid) : grid_(grid) {}
    bool ToolTipCellFromPoint(fw::Point client, ROWCOL& row, ROWCOL& col) override {
        if (!grid_.CalcCellFromPoint(client, row, col))
            return false;
        // Over a covered or merged block the tip is the block's: that of its first cell.
        CGXRange span;
        if (grid_.GetCoveredCellsRowCol(row, col, span) ||
            grid_.GetMergedCellRange(row, col, span, -1)) {
            row = span.top;
            col = span.left;
        }
        return true;
    }
    std::string ToolTipText(ROWCOL row, ROWCOL col) override {
        const CGXStyle& style = grid_.LookupStyleRowCol(row, col);
        return style.GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT).GetValue();
    }

private:
    CGXGridCore& grid_;
};

}  // namespace

bool CGXGridCore::EnableGridToolTips(bool enable) {
    if (enable && !m_pToolTipProxy && m_pGridWnd) {
        m_pToolTipHost = std::make_unique<GridToolTipHost>(*this);
        auto proxy = std::make_unique<CGXToolTipCtrlProxy>(m_pToolTipHost.get(), m_pGridWnd);
        if (proxy->Create())
            m_pToolTipProxy = std::move(proxy);
    }
    m_bToolTips = enable;
    if (!enable && m_pToolTipProxy)
        m_pToolTipProxy->ResetLastCell();
    return true;
}

bool CGXGridCore::OfferToToolTipAndControl(fw::Message& msg) {
    // The tooltip sees the mouse messages first (a button hides the tip).
    if (m_bToolTips && m_pToolTipProxy && msg.id >= fw::WM_MOUSEMOVE &&
        msg.id <= fw::WM_MBUTTONDBLCLK)
        m_pToolTipProxy->RelayEvent(msg);
    CGXControl* control = m_bInitDone ? GetCurrentCellControl() : nullptr;
    return control && control->OnGridPreTranslateMessage(msg);
}

bool CGXGridCore::OnGridPreTranslateMessage(fw::Message& msg) {
    if (OfferToToolTipAndControl(msg))
        return true;
    // The window procedure will see this message next: it is not offered twice.
    m_nPreTranslated = msg.id;
    return false;
}

bool CGXGridCore::OnGridWndMsg(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam,
                               fw::LRESULT& result) {
    fw::Message msg{message, wParam, lParam, {}};
    // The program pre-translates key-downs and button-downs only (and nothing without an
    // application object): the others are offered here, on their way to the grid. A
    // pre-translated message reaches its window right after, so the mark holds for the next
    // message only.
    const bool offered = m_nPreTranslated == message;
    m_nPreTranslated = 0;
    if (!offered && OfferToToolTipAndControl(msg))
        return true;
    // Scrolling may end the current cell's edit.
    if (message == fw::WM_VSCROLL || message == fw::WM_HSCROLL) {
        if (CGXControl* control = m_bInitDone ? GetCurrentCellControl() : nullptr)
            control->OnGridWindowMessage(msg);
    }
    for (auto& plugin : m_plugins) {
        plugin->HandleMessage(message, wParam, lParam, &result);
        if (plugin->m_bExitMessage)
            return true;
        if (plugin->m_bSkipOtherPlugins)
            return false;
    }
    return false;
}

bool CGXGridCore::OnGridShowWindow(bool show) {
    if (!show) {
        InvalidateCachedVisible();
        ForgetRecordedSize();
    }
    return true;
}

bool CGXGridCore::OnGridDestroy() {
    // The drop-down list of this grid's current cell is a window of its own: it closes with
    // the grid (its control ends its editing state, which takes the list away).
    if (m_bDropDownOpen) {
        if (CGXControl* control = GetCurrentCellControl())
            control->SetActive(false);
        m_bDropDownOpen = false;
    }
    return false;
}

bool CGXGridCore::OnGridCtlColor(fw::DeviceContext* dc, fw::Window*, unsigned) {
    ROWCOL row, col;
    if (!dc || !GetCurrentCell(row, col))
        return false;
    const CGXStyle& style = LookupStyleRowCol(row, col);
    dc->SetTextColor(GXResolveColor(style.GetTextColor()) & 0xFFFFFFu);
    dc->SetBkColor(style.GetInterior().GetColorResolved() & 0xFFFFFFu);
    return true;
}

void CGXGridCore::SetSizeLock(const void* object) {
    const bool had = m_pSizeLock != nullptr;
    m_pSizeLock = object;
    if (had && !object && m_pGridWnd)
        m_pGridWnd->Invalidate();
}

// The resize feature (slot 20) tracks boundary drags; without it nothing is tracked.
namespace {
CGXAbstractGridUserResizeCellsImp* ResizeImp(const CGXGridCore& grid) {
    return dynamic_cast<CGXAbstractGridUserResizeCellsImp*>(grid.GetFeatureSlot(20));
}
}  // namespace

bool CGXGridCore::OnResizeRowColStart(int hit, fw::Point pt) {
    auto* f = ResizeImp(*this);
    return f && f->OnTrackButtonDown(this, hit, pt);
}
bool CGXGridCore::OnResizeRowColMove(fw::Point pt) {
    auto* f = ResizeImp(*this);
    if (!f || !IsTracking())
        return false;
    f->OnTrackMouseMove(this, pt);
    return true;
}
bool CGXGridCore::OnResizeRowColEnd(fw::Point pt) {
    auto* f = ResizeImp(*this);
    if (!f || !IsTracking())
        return false;
    f->OnTrackButtonUp(this, pt);
    return true;
}
bool CGXGridCore::OnResizeRowColCancel() {
    auto* f = ResizeImp(*this);
    if (!f || !IsTracking())
        return false;
    f->CancelTracking(this);
    return true;
}
bool CGXGridCore::OnResizeRowColDblClk(int hit, fw::Point pt) {
    auto* f = ResizeImp(*this);
    return f && f->OnTrackDblClick(this, hit, pt);
}
bool CGXGridCore::CanResizeCol(ROWCOL) {
    return dynamic_cast<CGXAbstractGridUserResizeCellsImp*>(GetFeatureSlot(20)) != nullptr;
}
bool CGXGridCore::CanResizeRow(ROWCOL) {
    return dynamic_cast<CGXAbstractGridUserResizeCellsImp*>(GetFeatureSlot(20)) != nullptr;
}

bool CGXGridCore::OnGridCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
    // A control window's notification (an edit's EN_CHANGE) belongs to the current cell's
    // control; commands it does not take go on to the window's command routing.
    CGXControl* control = GetCurrentCellControl();
    return control && control->OnCommand(wParam, lParam);
}

/*
 * Shows one of several sheet windows in a shared area. A tab beam at the bottom left chooses the
 * sheet, and one horizontal and one vertical scroll bar owned by this window serve whichever sheet
 * is active. The beam's messages arrive in WindowProc and lead to ActivateSheet. ActivateSheet
 * asks both sheets, saves the old sheet's scroll state into its tab and loads the new sheet's
 * state into the shared bars. A splitter between the beam and the horizontal bar can be dragged,
 * and the beam keeps its share of the width when the window is resized. Grids reach their tab
 * window through CGXTabWndInterfaceImp, which walks up their parents.
 */
#include "grid/extras/CGXTabWnd.h"

#include "framework/dialogs/Dialog.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "grid/core/GXLibraryState.h"

#include "framework/app/Application.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/View.h"
#include "framework/window/Cursor.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXSysColorCache.h"

#include <QCursor>
#include <QScrollBar>
#include <QSizeGrip>

#include <algorithm>

namespace {
constexpr int kDlgFrame = 3;  // the dialog-frame metric the label popup is sized by

// The size box in the corner between the two bars: drags the frame's bottom-right corner.
class CGXTabSizeBox : public fw::Window {
public:
    bool Create(fw::Window* parent, unsigned id) {
        if (!fw::Window::Create(parent, {0, 0, 1, 1}, id, fw::WS_CHILD | fw::WS_VISIBLE))
            return false;
        grip_ = new QSizeGrip(this);
        // The toolkit grip fills the box and follows its size in OnSize.
        grip_->setGeometry(0, 0, 1, 1);
        return true;
    }

protected:
    void OnSize(fw::UINT type, int cx, int cy) override {
        fw::Window::OnSize(type, cx, cy);
        if (grip_)
            grip_->setGeometry(0, 0, cx, cy);
    }

private:
    QSizeGrip* grip_ = nullptr;
};
}  // namespace

// --- shared scroll bars ------------------------------------------------------------------------

CGXTabScrollBar::CGXTabScrollBar(bool vertical) : vertical_(vertical) {
    // The bar keeps every field, so GetInfo and SBM_GETSCROLLINFO can hand out the full set.
    info_.mask = fw::SIF_ALL;
}

bool CGXTabScrollBar::Create(fw::Window* parent, unsigned id) {
    if (!fw::Window::Create(parent, {0, 0, 1, 1}, id, fw::WS_CHILD | fw::WS_VISIBLE))
        return false;
    // The toolkit bar fills this window (see OnSize) and takes no focus, so keyboard focus stays
    // with the sheet.
    bar_ = new QScrollBar(vertical_ ? Qt::Vertical : Qt::Horizontal, this);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setGeometry(0, 0, 1, 1);
    bar_->show();
    // Step, page and drag actions go through OnAction, which reports them to the parent as scroll
    // messages.
    connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int a) { OnAction(a); });
    // When a drag ends, the held position is reported as the thumb position and then end scroll is
    // reported. Sync then moves the bar to whatever position the owner set meanwhile.
    connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
        if (!tracking_)
            return;
        tracking_ = false;
        Report(fw::SB_THUMBPOSITION, info_.trackPos);
        Report(fw::SB_ENDSCROLL, 0);
        Sync();
    });
    Sync();
    return true;
}

void CGXTabScrollBar::OnSize(fw::UINT type, int cx, int cy) {
    fw::Window::OnSize(type, cx, cy);
    if (bar_)
        bar_->setGeometry(0, 0, cx, cy);
}

namespace {
int LastPos(const fw::ScrollInfo& i) {
    // Highest position the thumb can take: max less page plus one, never below min. For example,
    // min 0, max 99 and page 10 give 90, and page 0 gives 99. Done in 64 bits so extreme ranges
    // cannot overflow.
    const long long m =
        static_cast<long long>(i.max) - (i.page > 0 ? static_cast<long long>(i.page) - 1 : 0);
    return static_cast<int>(std::max<long long>(i.min, m));
}
}  // namespace

void CGXTabScrollBar::Sync() {
    if (!bar_)
        return;
    // Signals are blocked so that setting the range and value here is not taken as a user action.
    const QSignalBlocker quiet(bar_);
    bar_->setRange(info_.min, LastPos(info_));
    bar_->setPageStep(static_cast<int>(std::max(1u, info_.page)));
    bar_->setSingleStep(1);
    // During a drag the thumb stays where the user holds it.
    if (!tracking_)
        bar_->setValue(info_.pos);
}

void CGXTabScrollBar::Report(unsigned code, int pos) {
    // Sent like a native bar's message: the scroll code in the low word and the position in the
    // high word.
    if (fw::Window* p = GetParentWindow())
        p->SendMessage(vertical_ ? fw::WM_VSCROLL : fw::WM_HSCROLL,
                       fw::MAKEWPARAM(static_cast<int>(code), pos), 0);
}

void CGXTabScrollBar::OnAction(int action) {
    const int code = fw::ScrollCodeOfSliderAction(action);
    // Actions without a scroll code are ignored.
    if (code < 0)
        return;
    if (code == static_cast<int>(fw::SB_THUMBTRACK)) {
        // A drag only reports the slider's position; pos itself changes only when the owner sets
        // it.
        tracking_ = true;
        info_.trackPos = bar_->sliderPosition();
        Report(fw::SB_THUMBTRACK, info_.trackPos);
        return;
    }
    // The owner moves the bar (SBM_SETSCROLLINFO); the toolkit's own step is undone.
    bar_->setSliderPosition(info_.pos);
    Report(static_cast<unsigned>(code), 0);
}

void CGXTabScrollBar::SetInfo(const fw::ScrollInfo& info) {
    info_ = info;
    info_.mask = fw::SIF_ALL;
    // The position is clamped into min..LastPos. The bar is disabled when the given max is 0.
    info_.pos = std::clamp(info_.pos, info_.min, LastPos(info_));
    Sync();
    EnableWindow(info.max != 0);
}

fw::ScrollInfo CGXTabScrollBar::GetInfo() const {
    fw::ScrollInfo i = info_;
    // During a drag trackPos is the held position; otherwise it equals pos.
    i.trackPos = tracking_ ? info_.trackPos : info_.pos;
    return i;
}

fw::LRESULT CGXTabScrollBar::WindowProc(fw::Message& msg) {
    // Only the parts named by the mask are taken. pos is then clamped into the range, and the
    // clamped pos is returned, as a native bar does.
    if (msg.id == fw::SBM_SETSCROLLINFO && msg.lParam) {
        const auto& in = *reinterpret_cast<const fw::ScrollInfo*>(msg.lParam);
        if (in.mask & fw::SIF_RANGE) {
            info_.min = in.min;
            info_.max = in.max;
        }
        if (in.mask & fw::SIF_PAGE)
            info_.page = in.page;
        if (in.mask & fw::SIF_POS)
            info_.pos = in.pos;
        info_.pos = std::clamp(info_.pos, info_.min, LastPos(info_));
        Sync();
        // Enabled only when the range is non-empty and a nonzero page is no larger than max − min.
        // For example, 0..9 with page 10 disables it.
        EnableWindow(info_.max > info_.min &&
                     (info_.page == 0 || static_cast<long long>(info_.page) <=
                                             static_cast<long long>(info_.max) - info_.min));
        return info_.pos;
    }
    if (msg.id == fw::SBM_GETSCROLLINFO && msg.lParam) {
        auto& out = *reinterpret_cast<fw::ScrollInfo*>(msg.lParam);
        const unsigned mask = out.mask;
        out = GetInfo();
        // All fields are filled, but the caller's own mask is left on the structure.
        out.mask = mask;
        return 1;
    }
    return fw::Window::WindowProc(msg);
}

// --- label popup -------------------------------------------------------------------------------

bool CGXEditLabelPopup::OnKeyDown(fw::UINT vk, fw::UINT repeat, fw::UINT flags) {
    if (vk == fw::VK_RETURN || vk == fw::VK_ESCAPE) {
        // Return accepts and Escape cancels, both sent at once to the tab window. The key is
        // consumed so the edit does nothing else with it.
        fw::SendMessage(tabWnd_, vk == fw::VK_RETURN ? kMsgAccept : kMsgCancel);
        return true;
    }
    return fw::Edit::OnKeyDown(vk, repeat, flags);
}

bool CGXEditLabelPopup::OnKeyUp(fw::UINT vk, fw::UINT repeat, fw::UINT flags) {
    if (vk == fw::VK_RETURN || vk == fw::VK_ESCAPE)
        return true;  // swallowed on release too
    return fw::Edit::OnKeyUp(vk, repeat, flags);
}

void CGXEditLabelPopup::OnKillFocus(fw::Window* next) {
    fw::Edit::OnKillFocus(next);
    // Posted rather than sent. When the label was already accepted or cancelled, CancelLabel finds
    // no popup and does nothing.
    fw::PostMessage(tabWnd_, kMsgCancel);
}

// --- tab window --------------------------------------------------------------------------------

CGXTabWnd::CGXTabWnd() {
    // Grids inside a tab window leave their scroll bars to it.
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    state.RegisterContainerClass(GXWndClassOf<CGXTabWnd>("CGXTabWnd"));
    // One interface object in the library state serves every tab window; the first one constructed
    // makes it.
    if (!state.m_pTabWndInt)
        state.m_pTabWndInt = std::make_unique<CGXTabWndInterfaceImp>();
    LoadMetrics();
}

void CGXTabWnd::LoadMetrics() {
    vbarWidth_ = fw::GetSystemMetrics(fw::SM_CXVSCROLL);
    hbarHeight_ = fw::GetSystemMetrics(fw::SM_CYHSCROLL);
    // The bottom row, holding the beam and the horizontal bar, is two pixels taller than a scroll
    // bar.
    bottomRow_ = hbarHeight_ + 2;
}

CGXTabWnd::~CGXTabWnd() {
    // Released and deleted later, in case the popup is still inside one of its own handlers.
    if (popup_)
        popup_.release()->deleteLater();
}

bool CGXTabWnd::Create(fw::Window* parent, const fw::Rect& rect, unsigned style, unsigned id) {
    // created_ is set only when OnCreate succeeds, so a creation whose children failed returns
    // FALSE.
    return fw::Window::Create(parent, rect, id, style) && created_;
}

// The children are made here, so that a tab window a dialog makes by its class name has them too.
int CGXTabWnd::OnCreate() {
    const fw::DWORD style = GetStyle();
    // The scroll styles given at creation decide which shared bars are shown.
    showHorz_ = (style & fw::WS_HSCROLL) != 0;
    showVert_ = (style & fw::WS_VSCROLL) != 0;
    // The scroll bars are the tab window's own children, shared by its sheets.
    ModifyStyle(fw::WS_HSCROLL | fw::WS_VSCROLL, fw::WS_CLIPCHILDREN);
    SetBackgroundColor(fw::ToQColor(fw::GetSysColor(fw::COLOR_BTNFACE)));
    hbar_ = std::make_unique<CGXTabScrollBar>(false);
    vbar_ = std::make_unique<CGXTabScrollBar>(true);
    beam_ = std::make_unique<CGXTabBeam>();
    // Returning -1 fails the creation, and created_ stays false.
    if (!hbar_->Create(this, kIdHorzBar) || !vbar_->Create(this, kIdVertBar) ||
        !beam_->Create(fw::WS_VISIBLE, {0, 0, 1, 1}, this, kIdBeam))
        return -1;
    if (!showHorz_)
        hbar_->ShowWindow(fw::SW_HIDE);
    if (!showVert_)
        vbar_->ShowWindow(fw::SW_HIDE);
    // A frame the user can size gets its size box in the corner between the bars.
    fw::Window* frame = GetTopLevelWindow();
    if (showHorz_ && showVert_ && frame && (frame->GetStyle() & fw::WS_THICKFRAME)) {
        auto box = std::make_unique<CGXTabSizeBox>();
        if (!box->Create(this, kIdSizeBox))
            return -1;
        sizeBox_ = std::move(box);
    }
    // Set before RecalcLayout; otherwise that call would take its uncreated path and create the
    // window again.
    created_ = true;
    RecalcLayout();
    return fw::Window::OnCreate();
}

fw::Rect CGXTabWnd::SheetArea() const {
    const fw::Rect c = GetClientRect();
    // Above the bottom row and left of the vertical bar when one is shown, with a height that is
    // never negative.
    return {0, 0, c.right - (showVert_ ? vbarWidth_ : 0), std::max(0, c.bottom - bottomRow_)};
}

fw::Rect CGXTabWnd::SplitterRect() const {
    const fw::Rect c = GetClientRect();
    // The splitter starts one pixel after the beam and spans the bottom row.
    return {beamWidth_ + 1, c.bottom - bottomRow_, beamWidth_ + 1 + splitterWidth_ - 1, c.bottom};
}

// Each child reaches one pixel past its rectangle on every side, so that the children's own
// edges overlap and the seams between them are single lines.
void CGXTabWnd::Place(fw::Window* child, fw::Rect r) {
    r.Inflate(1, 1);
    // The child is moved only when its geometry differs, which avoids needless move and size
    // messages.
    if (child && child->geometry() != QRect(r.left, r.top, r.Width(), r.Height()))
        child->MoveWindow(r);
}

void CGXTabWnd::RecalcLayout(bool) {
    if (!created_) {
        // Laid out before anyone created it: it makes itself a child with both bars, keeping
        // its place, its parent and its id (the creation lays it out).
        const QRect g = geometry();
        fw::Window::Create(parentWidget(), {g.left(), g.top(), g.right() + 1, g.bottom() + 1},
                           GetDlgCtrlID(), fw::WS_CHILD | fw::WS_HSCROLL | fw::WS_VSCROLL);
        return;
    }
    const fw::Rect c = GetClientRect();
    // The first layout gives the beam half the width. ratio_ holds the beam width times 100 for
    // OnSize; for example, 400 wide gives a beam 200 wide and ratio_ 20000.
    if (!laidOut_) {
        laidOut_ = true;
        beamWidth_ = c.Width() / 2;
        ratio_ = beamWidth_ * 100;
        lastWidth_ = c.Width();
    }
    const int bottom = c.bottom - bottomRow_;
    const int right = c.right - (showVert_ ? vbarWidth_ : 0);
    // The horizontal bar starts after the splitter and is kept at least one pixel wide.
    if (showHorz_)
        Place(hbar_.get(), {beamWidth_ + splitterWidth_, bottom,
                            std::max(beamWidth_ + splitterWidth_ + 1, right), c.bottom});
    if (showVert_)
        Place(vbar_.get(), {right, 0, c.right, std::max(1, bottom)});
    // Without a horizontal bar the beam takes the whole bottom row.
    Place(beam_.get(), {0, bottom, showHorz_ ? std::max(1, beamWidth_) : c.right, c.bottom});
    if (sizeBox_) {
        Place(sizeBox_.get(), {right, bottom, c.right, c.bottom});
        // It sizes the frame only from the frame's own bottom-right corner.
        fw::Window* frame = GetTopLevelWindow();
        const fw::Rect f = frame->GetClientRect();
        const fw::Point corner =
            frame->ScreenToClient(ClientToScreen(fw::Point{c.right, c.bottom}));
        // Enabled only when this window's bottom-right corner is the frame's client corner and the
        // frame is not maximised.
        sizeBox_->EnableWindow(corner.x == f.right && corner.y == f.bottom && !frame->IsZoomed());
    }
    if (active_) {
        fw::Rect s = SheetArea();
        // The rectangle is inset one pixel and Place inflates it back, so the active sheet fills
        // SheetArea exactly.
        s.Inflate(-1, -1);
        Place(active_, s);
        // WM_SIZE is sent explicitly so the sheet lays itself out again even when its size did not
        // change.
        active_->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED,
                             fw::MAKELPARAM(active_->width(), active_->height()));
    }
    Invalidate(false);
}

void CGXTabWnd::OnSize(UINT type, int cx, int cy) {
    fw::Window::OnSize(type, cx, cy);
    if (!created_)
        return;
    // Any open label popup is closed before the layout changes.
    CancelLabel();
    // kMsgResizing 1 here and 0 after the layout bracket the resize for the active sheet.
    if (active_)
        active_->SendMessage(kMsgResizing, 1);
    // Minimised sizes, and sizes outside 1..32766, leave the layout as it is.
    if (type != fw::SIZE_MINIMIZED && cx >= 1 && cx <= 32766 && cy >= 1 && cy <= 32766) {
        if (!laidOut_) {
            RecalcLayout();
        } else {
            // After a splitter drag, the dragged width becomes the ratio the scaling starts from.
            if (splitterMoved_) {
                ratio_ = beamWidth_ * 100;
                splitterMoved_ = false;
            }
            // The beam keeps its share of the width beyond its buttons.
            const int e = (beam_->ButtonAreaWidth() - 20) * 100;
            // Only the part of the ratio above e (the button area less 20, times 100) scales with
            // the width. For example, with e 1400, ratio 20000, last width 400 and new width 600:
            // 600·18600/400 + 1400 = 29300, so the beam is 293 wide.
            if (lastWidth_ > 0 && ratio_ > 0)
                ratio_ =
                    static_cast<int>(static_cast<long long>(cx) * (ratio_ - e) / lastWidth_ + e);
            else
                ratio_ = cx / 2 * 100;
            beamWidth_ = ratio_ / 100;
            lastWidth_ = cx;
            RecalcLayout();
        }
    }
    // The active sheet always gets the end of the bracket and a WM_SIZE with its client size, even
    // when no layout was done.
    if (active_) {
        active_->SendMessage(kMsgResizing, 0);
        const fw::Rect c = active_->GetClientRect();
        active_->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MAKELPARAM(c.Width(), c.Height()));
    }
}

void CGXTabWnd::OnPaint() {
    fw::PaintContext dc(*this);
    const fw::Rect c = GetClientRect();
    // The whole client is filled; WS_CLIPCHILDREN keeps the children from being painted over.
    dc.FillSolidRect(c, fw::GetSysColor(fw::COLOR_BTNFACE));
    if (!showHorz_)
        return;
    const fw::Rect s = SplitterRect();
    // The splitter is five one-pixel columns: black, highlight, face, shadow, black. Nothing is
    // drawn without a horizontal bar.
    const fw::ColorRef lines[5] = {0, fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT),
                                   fw::GetSysColor(fw::COLOR_BTNFACE),
                                   fw::GetSysColor(fw::COLOR_BTNSHADOW), 0};
    for (int i = 0; i < 5; ++i)
        dc.FillSolidRect({s.left + i, s.top, s.left + i + 1, s.bottom}, lines[i]);
}

bool CGXTabWnd::OverSplitter(fw::Point p) const {
    return showHorz_ && SplitterRect().Contains(p);
}

void CGXTabWnd::ShowSplitterCursor() {
    fw::SetCursor(fw::LoadCursor(kSplitterCursor, fw::IDC_SIZEWE));
}

bool CGXTabWnd::OnSetCursor(fw::Window* window, UINT hitTest, UINT message) {
    const QPoint g = QCursor::pos();
    // Only for this window itself: the resize cursor is shown during a drag or over the splitter.
    if (window == this && (tracking_ || OverSplitter(ScreenToClient(fw::Point{g.x(), g.y()})))) {
        ShowSplitterCursor();
        return true;
    }
    return fw::Window::OnSetCursor(window, hitTest, message);
}

void CGXTabWnd::OnLButtonDown(UINT, fw::Point p) {
    if (OverSplitter(p)) {
        // A drag starts only on the splitter, and capture keeps move messages coming after the
        // pointer leaves.
        tracking_ = true;
        SetCapture();
        ShowSplitterCursor();
    }
}

void CGXTabWnd::OnMouseMove(UINT, fw::Point p) {
    if (tracking_ || OverSplitter(p))
        ShowSplitterCursor();
    if (!tracking_)
        return;
    const int width = GetClientRect().Width();
    // The beam keeps room for its buttons and 20 pixels; the scroll bar two bottom rows.
    if (p.x < beam_->ButtonAreaWidth() + 20 || p.x > width - 2 * bottomRow_)
        return;
    if (p.x == beamWidth_)
        return;
    beamWidth_ = p.x;
    // Tells the next OnSize to start its scaling from this width.
    splitterMoved_ = true;
    RecalcLayout();
}

void CGXTabWnd::OnLButtonUp(UINT, fw::Point) {
    if (!tracking_)
        return;
    tracking_ = false;
    ReleaseCapture();
    // The beam is repainted once at the end of the drag.
    beam_->Invalidate(false);
}

// --- sheets ------------------------------------------------------------------------------------

void CGXTabWnd::AttachSheet(fw::Window* sheet, const std::string& label) {
    if (!sheet)
        return;
    // The layout must exist before SheetArea is used.
    if (!laidOut_)
        RecalcLayout();
    sheet->MoveWindow(SheetArea());
    // Appended at the end, its width measured, and the sheet not owned by the beam.
    const int index = beam_->InsertTab(false, label, sheet, false, -1, 0);
    // The sheet's own bars are hidden; the shared bars stand in for them.
    sheet->ShowScrollBar(fw::SB_HORZ, false);
    sheet->ShowScrollBar(fw::SB_VERT, false);
    // The first sheet attached becomes active; later sheets start hidden.
    if (!active_) {
        active_ = sheet;
        sheet->ShowWindow(fw::SW_SHOW);
        beam_->SetCurrentTab(index);
    } else {
        sheet->ShowWindow(fw::SW_HIDE);
    }
    sheet->SendMessage(kMsgSheetAdded, static_cast<fw::WPARAM>(index));
    // The sheet's scroll state is recorded in its tab, and for the active sheet it is loaded into
    // the shared bars at once.
    SaveScrollState(sheet);
    if (sheet == active_)
        RestoreScrollState(sheet);
}

bool CGXTabWnd::ActivateSheet(fw::Window* sheet) {
    // FALSE when the sheet has no tab; TRUE at once when it is already active.
    const int index = beam_->FindTab(sheet);
    if (index < 0)
        return false;
    if (sheet == active_)
        return true;
    // A sheet whose tab was removed is no longer this window's to ask: it is only hidden.
    if (active_ && beam_->FindTab(active_) < 0) {
        active_->ShowWindow(fw::SW_HIDE);
        active_ = nullptr;
    }
    // The old sheet is asked with wParam 0 and the new one with 1; a zero answer from either
    // refuses the switch.
    if (active_) {
        // A grid answers TRUE when its current cell is valid and may be left.
        if (active_->SendMessage(kMsgMayChangeSheet, 0) == 0 ||
            sheet->SendMessage(kMsgMayChangeSheet, 1) == 0) {
            // Refused: the old sheet stays, with its tab current.
            beam_->SetCurrentTab(beam_->FindTab(active_));
            active_->SetFocus();
            return false;
        }
        // Saved before hiding, while the shared bars still hold the outgoing sheet's state.
        SaveScrollState(active_);
        active_->ShowWindow(fw::SW_HIDE);
    }
    beam_->EnsureVisible(index);
    beam_->SetCurrentTab(index);
    active_ = sheet;
    sheet->ShowWindow(fw::SW_SHOW);
    sheet->SetFocus();
    // With idle set, the application also gets one idle pass.
    MakeActiveView(sheet, true);
    // The shared bars then take the new sheet's saved state, and the layout places the sheet.
    RestoreScrollState(sheet);
    sheet->Invalidate();
    RecalcLayout();
    return true;
}

const std::string* CGXTabWnd::GetSheetLabel(const fw::Window* sheet) const {
    const int index = beam_->FindTab(sheet);
    // Points into the beam's tab, so it stays valid only while that tab exists.
    return index < 0 ? nullptr : &beam_->GetTab(index).label;
}

void CGXTabWnd::SetTabLabel(int index, const std::string& text, bool notify) {
    // An index out of range, including -1 from a failed FindTab, is ignored.
    if (index < 0 || index >= beam_->GetCount())
        return;
    CGXTabInfo& t = beam_->GetTab(index);
    t.label = text;
    beam_->UpdateTabWidth(index);
    beam_->Invalidate(false);
    // The sheet gets kMsgLabelChanged only when notify is set. AccessLabel passes false, so a grid
    // setting its own label is not told of it.
    if (notify && t.sheet)
        t.sheet->SendMessage(kMsgLabelChanged, static_cast<fw::WPARAM>(index));
}

void CGXTabWnd::SetSheetLabel(fw::Window* sheet, const std::string& text, bool notify) {
    SetTabLabel(beam_->FindTab(sheet), text, notify);
}

void CGXTabWnd::SaveScrollState(fw::Window* sheet) {
    const int index = beam_->FindTab(sheet);
    if (index < 0)
        return;
    CGXTabInfo& t = beam_->GetTab(index);
    // A grid keeps its range and position in the shared bars themselves: they hold its state
    // while it is the sheet shown (a hidden one keeps what was saved).
    if (auto* grid = dynamic_cast<CGXGridCore*>(sheet); grid && grid->GetScrollBarCtrl(true)) {
        if (sheet == active_) {
            t.scrollVert = vbar_->GetInfo();
            t.scrollHorz = hbar_->GetInfo();
        }
        return;
    }
    // Other sheets are read through their own scroll info, falling back to the range alone when
    // that fails. trackPos records the current position.
    auto read = [&](int bar, fw::ScrollInfo& out) {
        fw::ScrollInfo info;
        if (!sheet->GetScrollInfo(bar, info)) {
            info = {};
            sheet->GetScrollRange(bar, &info.min, &info.max);
        }
        info.trackPos = sheet->GetScrollPos(bar);
        out = info;
    };
    read(fw::SB_VERT, t.scrollVert);
    read(fw::SB_HORZ, t.scrollHorz);
}

void CGXTabWnd::RestoreScrollState(fw::Window* sheet) {
    const int index = beam_->FindTab(sheet);
    if (index < 0)
        return;
    const CGXTabInfo& t = beam_->GetTab(index);
    // The bars clamp the position and enable or disable themselves from the saved state.
    vbar_->SetInfo(t.scrollVert);
    hbar_->SetInfo(t.scrollHorz);
}

void CGXTabWnd::OnHScroll(UINT code, UINT pos) {
    // The shared bars' messages go to the active sheet unchanged, after any label popup is closed.
    CancelLabel();
    if (active_)
        active_->SendMessage(fw::WM_HSCROLL,
                             fw::MAKEWPARAM(static_cast<int>(code), static_cast<int>(pos)), 0);
}

void CGXTabWnd::OnVScroll(UINT code, UINT pos) {
    CancelLabel();
    if (active_)
        active_->SendMessage(fw::WM_VSCROLL,
                             fw::MAKEWPARAM(static_cast<int>(code), static_cast<int>(pos)), 0);
}

// A view shown in the tab window becomes its frame's active view.
void CGXTabWnd::MakeActiveView(fw::Window* sheet, bool idle) {
    auto* view = dynamic_cast<fw::View*>(sheet);
    if (!view)
        return;
    if (fw::FrameWnd* frame = view->GetParentFrame())
        frame->SetActiveView(view);
    if (idle)
        if (fw::Application* app = fw::GetApp())
            app->OnIdle(0);
}

// --- system changes ----------------------------------------------------------------------------

void CGXTabWnd::OnSettingChange() {
    // Metrics are reloaded first, then the beam reloads its own, then the layout uses both.
    LoadMetrics();
    if (beam_)
        beam_->SendMessage(fw::WM_WININICHANGE);
    RecalcLayout();
}

void CGXTabWnd::OnSysColorChange() {
    // The shared colour cache is refreshed before the beam repaints with the new colours.
    CGXSysColorCache::Instance().Update();
    SetBackgroundColor(fw::ToQColor(fw::GetSysColor(fw::COLOR_BTNFACE)));
    if (beam_)
        beam_->SendMessage(fw::WM_SYSCOLORCHANGE);
    Invalidate();
}

// --- label editing -----------------------------------------------------------------------------

void CGXTabWnd::EditLabel() {
    const int index = beam_->GetCurrentTab();
    // One popup at a time, and only with a current tab and an active sheet. That sheet must also
    // answer nonzero to kMsgMayEditLabel.
    if (popup_ || index < 0 || !active_)
        return;
    if (active_->SendMessage(kMsgMayEditLabel, static_cast<fw::WPARAM>(index)) == 0)
        return;
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    // The popup edits the label in the beam's own font, so it reads as the tab it stands for.
    const fw::LogFont& font = beam_->NormalFont();
    dc.SelectFont(font);
    const fw::Size w = dc.GetTextExtent("W");
    const fw::Rect c = GetClientRect();
    // 15 widths of 'W', at most the client width. The popup starts at the tab's x and is pushed
    // left when it would pass the right edge.
    const int width = std::min(15 * w.cx, c.Width());
    int left = beam_->GetTabX(index);
    if (left + width > c.right)
        left = c.right - width;
    left = std::max(0, left);
    // With kDlgFrame 3 and a text height of 13, the top is 2·16 = 32 above the bottom and the
    // height is 13 + 12 = 25.
    const int top = std::max(0, c.bottom - 2 * (w.cy + kDlgFrame));
    const int height = w.cy + 4 * kDlgFrame;
    popup_ = std::make_unique<CGXEditLabelPopup>(this);
    if (!popup_->Create(fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_AUTOHSCROLL,
                        {left, top, left + width, top + height}, this, kIdLabelPopup)) {
        // A popup that cannot be created is dropped, and no edit takes place.
        popup_.reset();
        return;
    }
    popup_->SetFont(font);
    popup_->SetWindowText(beam_->GetTab(index).label);
    // All text is selected, so typing replaces the label.
    popup_->SetSel(0, -1);
    popup_->raise();
    popup_->SetFocus();
}

void CGXTabWnd::CancelLabel() {
    if (!popup_)
        return;
    // The popup may be inside its own key handler: it goes once that has returned.
    CGXEditLabelPopup* p = popup_.release();
    // Hidden now so it stops showing and taking input; deleted once the event loop gets back to
    // it.
    p->hide();
    p->deleteLater();
}

void CGXTabWnd::AcceptLabel() {
    if (!popup_)
        return;
    // The text is read before CancelLabel releases the popup. It then goes to the current tab, and
    // the sheet is notified.
    const std::string text = popup_->GetWindowText();
    CancelLabel();
    SetTabLabel(beam_->GetCurrentTab(), text, true);
}

fw::LRESULT CGXTabWnd::WindowProc(fw::Message& msg) {
    switch (msg.id) {
        // A selection from the beam: DeleteTab sends it and clicks post it.
        case CGXTabBeam::kMsgTabSelected: {
            const int index = static_cast<int>(msg.wParam);
            if (beam_->GetCount() == 0 && active_) {
                // The last tab went: no sheet is shown.
                active_->ShowWindow(fw::SW_HIDE);
                active_ = nullptr;
            }
            // An index of -1, sent after the last tab went, does nothing more.
            if (index >= 0 && index < beam_->GetCount()) {
                fw::Window* sheet = beam_->GetTab(index).sheet;
                if (sheet && sheet != active_) {
                    ActivateSheet(sheet);
                } else if (sheet) {
                    // Selecting the active sheet's tab again only refocuses it, unless an
                    // edit-label request is already queued. In that case focus is left for the
                    // popup.
                    fw::Message pending;
                    if (!PeekMessage(pending, CGXTabBeam::kMsgEditLabel, CGXTabBeam::kMsgEditLabel,
                                     false)) {
                        MakeActiveView(sheet, false);
                        sheet->SetFocus();
                        sheet->Invalidate();
                    }
                }
            }
            return 0;
        }
        case CGXTabBeam::kMsgEditLabel:
            EditLabel();
            return 0;
        case CGXEditLabelPopup::kMsgAccept:
            AcceptLabel();
            return 0;
        case CGXEditLabelPopup::kMsgCancel:
            CancelLabel();
            return 0;
        // Settings and colour changes are handled here and then still passed to the base class.
        case fw::WM_WININICHANGE:
            OnSettingChange();
            break;
        case fw::WM_SYSCOLORCHANGE:
            OnSysColorChange();
            break;
        default:
            break;
    }
    return fw::Window::WindowProc(msg);
}

// --- class names -----------------------------------------------------------------------------

std::string GXRegisterTabWndClass() {
    static const std::string kName = "CGXTabWnd";
    // The window class is registered once. The factory, through which a dialog makes the window by
    // class name, is registered on every call.
    if (!GXGetClassInfo(kName))
        GXRegisterWndClass(kName, GX_CS_DBLCLKS | GX_CS_GLOBALCLASS);
    fw::RegisterDialogClass(
        kName, []() -> std::unique_ptr<fw::Window> { return std::make_unique<CGXTabWnd>(); });
    return kName;
}

std::string GXRegisterTabBeamClass() {
    static const std::string kName = "CGXTabBeam";
    if (!GXGetClassInfo(kName))
        GXRegisterWndClass(kName, GX_CS_DBLCLKS | GX_CS_GLOBALCLASS);
    fw::RegisterDialogClass(
        kName, []() -> std::unique_ptr<fw::Window> { return std::make_unique<CGXTabBeam>(); });
    return kName;
}

void GXUnregisterTabWndClass() {
    fw::UnregisterDialogClass("CGXTabWnd");
}

void GXUnregisterTabBeamClass() {
    fw::UnregisterDialogClass("CGXTabBeam");
}

// --- the interface grids use -------------------------------------------------------------------

namespace {
CGXTabWnd* TabWndOf(fw::Window* grid) {
    // Finds the nearest CGXTabWnd among all the grid's ancestors, not just its parent; null when
    // there is none.
    for (QWidget* w = grid ? grid->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tab = dynamic_cast<CGXTabWnd*>(w))
            return tab;
    return nullptr;
}
}  // namespace

void CGXTabWndInterfaceImp::AccessLabel(fw::Window* grid, std::string& text, bool set) {
    CGXTabWnd* tab = TabWndOf(grid);
    if (!tab)
        return;
    // Setting goes through SetSheetLabel without notification. Reading leaves text unchanged when
    // the grid has no tab.
    if (set) {
        tab->SetSheetLabel(grid, text, false);
    } else if (const std::string* label = tab->GetSheetLabel(grid)) {
        text = *label;
    }
}

std::string CGXTabWndInterfaceImp::GetLabel(fw::Window* grid, int index) {
    CGXTabWnd* tab = TabWndOf(grid);
    // Empty when there is no tab window or the index is out of range.
    if (!tab || index < 0 || index >= tab->Beam().GetCount())
        return {};
    return tab->Beam().GetTab(index).label;
}

void CGXTabWndInterfaceImp::OnGridInitialized(void* gridWindow, const char* sheetName,
                                              bool hasName) {
    auto* grid = static_cast<fw::Window*>(gridWindow);
    std::string name = sheetName ? sheetName : "";
    // The sheet name replaces the tab label only when hasName is set; a null name gives an empty
    // label.
    if (hasName)
        AccessLabel(grid, name, true);
}

/*
 * Lays out and paints a row of status panes from the indicator ids given to SetIndicators,
 * measuring text in the default GUI font through a memory device context. Layout turns the client
 * width into each pane's rect; a blank, unheld indicator can give its room to a message too wide
 * for the stretching pane. SetPaneText, SetPaneInfo, HoldPaneWidth and OnSize rerun Layout before
 * repainting, and OnPaint only draws the rects Layout left behind.
 */
#include "framework/controls/StatusBar.h"

#include "framework/drawing/PaintContext.h"
#include "framework/persist/FrameworkTexts.h"

#include <algorithm>
#include <numeric>

namespace fw {
namespace {

constexpr int kBorder = 2;      // around the panes
constexpr int kGap = 2;         // between panes
constexpr int kTextMargin = 3;  // text margin inside a pane

// Measures one line in the bar's font; each call builds and discards its own memory context.
int TextWidth(const std::string& text) {
    DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectFont(DefaultGuiFont());
    return dc.GetTextExtent(text).cx;
}

}  // namespace

StatusBar::StatusBar() {
    // Asks for a full repaint when the bar's width or height changes, since a resize moves the
    // pane rects.
    SetClassStyle(CS_HREDRAW | CS_VREDRAW);
}

bool StatusBar::Create(Window* parent, UINT id) {
    if (!Window::Create(parent, {0, 0, 100, CalcHeight()}, id, WS_CHILD | WS_VISIBLE))
        return false;
    return true;
}

int StatusBar::CalcHeight() const {
    DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectFont(DefaultGuiFont());
    // One text line plus border and margin above and below: a font 16 pixels high gives 16 + 2 *
    // (2 + 3) = 26.
    return dc.GetTextMetrics().height + 2 * (kBorder + kTextMargin);
}

bool StatusBar::SetIndicators(const std::vector<unsigned>& ids) {
    // The old panes go first; an id without text stops the loop at once, leaving the panes made so
    // far without a layout or repaint.
    panes_.clear();
    DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectFont(DefaultGuiFont());
    for (unsigned id : ids) {
        Pane p;
        p.id = id;
        if (id == 0) {
            // The message pane keeps width 0 and takes its share of the spare room in Layout.
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
        } else {
            p.text = FrameworkString(id);
            if (p.text.empty())
                return false;  // an indicator needs its text
            // The indicator's first text sets its width, so later texts up to that width need no
            // relayout.
            p.width = dc.GetTextExtent(p.text).cx;
        }
        panes_.push_back(std::move(p));
    }
    Layout();
    Invalidate();
    return true;
}

int StatusBar::CommandToIndex(unsigned id) const {
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        if (panes_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

unsigned StatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].id : 0;
}

bool StatusBar::GetItemRect(int index, Rect& rect) const {
    if (index < 0 || index >= GetCount())
        return false;
    rect = panes_[static_cast<std::size_t>(index)].rect;
    return true;
}

bool StatusBar::SetPaneText(int index, std::string_view text, bool update) {
    if (index < 0 || index >= GetCount())
        return false;
    Pane& p = panes_[static_cast<std::size_t>(index)];
    if (p.text == text)
        return true;
    p.text = std::string(text);
    if (p.style & SBPS_STRETCH) {
        // A message longer than its pane takes the room of the blank panes beside it.
        const int needed = TextWidth(p.text);
        // Layout reruns only when the message's width changed and some pane could give room;
        // otherwise the stretch width does not depend on the text.
        const bool relayout =
            needed != p.needed &&
            std::any_of(panes_.begin(), panes_.end(), [this](const Pane& q) { return Yields(q); });
        p.needed = needed;
        if (relayout) {
            Layout();
            Invalidate();
        }
    } else if (p.id != 0) {
        // An indicator grows to show its whole text (a count of thousands), never shrinks.
        if (const int needed = TextWidth(p.text); needed > p.width) {
            p.width = needed;
            Layout();
            Invalidate();
        }
    }
    // With update the pane is painted before returning, not on a later pass of the message loop.
    InvalidateRect(p.rect, true);
    if (update)
        UpdateWindow();
    return true;
}

std::string StatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text
                                            : std::string();
}

void StatusBar::GetPaneInfo(int index, unsigned& id, unsigned& style, int& width) const {
    if (index < 0 || index >= GetCount())
        return;
    const Pane& p = panes_[static_cast<std::size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

void StatusBar::SetPaneInfo(int index, unsigned id, unsigned style, int width) {
    if (index < 0 || index >= GetCount())
        return;
    Pane& p = panes_[static_cast<std::size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    Layout();
    Invalidate();
}

void StatusBar::HoldPaneWidth(int index, bool hold) {
    if (index < 0 || index >= GetCount())
        return;
    panes_[static_cast<std::size_t>(index)].held = hold;
    Layout();
    Invalidate();
}

bool StatusBar::Yields(const Pane& p) const {
    return !(p.style & SBPS_STRETCH) && p.id != 0 && !p.held &&
           p.text.find_first_not_of(' ') == std::string::npos;
}

// Fixed panes sit at the right, each as wide as its text; stretching panes share the rest.
// When a message does not fit, blank panes give up as much of their room as it lacks.
void StatusBar::Layout() {
    const Rect c = GetClientRect();
    int fixed = 0;
    int stretching = 0;
    int needed = 0;
    for (const Pane& p : panes_) {
        if (p.style & SBPS_STRETCH) {
            ++stretching;
            // The widest stretching text, with its margins and gap, is what each stretching pane
            // asks for.
            needed = std::max(needed, p.needed + 2 * kTextMargin + kGap);
        } else {
            fixed += p.width + 2 * kTextMargin + kGap;
        }
    }
    const int spare = std::max(0, c.Width() - 2 * kBorder - fixed);
    // Worked case: client 300, a message needing 250, then a blank pane 40 wide and an indicator
    // 30 wide. fixed = 48 + 38 = 86, spare = 300 - 4 - 86 = 210, needed = 258, so lacking = 48.
    int lacking = std::max(0, needed * std::max(1, stretching) - spare);
    std::vector<int> given(panes_.size(), 0);
    // Blank panes give in order, each up to its whole slot (width + 8); here the blank pane gives
    // min(48, 48) = 48, while a smaller lack would only narrow it.
    for (std::size_t i = 0; i < panes_.size() && lacking > 0; ++i) {
        if (Yields(panes_[i])) {
            given[i] = std::min(lacking, panes_[i].width + 2 * kTextMargin + kGap);
            lacking -= given[i];
        }
    }
    const int gained = std::accumulate(given.begin(), given.end(), 0);
    int x = c.left + kBorder;
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        Pane& p = panes_[i];
        // In the case above the message gets (210 + 48) / 1 - 2 = 256 and the blank pane 40 + 6 -
        // 48 = -2, clamped to an empty rect.
        const int w = (p.style & SBPS_STRETCH) ? (spare + gained) / std::max(1, stretching) - kGap
                                               : p.width + 2 * kTextMargin - given[i];
        p.rect = Rect{x, c.top + kBorder, x + std::max(0, w), c.bottom - kBorder};
        // A pane given up entirely takes no gap either, so the indicator runs from 260 to 296,
        // leaving the 2-pixel border up to 300.
        x += std::max(0, w) + (w < 0 ? 0 : kGap);
    }
}

void StatusBar::OnSize(UINT, int, int) {
    Layout();
    Invalidate();
}

void StatusBar::OnPaint() {
    PaintContext dc(*this);
    dc.FillSolidRect(GetClientRect(), GetSysColor(COLOR_BTNFACE));
    dc.SelectFont(DefaultGuiFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (const Pane& p : panes_) {
        Rect r = p.rect;
        if (r.Width() <= 0)
            continue;  // given up to the message
        if (!(p.style & SBPS_NOBORDERS)) {
            dc.DrawEdge(r, (p.style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        }
        // A disabled pane keeps its border but shows no text.
        if (p.style & SBPS_DISABLED)
            continue;
        r.Inflate(-kTextMargin, 0);
        dc.DrawText(p.text, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

}  // namespace fw

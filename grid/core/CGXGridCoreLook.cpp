// The grid's look: the cache of composed cell styles, the pen, brush and font caches, font
// metrics and the zoom, the grid's device context, and the grid lines and borders.
#include "framework/drawing/PaintContext.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/GXFlagScope.h"

#include <QImage>

#include <algorithm>

namespace {
constexpr std::size_t kFreeStyleLimit = 4096;

std::uint64_t CellKey(ROWCOL row, ROWCOL col) {
    return (static_cast<std::uint64_t>(row) << 32) | col;
}
std::uint64_t RecordKey(std::uint32_t w0, std::uint32_t w1) {
    return (static_cast<std::uint64_t>(w0) << 32) | w1;
}
}  // namespace

// --- styles
// ----------------------------------------------------------------------------------------

std::unique_ptr<CGXStyle> CGXGridCore::CreateStyle() {
    if (!m_freeStyles.empty()) {
        std::unique_ptr<CGXStyle> s = std::move(m_freeStyles.back());
        m_freeStyles.pop_back();
        return s;
    }
    return std::make_unique<CGXStyle>();
}

void CGXGridCore::RecycleStyle(std::unique_ptr<CGXStyle> style) {
    if (!style || m_freeStyles.size() >= kFreeStyleLimit)
        return;
    style->Free();
    m_freeStyles.push_back(std::move(style));
}

const CGXStyle* CGXGridCore::ComposeEditedCurrentCell(ROWCOL row, ROWCOL col) {
    CGXControl* control = m_pCurrentCellControl;
    if (!m_bLookupEditedValue || m_bComposingEditedCell || !control ||
        !control->IsInitFor(row, col) || !(control->IsActive() || control->GetModify()))
        return nullptr;
    // The control may look the cell up itself while it answers: that lookup is the plain one.
    GXFlagScope composing(m_bComposingEditedCell, true);
    std::unique_ptr<CGXStyle> style = CreateStyle();
    ComposeStyleRowCol(row, col, style.get());
    if (QueryReadOnly())
        style->SetReadOnly(true);
    control->ComposeCurrentValue(row, col, *style);
    m_currentCellStyles.push_back(std::move(style));
    return m_currentCellStyles.back().get();
}

const CGXStyle& CGXGridCore::LookupStyleRowCol(ROWCOL row, ROWCOL col) {
    const bool current = IsCurrentCell(row, col);
    // What is measured and floated around an edited cell is the text being edited.
    if (current)
        if (const CGXStyle* edited = ComposeEditedCurrentCell(row, col))
            return *edited;
    if (current && m_pCurrentCellStyle)
        return *m_pCurrentCellStyle;
    if (!current || m_bLockCurrentCell) {
        auto it = m_styleCache.find(CellKey(row, col));
        if (it != m_styleCache.end())
            return *it->second;
    }
    std::unique_ptr<CGXStyle> style = CreateStyle();
    ComposeStyleRowCol(row, col, style.get());
    if (QueryReadOnly())
        style->SetReadOnly(true);
    const CGXStyle* result = style.get();
    if (current) {
        m_currentCellStyles.push_back(std::move(style));
        m_pCurrentCellControl = GetRegisteredControl(result->GetControl());
        m_pCurrentCellStyle = result->Clone();
    } else {
        m_styleCache[CellKey(row, col)] = std::move(style);
    }
    return *result;
}

const CGXStyle* CGXGridCore::CachedStyleRowCol(ROWCOL row, ROWCOL col) const {
    if (m_styleCache.empty() || IsCurrentCell(row, col))
        return nullptr;
    auto it = m_styleCache.find(CellKey(row, col));
    return it == m_styleCache.end() ? nullptr : it->second.get();
}

void CGXGridCore::FreeCachedStyles(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    if (m_nDrawNesting > 0 || m_styleCache.empty())
        return;
    for (ROWCOL row = top; row <= bottom && row != GX_INVALID; ++row)
        for (ROWCOL col = left; col <= right && col != GX_INVALID; ++col) {
            auto it = m_styleCache.find(CellKey(row, col));
            if (it == m_styleCache.end())
                continue;
            RecycleStyle(std::move(it->second));
            m_styleCache.erase(it);
        }
}

void CGXGridCore::FreeObjectCache() {
    if (m_nDrawNesting > 0)
        return;
    ReleaseGridDC();
    m_penCache.Clear();
    m_brushCache.Clear();
    // Clearing costs the table's buckets, not its entries: an empty cache is left alone, and one
    // that a walk over many cells grew large starts small again.
    if (!m_styleCache.empty()) {
        for (auto& [key, style] : m_styleCache) RecycleStyle(std::move(style));
        if (m_styleCache.bucket_count() > 4096) {
            m_styleCache = decltype(m_styleCache)();
            m_styleCache.reserve(257);
        } else {
            m_styleCache.clear();
        }
    }
    if (!m_bLockCurrentCell)
        m_pCurrentCellStyle.reset();
    m_currentCellStyles.clear();
}

// --- GDI caches and fonts
// --------------------------------------------------------------------------

const fw::Pen& CGXGridCore::LookupPen(const CGXPen& pen) {
    return m_penCache.Find({pen.Word0(), pen.Word1()}, [&pen] {
        fw::Pen p = pen.GetLogPen();
        p.squareCaps = true;
        return p;
    });
}

const fw::Brush& CGXGridCore::LookupBrush(const CGXBrush& brush) {
    return m_brushCache.Find({brush.Word0(), brush.Word1()},
                             [&brush] { return brush.GetLogBrush(); });
}

const fw::LogFont& CGXGridCore::LookupFont(const CGXFont& font) {
    // Keyed by the record and the zoom, so a zoom change never finds a stale font; a grid
    // uses few fonts, and the cache starts again should a program use very many.
    if (m_fontCache.size() > 1024)
        m_fontCache.clear();
    const int zoom = GetZoom();
    auto [it, added] = m_fontCache.try_emplace({RecordKey(font.Word0(), font.Word1()), zoom});
    if (added)
        it->second = font.GetLogFontZoomed(zoom);
    return it->second;
}

fw::LogFont CGXGridCore::SelectZoomedFont(fw::DeviceContext* dc, const CGXFont& font) {
    return dc->SelectFont(LookupFont(font));
}

std::optional<fw::LogFont> CGXGridCore::LoadFont(fw::DeviceContext* dc, const CGXStyle& style,
                                                 const CGXStyle* other) {
    if (!style.GetIncludeFont())
        return std::nullopt;
    // Fonts compare field by field (the face as text); equal fonts keep the selected one.
    if (other && other->GetIncludeFont()) {
        const fw::LogFont& a = style.GetFont().GetLogFont();
        const fw::LogFont& b = other->GetFont().GetLogFont();
        if (a == b)
            return std::nullopt;
    }
    return SelectZoomedFont(dc, style.GetFont());
}

void CGXGridCore::GetFontMetrics(fw::DeviceContext* dc, int& width, int& height) {
    const fw::TextMetrics tm = dc->GetTextMetrics();
    height = tm.height + tm.externalLeading;
    const int variable = tm.pitchAndFamily & 1;
    width = (variable + 2) * tm.aveCharWidth / 2;
}

void CGXGridCore::UpdateFontMetrics() {
    if (!m_pStyleStandard)
        ReCacheBaseStyles();
    if (!m_pStyleStandard || !m_pStyleStandard->GetIncludeFont()) {
        m_nCharWidth = 10;
        m_nLineHeight = 15;
        return;
    }
    // Measured on a screen context of its own, so that the units are the same whether or not
    // the grid has a window yet.
    QImage scratch(1, 1, QImage::Format_RGB32);
    fw::DeviceContext dc(&scratch);
    OnGridPrepareDC(&dc);
    SelectZoomedFont(&dc, m_pStyleStandard->GetFont());
    int w = 0, h = 0;
    GetFontMetrics(&dc, w, h);
    m_nCharWidth = w > 0 ? w : 10;
    m_nLineHeight = h > 0 ? h : 15;
    m_bFontMeasured = true;
}

int CGXGridCore::GetLineHeight() {
    return m_nLineHeight;
}
int CGXGridCore::GetCharWidth() {
    return m_nCharWidth;
}

int CGXGridCore::GetZoom() {
    return m_bPrintInProgress ? 100 : m_nZoom;
}

bool CGXGridCore::SetZoom(int percent, unsigned flags) {
    const int old = m_nZoom;
    if (!StoreZoom(percent, true))
        return false;
    OnZoomChanged(old, flags);
    if (auto* f = GetUpdateHintImp(); f && m_bHintsEnabled)
        f->HintZoom(this, percent, flags);
    return true;
}

bool CGXGridCore::StoreZoom(int percent, bool createHint) {
    if (percent <= 0)
        return false;
    m_nZoom = percent;
    if (CGXProperties* props = GetProperties())
        props->SetZoom(percent);
    if (auto* f = GetUpdateHintImp(); createHint && m_bHintsEnabled && f)
        f->HintSetZoom(this, percent);
    return true;
}

// An old zoom of 0 (never a zoom of its own) stands for "not known": the grid is redrawn.
void CGXGridCore::OnZoomChanged(int oldZoom, unsigned flags) {
    FreeObjectCache();
    UpdateFontMetrics();
    if (!UpdatesLocked() && oldZoom != m_nZoom)
        Redraw(flags);
}

int CGXGridCore::SetMemDCDrawing(int mode) {
    const int old = m_nMemDCDrawing;
    m_nMemDCDrawing = mode;
    return old;
}

void CGXGridCore::OnGridPrepareDC(fw::DeviceContext* dc, bool printing) {
    // Sizes stay in the screen's logical pixels on paper: an inch of them is an inch of the
    // printer's.
    if (printing && dc) {
        dc->SetMapMode(fw::MM_ANISOTROPIC);
        dc->SetWindowExt(fw::ScreenDpi(), fw::ScreenDpi());
        dc->SetViewportExt(dc->GetDeviceCaps(fw::LOGPIXELSX), dc->GetDeviceCaps(fw::LOGPIXELSY));
    }
    AfterPrepareDC(dc);
}

fw::DeviceContext* CGXGridCore::AcquireGridDC() {
    if (!m_pGridWnd)
        return nullptr;
    if (!m_pGridDC) {
        m_pGridDC = std::make_unique<fw::ClientContext>(*m_pGridWnd);
        OnGridPrepareDC(m_pGridDC.get());
        if (m_pStyleStandard && m_pStyleStandard->GetIncludeFont())
            SelectZoomedFont(m_pGridDC.get(), m_pStyleStandard->GetFont());
    }
    return m_pGridDC.get();
}

void CGXGridCore::ReleaseGridDC() {
    if (m_nDrawNesting == 0)
        m_pGridDC.reset();
}

// --- grid lines and 3-D look
// -----------------------------------------------------------------------

bool CGXGridCore::GetDisplayHorzLines() {
    const CGXProperties* p = GetProperties();
    return p && (m_bPrintInProgress ? p->GetPrintHorzLines() : p->GetDisplayHorzLines());
}
bool CGXGridCore::GetDisplayVertLines() {
    const CGXProperties* p = GetProperties();
    return p && (m_bPrintInProgress ? p->GetPrintVertLines() : p->GetDisplayVertLines());
}
bool CGXGridCore::Is3dLook() {
    const CGXProperties* p = GetProperties();
    return p && p->Get3dButtons();
}

namespace {
// The width a side takes: its border's (a null border none), else a grid line's.
int SideWidth(const CGXStyle& style, int side, bool gridLine) {
    if (style.HasBorder(side)) {
        const CGXPen& pen = style.GetBorders(side);
        return pen.GetStyle() == fw::PS_NULL ? 0 : std::max(1, pen.GetWidth());
    }
    return gridLine ? 1 : 0;
}
}  // namespace

void CGXGridCore::SubtractBorders(fw::Rect& rect, const CGXStyle& style, bool gridLines) {
    const bool threeD = Is3dLook();
    if (gridLines && style.GetIncludeDraw3dFrame() && (style.GetDraw3dFrame() & 3))
        rect.Inflate(-1, -1);
    const bool h = gridLines && GetDisplayHorzLines();
    const bool v = gridLines && GetDisplayVertLines();
    rect.left += SideWidth(style, gxBorderLeft, v && !threeD);
    rect.top += SideWidth(style, gxBorderTop, h && !threeD);
    rect.right -= SideWidth(style, gxBorderRight, v && threeD);
    rect.bottom -= SideWidth(style, gxBorderBottom, h && threeD);
}

fw::Size CGXGridCore::AddBorders(fw::Size size, const CGXStyle& style) {
    const bool threeD = Is3dLook();
    if (style.GetIncludeDraw3dFrame() && (style.GetDraw3dFrame() & 3)) {
        size.cx += 2;
        size.cy += 2;
    }
    const bool h = GetDisplayHorzLines(), v = GetDisplayVertLines();
    size.cx +=
        SideWidth(style, gxBorderLeft, v && !threeD) + SideWidth(style, gxBorderRight, v && threeD);
    size.cy +=
        SideWidth(style, gxBorderTop, h && !threeD) + SideWidth(style, gxBorderBottom, h && threeD);
    return size;
}

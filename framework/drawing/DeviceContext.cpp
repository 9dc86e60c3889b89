// Device context: construction, surface, selected tools, modes, saved states, mapping and
// clipping. Drawing lives in DcShapes.cpp, DcText.cpp and DcBlit.cpp.
#include "framework/drawing/DcImpl.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

namespace {

// Resolution that new contexts, and compatible contexts made without a reference, take as their
// dpi. SetScreenDpi keeps it positive.
int g_screenDpi = 96;

// a * b / c rounded half away from zero, as the mapping of coordinates rounds.
int MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    // A zero divisor yields 0 instead of dividing, so a zero extent maps every coordinate onto the
    // origin.
    if (c == 0)
        return 0;
    // One to one, as a window's and a bitmap's mapping is: every coordinate of a paint
    // passes here, and the division costs more than all the rest.
    if (b == c)
        return static_cast<int>(a);
    // Rounds the magnitudes and then puts the sign back. For example, a=-3, b=1, c=2 gives n=-3
    // and (3+1)/2=2, so the result is -2 (half away from zero), where plain integer division would
    // give -1.
    std::int64_t n = a * b;
    bool neg = (n < 0) != (c < 0);
    std::int64_t q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>(neg ? -q : q);
}

QImage::Format kSurfaceFormat = QImage::Format_RGB32;

}  // namespace

int ScreenDpi() {
    return g_screenDpi;
}
void SetScreenDpi(int dpi) {
    // Zero or negative input falls back to 96.
    g_screenDpi = dpi > 0 ? dpi : 96;
}

// ---------------------------------------------------------------- Impl: surface

bool DeviceContext::Impl::HasSurface() const {
    // A printer has a surface only between StartDoc and EndDoc. Every other kind needs an image
    // that IsImage accepts and that is not null.
    if (kind == Kind::Printer)
        return printer && docStarted;
    return IsImage() && !image->isNull();
}

// A printer's page size in device pixels, otherwise the image's rectangle. The result is empty
// when neither a printer nor an image is set.
QRect DeviceContext::Impl::Bounds() const {
    if (kind == Kind::Printer)
        return printer ? QRect(0, 0, printer->width(), printer->height()) : QRect();
    return image ? image->rect() : QRect();
}

// Opens a painter on the image lazily, on the first call after EndPainter. A printer's painter is
// only ever begun by StartDoc, so none is created here.
QPainter* DeviceContext::Impl::Painter() {
    if (!HasSurface())
        return nullptr;
    if (!painter) {
        if (kind == Kind::Printer)
            return nullptr;  // begun by StartDoc
        // A fresh painter carries none of the font or settings applied to the previous one, so the
        // cached font is dropped and the state is marked changed before it begins.
        painter.emplace();
        painterFont.reset();
        PainterStateChanged();
        if (!painter->begin(image)) {
            painter.reset();
            return nullptr;
        }
        // Makes PainterForDrawing set the visible clip on this new painter.
        clipApplied = false;
    }
    return &*painter;
}

// Ends and drops only the image painter. A printer's painter belongs to the document, so it is
// left to EndDoc or AbortDoc.
void DeviceContext::Impl::EndPainter() {
    if (kind == Kind::Printer)
        return;
    if (painter) {
        painter->end();
        painter.reset();
    }
}

// Only Image contexts collect dirty areas. Each rectangle is cut to the visible bounds and united
// with earlier ones, and Flush reports the union.
void DeviceContext::Impl::MarkDirty(const QRect& r) {
    if (kind != Kind::Image)
        return;
    dirty |= r.intersected(Visible().boundingRect());
}

QRegion DeviceContext::Impl::VisibleRegion() const {
    // A paint clips each cell to its rectangle within the window's: rectangles meet as
    // rectangles, without the region arithmetic.
    auto single = [](const std::optional<QRegion>& clip) {
        return !clip || clip->rectCount() == 1;
    };
    if (single(baseClip) && single(st.clip)) {
        QRect r = Bounds();
        if (baseClip)
            r &= baseClip->boundingRect();
        if (st.clip)
            r &= st.clip->boundingRect();
        return QRegion(r);
    }
    // Several rectangles in a clip need true region intersection of the bounds, the base clip and
    // the selected clip.
    QRegion v(Bounds());
    if (baseClip)
        v &= *baseClip;
    if (st.clip)
        v &= *st.clip;
    return v;
}

// Returns the painter ready for drawing. The clip is set once per new painter while clipApplied
// holds, and composition, antialiasing, brush, brush origin and transform are reset once while
// painterPlain holds. The pen is cleared under its own flag, so repeated calls skip settings
// already in place.
QPainter* DeviceContext::Impl::PainterForDrawing() {
    QPainter* p = Painter();
    if (!p)
        return nullptr;
    if (!clipApplied) {
        p->setClipRegion(Visible());
        clipApplied = true;
    }
    if (!painterPlain) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
        p->setBrushOrigin(0, 0);
        p->resetTransform();
        painterPlain = true;
    }
    if (!painterPenless) {
        p->setPen(Qt::NoPen);
        painterPenless = true;
    }
    return p;
}

// Drops bits above 24. On a monochrome surface it thresholds the weighted luminance: red 255 with
// no other component gives 255*30/100=76, so black, while gray 128,128,128 gives 128, so white.
ColorRef DeviceContext::Impl::Surface(ColorRef c) const {
    c &= 0xFFFFFF;
    if (!Mono())
        return c;
    int lum = (RedOf(c) * 30 + GreenOf(c) * 59 + BlueOf(c) * 11) / 100;
    return lum >= 128 ? 0xFFFFFF : 0;
}

namespace {

// The fonts realized on this thread, oldest first. The application's end lets the main
// thread's go while the font system they belong to is still there.
std::vector<std::shared_ptr<DeviceContext::Impl::RealizedFont>>& ThreadFonts() {
    thread_local std::vector<std::shared_ptr<DeviceContext::Impl::RealizedFont>> fonts;
    thread_local const QCoreApplication* clearedWith = nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    // The post routine runs on the application's thread, so only that thread's cache is
    // registered. clearedWith keeps one application object from registering twice.
    if (app && app != clearedWith && QThread::currentThread() == app->thread()) {
        qAddPostRoutine([] { ThreadFonts().clear(); });
        clearedWith = app;
    }
    return fonts;
}

}  // namespace

// Realizes the selected font lazily and caches the result in realized until a font, mapping or
// restore resets it. Entries are shared per thread across contexts and keyed by logical font, both
// scale factors and mono. For example, MM_LOMETRIC at 96 dpi gives sx = 96/254, about 0.378; the
// absolute values make the flipped y axis irrelevant.
const QFont& DeviceContext::Impl::Font() const {
    if (!realized) {
        Size v = EffectiveVpExt();
        double sx = static_cast<double>(std::abs(v.cx)) / std::abs(st.winExt.cx);
        double sy = static_cast<double>(std::abs(v.cy)) / std::abs(st.winExt.cy);
        const bool mono = Mono();
        std::vector<std::shared_ptr<RealizedFont>>& fonts = ThreadFonts();
        auto it = std::find_if(fonts.begin(), fonts.end(), [&](const auto& f) {
            return f->scaleX == sx && f->scaleY == sy && f->mono == mono && f->font == st.font;
        });
        if (it == fonts.end()) {
            // Evicts the oldest inserted entry, since a hit does not move an entry. A context
            // still holding it through current keeps it alive through the shared_ptr.
            if (fonts.size() >= kRealizedFonts)
                fonts.erase(fonts.begin());
            auto made = std::make_shared<RealizedFont>();
            made->font = st.font;
            made->scaleX = sx;
            made->scaleY = sy;
            made->mono = mono;
            made->qfont = RealizeFont(st.font, sx, sy);
            if (mono)
                made->qfont.setStyleStrategy(QFont::NoAntialias);
            fonts.push_back(std::move(made));
            it = fonts.end() - 1;
        }
        // current keeps the shared entry for CurrentFont; realized holds a copy of its QFont so
        // later calls skip the search.
        current = *it;
        realized = current->qfont;
    }
    return *realized;
}

DeviceContext::Impl::RealizedFont& DeviceContext::Impl::CurrentFont() const {
    // Called for its effect of making current valid.
    Font();
    return *current;
}

// ---------------------------------------------------------------- Impl: mapping

Size DeviceContext::Impl::EffectiveVpExt() const {
    if (st.mapMode != MM_ISOTROPIC)
        return st.vpExt;
    // Keep one scale in both directions: the smaller of the two wins.
    double sx = std::abs(static_cast<double>(st.vpExt.cx) / st.winExt.cx);
    double sy = std::abs(static_cast<double>(st.vpExt.cy) / st.winExt.cy);
    // For example, window extent 100,100 and viewport 200,-50 give sx=2 and sy=0.5, so cx becomes
    // 100*50/100=50 with its original sign, yielding 50,-50.
    Size v = st.vpExt;
    if (sx > sy) {
        v.cx = MulDivRound(std::abs(st.winExt.cx), std::abs(st.vpExt.cy), std::abs(st.winExt.cy));
        if ((st.vpExt.cx < 0) != (st.winExt.cx < 0))
            v.cx = -v.cx;
    } else if (sy > sx) {
        v.cy = MulDivRound(std::abs(st.winExt.cy), std::abs(st.vpExt.cx), std::abs(st.winExt.cx));
        if ((st.vpExt.cy < 0) != (st.winExt.cy < 0))
            v.cy = -v.cy;
    }
    return v;
}

int DeviceContext::Impl::ToDevX(int x) const {
    // device = (x - winOrg) * viewport extent / window extent + vpOrg. Under MM_LOMETRIC at 96
    // dpi, x=254 maps to 96, and y=254 maps to -96 because the viewport's y extent is negative.
    return MulDivRound(static_cast<std::int64_t>(x) - st.winOrg.x, EffectiveVpExt().cx,
                       st.winExt.cx) +
           st.vpOrg.x;
}
int DeviceContext::Impl::ToDevY(int y) const {
    return MulDivRound(static_cast<std::int64_t>(y) - st.winOrg.y, EffectiveVpExt().cy,
                       st.winExt.cy) +
           st.vpOrg.y;
}
int DeviceContext::Impl::ToLogX(int x) const {
    Size v = EffectiveVpExt();
    // Inverse of ToDevX with its own rounding: under MM_LOMETRIC at 96 dpi, device 1 gives 254/96,
    // about 2.65, which rounds to 3.
    return MulDivRound(static_cast<std::int64_t>(x) - st.vpOrg.x, st.winExt.cx, v.cx) + st.winOrg.x;
}
int DeviceContext::Impl::ToLogY(int y) const {
    Size v = EffectiveVpExt();
    return MulDivRound(static_cast<std::int64_t>(y) - st.vpOrg.y, st.winExt.cy, v.cy) + st.winOrg.y;
}
QRect DeviceContext::Impl::ToDevRect(const Rect& r) const {
    // Corners are ordered because a negative extent flips them. right and bottom are exclusive,
    // hence the -1: logical 0,0,10,10 in MM_TEXT becomes a 10x10 QRect at 0,0.
    int l = ToDevX(r.left), rt = ToDevX(r.right), t = ToDevY(r.top), b = ToDevY(r.bottom);
    if (l > rt)
        std::swap(l, rt);
    if (t > b)
        std::swap(t, b);
    return QRect(QPoint(l, t), QPoint(rt - 1, b - 1));
}
int DeviceContext::Impl::ScaleLenX(int len) const {
    // The absolute value keeps lengths positive under a flipped axis.
    return std::abs(MulDivRound(len, EffectiveVpExt().cx, st.winExt.cx));
}
int DeviceContext::Impl::ScaleLenY(int len) const {
    return std::abs(MulDivRound(len, EffectiveVpExt().cy, st.winExt.cy));
}
int DeviceContext::Impl::UnscaleLenX(int len) const {
    return std::abs(MulDivRound(len, st.winExt.cx, EffectiveVpExt().cx));
}
int DeviceContext::Impl::UnscaleLenY(int len) const {
    return std::abs(MulDivRound(len, st.winExt.cy, EffectiveVpExt().cy));
}

// ---------------------------------------------------------------- construction

DeviceContext::DeviceContext() : d_(std::make_unique<Impl>()) {
    // The other fields keep Impl's defaults, and the kind is set by the delegating constructors.
    d_->dpiX = d_->dpiY = ScreenDpi();
}

DeviceContext::DeviceContext(QImage* target) : DeviceContext() {
    d_->kind = Impl::Kind::Image;
    d_->image = target;
    // Converts the caller's image in place to the surface format. Premultiplied ARGB is kept as it
    // is.
    if (target && !target->isNull() && target->format() != kSurfaceFormat &&
        target->format() != QImage::Format_ARGB32_Premultiplied) {
        *target = target->convertToFormat(kSurfaceFormat);
    }
}

DeviceContext::DeviceContext(QPrinter* printer) : DeviceContext() {
    d_->kind = Impl::Kind::Printer;
    d_->printer = printer;
    if (printer) {
        // Mapping modes and GetDeviceCaps use the printer's logical dpi.
        d_->dpiX = printer->logicalDpiX();
        d_->dpiY = printer->logicalDpiY();
    }
}

DeviceContext::~DeviceContext() {
    // An unfinished document is aborted, then Flush ends any image painter and reports the last
    // dirty rectangle.
    if (d_->kind == Impl::Kind::Printer && d_->docStarted)
        AbortDoc();
    Flush();
}

bool DeviceContext::CreateCompatibleDC(const DeviceContext* reference) {
    // Flushes first so the painter bound to the old surface ends and its dirty area is reported
    // before the context changes kind.
    Flush();
    d_->kind = Impl::Kind::Memory;
    d_->printer = nullptr;
    d_->image = nullptr;
    d_->dpiX = reference ? reference->d_->dpiX : ScreenDpi();
    d_->dpiY = reference ? reference->d_->dpiY : ScreenDpi();
    // Lets IsPrinting report true for memory contexts made from a printing context.
    d_->printerPrinting = reference && reference->IsPrinting();
    // A 1x1 monochrome bitmap gives the new context a surface at once; SelectBitmap accepts it
    // because the kind is already Memory.
    SelectBitmap(Bitmap::CreateMono(1, 1));
    return true;
}

bool DeviceContext::IsPrinting() const {
    return d_->kind == Impl::Kind::Printer || d_->printerPrinting;
}
bool DeviceContext::IsMemoryDC() const {
    return d_->kind == Impl::Kind::Memory;
}
QImage* DeviceContext::TargetImage() const {
    return d_->IsImage() ? d_->image : nullptr;
}

void DeviceContext::Flush() {
    d_->EndPainter();
    // An empty dirty rectangle means no callback. It is cleared before the call so each area is
    // reported once.
    if (!d_->dirty.isEmpty()) {
        QRect r = d_->dirty;
        d_->dirty = QRect();
        if (d_->onFlush)
            d_->onFlush(r);
    }
}

void DeviceContext::SetOnFlush(std::function<void(const QRect&)> onFlush) {
    d_->onFlush = std::move(onFlush);
}

void DeviceContext::SetBaseClip(const QRegion& deviceRegion) {
    // Kept in device coordinates and intersected beneath the selected clip by VisibleRegion.
    d_->baseClip = deviceRegion;
    d_->ClipChanged();
}

// ---------------------------------------------------------------- tools and modes

Pen DeviceContext::SelectPen(const Pen& pen) {
    return std::exchange(d_->st.pen, pen);
}
Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(d_->st.brush, brush);
}
LogFont DeviceContext::SelectFont(const LogFont& font) {
    // The same font again keeps what was realized for it (measuring many cells selects it
    // once per cell).
    if (font == d_->st.font)
        return font;
    d_->realized.reset();
    return std::exchange(d_->st.font, font);
}
Bitmap DeviceContext::SelectBitmap(const Bitmap& bitmap) {
    // Only memory contexts take bitmaps; otherwise, or for a null bitmap, this returns a null
    // Bitmap and keeps the current one.
    if (d_->kind != Impl::Kind::Memory || bitmap.IsNull())
        return {};
    // The painter is bound to the old image, so it ends before the image pointer changes.
    d_->EndPainter();
    Bitmap old = std::exchange(d_->bitmap, bitmap);
    d_->image = d_->bitmap.Image();
    d_->ClipChanged();
    return old;
}
const Pen& DeviceContext::GetCurrentPen() const {
    return d_->st.pen;
}
const Brush& DeviceContext::GetCurrentBrush() const {
    return d_->st.brush;
}
const LogFont& DeviceContext::GetCurrentFont() const {
    return d_->st.font;
}
const Bitmap& DeviceContext::GetCurrentBitmap() const {
    return d_->bitmap;
}

ColorRef DeviceContext::SetTextColor(ColorRef c) {
    // Colors are stored masked to 24 bits.
    return std::exchange(d_->st.textColor, c & 0xFFFFFF);
}
ColorRef DeviceContext::GetTextColor() const {
    return d_->st.textColor;
}
ColorRef DeviceContext::SetBkColor(ColorRef c) {
    return std::exchange(d_->st.bkColor, c & 0xFFFFFF);
}
ColorRef DeviceContext::GetBkColor() const {
    return d_->st.bkColor;
}
int DeviceContext::SetBkMode(int mode) {
    // Unknown modes return 0 and leave the mode unchanged, as SetROP2 does for values outside
    // R2_BLACK..R2_WHITE.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(d_->st.bkMode, mode);
}
int DeviceContext::GetBkMode() const {
    return d_->st.bkMode;
}
int DeviceContext::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(d_->st.rop2, mode);
}
int DeviceContext::GetROP2() const {
    return d_->st.rop2;
}
unsigned DeviceContext::SetTextAlign(unsigned align) {
    return std::exchange(d_->st.textAlign, align);
}
unsigned DeviceContext::GetTextAlign() const {
    return d_->st.textAlign;
}
Point DeviceContext::SetBrushOrg(int x, int y) {
    return std::exchange(d_->st.brushOrg, Point{x, y});
}
Point DeviceContext::GetBrushOrg() const {
    return d_->st.brushOrg;
}

int DeviceContext::SaveDC() {
    // Saves a copy of the whole state, including the mapping and the selected clip. The new depth
    // it returns is the level to pass to RestoreDC.
    d_->saved.push_back(d_->st);
    return static_cast<int>(d_->saved.size());
}

bool DeviceContext::RestoreDC(int level) {
    int n = static_cast<int>(d_->saved.size());
    // Negative levels count back from the newest: with 3 saved, -1 becomes 3, restores saved[2]
    // and leaves 2 saved. Zero or out-of-range levels fail with nothing changed.
    if (level < 0)
        level = n + 1 + level;
    if (level < 1 || level > n)
        return false;
    d_->st = d_->saved[static_cast<std::size_t>(level - 1)];
    d_->saved.resize(static_cast<std::size_t>(level - 1));
    // The restored font or mapping may differ, so the realized font is dropped.
    d_->realized.reset();
    d_->ClipChanged();
    return true;
}

// ---------------------------------------------------------------- mapping

int DeviceContext::SetMapMode(int mode) {
    // Out-of-range modes return 0 and leave the state unchanged.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = std::exchange(d_->st.mapMode, mode);
    State& s = d_->st;
    int perInch = 0;
    switch (mode) {
        case MM_TEXT:
            s.winExt = {1, 1};
            s.vpExt = {1, 1};
            break;
        case MM_LOMETRIC:
            perInch = 254;
            break;
        case MM_HIMETRIC:
            perInch = 2540;
            break;
        case MM_LOENGLISH:
            perInch = 100;
            break;
        case MM_HIENGLISH:
            perInch = 1000;
            break;
        case MM_TWIPS:
            perInch = 1440;
            break;
        default:
            break;  // isotropic and anisotropic keep the extents they have
    }
    if (perInch) {
        s.winExt = {perInch, perInch};
        // The negative y extent makes logical y grow upward. Under MM_LOENGLISH at 96 dpi, 100
        // logical units (one inch) become 96 pixels.
        s.vpExt = {d_->dpiX, -d_->dpiY};
    }
    d_->realized.reset();
    return old;
}
int DeviceContext::GetMapMode() const {
    return d_->st.mapMode;
}

Point DeviceContext::SetWindowOrg(int x, int y) {
    return std::exchange(d_->st.winOrg, Point{x, y});
}
Point DeviceContext::OffsetWindowOrg(int dx, int dy) {
    Point p = d_->st.winOrg;
    return SetWindowOrg(p.x + dx, p.y + dy);
}
Point DeviceContext::GetWindowOrg() const {
    return d_->st.winOrg;
}
Point DeviceContext::SetViewportOrg(int x, int y) {
    return std::exchange(d_->st.vpOrg, Point{x, y});
}
Point DeviceContext::OffsetViewportOrg(int dx, int dy) {
    Point p = d_->st.vpOrg;
    return SetViewportOrg(p.x + dx, p.y + dy);
}
Point DeviceContext::GetViewportOrg() const {
    return d_->st.vpOrg;
}

Size DeviceContext::SetWindowExt(int cx, int cy) {
    Size old = d_->st.winExt;
    // Only modes numbered from MM_ISOTROPIC upward take explicit extents, and zero is refused. The
    // old extent is returned in either case.
    if (d_->st.mapMode < MM_ISOTROPIC || cx == 0 || cy == 0)
        return old;
    d_->st.winExt = {cx, cy};
    d_->realized.reset();
    return old;
}
Size DeviceContext::GetWindowExt() const {
    return d_->st.winExt;
}
Size DeviceContext::SetViewportExt(int cx, int cy) {
    Size old = d_->st.vpExt;
    if (d_->st.mapMode < MM_ISOTROPIC || cx == 0 || cy == 0)
        return old;
    d_->st.vpExt = {cx, cy};
    d_->realized.reset();
    return old;
}
Size DeviceContext::GetViewportExt() const {
    // Returns the isotropic-adjusted extent rather than the stored one.
    return d_->EffectiveVpExt();
}

Point DeviceContext::LPtoDP(Point p) const {
    return {d_->ToDevX(p.x), d_->ToDevY(p.y)};
}
Rect DeviceContext::LPtoDP(const Rect& r) const {
    // Unlike ToDevRect, maps the corners as they are, without ordering them or making them
    // exclusive.
    return {d_->ToDevX(r.left), d_->ToDevY(r.top), d_->ToDevX(r.right), d_->ToDevY(r.bottom)};
}
Point DeviceContext::DPtoLP(Point p) const {
    return {d_->ToLogX(p.x), d_->ToLogY(p.y)};
}
Rect DeviceContext::DPtoLP(const Rect& r) const {
    return {d_->ToLogX(r.left), d_->ToLogY(r.top), d_->ToLogX(r.right), d_->ToLogY(r.bottom)};
}

int DeviceContext::GetDeviceCaps(int index) const {
    QRect b = d_->Bounds();
    bool printer = d_->kind == Impl::Kind::Printer && d_->printer;
    switch (index) {
        case TECHNOLOGY:
            return IsPrinting() ? DT_RASPRINTER : DT_RASDISPLAY;
        case HORZRES:
            return b.width();
        case VERTRES:
            return b.height();
        case HORZSIZE:
            // Millimetres from pixels and dpi: 960 pixels at 96 dpi give 960*254/960 = 254. A zero
            // dpi gives 0.
            return d_->dpiX ? b.width() * 254 / (d_->dpiX * 10) : 0;
        case VERTSIZE:
            return d_->dpiY ? b.height() * 254 / (d_->dpiY * 10) : 0;
        case BITSPIXEL:
            return d_->Mono() ? 1 : 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return d_->Mono() ? 2 : -1;
        case RASTERCAPS:
            return 0x0001 | 0x0008 | 0x0800;  // blits, bitmaps, stretching
        case LOGPIXELSX:
            return d_->dpiX;
        case LOGPIXELSY:
            return d_->dpiY;
        case PHYSICALWIDTH:
            // Only an open printer reports its paper size and margins. Other devices report their
            // bounds and a zero offset.
            return printer ? d_->printer->paperRect(QPrinter::DevicePixel).toRect().width()
                           : b.width();
        case PHYSICALHEIGHT:
            return printer ? d_->printer->paperRect(QPrinter::DevicePixel).toRect().height()
                           : b.height();
        case PHYSICALOFFSETX:
            return printer ? static_cast<int>(d_->printer->pageRect(QPrinter::DevicePixel).left() -
                                              d_->printer->paperRect(QPrinter::DevicePixel).left())
                           : 0;
        case PHYSICALOFFSETY:
            return printer ? static_cast<int>(d_->printer->pageRect(QPrinter::DevicePixel).top() -
                                              d_->printer->paperRect(QPrinter::DevicePixel).top())
                           : 0;
        default:
            // Unknown indexes report 0.
            return 0;
    }
}

// ---------------------------------------------------------------- clipping

namespace {
int KindOf(const QRegion& r) {
    // Classifies a region as empty, one rectangle, or several.
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int DeviceContext::SelectClipRgn(const Region* region) {
    if (region)
        d_->st.clip = region->Q();
    else
        d_->st.clip.reset();
    d_->ClipChanged();
    return KindOf(d_->VisibleRegion());
}

int DeviceContext::IntersectClipRect(const Rect& r) {
    // With no clip selected, the device bounds are the starting point. The rectangle is mapped
    // through the current mapping, so later mapping changes do not move the stored clip.
    QRegion current = d_->st.clip ? *d_->st.clip : QRegion(d_->Bounds());
    d_->st.clip = current & QRegion(d_->ToDevRect(r));
    d_->ClipChanged();
    return KindOf(d_->VisibleRegion());
}

int DeviceContext::ExcludeClipRect(const Rect& r) {
    QRegion current = d_->st.clip ? *d_->st.clip : QRegion(d_->Bounds());
    d_->st.clip = current - QRegion(d_->ToDevRect(r));
    d_->ClipChanged();
    return KindOf(d_->VisibleRegion());
}

int DeviceContext::GetClipBox(Rect& box) const {
    QRegion v = d_->VisibleRegion();
    QRect b = v.boundingRect();
    if (v.isEmpty()) {
        box = {};
        return NULLREGION;
    }
    // QRect's right and bottom are inclusive, so 1 is added before mapping back. Normalize
    // reorders the corners that a flipped y axis swaps.
    box = DPtoLP(Rect{b.left(), b.top(), b.right() + 1, b.bottom() + 1});
    box.Normalize();
    return KindOf(v);
}

bool DeviceContext::PtVisible(Point p) const {
    return d_->VisibleRegion().contains(QPoint(d_->ToDevX(p.x), d_->ToDevY(p.y)));
}

bool DeviceContext::RectVisible(const Rect& r) const {
    return d_->VisibleRegion().intersects(d_->ToDevRect(r));
}

}  // namespace fw

// ---------------------------------------------------------------- printing

namespace fw {

int DeviceContext::StartDoc(std::string_view documentName) {
    // Only a printer context with a printer and no open document can start one. The painter begun
    // here lasts until EndDoc or AbortDoc.
    if (d_->kind != Impl::Kind::Printer || !d_->printer || d_->docStarted)
        return 0;
    d_->printer->setDocName(
        QString::fromUtf8(documentName.data(), static_cast<qsizetype>(documentName.size())));
    d_->painter.emplace();
    d_->painterFont.reset();
    d_->PainterStateChanged();
    if (!d_->painter->begin(d_->printer)) {
        d_->painter.reset();
        return 0;
    }
    d_->docStarted = true;
    d_->pagesStarted = 0;
    d_->ClipChanged();
    return 1;
}

int DeviceContext::StartPage() {
    if (!d_->docStarted || d_->pageOpen)
        return 0;
    // The painter begins on the first page, so only later pages call newPage. Calling again while
    // a page is open fails.
    if (d_->pagesStarted > 0 && !d_->printer->newPage())
        return 0;
    ++d_->pagesStarted;
    d_->pageOpen = true;
    d_->ClipChanged();
    return 1;
}

int DeviceContext::EndPage() {
    // Only closes the page; paper advances at the next StartPage.
    if (!d_->pageOpen)
        return 0;
    d_->pageOpen = false;
    return 1;
}

int DeviceContext::EndDoc() {
    if (!d_->docStarted)
        return 0;
    // The document state is reset even when ending fails; only the return value reports the
    // failure.
    bool ok = d_->painter->end();
    d_->painter.reset();
    d_->docStarted = false;
    d_->pageOpen = false;
    return ok ? 1 : 0;
}

int DeviceContext::AbortDoc() {
    if (!d_->docStarted)
        return 0;
    // The printer is aborted before the painter ends, so ending does not finish the job normally.
    d_->printer->abort();
    d_->painter->end();
    d_->painter.reset();
    d_->docStarted = false;
    d_->pageOpen = false;
    return 1;
}

}  // namespace fw

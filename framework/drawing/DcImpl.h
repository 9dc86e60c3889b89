// Internal state of DeviceContext, shared by the files that implement its parts
// (DeviceContext.cpp: state, mapping, clipping; DcShapes.cpp; DcText.cpp; DcBlit.cpp).
#pragma once

#include "framework/drawing/DeviceContext.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

struct DeviceContext::State {
    Pen pen;
    Brush brush = Brush::Solid(0xFFFFFF);
    LogFont font = DefaultGuiFont();
    ColorRef textColor = 0;
    ColorRef bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    unsigned textAlign = TA_LEFT | TA_TOP;
    Point brushOrg;
    Point currentPos;
    int mapMode = MM_TEXT;
    Point winOrg;
    Point vpOrg;
    Size winExt{1, 1};
    Size vpExt{1, 1};
    std::optional<QRegion> clip;  // selected clip, device pixels
};

// Hashes text of any string kind alike, so that a string_view finds a string key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct DeviceContext::Impl {
    enum class Kind { None, Image, Memory, Printer };
    Kind kind = Kind::None;
    QImage* image = nullptr;  // Image: the caller's image; Memory: the selected bitmap's
    Bitmap bitmap;            // Memory: the selected bitmap
    QPrinter* printer = nullptr;
    int dpiX = 96;
    int dpiY = 96;
    bool printerPrinting = false;  // Memory contexts made from a printer context
    bool docStarted = false;
    bool pageOpen = false;
    int pagesStarted = 0;

    State st;
    std::vector<State> saved;

    std::optional<QPainter> painter;
    bool clipApplied = false;  // the painter carries the current clip (Visible())
    // The painter is in the state a fill starts from (composition, no antialiasing, no
    // brush, brush origin and transform as begun), and has no pen: set by PainterForDrawing,
    // cleared by whatever changes that state after it. A paint fills and writes cell after
    // cell, and setting that state again for each cost more than many of the fills.
    bool painterPlain = false;
    bool painterPenless = false;
    std::optional<QRegion> baseClip;
    QRect dirty;
    std::function<void(const QRect&)> onFlush;

    // A font realized at one scale, with its device metrics and the advances of the texts
    // measured in it, each made when first asked. Measuring many cells switches between the
    // same few fonts over and over, and every paint of a window measures the texts the last
    // one did: the fonts are kept for the thread, beyond any one context, and each text is
    // realized and shaped once.
    struct RealizedFont {
        LogFont font;
        double scaleX = 1;
        double scaleY = 1;
        bool mono = false;
        QFont qfont;
        std::optional<TextMetrics> metrics;
        int lineHeight = -1;  // ascent + descent, device pixels
        std::unordered_map<std::string, int, TextHash, std::equal_to<>> advances;
        // Texts drawn in it, shaped into glyphs for a device of the resolution noted when
        // drawn again: a window's paint draws the texts the last one drew, and shaping them
        // was most of it.
        struct Shaped {
            int dpiX = 0, dpiY = 0;
            qreal ascent = 0;   // the line's, from which the glyphs' positions are measured
            bool done = false;  // shaped; until then only drawn once
            QList<QGlyphRun> runs;
        };
        QHash<QString, Shaped> shaped;
        // The characters of numbers and addresses (digits and a few signs), each one glyph
        // with an advance of its own, for a device of one resolution (0 and 0: measuring);
        // `usable` is false when the font shapes them by their neighbours (kerning, a
        // ligature, another font for some of them).
        struct PlainGlyphs {
            int dpiX = 0, dpiY = 0;
            bool usable = false;
            qreal ascent = 0;  // the line's, as for the shaped texts
            QRawFont raw;
            std::array<bool, 128> known{};
            std::array<quint32, 128> glyph{};
            std::array<int, 128> advance64{};  // in 1/64 pixel, the shaper's unit
        };
        std::optional<PlainGlyphs> plainMeasured, plainDrawn;
        // Texts drawn in it onto an opaque image, kept as the pixels they came out as over a
        // background of one colour, per pen and background colour. A window's paint draws
        // the same texts over the same cell colours again and again, and blending their
        // glyphs was most of what drawing them cost. Alpha-blending a glyph depends on nothing
        // but its coverage, the pen and the pixel under it, and a glyph placed whole pixels
        // further comes out the same: where every pixel the text can touch is the background,
        // the kept pixels are what drawing would give. `at` is where the block's top-left lies
        // from the text's baseline origin; a null block: the text's ink could not be bounded.
        struct Rendered {
            QRgb pen = 0;
            QRgb background = 0;
            QPoint at;
            QImage block;
            std::vector<QRgb> backgroundRow;  // the background, a block's width of it
        };
        struct TextPixels {
            int dpiX = 0, dpiY = 0;
            std::vector<Rendered> rendered;  // empty: drawn once only
        };
        QHash<QString, TextPixels> pixels;
        std::size_t pixelBytes = 0;  // of the blocks kept in `pixels`
        // Its ascent and descent in device pixels (-1: not asked yet). Every text drawn
        // places itself by them, and asking the metrics again each time cost more than the
        // placing.
        int ascent = -1;
        int descent = -1;
    };
    static constexpr std::size_t kRealizedFonts = 16;
    static constexpr std::size_t kAdvancesPerFont = 4096;
    static constexpr std::size_t kTextPixelBytesPerFont = 4u << 20;
    static constexpr std::size_t kRenderingsPerText = 4;

    mutable std::optional<QFont> realized;  // cache of the selected font on this device
    // The realized font of `realized`, shared with the thread's other contexts; it lives on
    // while selected here, also after the thread's list let it go.
    mutable std::shared_ptr<RealizedFont> current;
    // The realized font the painter was last given (null: none yet, or not known): a paint
    // draws cell after cell in the same font, and giving it again each time made the
    // painter resolve it again. Held, so that no other font is ever taken for it.
    std::shared_ptr<RealizedFont> painterFont;

    // --- surface ---
    bool HasSurface() const;
    bool IsImage() const { return (kind == Kind::Image || kind == Kind::Memory) && image; }
    bool Mono() const { return kind == Kind::Memory && bitmap.IsMonochrome(); }
    QRect Bounds() const;  // device pixels of the surface
    // The painter, begun on demand; null when there is nothing to draw on.
    QPainter* Painter();
    void EndPainter();
    void MarkDirty(const QRect& deviceRect);

    // --- clipping ---
    QRegion VisibleRegion() const;  // surface ∩ base clip ∩ selected clip
    void ClipChanged() {
        clipApplied = false;
        visible.reset();
    }
    // The visible region, kept until the clip or the surface changes: every drawing call marks
    // what it changed within its bounds.
    std::optional<std::pair<QRect, QRegion>> visible;
    const QRegion& Visible() {
        const QRect bounds = Bounds();
        if (!visible || visible->first != bounds)
            visible.emplace(bounds, VisibleRegion());
        return visible->second;
    }
    // Fills a device rectangle of an opaque image of its own with an opaque colour by writing
    // its pixels, as the painter's fill would but without its set-up, which cost more than
    // the fill for a cell's background or line; FALSE (nothing done) on any other surface.
    bool FillOpaqueImage(const QRect& r, QRgb pixel);
    // The painter prepared for a fill: clip applied, composition reset; null when invisible.
    QPainter* PainterForDrawing();
    // The painter's state changed after PainterForDrawing: the next one sets it again.
    void PainterStateChanged() { painterPlain = painterPenless = false; }
    void PainterPenChanged() { painterPenless = false; }

    // --- mapping ---
    Size EffectiveVpExt() const;
    int ToDevX(int x) const;
    int ToDevY(int y) const;
    int ToLogX(int x) const;
    int ToLogY(int y) const;
    QRect ToDevRect(const Rect& r) const;  // normalised, right/bottom exclusive
    int ScaleLenX(int len) const;          // a logical length in device pixels (>= 0)
    int ScaleLenY(int len) const;
    int UnscaleLenX(int len) const;
    int UnscaleLenY(int len) const;

    // --- colours on this surface ---
    ColorRef Surface(ColorRef c) const;  // black or white on a monochrome bitmap

    // --- pixel operations (image surfaces) ---
    // Applies a raster operation to every visible pixel of a device rectangle. pattern gives
    // the pattern pixel for a device position; source the source pixel (offset from the
    // rectangle's top-left), or both may be empty.
    void RopFill(const QRect& deviceRect, std::uint8_t rop3,
                 const std::function<std::uint32_t(int, int)>& pattern,
                 const std::function<std::uint32_t(int, int)>& source);
    // Solid spans with a pen mix mode.
    void Rop2Fill(const QRect& deviceRect, ColorRef color, int rop2);
    // The pattern colour of the selected brush at a device position.
    std::uint32_t BrushPixel(const Brush& b, int x, int y) const;
    // Fills a device rectangle with a brush (clip applied), honouring the background mode
    // for hatches.
    void FillDevice(const QRect& r, const Brush& b);

    // --- fonts ---
    const QFont& Font() const;
    // The realized entry of the selected font (realizing it when needed).
    RealizedFont& CurrentFont() const;
};

// The pixel (0xAARRGGBB) of a colour; an image surface stores colours so.
inline std::uint32_t PixelOf(ColorRef c) {
    return ToPixel(c);
}

// Result of an 8-bit raster operation on three 24-bit colours.
std::uint32_t ApplyRop3(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d);

// The Qt font a logical font becomes at a device scale (device pixels per logical unit).
QFont RealizeFont(const LogFont& lf, double scaleX, double scaleY);
// The metrics of a realised font in device pixels.
TextMetrics DeviceMetrics(const QFont& f, const LogFont& lf);

}  // namespace fw

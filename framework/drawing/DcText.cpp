// Device context: text output, formatted text and text measurement.
#include "framework/drawing/DcImpl.h"
#include "framework/drawing/TextLayout.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace fw {

namespace {

QString ToQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Text output draws a line break or tab as a blank; only DrawText interprets them. A text
// without any is handed back as it is, sharing its characters.
QString Plain(QString s) {
    const auto control = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
    if (std::none_of(s.cbegin(), s.cend(), control))
        return s;
    for (QChar& c : s)
        if (control(c))
            c = u' ';
    return s;
}

using RealizedFont = DeviceContext::Impl::RealizedFont;

// The realized font with its ascent and descent known.
RealizedFont& WithVerticals(RealizedFont& font) {
    if (font.ascent < 0) {
        const QFontMetrics m(font.qfont);
        font.ascent = m.ascent();
        font.descent = m.descent();
    }
    return font;
}

using PlainGlyphs = DeviceContext::Impl::RealizedFont::PlainGlyphs;

// Row numbers, counts and addresses: a scroll shows a page of them never drawn before, and
// shaping each (to measure it, then again to draw it) was most of what painting them cost.
constexpr std::u16string_view kPlainChars = u"0123456789 .,:-+/%";

// Lays every pair of the plain characters out once and keeps each character's glyph and
// advance. They are usable only when each character came out as one glyph of one font, with
// the same glyph and advance wherever it stood: then any text of them is laid out as the
// shaper would, by adding advances.
PlainGlyphs MakePlainGlyphs(const QFont& f, QPaintDevice* device, int dpiX, int dpiY) {
    PlainGlyphs g;
    g.dpiX = dpiX;
    g.dpiY = dpiY;
    QString all;
    for (char16_t a : kPlainChars)
        for (char16_t b : kPlainChars) {
            all += QChar(a);
            all += QChar(b);
        }
    QTextLayout layout(all, f, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!line.isValid() || runs.size() != 1)
        return g;
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    const QList<QPointF> at = runs[0].positions();
    if (glyphs.size() != all.size() || at.size() != all.size())
        return g;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const char16_t c = all[i].unicode();
        if (at[i].y() != at[0].y() || (g.known[c] && g.glyph[c] != glyphs[i]))
            return g;
        g.glyph[c] = glyphs[i];
        if (i + 1 == all.size()) {
            if (!g.known[c])
                return g;
            continue;
        }
        const qreal a64 = (at[i + 1].x() - at[i].x()) * 64;
        if (a64 != std::round(a64) || a64 < 0)
            return g;
        const int advance = static_cast<int>(a64);
        if (g.known[c] && g.advance64[c] != advance)
            return g;
        g.known[c] = true;
        g.advance64[c] = advance;
    }
    g.ascent = line.ascent();
    g.raw = runs[0].rawFont();
    g.usable = at[0].x() == 0 && at[0].y() == g.ascent && g.raw.isValid();
    return g;
}

bool IsPlain(const PlainGlyphs& g, const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() >= g.known.size() || !g.known[c.unicode()])
            return false;
    return true;
}

// The width of a plain text as measuring it would give: the advances summed and rounded.
int PlainWidth(const PlainGlyphs& g, const QString& s) {
    long long sum = 0;
    for (QChar c : s) sum += g.advance64[c.unicode()];
    return static_cast<int>((sum + 32) >> 6);
}

// The plain glyphs for measuring in `font` (no device), made the first time; null when they
// are not usable. They are checked against the measuring itself once, so that a text measures
// the same whichever way it goes.
const PlainGlyphs* PlainForMeasuring(DeviceContext::Impl::RealizedFont& font) {
    if (!font.plainMeasured) {
        font.plainMeasured = MakePlainGlyphs(font.qfont, nullptr, 0, 0);
        PlainGlyphs& g = *font.plainMeasured;
        if (g.usable) {
            const QFontMetrics m(font.qfont);
            QString samples[] = {QString::fromUtf16(kPlainChars.data(), kPlainChars.size()),
                                 "1",
                                 "10",
                                 "999999",
                                 "10.0.0.1",
                                 "-60",
                                 "1,000 %"};
            for (const QString& t : samples)
                if (PlainWidth(g, t) != m.horizontalAdvance(t))
                    g.usable = false;
        }
    }
    return font.plainMeasured->usable ? &*font.plainMeasured : nullptr;
}

// The width of a text in `font`, measured the first time.
int MeasuredWidth(DeviceContext::Impl::RealizedFont& font, const QString& s) {
    if (const PlainGlyphs* g = PlainForMeasuring(font); g && IsPlain(*g, s))
        return PlainWidth(*g, s);
    return QFontMetrics(font.qfont).horizontalAdvance(s);
}

// Draws a plain text from its characters' glyphs; FALSE when it is not one.
bool DrawPlain(QPainter& p, DeviceContext::Impl::RealizedFont& font, QPaintDevice* device, int dpiX,
               int dpiY, QPoint at, const QString& s) {
    std::optional<PlainGlyphs>& drawn = font.plainDrawn;
    if (!drawn || drawn->dpiX != dpiX || drawn->dpiY != dpiY)
        drawn = MakePlainGlyphs(font.qfont, device, dpiX, dpiY);
    const PlainGlyphs& g = *drawn;
    if (!g.usable || !IsPlain(g, s))
        return false;
    QList<quint32> glyphs(s.size());
    QList<QPointF> positions(s.size());
    long long x = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        glyphs[i] = g.glyph[c];
        positions[i] = QPointF(static_cast<qreal>(x) / 64, g.ascent);
        x += g.advance64[c];
    }
    QGlyphRun run;
    run.setRawFont(g.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(at.x(), at.y() - g.ascent), run);
    return true;
}

// Draws a text with its baseline's left end at `at`, in the painter's pen and the realized
// font, from glyphs: a text of plain characters from their glyphs, one drawn before on a device
// of this resolution from the glyphs it was shaped into then; one drawn the first time is drawn
// as text and only noted, since shaping it for keeping costs more than drawing it (a scroll
// draws many texts once).
void DrawGlyphs(QPainter& p, DeviceContext::Impl::RealizedFont& font, QPaintDevice* device,
                int dpiX, int dpiY, QPoint at, const QString& s) {
    const QFont& f = font.qfont;
    if (DrawPlain(p, font, device, dpiX, dpiY, at, s))
        return;
    auto it = font.shaped.find(s);
    if (it == font.shaped.end() || it->dpiX != dpiX || it->dpiY != dpiY) {
        if (font.shaped.size() >= static_cast<qsizetype>(DeviceContext::Impl::kAdvancesPerFont))
            font.shaped.clear();
        font.shaped.insert(s, {dpiX, dpiY, 0, false, {}});
        p.drawText(at, s);
        return;
    }
    if (!it->done) {
        QTextLayout layout(s, f, device);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        it->ascent = line.isValid() ? line.ascent() : 0;
        it->runs = layout.glyphRuns();
        it->done = true;
    }
    const QPointF origin(at.x(), at.y() - it->ascent);
    for (const QGlyphRun& run : it->runs) p.drawGlyphRun(origin, run);
}

using Rendered = DeviceContext::Impl::RealizedFont::Rendered;

// The text drawn in `pen` over `background` on an image like `like`, cut to the pixels its
// glyphs can touch. Drawn a second time over the colour farthest from the pen in each channel,
// so that the faintest coverage shows; what either changed, one pixel wider for the fringe of
// the smoothing, is the block. A text whose ink reaches the edge of the room given gets no
// block (drawn as always).
Rendered RenderText(DeviceContext::Impl::RealizedFont& font, const QImage& like, int dpiX, int dpiY,
                    int width, const QString& s, QRgb pen, QRgb background) {
    Rendered r;
    r.pen = pen;
    r.background = background;
    const int line = std::max(1, font.ascent + font.descent);
    const int room = line + 4;
    const QSize size(width + 2 * room, line + 2 * room);
    const QPoint origin(room, room + font.ascent);
    const QRgb far =
        qRgb(qRed(pen) < 128 ? 255 : 0, qGreen(pen) < 128 ? 255 : 0, qBlue(pen) < 128 ? 255 : 0);
    auto draw = [&](QRgb under) {
        QImage image(size, like.format());
        image.setDotsPerMeterX(like.dotsPerMeterX());
        image.setDotsPerMeterY(like.dotsPerMeterY());
        image.fill(under);
        QPainter p(&image);
        p.setFont(font.qfont);
        p.setPen(QColor::fromRgb(pen));
        DrawGlyphs(p, font, &image, dpiX, dpiY, origin, s);
        p.end();
        return image;
    };
    const QImage over = draw(background);
    const QImage farOver = draw(far);
    const QRgb bgPixel = over.pixel(0, 0);
    const QRgb farPixel = farOver.pixel(0, 0);
    int left = size.width(), right = -1, top = size.height(), bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(farOver.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (a[x] != bgPixel || b[x] != farPixel) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        // Nothing shows: an empty block at the origin.
        r.at = QPoint(0, 0);
        r.block = QImage(QSize(0, 0), like.format());
        return r;
    }
    const QRect ink = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1);
    if (ink.left() <= 0 || ink.top() <= 0 || ink.right() >= size.width() - 1 ||
        ink.bottom() >= size.height() - 1)
        return r;
    r.at = ink.topLeft() - origin;
    r.block = over.copy(ink);
    r.backgroundRow.assign(static_cast<std::size_t>(ink.width()), bgPixel);
    return r;
}

// Calls `each` with every part of `r` within `clip`, until it returns FALSE (then FALSE). A
// clip of one rectangle (a cell's, as most texts of a paint are drawn in) is cut as a rectangle:
// a region made of it for each text cost more than putting the text's pixels.
template <typename Each>
bool EachVisiblePart(const QRegion& clip, const QRect& r, Each&& each) {
    if (clip.rectCount() == 1) {
        const QRect part = clip.boundingRect().intersected(r);
        return part.isEmpty() || each(part);
    }
    for (const QRect& part : clip.intersected(r))
        if (!each(part))
            return false;
    return true;
}

// Puts a kept block where the text goes, when every visible pixel under it is the background
// it was drawn over; FALSE (nothing changed) when one is not.
bool PutRendered(QImage& image, const QRegion& clip, QPoint at, const Rendered& r) {
    const QRect target(at + r.at, r.block.size());
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    auto pixels = [&](const QRect& part, int y) {
        return reinterpret_cast<const QRgb*>(bits + y * stride) + part.left();
    };
    const bool background = EachVisiblePart(clip, target, [&](const QRect& part) {
        const std::size_t bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
        for (int y = part.top(); y <= part.bottom(); ++y)
            if (std::memcmp(pixels(part, y), r.backgroundRow.data(), bytes) != 0)
                return false;
        return true;
    });
    if (!background)
        return false;
    uchar* const writable = image.bits();
    EachVisiblePart(clip, target, [&](const QRect& part) {
        const std::size_t bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto* from =
                reinterpret_cast<const QRgb*>(r.block.constScanLine(y - target.top())) +
                (part.left() - target.left());
            std::memcpy(writable + y * stride + part.left() * qsizetype(sizeof(QRgb)), from, bytes);
        }
        return true;
    });
    return true;
}

// Draws a text with its baseline's left end at `at`, in `pen` and the realized font; `width`
// is its advance. `ready` gives the painter with the clip, the font and the pen set. Over one
// colour on an opaque image, a text drawn before in that pen over that colour is put from the
// pixels it came out as, without the painter. A font with lines through or under its text is
// always drawn as text: its lines follow the text.
template <typename Ready>
void DrawShaped(DeviceContext::Impl& d, QPaintDevice* device, Ready&& ready,
                DeviceContext::Impl::RealizedFont& font, QPoint at, const QString& s, QRgb pen,
                int width) {
    const QFont& f = font.qfont;
    if (f.underline() || f.strikeOut() || f.overline() || !device) {
        ready().drawText(at, s);
        return;
    }
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    auto drawGlyphs = [&] { DrawGlyphs(ready(), font, device, dpiX, dpiY, at, s); };
    QImage* image = d.IsImage() ? d.image : nullptr;
    // Written to beside the painter: only an image of its own, not shared with a copy.
    if (!image || image->format() != QImage::Format_RGB32 || !image->isDetached() || s.isEmpty() ||
        width <= 0 || font.ascent < 0) {
        drawGlyphs();
        return;
    }
    // The count of bytes kept goes with the blocks: what is let go is counted off.
    auto forgetAll = [&font] {
        font.pixels.clear();
        font.pixelBytes = 0;
    };
    auto it = font.pixels.find(s);
    if (it == font.pixels.end() || it->dpiX != dpiX || it->dpiY != dpiY) {
        // Drawn once only: a scroll draws many texts never drawn again.
        if (it != font.pixels.end()) {
            for (const Rendered& r : it->rendered)
                font.pixelBytes -= static_cast<std::size_t>(r.block.sizeInBytes());
            font.pixels.erase(it);
        }
        if (font.pixels.size() >= static_cast<qsizetype>(DeviceContext::Impl::kAdvancesPerFont))
            forgetAll();
        font.pixels.insert(s, {dpiX, dpiY, {}});
        drawGlyphs();
        return;
    }
    // The colour under the text: the first visible pixel of where its ink may go. The visible
    // region is the one the painter is clipped to when it draws.
    const QRegion& clip = d.Visible();
    std::optional<QRgb> under;
    const int line = font.ascent + font.descent;
    const QRect room(at.x(), at.y() - font.ascent, width, std::max(1, line));
    EachVisiblePart(clip, room, [&](const QRect& part) {
        under = image->pixel(part.topLeft());
        return false;
    });
    if (!under) {
        drawGlyphs();
        return;
    }
    std::vector<Rendered>& kept = it->rendered;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Rendered& r) {
        return r.pen == pen && r.background == *under;
    });
    if (found == kept.end()) {
        if (kept.size() >= DeviceContext::Impl::kRenderingsPerText) {
            drawGlyphs();
            return;
        }
        if (font.pixelBytes >= DeviceContext::Impl::kTextPixelBytesPerFont) {
            forgetAll();
            drawGlyphs();
            return;
        }
        kept.push_back(RenderText(font, *image, dpiX, dpiY, width, s, pen, *under));
        font.pixelBytes += static_cast<std::size_t>(kept.back().block.sizeInBytes());
        found = kept.end() - 1;
    }
    if (found->block.isNull() || !PutRendered(*image, clip, at, *found))
        drawGlyphs();
}

}  // namespace

// Draws one run of text whose cell's top-left corner is at `topLeft` (device pixels); a tab
// width above 0 expands tabs. The background of the cell is filled when `fill` is set. A
// caller that measured the run already (no tabs to expand) passes its width.
static void DrawRun(DeviceContext::Impl& d, QPoint topLeft, const QString& s, int tabWidth,
                    int underline, bool fill, int knownWidth = -1) {
    // The painter's clip, font and pen are set only for what it draws: most texts of a paint
    // are put from their kept pixels, and setting the clip of a text clipped to its cell
    // cost more than putting them.
    QPainter* p = d.Painter();
    if (!p)
        return;
    const QFont& font = d.Font();
    RealizedFont& realized = WithVerticals(d.CurrentFont());
    // Measured only when the caller did not measure the run, or for tabs and an underline.
    std::optional<QFontMetrics> metrics;
    auto measure = [&](QStringView v) {
        if (!metrics)
            metrics.emplace(font);
        return metrics->horizontalAdvance(v.toString());
    };
    int width =
        knownWidth >= 0 && tabWidth <= 0 ? knownWidth : text::MeasureTabbed(s, measure, tabWidth);
    QRect cell(topLeft, QSize(width, realized.ascent + realized.descent));
    const QColor pen = ToQColor(d.Surface(d.st.textColor));
    bool prepared = false;
    auto ready = [&]() -> QPainter& {
        if (!prepared) {
            d.PainterForDrawing();
            if (d.painterFont != d.current) {
                p->setFont(font);
                d.painterFont = d.current;
            }
            p->setPen(pen);
            d.PainterPenChanged();
            prepared = true;
        }
        return *p;
    };
    if (fill)
        ready().fillRect(cell, ToQColor(d.Surface(d.st.bkColor)));
    int baseline = topLeft.y() + realized.ascent;
    if (tabWidth > 0 && s.contains(u'\t')) {
        int x = 0;
        qsizetype from = 0;
        while (from <= s.size()) {
            qsizetype tab = s.indexOf(u'\t', from);
            QString part = s.mid(from, (tab < 0 ? s.size() : tab) - from);
            ready().drawText(QPoint(topLeft.x() + x, baseline), part);
            x += measure(part);
            if (tab < 0)
                break;
            x = (x / tabWidth + 1) * tabWidth;
            from = tab + 1;
        }
    } else {
        DrawShaped(d, p->device(), ready, realized, QPoint(topLeft.x(), baseline), Plain(s),
                   pen.rgb(), width);
    }
    if (underline >= 0 && underline < s.size()) {
        int x0 =
            topLeft.x() + text::MeasureTabbed(QStringView(s).left(underline), measure, tabWidth);
        int w = measure(QStringView(s).mid(underline, 1));
        ready().fillRect(QRect(x0, baseline + 1, std::max(1, w), 1),
                         ToQColor(d.Surface(d.st.textColor)));
    }
    d.MarkDirty(cell);
}

bool DeviceContext::TextOut(int x, int y, std::string_view text) {
    return ExtTextOut(x, y, 0, nullptr, text);
}

bool DeviceContext::ExtTextOut(int x, int y, unsigned options, const Rect* rect,
                               std::string_view text) {
    if (!d_->HasSurface())
        return false;
    State& s = d_->st;
    if (s.textAlign & TA_UPDATECP)
        x = s.currentPos.x, y = s.currentPos.y;
    QString q = Plain(ToQ(text));
    // The width as text measuring has it: a cell's text is most often measured before it is
    // drawn, and shaping it again for each of the two is what drawing text cost most.
    Impl::RealizedFont& realized = WithVerticals(d_->CurrentFont());
    const int ascent = realized.ascent;
    auto known = realized.advances.find(text);
    if (known == realized.advances.end()) {
        if (realized.advances.size() >= Impl::kAdvancesPerFont)
            realized.advances.clear();
        realized.lineHeight = realized.ascent + realized.descent;
        known = realized.advances.emplace(std::string(text), MeasuredWidth(realized, q)).first;
    }
    int width = known->second;
    int height = realized.ascent + realized.descent;
    if (s.textAlign & TA_UPDATECP)
        s.currentPos.x = x + d_->UnscaleLenX(width);

    if (rect && (options & ETO_OPAQUE)) {
        if (QPainter* p = d_->PainterForDrawing()) {
            QRect r = d_->ToDevRect(*rect);
            p->fillRect(r, ToQColor(d_->Surface(s.bkColor)));
            d_->MarkDirty(r);
        }
    }
    if (q.isEmpty())
        return true;
    std::optional<QRegion> oldClip = s.clip;
    if (rect && (options & ETO_CLIPPED)) {
        QRegion c = oldClip ? *oldClip : QRegion(d_->Bounds());
        s.clip = c & QRegion(d_->ToDevRect(*rect));
        d_->ClipChanged();
    }
    // The reference point relative to the text cell's top-left corner.
    int dx = 0, dy = 0;
    unsigned h = s.textAlign & TA_CENTER;
    if (h == TA_CENTER)
        dx = width / 2;
    else if (h == TA_RIGHT)
        dx = width;
    unsigned v = s.textAlign & TA_BASELINE;
    if (v == TA_BASELINE)
        dy = ascent;
    else if (v == TA_BOTTOM)
        dy = height;
    QPoint ref(d_->ToDevX(x), d_->ToDevY(y));
    bool fill = s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE));
    if (s.font.escapement % 3600 == 0) {
        DrawRun(*d_, ref - QPoint(dx, dy), q, 0, -1, fill, width);
    } else if (QPainter* p = d_->PainterForDrawing()) {
        // Rotated text: draw in a frame turned about the reference point.
        p->save();
        p->translate(ref);
        p->rotate(-s.font.escapement / 10.0);
        QRect cell(-dx, -dy, width, height);
        if (fill)
            p->fillRect(cell, ToQColor(d_->Surface(s.bkColor)));
        p->setFont(d_->Font());
        p->setPen(ToQColor(d_->Surface(s.textColor)));
        p->drawText(QPoint(-dx, -dy + ascent), q);
        d_->MarkDirty(p->transform().mapRect(cell).adjusted(-1, -1, 1, 1));
        p->restore();
        d_->painterFont.reset();
        d_->PainterStateChanged();
    }
    if (rect && (options & ETO_CLIPPED)) {
        s.clip = oldClip;
        d_->ClipChanged();
    }
    return true;
}

Size DeviceContext::GetTextExtent(std::string_view text) const {
    Impl::RealizedFont& font = d_->CurrentFont();
    auto it = font.advances.find(text);
    if (it == font.advances.end()) {
        QFontMetrics m(font.qfont);
        font.lineHeight = m.ascent() + m.descent();
        if (font.advances.size() >= Impl::kAdvancesPerFont)
            font.advances.clear();
        it = font.advances.emplace(std::string(text), MeasuredWidth(font, Plain(ToQ(text)))).first;
    }
    return {d_->UnscaleLenX(it->second), d_->UnscaleLenY(font.lineHeight)};
}

TextMetrics DeviceContext::GetTextMetrics() const {
    Impl::RealizedFont& font = d_->CurrentFont();
    if (!font.metrics)
        font.metrics = DeviceMetrics(font.qfont, font.font);
    TextMetrics tm = *font.metrics;
    auto y = [this](int v) { return d_->UnscaleLenY(v); };
    auto x = [this](int v) { return d_->UnscaleLenX(v); };
    tm.ascent = y(tm.ascent);
    tm.descent = y(tm.descent);
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = y(tm.internalLeading);
    tm.externalLeading = y(tm.externalLeading);
    tm.aveCharWidth = x(tm.aveCharWidth);
    tm.maxCharWidth = x(tm.maxCharWidth);
    return tm;
}

std::string DeviceContext::GetTextFace() const {
    if (!d_->st.font.faceName.empty())
        return d_->st.font.faceName;
    return QFontInfo(d_->Font()).family().toStdString();
}

QFont DeviceContext::RealizedFont() const {
    return d_->Font();
}

int DeviceContext::DrawText(std::string_view textIn, Rect& r, unsigned format) {
    const bool tabStop = format & DT_TABSTOP;
    // With DT_TABSTOP, bits 8-15 are the tab width in characters, not flags.
    unsigned flags = tabStop ? (format & ~0xFF00u) : format;
    QFontMetrics m(d_->Font());
    const int aveChar = std::max(1, m.averageCharWidth());
    int tabChars = tabStop ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (tabChars == 0)
        tabChars = 8;
    const int tabWidth = (flags & DT_EXPANDTABS) ? tabChars * aveChar : 0;

    text::Prefixed pre;
    if (flags & DT_NOPREFIX)
        pre.text = ToQ(textIn);
    else
        pre = text::StripPrefix(ToQ(textIn));
    if (flags & DT_HIDEPREFIX)
        pre.underline = -1;
    if (flags & DT_SINGLELINE)
        pre.text = Plain(pre.text);

    QRect box = d_->ToDevRect(r);
    auto measure = [&m](QStringView v) { return m.horizontalAdvance(v.toString()); };
    text::LayoutOptions opt;
    opt.width = box.width();
    opt.singleLine = flags & DT_SINGLELINE;
    opt.wordBreak = flags & DT_WORDBREAK;
    opt.tabWidth = tabWidth;
    std::vector<text::Line> lines =
        pre.text.isEmpty() ? std::vector<text::Line>{} : text::BreakLines(pre.text, measure, opt);

    const int lineHeight =
        m.ascent() + m.descent() + ((flags & DT_EXTERNALLEADING) ? std::max(0, m.leading()) : 0);
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = box.top();
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            top = box.top() + box.height() - lineHeight;
    }

    // Lines too wide get their end replaced by "...".
    std::vector<QString> shown;
    int widest = 0;
    for (text::Line& line : lines) {
        QString s = pre.text.mid(line.start, line.length);
        if ((flags & DT_END_ELLIPSIS) && line.width > box.width()) {
            s = text::Ellipsize(
                s, [&](QStringView v) { return text::MeasureTabbed(v, measure, tabWidth); },
                box.width());
            line.width = text::MeasureTabbed(s, measure, tabWidth);
        }
        widest = std::max(widest, line.width);
        shown.push_back(std::move(s));
    }

    const bool vertical = (flags & DT_SINGLELINE) && (flags & (DT_VCENTER | DT_BOTTOM));
    const int resultDev = vertical ? top + total - box.top() : total;
    if (flags & DT_CALCRECT) {
        r.right = r.left + d_->UnscaleLenX(widest) * (r.right < r.left ? -1 : 1);
        r.bottom = r.top + d_->UnscaleLenY(total);
        return d_->UnscaleLenY(resultDev);
    }

    std::optional<QRegion> oldClip = d_->st.clip;
    if (!(flags & DT_NOCLIP)) {
        QRegion c = oldClip ? *oldClip : QRegion(d_->Bounds());
        d_->st.clip = c & QRegion(box);
        d_->ClipChanged();
    }
    int y = top;
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = box.left();
        if (flags & DT_CENTER)
            x = box.left() + (box.width() - lines[i].width) / 2;
        else if (flags & DT_RIGHT)
            x = box.left() + box.width() - lines[i].width;
        int ul = pre.underline - lines[i].start;
        if (ul < 0 || ul >= lines[i].length || shown[i].size() != lines[i].length)
            ul = -1;
        DrawRun(*d_, QPoint(x, y), shown[i], tabWidth, ul, d_->st.bkMode == OPAQUE);
    }
    if (!(flags & DT_NOCLIP)) {
        d_->st.clip = oldClip;
        d_->ClipChanged();
    }
    return d_->UnscaleLenY(resultDev);
}

}  // namespace fw

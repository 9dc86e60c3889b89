#include "framework/window/ScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionComplex>

#include <algorithm>
#include <array>
#include <vector>

namespace fw::detail {
namespace {

// Below the height at which the raster engine splits a fill among threads.
constexpr int kBandHeight = 64;

class BandedScrollBarStyle final : public QStyle {
public:
    explicit BandedScrollBarStyle(QObject* parent) { setParent(parent); }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        if (cc != CC_ScrollBar || !p || opt->rect.height() <= kBandHeight) {
            App()->drawComplexControl(cc, opt, p, w);
            return;
        }
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        // A page down in a long grid moves the slider by less than a pixel: the bar drawn
        // last time, for the same slider rectangle, state and palette, is drawn again as it is.
        // A style that animates its bars draws them afresh every time.
        const bool keep = bar && !App()->styleHint(SH_ScrollBar_Transient, opt, w);
        Drawn key;
        if (keep) {
            key = Drawn{opt->rect.size(),
                        App()->subControlRect(cc, opt, SC_ScrollBarSlider, w),
                        opt->state,
                        opt->subControls,
                        opt->activeSubControls,
                        bar->orientation,
                        opt->palette.cacheKey(),
                        opt->direction,
                        ratio,
                        (bar->sliderValue == bar->minimum ? 1 : 0) |
                            (bar->sliderValue == bar->maximum ? 2 : 0),
                        {}};
            for (const Drawn& d : drawn_)
                if (!d.bands.empty() && d.SameAs(key)) {
                    DrawBands(p, opt->rect, d.bands);
                    return;
                }
        }
        // Each band on an image of its own: the style sets clips of its own while it paints,
        // which would let it paint past a clipped band.
        const QRect r = opt->rect;
        std::vector<QImage> bands;
        for (int top = r.top(); top <= r.bottom(); top += kBandHeight) {
            const int height = std::min(kBandHeight, r.bottom() + 1 - top);
            QImage band(QSize(r.width(), height) * ratio, QImage::Format_ARGB32_Premultiplied);
            band.setDevicePixelRatio(ratio);
            band.fill(Qt::transparent);
            QPainter bp(&band);
            bp.translate(-r.left(), -top);
            App()->drawComplexControl(cc, opt, &bp, w);
            bp.end();
            bands.push_back(std::move(band));
        }
        DrawBands(p, r, bands);
        if (keep) {
            key.bands = std::move(bands);
            drawn_[next_] = std::move(key);
            next_ = (next_ + 1) % drawn_.size();
        }
    }

    // The rest is the application's style as it stands.
    void polish(QWidget* w) override { App()->polish(w); }
    void unpolish(QWidget* w) override { App()->unpolish(w); }
    void polish(QPalette& palette) override { App()->polish(palette); }
    QRect itemTextRect(const QFontMetrics& fm, const QRect& r, int flags, bool enabled,
                       const QString& text) const override {
        return App()->itemTextRect(fm, r, flags, enabled, text);
    }
    QRect itemPixmapRect(const QRect& r, int flags, const QPixmap& pixmap) const override {
        return App()->itemPixmapRect(r, flags, pixmap);
    }
    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        App()->drawItemText(p, r, flags, pal, enabled, text, role);
    }
    void drawItemPixmap(QPainter* p, const QRect& r, int alignment,
                        const QPixmap& pixmap) const override {
        App()->drawItemPixmap(p, r, alignment, pixmap);
    }
    QPalette standardPalette() const override { return App()->standardPalette(); }
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        App()->drawPrimitive(pe, opt, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        App()->drawControl(ce, opt, p, w);
    }
    QRect subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const override {
        return App()->subElementRect(se, opt, w);
    }
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                     const QPoint& pt, const QWidget* w) const override {
        return App()->hitTestComplexControl(cc, opt, pt, w);
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override {
        return App()->subControlRect(cc, opt, sc, w);
    }
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        return App()->pixelMetric(m, opt, w);
    }
    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override {
        return App()->sizeFromContents(ct, opt, size, w);
    }
    int styleHint(StyleHint sh, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        return App()->styleHint(sh, opt, w, ret);
    }
    QPixmap standardPixmap(StandardPixmap sp, const QStyleOption* opt,
                           const QWidget* w) const override {
        return App()->standardPixmap(sp, opt, w);
    }
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt,
                       const QWidget* w) const override {
        return App()->standardIcon(sp, opt, w);
    }
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* opt) const override {
        return App()->generatedIconPixmap(mode, pixmap, opt);
    }
    int layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2, Qt::Orientation o,
                      const QStyleOption* opt, const QWidget* w) const override {
        return App()->layoutSpacing(c1, c2, o, opt, w);
    }

private:
    static QStyle* App() { return QApplication::style(); }

    // Band by band: an image taller than a band would be blended by Qt's thread pool too.
    static void DrawBands(QPainter* p, const QRect& r, const std::vector<QImage>& bands) {
        int top = r.top();
        for (const QImage& band : bands) {
            p->drawImage(QPoint(r.left(), top), band);
            top += kBandHeight;
        }
    }

    // A bar as drawn, with what its pixels depend on.
    struct Drawn {
        QSize size;
        QRect slider;
        State state;
        SubControls subControls;
        SubControls active;
        Qt::Orientation orientation = Qt::Vertical;
        qint64 palette = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qreal ratio = 1.0;
        int ends = 0;  // at the minimum (1), at the maximum (2): a style may grey an arrow
        std::vector<QImage> bands;  // top to bottom

        bool SameAs(const Drawn& o) const {
            return size == o.size && slider == o.slider && state == o.state &&
                   subControls == o.subControls && active == o.active &&
                   orientation == o.orientation && palette == o.palette &&
                   direction == o.direction && ratio == o.ratio && ends == o.ends;
        }
    };
    // A window's two bars and those of a neighbour or two.
    mutable std::array<Drawn, 4> drawn_;
    mutable size_t next_ = 0;
};

}  // namespace

QStyle* ScrollBarStyle() {
    // Made again for an application made again (tests): the old one went with its parent.
    static QPointer<QStyle> style;
    if (!style)
        style = new BandedScrollBarStyle(QCoreApplication::instance());
    return style;
}

}  // namespace fw::detail

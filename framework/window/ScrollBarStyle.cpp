#include "framework/window/ScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComplex>

#include <algorithm>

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
        // Each band on an image of its own: the style sets clips of its own while it paints,
        // which would let it paint past a clipped band.
        const QRect r = opt->rect;
        const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        for (int top = r.top(); top <= r.bottom(); top += kBandHeight) {
            const int height = std::min(kBandHeight, r.bottom() + 1 - top);
            QImage band(QSize(r.width(), height) * ratio, QImage::Format_ARGB32_Premultiplied);
            band.setDevicePixelRatio(ratio);
            band.fill(Qt::transparent);
            QPainter bp(&band);
            bp.translate(-r.left(), -top);
            App()->drawComplexControl(cc, opt, &bp, w);
            bp.end();
            p->drawImage(QPoint(r.left(), top), band);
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

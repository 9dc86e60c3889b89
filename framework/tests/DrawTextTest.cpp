#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/TextLayout.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <functional>
#include <string>
#include <utility>

namespace fw {
namespace {

constexpr ColorRef kTextWhite = Rgb(255, 255, 255);

LogFont TestFont() {
    LogFont f;
    f.height = -20;
    f.faceName = "DejaVu Sans";
    return f;
}

// The box of every pixel that is not the background; empty when there is none.
QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

struct Metrics {
    int hello = 0;  // width of "Hello"
    int line = 0;   // line height
    int ave = 0;
    int x = 0;      // width of "X"
    int space = 0;  // width of " "
};

Metrics Measure() {
    QImage img(4, 4, QImage::Format_RGB32);
    DeviceContext dc(&img);
    dc.SelectFont(TestFont());
    Metrics m;
    m.hello = dc.GetTextExtent("Hello").cx;
    m.line = dc.GetTextMetrics().height;
    m.ave = dc.GetTextMetrics().aveCharWidth;
    m.x = dc.GetTextExtent("X").cx;
    m.space = dc.GetTextExtent(" ").cx;
    return m;
}

struct DrawCase {
    const char* name;
    std::string text;
    Rect rect;
    unsigned flags;
    std::function<QRect(const Metrics&)> box;  // where the glyphs must lie (cell boxes)
};

TEST(DrawText, EachFormatFlagPutsTheTextInItsBox) {
    const Metrics m = Measure();
    ASSERT_GT(m.hello, 20);
    ASSERT_GT(m.line, 15);
    const Rect r{10, 10, 310, 110};  // 300 x 100
    const DrawCase cases[] = {
        {"left top", "Hello", r, DT_LEFT | DT_TOP,
         [](const Metrics& k) { return QRect(10, 10, k.hello, k.line); }},
        {"centre", "Hello", r, DT_CENTER,
         [](const Metrics& k) { return QRect(10 + (300 - k.hello) / 2, 10, k.hello, k.line); }},
        {"right", "Hello", r, DT_RIGHT,
         [](const Metrics& k) { return QRect(310 - k.hello, 10, k.hello, k.line); }},
        {"vertical centre", "Hello", r, DT_SINGLELINE | DT_VCENTER,
         [](const Metrics& k) { return QRect(10, 10 + (100 - k.line) / 2, k.hello, k.line); }},
        {"bottom", "Hello", r, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,
         [](const Metrics& k) { return QRect(310 - k.hello, 110 - k.line, k.hello, k.line); }},
        {"line breaks", "Hello\nHello\r\nHello", r, 0,
         [](const Metrics& k) { return QRect(10, 10, k.hello, 3 * k.line); }},
        {"single line ignores breaks", "Hello\nHello", r, DT_SINGLELINE,
         [](const Metrics& k) { return QRect(10, 10, 2 * k.hello + k.space, k.line); }},
        {"word break", "Hello Hello Hello", Rect{10, 10, 10 + 3 * m.hello / 2, 110}, DT_WORDBREAK,
         [](const Metrics& k) { return QRect(10, 10, k.hello, 3 * k.line); }},
        {"clipped to the rectangle", "HelloHelloHelloHello", Rect{10, 10, 40, 110}, DT_SINGLELINE,
         [](const Metrics& k) { return QRect(10, 10, 30, k.line); }},
        {"end ellipsis", "HelloHelloHelloHello", Rect{10, 10, 110, 110},
         DT_SINGLELINE | DT_END_ELLIPSIS,
         [](const Metrics& k) { return QRect(10, 10, 100, k.line); }},
        {"tab expansion", "\tX", r, DT_EXPANDTABS,
         [](const Metrics& k) { return QRect(10 + 8 * k.ave, 10, k.x, k.line); }},
        {"tab stop width", "\tX", r, DT_EXPANDTABS | DT_TABSTOP | (2u << 8),
         [](const Metrics& k) { return QRect(10 + 2 * k.ave, 10, k.x, k.line); }},
    };
    auto inkOf = [](const DrawCase& c) {
        QImage img(400, 200, QImage::Format_RGB32);
        img.fill(0xFFFFFFFF);
        Rect rect = c.rect;
        {
            DeviceContext dc(&img);
            dc.SelectFont(TestFont());
            dc.DrawText(c.text, rect, c.flags);
        }
        return InkBox(img);
    };
    // The one word drawn at the top left: the same word placed anywhere else in the rectangle
    // lies exactly as far from it as its cell's corner from the rectangle's, whatever the
    // glyphs' own bearings.
    const QRect reference = inkOf(cases[0]);
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        QRect ink = inkOf(c);
        QRect want = c.box(m);
        ASSERT_FALSE(ink.isEmpty());
        if (c.text == "Hello" && c.rect == r) {
            EXPECT_EQ(ink.topLeft() - reference.topLeft(), want.topLeft() - QPoint(10, 10));
        }
        // Glyphs lie inside their cells (a pixel of slack for rounding), and fill most of them.
        EXPECT_TRUE(want.adjusted(-1, -1, 1, 1).contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        EXPECT_GE(ink.width(), want.width() - 8);
        EXPECT_GE(ink.height(), want.height() - m.line / 2);
    }
}

TEST(DrawText, ClippingAndNoClip) {
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    Rect r{10, 10, 40, 60};
    {
        DeviceContext dc(&img);
        dc.SelectFont(TestFont());
        dc.DrawText("HelloHelloHello", r, DT_SINGLELINE | DT_NOCLIP);
    }
    EXPECT_GT(InkBox(img).right(), 100);
}

TEST(DrawText, MeasureOnlyReturnsTheBoxAndDrawsNothing) {
    const Metrics m = Measure();
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    DeviceContext dc(&img);
    dc.SelectFont(TestFont());
    Rect r{5, 7, 500, 500};
    EXPECT_EQ(dc.DrawText("Hello", r, DT_CALCRECT | DT_SINGLELINE), m.line);
    EXPECT_EQ(r, (Rect{5, 7, 5 + m.hello, 7 + m.line}));
    r = {5, 7, 5 + 3 * m.hello / 2, 7};
    EXPECT_EQ(dc.DrawText("Hello Hello Hello", r, DT_CALCRECT | DT_WORDBREAK), 3 * m.line);
    EXPECT_EQ(r, (Rect{5, 7, 5 + m.hello, 7 + 3 * m.line}));
    r = {0, 0, 500, 0};
    dc.DrawText("\tX", r, DT_CALCRECT | DT_EXPANDTABS);
    EXPECT_EQ(r.right, 8 * m.ave + m.x);
    r = {0, 0, 60, 0};
    dc.DrawText("HelloHelloHelloHello", r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.right, 60);
    EXPECT_GT(r.right, 30);
    // Prefix characters do not count; "&&" is one ampersand.
    Rect a{0, 0, 500, 0}, b{0, 0, 500, 0};
    dc.DrawText("&Hello", a, DT_CALCRECT);
    dc.DrawText("Hello", b, DT_CALCRECT);
    EXPECT_EQ(a.right, b.right);
    Rect c{0, 0, 500, 0}, e{0, 0, 500, 0};
    dc.DrawText("&&Hello", c, DT_CALCRECT);
    dc.DrawText("&Hello", e, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(c.right, e.right);
    EXPECT_GT(c.right, b.right);
    dc.Flush();
    EXPECT_TRUE(InkBox(img).isEmpty());
}

// One context that goes back and forth between fonts and scales measures every text as a
// fresh context with only that font and scale does: nothing measured before leaks into it.
TEST(TextMeasure, SwitchingFontsAndScalesMeasuresAsAFreshContext) {
    struct Setting {
        int height;
        int scale;  // viewport per window unit
    };
    const Setting settings[] = {{-20, 1}, {-9, 1}, {-20, 2}, {-9, 1}, {-20, 1}};
    const std::string texts[] = {"Hello", "192.168.1.1", "Hello", "W"};
    auto prepare = [](DeviceContext& dc, const Setting& s) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(100 * s.scale, 100 * s.scale);
        LogFont f = TestFont();
        f.height = s.height;
        dc.SelectFont(f);
    };
    QImage shared(4, 4, QImage::Format_RGB32);
    DeviceContext dc(&shared);
    for (const Setting& s : settings) {
        prepare(dc, s);
        QImage img(4, 4, QImage::Format_RGB32);
        DeviceContext fresh(&img);
        prepare(fresh, s);
        for (const std::string& text : texts) {
            EXPECT_EQ(dc.GetTextExtent(text), fresh.GetTextExtent(text))
                << text << " at " << s.height << " x" << s.scale;
            EXPECT_EQ(dc.GetTextMetrics().height, fresh.GetTextMetrics().height);
            EXPECT_EQ(dc.GetTextMetrics().aveCharWidth, fresh.GetTextMetrics().aveCharWidth);
        }
    }
    // The measures differ between the settings, so that the comparison above can fail.
    prepare(dc, settings[0]);
    const Size large = dc.GetTextExtent("Hello");
    prepare(dc, settings[1]);
    EXPECT_LT(dc.GetTextExtent("Hello").cx, large.cx);
    EXPECT_LT(dc.GetTextMetrics().height, large.cy);
}

// Numbers, addresses and the like measure as Qt measures them, the first time and again, in
// faces and sizes that differ in their digits' advances.
TEST(TextMeasure, NumbersMeasureAsQtMeasuresThem) {
    const std::string texts[] = {"10304",  "0",   "10.0.0.1", "-60", "1,024 % 12:30 +7/8 ",
                                 "999999", "1 1", "Node 7"};
    for (const char* face : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) {
        for (int height : {-12, -20, -33}) {
            for (int weight : {FW_NORMAL, FW_BOLD}) {
                LogFont font = TestFont();
                font.faceName = face;
                font.height = height;
                font.weight = weight;
                QImage img(4, 4, QImage::Format_RGB32);
                DeviceContext dc(&img);
                dc.SelectFont(font);
                const QFontMetrics qt(dc.RealizedFont());
                for (const std::string& text : texts) {
                    SCOPED_TRACE(testing::Message() << face << " " << height << " " << weight
                                                    << " \"" << text << "\"");
                    const int want = qt.horizontalAdvance(QString::fromStdString(text));
                    EXPECT_EQ(dc.GetTextExtent(text).cx, want);
                    EXPECT_EQ(dc.GetTextExtent(text).cx, want);
                }
            }
        }
    }
}

// Drawing a text takes its width from what measuring it gave, and measuring takes what
// drawing it gave: in either order a text is drawn on the same pixels and measures the same
// as in a context that did the other first.
TEST(TextMeasure, DrawingAndMeasuringATextAgreeInEitherOrder) {
    const std::string texts[] = {"Hello", "0.0.0.0", "tab\there", "two\nlines", "W"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        QImage drawnFirst(300, 60, QImage::Format_RGB32),
            measuredFirst(300, 60, QImage::Format_RGB32);
        drawnFirst.fill(0xFFFFFFFF);
        measuredFirst.fill(0xFFFFFFFF);
        DeviceContext a(&drawnFirst), b(&measuredFirst);
        for (DeviceContext* dc : {&a, &b}) {
            dc->SelectFont(TestFont());
            dc->SetTextAlign(TA_CENTER | TA_BASELINE);
        }
        a.TextOut(150, 40, text);
        const Size afterDrawing = a.GetTextExtent(text);
        const Size beforeDrawing = b.GetTextExtent(text);
        b.TextOut(150, 40, text);
        a.Flush();
        b.Flush();
        EXPECT_EQ(afterDrawing, beforeDrawing);
        EXPECT_EQ(afterDrawing.cy, a.GetTextMetrics().height);
        EXPECT_FALSE(InkBox(drawnFirst).isEmpty());
        EXPECT_EQ(drawnFirst, measuredFirst);
    }
}

// A text drawn again (in a new context, as the next paint of a window draws it) shows the
// pixels Qt's own text drawing gives it at the same baseline, in plain and bold, left to right,
// right to left, with ligatures and with glyphs from a fallback font, numbers drawn the first
// time too, in another face and on a device of another resolution.
TEST(TextOut, ATextDrawnAgainShowsWhatQtDrawsForIt) {
    const std::string texts[] = {"Node 12",
                                 "10.0.0.33",
                                 "HTP (highest takes precedence)",
                                 "\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC fi ffl",
                                 "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc",
                                 "-47",
                                 "1,024 % 12:30 +7/8",
                                 "10304"};
    for (const auto& [face, weight] :
         {std::pair{"DejaVu Sans", FW_NORMAL}, std::pair{"DejaVu Sans", FW_BOLD},
          std::pair{"DejaVu Serif", FW_NORMAL}}) {
        for (int dpi : {96, 192}) {
            for (const std::string& text : texts) {
                SCOPED_TRACE(testing::Message()
                             << text << " " << face << " weight " << weight << " dpi " << dpi);
                LogFont font = TestFont();
                font.faceName = face;
                font.weight = weight;
                auto canvas = [dpi] {
                    QImage img(400, 60, QImage::Format_RGB32);
                    img.fill(0xFFFFFFFF);
                    img.setDotsPerMeterX(qRound(dpi / 0.0254));
                    img.setDotsPerMeterY(qRound(dpi / 0.0254));
                    return img;
                };
                // Qt's own drawing, in the font the context realizes.
                QImage want = canvas();
                {
                    QImage scratch = canvas();
                    DeviceContext dc(&scratch);
                    dc.SelectFont(font);
                    QPainter p(&want);
                    p.setFont(dc.RealizedFont());
                    p.setPen(Qt::black);
                    p.drawText(QPoint(10, 40), QString::fromStdString(text));
                }
                for (int time = 1; time <= 3; ++time) {
                    SCOPED_TRACE(time);
                    QImage got = canvas();
                    {
                        DeviceContext dc(&got);
                        dc.SelectFont(font);
                        dc.SetBkMode(TRANSPARENT);
                        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
                        dc.TextOut(10, 40, text);
                        dc.Flush();
                    }
                    EXPECT_FALSE(InkBox(got).isEmpty());
                    EXPECT_EQ(got, want);
                }
            }
        }
    }
}

// A text drawn again and again, as every paint of a window draws its cells, shows what Qt
// draws for it over what lies under it: over one colour in several pens, over a line crossing
// it, clipped by a rectangle cutting through it, with its box filled in the colour under it
// first, and moved by whole pixels from draw to draw.
TEST(TextOut, ATextDrawnOverAndOverShowsWhatQtDrawsOverWhatIsUnderIt) {
    struct Under {
        const char* name;
        QRgb background;
        ColorRef pen;
        bool line;    // a vertical line of another colour through the text
        bool clip;    // a clip rectangle cutting through the text
        bool opaque;  // the text's box filled in the background's colour before its glyphs
    };
    const Under cases[] = {
        {"black on white", 0xFFFFFFFF, Rgb(0, 0, 0), false, false, false},
        {"black on grey", 0xFFC0C0C0, Rgb(0, 0, 0), false, false, false},
        {"white on dark blue", 0xFF000080, Rgb(255, 255, 255), false, false, false},
        {"red on yellow", 0xFFFFFF00, Rgb(200, 0, 0), false, false, false},
        {"a line through it", 0xFFFFFFFF, Rgb(0, 0, 0), true, false, false},
        {"clipped", 0xFFC0C0C0, Rgb(0, 0, 0), false, true, false},
        {"opaque", 0xFFC0C0C0, Rgb(0, 0, 0), false, false, true},
        {"opaque and clipped", 0xFF000080, Rgb(255, 255, 255), false, true, true},
    };
    for (const Under& under : cases) {
        // The case's name is a text no case drew before: its first draw is of glyphs.
        const std::string texts[] = {"HTP (highest takes precedence)", "000.000.000.000",
                                     "Jy fi Wg", "7", under.name};
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::Message() << under.name << ": " << text);
            auto canvas = [&] {
                QImage img(420, 60, QImage::Format_RGB32);
                img.fill(under.background);
                return img;
            };
            for (int time = 1; time <= 4; ++time) {
                SCOPED_TRACE(time);
                const QPoint at(10 + 7 * time, 30 + time);
                const QRect cut(at.x() + 9, 0, 40, 60);
                const QRect line(at.x() + 5, 0, 1, 60);
                QImage want = canvas();
                QImage got = canvas();
                for (QImage* img : {&want, &got})
                    if (under.line)
                        QPainter(img).fillRect(line, QColor(0, 128, 0));
                {
                    QImage scratch = canvas();
                    DeviceContext dc(&scratch);
                    dc.SelectFont(TestFont());
                    QPainter p(&want);
                    if (under.clip)
                        p.setClipRect(cut);
                    p.setFont(dc.RealizedFont());
                    p.setPen(QColor(RedOf(under.pen), GreenOf(under.pen), BlueOf(under.pen)));
                    p.drawText(at, QString::fromStdString(text));
                }
                {
                    DeviceContext dc(&got);
                    dc.SelectFont(TestFont());
                    dc.SetBkMode(under.opaque ? OPAQUE : TRANSPARENT);
                    dc.SetBkColor(Rgb(qRed(under.background), qGreen(under.background),
                                      qBlue(under.background)));
                    dc.SetTextColor(under.pen);
                    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
                    if (under.clip)
                        dc.IntersectClipRect(
                            {cut.left(), cut.top(), cut.right() + 1, cut.bottom() + 1});
                    dc.TextOut(at.x(), at.y(), text);
                    dc.Flush();
                }
                EXPECT_EQ(got, want);
            }
        }
    }
}

TEST(TextOut, TextsInTurnInTwoFontsEachShowInTheirOwn) {
    // One context switching fonts between texts, as a paint does from cell to cell, draws
    // what a fresh context draws for each text in its font.
    LogFont plain = TestFont();
    LogFont bold = TestFont();
    bold.faceName = "DejaVu Serif";
    bold.weight = FW_BOLD;
    bold.height = -13;
    LogFont turned = TestFont();
    turned.escapement = 900;
    struct Step {
        const LogFont* font;
        int x, y;
        const char* text;
    };
    const Step steps[] = {{&plain, 10, 30, "Quartz Waltz"}, {&bold, 10, 60, "Jumpy Fox"},
                          {&turned, 380, 110, "Up"},        {&plain, 200, 30, "Vexing Knob"},
                          {&bold, 200, 60, "Glyph Dwarf"},  {&bold, 10, 100, "Zebra Quip"}};
    auto canvas = [] {
        QImage img(400, 120, QImage::Format_RGB32);
        img.fill(0xFFFFFFFF);
        return img;
    };
    auto write = [](DeviceContext& dc, const Step& step) {
        dc.SelectFont(*step.font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(step.x, step.y, step.text);
    };
    // The texts are new to the fonts here: drawn the first time, they go by the painter's
    // font.
    QImage got = canvas();
    {
        DeviceContext dc(&got);
        for (const Step& step : steps) write(dc, step);
        dc.Flush();
    }
    QImage want = canvas();
    for (const Step& step : steps) {
        DeviceContext dc(&want);
        write(dc, step);
        dc.Flush();
    }
    EXPECT_EQ(got, want);
}

TEST(DrawText, PrefixUnderlinesItsCharacterAndOpaqueModeFillsTheLine) {
    const Metrics m = Measure();
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    int ascent = 0;
    {
        DeviceContext dc(&img);
        dc.SelectFont(TestFont());
        ascent = dc.GetTextMetrics().ascent;
        Rect r{0, 0, 200, 60};
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText("&Hello", r, 0);
    }
    // The underline is a full row under the H only.
    int y = ascent + 1, underline = 0;
    for (int x = 0; x < 200; ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == 0)
            ++underline;
    EXPECT_GE(underline, 8);
    EXPECT_LT(underline, m.hello / 2);

    img.fill(0xFFFFFFFF);
    {
        DeviceContext dc(&img);
        dc.SelectFont(TestFont());
        dc.SetBkColor(Rgb(0, 0, 255));
        Rect r{0, 0, 200, 60};
        dc.DrawText("Hello", r, 0);
    }
    EXPECT_EQ(InkBox(img), QRect(0, 0, m.hello, m.line));
    EXPECT_EQ(FromPixel(img.pixel(m.hello - 1, m.line - 1)), Rgb(0, 0, 255));
}

TEST(TextLayout, BreaksLinesBetweenWordsAndCutsLongWords) {
    auto measure = [](QStringView s) { return static_cast<int>(s.size()) * 10; };  // 10 per char
    text::LayoutOptions opt;
    opt.width = 55;
    opt.wordBreak = true;
    auto lines = text::BreakLines(QStringLiteral("ab cd  efghijklm\nx\n"), measure, opt);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].start, 0);  // "ab cd"
    EXPECT_EQ(lines[0].length, 5);
    EXPECT_EQ(lines[1].start, 7);  // "efghi": a word wider than the room is cut
    EXPECT_EQ(lines[1].length, 5);
    EXPECT_EQ(lines[2].length, 4);  // "jklm"
    EXPECT_EQ(lines[3].length, 1);  // "x"
    EXPECT_EQ(lines[4].length, 0);  // empty last line after the final break
    EXPECT_EQ(text::MeasureTabbed(u"a\tb", measure, 40), 50);
    EXPECT_EQ(text::Ellipsize(u"abcdefgh", measure, 55), QStringLiteral("ab..."));
    auto p = text::StripPrefix(QStringLiteral("a&&b&cd&"));
    EXPECT_EQ(p.text, QStringLiteral("a&bcd"));
    EXPECT_EQ(p.underline, 3);
}

TEST(TextOut, AlignsOnTheReferencePointAndMeasuresInLogicalUnits) {
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    DeviceContext dc(&img);
    dc.SelectFont(TestFont());
    dc.SetBkMode(TRANSPARENT);
    TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_TRUE(tm.pitchAndFamily & TMPF_VARIABLE_PITCH);
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc.TextOut(200, 50, "Hello");
    dc.Flush();
    QRect ink = InkBox(img);
    EXPECT_LE(ink.right(), 200);
    EXPECT_GE(ink.right(), 195);
    EXPECT_LE(ink.bottom(), 50);
    EXPECT_GE(ink.bottom(), 47);

    // A positive height asks for the cell height.
    LogFont cell = TestFont();
    cell.height = 30;
    dc.SelectFont(cell);
    EXPECT_LE(dc.GetTextMetrics().height, 30);
    EXPECT_GE(dc.GetTextMetrics().height, 28);

    const int cellHeight = dc.GetTextMetrics().height;

    // At 200 % the same logical text measures the same in logical units.
    Size plain = dc.GetTextExtent("Hello");
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    Size zoomed = dc.GetTextExtent("Hello");
    EXPECT_NEAR(zoomed.cx, plain.cx, 2);
    EXPECT_NEAR(zoomed.cy, plain.cy, 1);
    // The metrics follow the zoom and the font selected, asked for again and again.
    EXPECT_NEAR(dc.GetTextMetrics().height, cellHeight, 1);
    dc.SelectFont(TestFont());
    EXPECT_NEAR(dc.GetTextMetrics().height, tm.height, 1);
}

}  // namespace
}  // namespace fw

// Progress-bar cells: the caption forms, the bar's width, equal bounds, storing values outside
// the bounds, and the two-coloured caption.
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/tests/ControlFixture.h"

namespace {

using gxtest::ControlFixture;

// Only a format with exactly one integer conversion (d, i or ld, with flags and a width) is filled
// in, and "%%" becomes one percent. Any other format comes back unchanged: one with no conversion,
// a string, float or %n conversion, two conversions, a star width, an oversized width, or a lone
// trailing percent.
TEST(ProgressCaption, OnlyOneIntegerConversionIsFormatted) {
    struct Case {
        const char* format;
        long value;
        const char* shown;
    };
    const Case cases[] = {
        {"%ld%%", 42, "42%"},
        {"%d", -7, "-7"},
        {"Done: %3ld of 100", 5, "Done:   5 of 100"},
        {"%05i", 42, "00042"},
        {"%%%d%%", 1, "%1%"},
        {"", 9, ""},
        {"plain", 9, "plain"},
        {"%s", 9, "%s"},
        {"%ld %ld", 9, "%ld %ld"},
        {"%n", 9, "%n"},
        {"%f", 9, "%f"},
        {"100%", 9, "100%"},
        {"%*d", 9, "%*d"},
        {"%9999999999d", 1, "%9999999999d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGXProgressCtrl::FormatCaptionText(c.format, c.value), c.shown) << c.format;
}

// The value is clamped to the bounds and scaled to the width, then truncated: 15 in 10..20 over 40
// gives (15-10)*40/10 = 20, and 50 in 0..100 over 101 gives 50.5, kept as 50. Equal bounds or a
// zero width give 0.
TEST(ProgressBar, WidthFollowsTheValueWithinTheBounds) {
    struct Case {
        long value, lower, upper;
        int width, bar;
    };
    const Case cases[] = {
        {50, 0, 100, 101, 50},   {0, 0, 100, 101, 0}, {-5, 0, 100, 101, 0}, {100, 0, 100, 100, 100},
        {150, 0, 100, 100, 100}, {7, 7, 7, 100, 0},   {15, 10, 20, 40, 20}, {5, 0, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGXProgressCtrl::BarWidth(c.value, c.lower, c.upper, c.width), c.bar)
            << c.value << " in " << c.lower << ".." << c.upper;
}

class Progress : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        Core().SetRowCount(3);
        Core().SetColCount(2);
        Core().SetColWidth(1, 2, 120);
        Core().SetRowHeight(1, 3, 22);
    }
    // The test below expects the bar's pixels to be QColor(255,0,0), so the text colour 0x0000FF
    // here is drawn as red.
    CGXStyle Bounds(long lower, long upper) {
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_PROGRESS)
            .SetUserAttribute(GX_IDS_UA_PROGRESS_LOWER, std::to_string(lower))
            .SetUserAttribute(GX_IDS_UA_PROGRESS_UPPER, std::to_string(upper))
            .SetTextColor(0x0000FF)
            .SetInterior(0xFFFFFF);
        return s;
    }
    // The registered progress control serves every progress cell; GetCellRect takes the row and
    // column of the cell wanted.
    CGXProgressCtrl& Control() {
        return static_cast<CGXProgressCtrl&>(*Core().GetRegisteredControl(GX_IDS_CTRL_PROGRESS));
    }
};

// Values stored through the grid, into any cell, are kept within the bounds in force.
TEST_F(Progress, StoredValuesStayWithinTheBounds) {
    CGXStyle cell = Bounds(0, 100);
    Core().SetStyleRange(CGXRange(1, 1), &cell);
    // Each stored value is clamped to 0..100: 150 is kept as 100 and -3 as 0.
    for (auto [stored, kept] : {std::pair{"150", "100"}, {"-3", "0"}, {"40", "40"}}) {
        Core().SetValueRange(CGXRange(1, 1), std::string(stored), gxOverride, 0);
        EXPECT_EQ(Value(1, 1), kept) << stored;
    }
    // Bounds carried by the stored style win over the cell's.
    CGXStyle both = Bounds(10, 20);
    both.SetValue(std::string("50"));
    // Bounds 10..20 arrive in the same style as the value 50, and the value is clamped against
    // them, giving 20, not 50.
    Core().SetStyleRange(CGXRange(1, 1), &both);
    EXPECT_EQ(Value(1, 1), "20");
    // A style that makes a cell a progress bar is stored by its rules at once.
    CGXStyle fresh = Bounds(0, 100);
    fresh.SetValue(std::string("150"));
    // Cell (3,2) had no progress control before this style.
    Core().SetStyleRange(CGXRange(3, 2), &fresh);
    EXPECT_EQ(Value(3, 2), "100");
}

TEST_F(Progress, DrawsTheBarAndATwoColouredCaption) {
    CGXStyle half = Bounds(0, 100);
    half.SetValue(std::string("50")).SetUserAttribute(GX_IDS_UA_PROGRESS_CAPTION, "%ld%%");
    Core().SetStyleRange(CGXRange(2, 1), &half);
    CGXStyle equal = Bounds(5, 5);
    equal.SetValue(std::string("5"));
    Core().SetStyleRange(CGXRange(3, 1), &equal);
    Core().SetCurrentCell(1, 2);
    const QImage img = RepaintAll();
    img.save(QString(GRID_BUILD_DIR) + "/grid_controls_progress.png");
    const fw::Rect inner = Control().GetCellRect(2, 1);
    const int mid = (inner.top + inner.bottom) / 2;
    // The bar's end comes from the same BarWidth over the drawn inner width, so the scans below
    // follow the control's own truncation.
    const int barEnd = inner.left + CGXProgressCtrl::BarWidth(50, 0, 100, inner.right - inner.left);
    EXPECT_EQ(img.pixelColor(inner.left + 2, inner.top + 1), QColor(255, 0, 0));  // the bar
    EXPECT_EQ(img.pixelColor(inner.right - 3, inner.top + 1), QColor(255, 255, 255));
    // The caption straddles the bar's edge: white ink on the bar, the bar's colour beside it.
    bool whiteOnBar = false, redBeside = false;
    // This scans 12 pixels on each side of the bar's end, within five rows of the middle: white
    // caption ink on the bar, red ink beside it.
    for (int x = barEnd - 12; x < barEnd; ++x)
        for (int y = mid - 5; y <= mid + 5; ++y) whiteOnBar |= img.pixelColor(x, y) == Qt::white;
    for (int x = barEnd; x < barEnd + 12; ++x)
        for (int y = mid - 5; y <= mid + 5; ++y)
            redBeside |= img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).green() < 80;
    EXPECT_TRUE(whiteOnBar);
    EXPECT_TRUE(redBeside);
    const fw::Rect empty = Control().GetCellRect(3, 1);
    // Equal bounds give a zero-width bar, so the interior stays white; mid+22 moves one 22-pixel
    // row down, from row 2 to row 3.
    EXPECT_EQ(img.pixelColor(empty.left + 2, mid + 22), QColor(255, 255, 255));  // equal bounds
}

}  // namespace

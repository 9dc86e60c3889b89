// A progress cell whose bounds lie as far apart as numbers go (values read from a file) draws
// the bar for its value all the same: 0 between the least and the greatest number fills half
// the cell.
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/tests/ControlFixture.h"

#include <climits>
#include <string>

namespace progress_wide_bounds {

using gxtest::ControlFixture;

class ProgressWideBounds : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        Core().SetRowCount(2);
        Core().SetColCount(1);
        Core().SetColWidth(1, 1, 120);
        Core().SetRowHeight(1, 2, 22);
    }
};

TEST_F(ProgressWideBounds, TheBarOfAValueBetweenTheOutermostBounds) {
    struct Case {
        std::string lower, upper, value;
        double filled;  // the part of the cell the bar covers
    };
    const Case cases[] = {
        {std::to_string(LONG_MIN), std::to_string(LONG_MAX), "0", 0.5},
        {"-1", std::to_string(LONG_MAX), std::to_string(LONG_MAX), 1.0},
        {std::to_string(LONG_MIN), "1", std::to_string(LONG_MIN), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower + " " + c.upper + " " + c.value);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_PROGRESS)
            .SetUserAttribute(GX_IDS_UA_PROGRESS_LOWER, c.lower)
            .SetUserAttribute(GX_IDS_UA_PROGRESS_UPPER, c.upper)
            .SetTextColor(0x0000FF)
            .SetInterior(0xFFFFFF)
            .SetValue(c.value);
        Core().SetStyleRange(CGXRange(1, 1), &s);
        Core().SetCurrentCell(2, 1);
        const QImage img = RepaintAll();
        const fw::Rect inner = Core().GetRegisteredControl(GX_IDS_CTRL_PROGRESS)->GetCellRect(1, 1);
        const int width = inner.right - inner.left;
        const int y = inner.top + 2;
        const QColor bar(255, 0, 0), rest(255, 255, 255);
        // Two pixels inside the bar's end on either side, when there are such.
        const int end = inner.left + static_cast<int>(c.filled * width);
        if (end - 2 > inner.left) {
            EXPECT_EQ(img.pixelColor(end - 2, y), bar);
        }
        if (end + 2 < inner.right) {
            EXPECT_EQ(img.pixelColor(end + 2, y), rest);
        }
    }
}

}  // namespace progress_wide_bounds

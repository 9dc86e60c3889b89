// Two separate cells picked with Ctrl+click, copied or cut with the keys and pasted directly
// where the first block lands on the second one's place: each block must arrive with what it
// held when it was copied, whichever way the blocks go, and no value may be lost on the way.
// Ctrl+Z takes the paste back whole and Ctrl+R gives it again. What each cell holds is worked
// out from the cells set up here.
#include "grid/startup/tests/StartedGrid.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cell_blocks_pasted_together {

using started_grid::GridShape;
using started_grid::StartedGrid;

struct Case {
    const char* name;
    bool cut;
    bool down;           // the cells lie in column 1 (else in row 1)
    const char* before;  // cells 1 to 5 of that line, joined by ","
    ROWCOL picked[2];    // the two cells picked, by their place on the line
    ROWCOL target;       // the cell clicked before the paste
    const char* after;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CellBlocksPastedTogether : public StartedGrid, public ::testing::WithParamInterface<Case> {
protected:
    std::pair<ROWCOL, ROWCOL> Cell(ROWCOL at) const {
        return GetParam().down ? std::pair{at, ROWCOL(1)} : std::pair{ROWCOL(1), at};
    }
    void Click(ROWCOL at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const auto [row, col] = Cell(at);
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, mods,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    std::string Line() {
        std::string out;
        for (ROWCOL at = 1; at <= 5; ++at) {
            const auto [row, col] = Cell(at);
            out += (at == 1 ? "" : ",") + wnd_->GetValueRowCol(row, col);
        }
        return out;
    }
};

TEST_P(CellBlocksPastedTogether, EachBlockArrivesWithWhatItHeld) {
    const Case c = GetParam();
    StartGrid(GridShape{6, 5, 70, {0, 0, 420, 240}});
    CGXGridParam& param = *wnd_->GetParam();
    (c.cut ? param.m_bDirectCutPaste : param.m_bDirectCopyPaste) = true;
    std::string values = std::string(c.before) + ",";
    for (ROWCOL at = 1; at <= 5; ++at) {
        const std::size_t comma = values.find(',');
        const auto [row, col] = Cell(at);
        if (comma > 0)
            wnd_->SetValueRange(CGXRange(row, col), values.substr(0, comma), gxOverride, 0, 1);
        values.erase(0, comma + 1);
    }
    ASSERT_EQ(Line(), c.before);

    Click(c.picked[0]);
    Click(c.picked[1], Qt::ControlModifier);
    ASSERT_EQ(param.m_SelRects.GetCount(), 2u);
    Key(c.cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
    Click(c.target);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(), c.after);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Line(), c.before);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(Line(), c.after);
    }
}

// The blocks are laid side by side from the target: the first picked cell lands on the target,
// the second on the next cell.
INSTANTIATE_TEST_SUITE_P(
    Ways, CellBlocksPastedTogether,
    ::testing::Values(Case{"CopyRightOntoTheSecond", false, false, "a,,c,d,", {1, 3}, 3, "a,,a,c,"},
                      Case{"CutRightOntoTheSecond", true, false, "a,,c,d,", {1, 3}, 3, ",,a,c,"},
                      Case{"CutDownOntoTheSecond", true, true, "a,,c,d,", {1, 3}, 3, ",,a,c,"},
                      Case{"CopyDownOntoTheSecond", false, true, "a,,c,d,", {1, 3}, 3, "a,,a,c,"},
                      Case{"CopyLeft", false, false, ",b,,d,", {2, 4}, 1, "b,d,,d,"},
                      Case{"CutLeft", true, false, ",b,,d,", {2, 4}, 1, "b,d,,,"},
                      Case{"CutRightPastBoth", true, false, "a,,c,,", {1, 3}, 4, ",,,a,c"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace cell_blocks_pasted_together

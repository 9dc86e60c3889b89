// The heights of node rows as they are fitted when their rows are first shown: each against
// the rule (a text needs its font's line height for each of its lines plus one, and the grid's
// line below it: wrapped within its column when the column wraps, else one line whatever its
// line breaks; a row the most of its shown cells), and every row against its cells measured
// one by one through their controls.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/ui/tests/TessalyFixture.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "grid/core/CGXFont.h"
#include "grid/core/CGXStyle.h"

namespace tessaly::test {
namespace {

class NodeRowHeights : public TessalyFixture {
protected:
    // The line height of a font of the given size (0: the column's own) as the window's
    // context gives it: the font's height and its external leading.
    int LineHeight(ROWCOL col, double points) {
        CTessalyView& view = View();
        CGXStyle style = view.LookupStyleRowCol(view.HeaderRows() + 1, col);
        if (points > 0)
            style.SetFont(CGXFont(style.GetFont()).SetSize(points));
        fw::ClientContext dc(view);
        view.OnGridPrepareDC(&dc);
        view.LoadFont(&dc, style);
        const fw::TextMetrics tm = dc.GetTextMetrics();
        return tm.height + tm.externalLeading;
    }

    int TextWidth(ROWCOL col, const std::string& text) {
        CTessalyView& view = View();
        const CGXStyle style = view.LookupStyleRowCol(view.HeaderRows() + 1, col);
        fw::ClientContext dc(view);
        view.OnGridPrepareDC(&dc);
        view.LoadFont(&dc, style);
        return dc.GetTextExtent(text).cx;
    }
};

// One node row per case: the node's name (a string column, shown in its own small font) set
// as the user types it, the grid rebuilt as Get Config does and its rows fitted as they are
// first shown; or, for other looks of the name column than the rebuild gives it (no wrapping,
// a narrow column, a larger font), the looks changed and the table fitted again.
TEST_F(NodeRowHeights, FollowTheRuleForEveryKindOfText) {
    Start();
    for (int n = 2; n < 6; ++n) AddDocNode(AddSimNode(n), "Kolt_1_Port_Node");
    View().RebuildGrid();
    CTessalyView& view = View();
    const ROWCOL row = RowOfNode(2), other = RowOfNode(3);
    ROWCOL nameCol = 0;
    for (ROWCOL col = 1; col <= view.GetColCount() && !nameCol; ++col)
        if (Cell(row, static_cast<int>(col)) == "Node 2")
            nameCol = col;
    ASSERT_NE(nameCol, 0u);
    ASSERT_NE(other, 0u);
    // A row of one-line texts: the height every node row has here.
    const int oneLine = view.GetRowHeight(other);
    const int width = view.GetColWidth(nameCol);
    // Words of which one, not two, fit a line of the narrowed column (its margins are less
    // than the slack).
    const std::string word = "MMMMMM";
    const int narrow = TextWidth(nameCol, word) * 3 / 2 + 12;
    ASSERT_GT(TextWidth(nameCol, word + " " + word), narrow);

    struct Case {
        const char* what;
        std::string text;
        bool wrap;
        int columnWidth;  // 0: as built
        double points;    // 0: the column's own font
        int lines;
    };
    const std::vector<Case> cases = {
        {"a short name", "Node 2", true, 0, 0, 1},
        {"an empty name", "", true, 0, 0, 1},
        {"line breaks, wrapped", "a\nb\nc", true, 0, 0, 3},
        {"line breaks, not wrapped", "a\nb\nc", false, 0, 0, 1},
        {"words wider than a narrow column", word + " " + word + " " + word, true, narrow, 0, 3},
        {"the same, not wrapped", word + " " + word + " " + word, false, narrow, 0, 1},
        {"a name just as wide as the column", "Node 2 " + word, true, 0, 0, 1},
        {"a larger font", "Node 2", true, 0, 14, 1},
        {"a larger font, two lines", "a\nb", true, 0, 14, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.SetValueRange(CGXRange(row, nameCol), c.text);
        view.RebuildGrid();
        if (!c.wrap || c.columnWidth > 0 || c.points > 0) {
            // Other looks than the rebuild gives the column: the rows fitted again, as the
            // grid fits a table.
            CGXStyle looks;
            looks.SetWrapText(c.wrap);
            if (c.points > 0)
                looks.SetFont(
                    CGXFont(view.LookupStyleRowCol(row, nameCol).GetFont()).SetSize(c.points));
            view.SetStyleRange(CGXRange().SetCols(nameCol, nameCol), &looks, gxOverride, 0, 0);
            view.SetColWidth(nameCol, nameCol, c.columnWidth > 0 ? c.columnWidth : width);
            view.ResizeRowHeightsToFit(CGXRange().SetTable(), 0);
        }
        // With the grid's one-pixel line between rows.
        const int lineHeight = LineHeight(nameCol, c.points);
        const int expected = std::max(oneLine, lineHeight * c.lines + 1 + 1);
        EXPECT_EQ(view.GetRowHeight(row), expected);
        EXPECT_EQ(Cell(row, static_cast<int>(nameCol)), c.text);
        for (ROWCOL r = view.HeaderRows() + 1; r <= view.GetRowCount(); ++r)
            EXPECT_EQ(view.GetRowHeight(r), MeasuredAlone(r)) << "row " << r;
    }
}

}  // namespace
}  // namespace tessaly::test

// A whole column copied with the keys and pasted directly a few rows down, so that it would
// reach past the last row: the block is too large for the undo buffer, and the user who answers
// Cancel to that question must find the grid as it was, with no more rows and nothing to undo.
#include "grid/startup/tests/StartedGrid.h"

#include <string>
#include <vector>

namespace large_block_copy_refused {

using started_grid::GridShape;
using started_grid::StartedGrid;

using LargeBlockCopyRefused = StartedGrid;

TEST_F(LargeBlockCopyRefused, CancelLeavesTheRowsAndTheUndoListAsTheyWere) {
    constexpr ROWCOL kRows = 40000;
    StartGrid(GridShape{kRows, 3, 100, {0, 0, 400, 240}});
    CGXGridParam& param = *wnd_->GetParam();
    param.m_bDirectCopyPaste = true;
    wnd_->SetValueRange(CGXRange(1, 1), "top", gxOverride, 0, 1);
    wnd_->SetValueRange(CGXRange(kRows, 1), "bottom", gxOverride, 0, 1);
    const std::size_t undoBefore = param.GetUndoList().size();

    // Cancel where the box offers it, the default answer elsewhere.
    std::vector<std::string> asked;
    const fw::MessageBoxHook previous =
        fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) -> std::optional<int> {
            asked.push_back(r.text);
            for (int answer : r.Buttons())
                if (answer == fw::IDCANCEL)
                    return answer;
            return r.DefaultAnswer();
        });
    const fw::Rect header = wnd_->CalcRectFromRowCol(0, 1);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((header.left + header.right) / 2, (header.top + header.bottom) / 2));
    QApplication::processEvents();
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickCell(5, 2);
    asked.clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    fw::SetMessageBoxHook(previous);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Operation is too large for the undo buffer. Do you want to continue?");
    EXPECT_EQ(wnd_->GetRowCount(), kRows);
    EXPECT_EQ(param.GetUndoList().size(), undoBefore);
    EXPECT_EQ(Stored(5, 2), "");
    EXPECT_EQ(Stored(kRows, 2), "");
    EXPECT_EQ(Stored(1, 1), "top");
    EXPECT_EQ(Stored(kRows, 1), "bottom");
}

}  // namespace large_block_copy_refused

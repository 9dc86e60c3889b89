// Replace All in a grid locked against changes: no cell can take a replacement, so none is
// counted as replaced and the user is told the text was not found, as when no cell holds it.
#include "framework/dialogs/FindReplaceDialog.h"
#include "grid/core/CGXGridParam.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/tests/StartedGrid.h"

namespace {

class ReplaceInReadOnlyGridTest : public started_grid::StartedGrid {
protected:
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        started_grid::StartedGrid::TearDown();
    }
};

TEST_F(ReplaceInReadOnlyGridTest, ReplaceAllChangesNothingAndSaysNotFound) {
    StartGrid();
    wnd_->SetValueRange(CGXRange(1, 1), std::string("abc"), gxOverride, 0);
    wnd_->SetValueRange(CGXRange(3, 1), std::string("xax"), gxOverride, 0);
    wnd_->SetCurrentCell(1, 1);
    wnd_->GetParam()->GetUndoList().clear();
    ASSERT_TRUE(wnd_->ChangeReadOnly(true));
    ASSERT_TRUE(wnd_->IsLockReadOnly());

    wnd_->ShowFindReplaceDialog(false);
    fw::FindReplaceDialog* dialog = CGXFindReplaceSettings::Get().dialog.get();
    ASSERT_NE(dialog, nullptr);
    dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "a");
    dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "b");
    started_grid::Boxes boxes;
    dialog->PressReplaceAll();

    EXPECT_EQ(Stored(1, 1), "abc");
    EXPECT_EQ(Stored(3, 1), "xax");
    EXPECT_TRUE(wnd_->GetParam()->GetUndoList().empty());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find \"a\"."});
}

}  // namespace

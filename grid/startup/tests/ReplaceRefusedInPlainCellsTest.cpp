// Replace and Replace All from the Replace dialog over cells whose control has no edit window
// (static text cells): the grid replaces the text itself there, and a new text the cell
// refuses (outside its valid range, a grid locked against changes) leaves the cell as it was,
// is told as such, and does not mark the document changed.
#include "framework/dialogs/FindReplaceDialog.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace replace_refused_plain {

// A grid that keeps what it tells its document: whether it was marked changed.
class MarkedGrid : public CGXGridWnd {
public:
    void SetModifiedFlag(bool modified) override {
        if (modified)
            ++marked;
        CGXGridWnd::SetModifiedFlag(modified);
    }
    int marked = 0;
};

class ReplaceRefusedInPlainCells : public started_grid::StartedGridT<MarkedGrid> {
protected:
    void SetUp() override { StartGrid({4, 1, 120}); }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        StartedGridT::TearDown();
    }
    // Static cells that take numbers up to 50 only.
    static CGXStyle Ranged() {
        CGXStyle ranged;
        ranged.SetControl(GX_IDS_CTRL_STATIC)
            .SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, "Out of range");
        return ranged;
    }
    // Edit > Replace, the texts filled in, the button clicked.
    void PressInTheDialog(fw::UINT button, const char* find, const char* replace) {
        wnd_->ShowFindReplaceDialog(false);
        fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
        d.SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, replace);
        QTest::mouseClick(d.GetDlgItem(button)->focusProxy(), Qt::LeftButton);
    }
};

TEST_F(ReplaceRefusedInPlainCells, ReplaceAllStoresOnlyWhatTheCellTakes) {
    const struct {
        const char* name;
        const char* find;
        const char* replace;
        std::vector<std::string> after;  // rows 1 to 4, "10", "12", "20", "61" before
        bool marked;
        std::vector<std::string> told;
    } cases[] = {
        {"every new text above the maximum",
         "1",
         "9",
         {"10", "12", "20", "61"},
         false,
         {"Out of range"}},
        {"all taken", "2", "3", {"10", "13", "30", "61"}, true, {}},
        {"one above the maximum among those taken",
         "2",
         "9",
         {"10", "19", "20", "61"},
         true,
         {"Out of range"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* before[] = {"10", "12", "20", "61"};
        for (ROWCOL r = 1; r <= 4; ++r) Put(r, 1, Ranged(), before[r - 1]);
        wnd_->SetCurrentCell(1, 1);
        wnd_->marked = 0;
        started_grid::Boxes boxes;
        PressInTheDialog(fw::IDC_FR_REPLACEALL, c.find, c.replace);
        for (ROWCOL r = 1; r <= 4; ++r) EXPECT_EQ(Stored(r, 1), c.after[r - 1]) << "row " << r;
        EXPECT_EQ(wnd_->marked > 0, c.marked);
        EXPECT_EQ(boxes.texts, c.told);
        CGXFindReplaceSettings::Get().dialog.reset();
    }
}

TEST_F(ReplaceRefusedInPlainCells, ReplaceStoresOnlyWhatTheCellTakes) {
    const struct {
        const char* name;
        bool plainCell;       // a static cell, else the grid's own edit cell
        bool lockedGrid;      // the grid made read-only
        const char* replace;  // for the "1" of "12"
        const char* after;
        bool marked;
        std::vector<std::string> told;
    } cases[] = {
        {"above the maximum",
         true,
         false,
         "9",
         "12",
         false,
         {"Out of range", "Cannot find \"1\"."}},
        {"within the range", true, false, "3", "32", true, {"Cannot find \"1\"."}},
        {"a static cell of a locked grid", true, true, "3", "12", false, {"Cannot find \"1\"."}},
        {"an edit cell of a locked grid", false, true, "3", "12", false, {"Cannot find \"1\"."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->ChangeReadOnly(false);
        Put(1, 1, c.plainCell ? Ranged() : CGXStyle(), "12");
        wnd_->SetCurrentCell(1, 1);
        wnd_->GetParam()->GetUndoList().clear();
        wnd_->ChangeReadOnly(c.lockedGrid);
        wnd_->marked = 0;
        started_grid::Boxes boxes;
        PressInTheDialog(fw::IDC_FR_REPLACE, "1", c.replace);
        EXPECT_EQ(Stored(1, 1), c.after);
        EXPECT_EQ(wnd_->marked > 0, c.marked);
        EXPECT_EQ(wnd_->GetParam()->GetUndoList().empty(), !c.marked);
        EXPECT_EQ(boxes.texts, c.told);
        CGXFindReplaceSettings::Get().dialog.reset();
    }
    wnd_->ChangeReadOnly(false);
}

}  // namespace replace_refused_plain

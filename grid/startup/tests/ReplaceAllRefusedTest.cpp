// Replace All from the Replace dialog over edit cells whose new text the grid refuses (outside
// the cell's valid range, a grid made read-only): a cell that refused is no replacement, and the
// document is not marked changed for cells that stayed as they were. A refusal is told by its
// warning; without one, a replacement that changed nothing is told as text not found.
#include "framework/dialogs/FindReplaceDialog.h"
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
namespace replace_all_refused {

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

class ReplaceAllRefused : public started_grid::StartedGridT<MarkedGrid> {
protected:
    void SetUp() override { StartGrid({4, 1, 120}); }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        StartedGridT::TearDown();
    }
    // Edit > Replace, the texts filled in, Replace All clicked.
    void ReplaceAllFromTheDialog(const char* find, const char* replace) {
        wnd_->ShowFindReplaceDialog(false);
        fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
        d.SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, replace);
        QTest::mouseClick(d.GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
    }
};

TEST_F(ReplaceAllRefused, ARefusedCellIsNoReplacement) {
    const struct {
        const char* name;
        bool readOnlyGrid;
        const char* find;
        const char* replace;
        std::vector<std::string> after;  // rows 1 to 4, "10", "12", "20", "61" before
        bool marked;
        std::vector<std::string> told;
    } cases[] = {
        {"every new text above the maximum",
         false,
         "1",
         "9",
         {"10", "12", "20", "61"},
         false,
         {"Out of range"}},
        {"some taken, some refused", false, "2", "3", {"10", "13", "30", "61"}, true, {}},
        {"one above the maximum among those taken",
         false,
         "2",
         "9",
         {"10", "19", "20", "61"},
         true,
         {"Out of range"}},
        {"a read-only grid",
         true,
         "2",
         "3",
         {"10", "12", "20", "61"},
         false,
         {"Cannot find \"2\"."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle ranged;
        ranged.SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, "Out of range");
        const char* before[] = {"10", "12", "20", "61"};
        for (ROWCOL r = 1; r <= 4; ++r) Put(r, 1, ranged, before[r - 1]);
        wnd_->SetCurrentCell(1, 1);
        wnd_->ChangeReadOnly(c.readOnlyGrid);
        wnd_->marked = 0;
        started_grid::Boxes boxes;
        ReplaceAllFromTheDialog(c.find, c.replace);
        for (ROWCOL r = 1; r <= 4; ++r) EXPECT_EQ(Stored(r, 1), c.after[r - 1]) << "row " << r;
        EXPECT_EQ(wnd_->marked > 0, c.marked);
        EXPECT_EQ(boxes.texts, c.told);
        wnd_->ChangeReadOnly(false);
        CGXFindReplaceSettings::Get().dialog.reset();
    }
}

}  // namespace replace_all_refused

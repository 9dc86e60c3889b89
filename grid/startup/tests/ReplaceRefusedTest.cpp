// Replace and Replace All from the Replace dialog over cells whose new text the grid refuses
// (outside the cell's valid range, a grid locked against changes): such a cell is left as it
// was and is no replacement; the document is not marked changed for cells that stayed as they
// were. A refusal is told by its warning; without one, a replacement that changed nothing is
// told as text not found. Edit cells replace through their control; static text cells have no
// edit window, and the grid replaces the text itself there.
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
namespace replace_refused {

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

class ReplaceRefused : public started_grid::StartedGridT<MarkedGrid> {
protected:
    void SetUp() override { StartGrid({4, 1, 120}); }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        StartedGridT::TearDown();
    }
    // Static (else the grid's own edit) cells that take numbers up to 50 only.
    static CGXStyle Ranged(bool plain = true) {
        CGXStyle ranged;
        if (plain)
            ranged.SetControl(GX_IDS_CTRL_STATIC);
        ranged.SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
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

TEST_F(ReplaceRefused, ReplaceAllStoresOnlyWhatTheCellTakes) {
    const struct {
        const char* name;
        bool lockedGrid;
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
        {"all taken", false, "2", "3", {"10", "13", "30", "61"}, true, {}},
        {"one above the maximum among those taken",
         false,
         "2",
         "9",
         {"10", "19", "20", "61"},
         true,
         {"Out of range"}},
        {"a locked grid", true, "2", "3", {"10", "12", "20", "61"}, false, {"Cannot find \"2\"."}},
    };
    for (bool plain : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plain ? ", static cells" : ", edit cells"));
            const char* before[] = {"10", "12", "20", "61"};
            for (ROWCOL r = 1; r <= 4; ++r) Put(r, 1, Ranged(plain), before[r - 1]);
            wnd_->SetCurrentCell(1, 1);
            wnd_->ChangeReadOnly(c.lockedGrid);
            wnd_->marked = 0;
            started_grid::Boxes boxes;
            PressInTheDialog(fw::IDC_FR_REPLACEALL, c.find, c.replace);
            for (ROWCOL r = 1; r <= 4; ++r) EXPECT_EQ(Stored(r, 1), c.after[r - 1]) << "row " << r;
            EXPECT_EQ(wnd_->marked > 0, c.marked);
            EXPECT_EQ(boxes.texts, c.told);
            wnd_->ChangeReadOnly(false);
            CGXFindReplaceSettings::Get().dialog.reset();
        }
    }
}

TEST_F(ReplaceRefused, ReplaceStoresOnlyWhatTheCellTakes) {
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

}  // namespace replace_refused

namespace replace_refused {

// The current cell holds typing not yet stored ("64" over 15, in a cell that takes 10 to 20),
// the caret after its "6". Replace All of "4" with "abc" replaces from the caret on in the
// editor's text: "6abc", which the cell refuses. The user is told so once; the cell keeps 15 and
// the editor the typing.
TEST_F(ReplaceRefused, AReplacementInTheTypingRefusedIsToldOnce) {
    CGXStyle ranged;
    ranged.SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "20")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "10 to 20");
    Put(1, 1, ranged, "15");
    started_grid::Boxes boxes;
    ClickCell(1, 1);
    TypeText("4");
    Key(Qt::Key_Home);
    TypeText("6");
    ASSERT_EQ(Editing(), "64");
    PressInTheDialog(fw::IDC_FR_REPLACEALL, "4", "abc");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"10 to 20"});
    EXPECT_EQ(Stored(1, 1), "15");
    EXPECT_EQ(Editing(), "64");
}

}  // namespace replace_refused

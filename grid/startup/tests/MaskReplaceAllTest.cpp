// Replace All from the Replace dialog over masked cells: each occurrence is replaced whole or
// left as it was. A value longer than the cell's maximum length (put there by the program or a
// file) keeps the characters behind the replaced ones, and a replacement the cell has no room
// for (the limit of a cell without a mask, the input positions of a mask) is no replacement
// rather than a part of one.
#include "framework/dialogs/FindReplaceDialog.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

namespace mask_replace_all {

// A grid that keeps whether it was marked changed.
class MarkedGrid : public CGXGridWnd {
public:
    void SetModifiedFlag(bool modified) override {
        marked = marked || modified;
        CGXGridWnd::SetModifiedFlag(modified);
    }
    bool marked = false;
};

class MaskReplaceAll : public started_grid::StartedGridT<MarkedGrid> {
protected:
    void SetUp() override { StartGrid({4, 1, 120}); }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        StartedGridT::TearDown();
    }
    // Edit > Replace, the texts filled in, Replace All clicked.
    void ReplaceAll(const char* find, const char* replace) {
        wnd_->ShowFindReplaceDialog(false);
        fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
        d.SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, replace);
        QTest::mouseClick(d.GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(MaskReplaceAll, EachOccurrenceIsReplacedWholeOrNotAtAll) {
    const struct {
        const char* what;
        const char* mask;    // empty: free input
        unsigned maxLength;  // 0: none
        const char* value;
        const char* find;
        const char* replace;
        const char* stored;
    } cases[] = {
        {"a value longer than the limit keeps its tail", "", 4, "abcdefgh", "a", "X", "Xbcdefgh"},
        {"a value longer than the limit, a shorter replacement", "", 4, "abcdefgh", "bc", "Y",
         "aYdefgh"},
        {"a longer replacement within the limit", "", 6, "abcde", "a", "xy", "xybcde"},
        {"a longer replacement past the limit", "", 5, "abcde", "a", "xy", "abcde"},
        {"one of two past the limit", "", 5, "abab", "a", "xy", "abxyb"},
        {"a mask with room", "###", 0, "12", "1", "99", "992"},
        {"a mask without room", "##", 0, "12", "1", "99", "12"},
        {"a mask refusing a character", "##", 0, "12", "1", "x", "12"},
    };
    for (bool editing : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (editing ? ", cell being edited" : ""));
            // Both given in every case: a style put into a cell keeps what it does not name.
            CGXStyle style;
            style.SetControl(GX_IDS_CTRL_MASKEDIT)
                .SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, c.mask)
                .SetMaxLength(c.maxLength);
            // Replace All goes down the current cell's column from the current cell.
            Put(2, 1, style, c.value);
            wnd_->SetCurrentCell(editing ? 2 : 1, 1);
            if (editing) {
                Key(Qt::Key_End);
                ASSERT_TRUE(wnd_->GetCurrentCellControl()->IsActive());
            }
            wnd_->marked = false;
            {
                started_grid::Boxes boxes;
                ReplaceAll(c.find, c.replace);
            }
            CGXFindReplaceSettings::Get().dialog.reset();
            // Only a replacement made is a change of the document.
            EXPECT_EQ(wnd_->marked, std::string(c.stored) != c.value);
            if (editing)
                Key(Qt::Key_Return);
            EXPECT_EQ(Stored(2, 1), c.stored);
            wnd_->SetCurrentCell(4, 1);
        }
    }
}

}  // namespace mask_replace_all

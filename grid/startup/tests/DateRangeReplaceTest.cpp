// Replace All over a date-time cell with a range of allowed dates: a field replaced so that the
// date falls outside the range is not stored, as a typed or pasted date outside it is not.
#include "framework/dialogs/FindReplaceDialog.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/tests/StartedGrid.h"

namespace {

class DateRangeReplaceTest : public started_grid::StartedGrid {
protected:
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        started_grid::StartedGrid::TearDown();
    }
};

TEST_F(DateRangeReplaceTest, AFieldReplacedOutsideTheRangeIsNotStored) {
    const struct {
        const char* find;
        const char* replacement;
        const char* stored;  // the OLE date stored
    } cases[] = {
        {"15", "20", "45311"},      // 20.01.2024: inside, taken
        {"2024", "2030", "45306"},  // 15.01.2030: after the maximum
        {"15", "05", "45306"},      // 05.01.2024: before the minimum
    };
    StartGrid();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.replacement);
        // 15 January 2024, allowed from 10 to 31 January 2024 (dates only).
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
            .SetValue(std::string("45306"))
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy")
            .SetUserAttribute(GX_IDS_UA_DATEMIN, "45301")
            .SetUserAttribute(GX_IDS_UA_DATEMAX, "45322")
            .SetUserAttribute(GX_IDS_UA_DATEVALIDMODE, "2");
        wnd_->SetStyleRange(CGXRange(2, 1), &s);
        wnd_->SetCurrentCell(1, 1);
        wnd_->ShowFindReplaceDialog(false);
        fw::FindReplaceDialog* dialog = CGXFindReplaceSettings::Get().dialog.get();
        ASSERT_NE(dialog, nullptr);
        dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, c.find);
        dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, c.replacement);
        started_grid::Boxes boxes;
        dialog->PressReplaceAll();
        EXPECT_EQ(Stored(2, 1), c.stored);
    }
}

}  // namespace

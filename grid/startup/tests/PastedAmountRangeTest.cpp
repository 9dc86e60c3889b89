// An amount pasted into a currency cell that is not being edited meets the cell's valid range as
// the same amount typed does, whether it comes as plain digits or as another program shows it
// ("$2,000.00": its symbol and grouping are no reason to let it past the range, nor to read it
// as the 2 before the first separator).
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace pasted_amount_range {

class PastedAmountRange : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({4, 2, 120}); }
};

TEST_F(PastedAmountRange, ThePastedAmountIsCheckedAgainstTheRange) {
    const struct {
        const char* pasted;
        bool taken;
        const char* stored;  // the cell held "20.00" before
    } cases[] = {
        {"$2,000.00", false, "20.00"},                               // above 1000
        {"2000", false, "20.00"},       {"$5.00", false, "20.00"},   // below 10
        {"$1,000.00", true, "1000.00"}, {"1,000", true, "1000.00"},  // 1000, not 1
        {"$750.50", true, "750.50"},    {"999", true, "999.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_CURRENCY)
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, "0")
            .SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
            .SetUserAttribute(GX_IDS_UA_VALID_MAX, "1000")
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, "Out of range");
        Put(1, 1, s, "20.00");
        // The user goes to the cell with the keyboard: it is current, not being edited.
        ClickCell(2, 1);
        Key(Qt::Key_Up);
        ASSERT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{1}));
        ASSERT_FALSE(wnd_->GetCurrentCellControl()->IsActive());
        started_grid::Boxes boxes;
        PutOnClipboard(c.pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(1, 1), c.stored);
        EXPECT_EQ(boxes.texts,
                  c.taken ? std::vector<std::string>{} : std::vector<std::string>{"Out of range"});
    }
}

}  // namespace pasted_amount_range

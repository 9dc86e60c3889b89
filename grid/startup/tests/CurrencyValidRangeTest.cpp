// A currency cell with a valid range checks the amount the user typed, not the text the cell
// shows for it ("$1,234.00" is no number until its symbol and grouping are taken off).
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace currency_valid_range {

class CurrencyValidRange : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({4, 2, 120}); }
};

TEST_F(CurrencyValidRange, TheTypedAmountIsCheckedAgainstTheRange) {
    const struct {
        const char* name;
        const char* min;
        const char* max;
        const char* typed;
        bool taken;
        const char* stored;
    } cases[] = {
        {"inside a lower bound", "10", "", "50", true, "50.00"},
        {"above an upper bound", "", "100", "1234", false, ""},
        {"below a lower bound", "10", "", "5", false, ""},
        {"inside both bounds", "10", "100", "99", true, "99.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_CURRENCY)
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, "0")
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, "Out of range");
        if (*c.min)
            s.SetUserAttribute(GX_IDS_UA_VALID_MIN, c.min);
        if (*c.max)
            s.SetUserAttribute(GX_IDS_UA_VALID_MAX, c.max);
        Put(1, 1, s, "");
        started_grid::Boxes boxes;
        ClickCell(1, 1);
        ASSERT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{1}));
        TypeText(c.typed);
        Key(Qt::Key_Down);
        EXPECT_EQ(Current(), std::make_pair(ROWCOL{c.taken ? 2u : 1u}, ROWCOL{1}));
        EXPECT_EQ(Stored(1, 1), c.stored);
        // A refused amount is told once.
        EXPECT_EQ(boxes.texts,
                  c.taken ? std::vector<std::string>{} : std::vector<std::string>{"Out of range"});
        // A refused edit ends as the user ends it, giving the cell its stored amount back.
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
    }
}

}  // namespace currency_valid_range

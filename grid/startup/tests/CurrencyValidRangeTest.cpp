// A currency cell with a valid range checks the amount the user typed or pasted, not the text
// the cell shows for it: "$1,234.00" is no number until its symbol and grouping are taken off,
// and neither is a reason to let it past the range, nor to read it as the 1 before the first
// separator.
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

// A dollar cell of two decimals with the range's bounds (an empty bound: none) and the warning
// "Out of range".
CGXStyle Ranged(const char* min, const char* max) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_CURRENCY)
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, "0")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "Out of range");
    if (*min)
        s.SetUserAttribute(GX_IDS_UA_VALID_MIN, min);
    if (*max)
        s.SetUserAttribute(GX_IDS_UA_VALID_MAX, max);
    return s;
}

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
        Put(1, 1, Ranged(c.min, c.max), "");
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

// Pasted into the cell while it is current but not being edited, with 10 to 1000 as its range.
TEST_F(CurrencyValidRange, ThePastedAmountIsCheckedAgainstTheRange) {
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
        Put(1, 1, Ranged("10", "1000"), "20.00");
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

}  // namespace currency_valid_range

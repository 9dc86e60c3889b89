// What a cell control stores at the edges of its input, in a grid started as a program starts
// it: a spin cell's arrows step the number the cell holds (a start value only fills an empty
// cell), and a read-only currency or date-time cell keeps its value under the keys that edit
// a writable one.
#include "grid/controls/CGXButton.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace {

class ControlValueEdges : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({4, 3, 120}); }
    // A key to where the keyboard focus is, and what it caused painted.
    void Press(Qt::Key key) {
        QTest::keyClick(Focus(), key);
        wnd_->UpdateWindow();
    }
    void Type(const char* text) {
        for (; *text; ++text) {
            QTest::keyClick(Focus(), *text);
            wnd_->UpdateWindow();
        }
    }
    // A click on the spin cell's up or down arrow (the current cell's control lays them out).
    void ClickArrow(ROWCOL row, ROWCOL col, bool up) {
        CGXControl* spin = wnd_->GetControl(row, col);
        ASSERT_NE(spin, nullptr);
        ASSERT_EQ(spin->GetChildCount(), 2);
        spin->OnInitChildren(row, col, spin->GetCellRect(row, col));
        const fw::Rect r = spin->GetChild(up ? 0 : 1)->GetRect();
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
};

// The cell made current, one arrow clicked, Enter: the cell holds the step from its own number.
// The start value stands in only for an empty cell.
TEST_F(ControlValueEdges, ASpinArrowStepsTheCellsNumberAndAStartValueFillsOnlyAnEmptyCell) {
    const struct {
        const char* name;
        const char* value;
        const char* min;
        const char* max;
        const char* wrap;
        bool up;
        const char* stored;
    } cases[] = {
        {"7, up", "7", "0", "10", "", true, "8"},
        {"7, down", "7", "0", "10", "", false, "6"},
        {"empty, up", "", "0", "10", "", true, "5"},
        {"at the maximum, wrapping, up", "10", "0", "10", "1", true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle s;
        s.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_SPINEDIT))
            .SetValue(std::string(c.value))
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, c.min)
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, c.max)
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_WRAP, c.wrap)
            .SetUserAttribute(GX_IDS_UA_SPINSTART, "5");
        wnd_->SetStyleRange(CGXRange(2, 2), &s, gxCopy);
        ClickCell(2, 2);
        ClickArrow(2, 2, c.up);
        Press(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 2), c.stored);
        wnd_->SetCurrentCell(4, 3);
    }
}

// A read-only currency or date-time cell made current by a click: Space (the currency cell's
// sign), a digit and Delete change nothing, neither what the cell shows nor, after a click on
// another cell, what it holds (Delete makes the grid say so). The same keys on the writable
// cell do change it.
TEST_F(ControlValueEdges, AReadOnlyCurrencyOrDateCellKeepsItsValueUnderTheEditingKeys) {
    const struct {
        const char* name;
        unsigned control;
        const char* value;
        bool readOnly;
        const char* typed;  // each character a key; '~' is Delete
        const char* stored;
    } cases[] = {
        {"currency, Space", GX_IDS_CTRL_CURRENCY, "75.00", true, " ", "75.00"},
        {"currency, 9", GX_IDS_CTRL_CURRENCY, "75.00", true, "9", "75.00"},
        {"currency, Delete", GX_IDS_CTRL_CURRENCY, "75.00", true, "~", "75.00"},
        {"writable currency, Space", GX_IDS_CTRL_CURRENCY, "75.00", false, " ", "-75.00"},
        {"date, 9", GX_IDS_CTRL_DATETIMENOCAL, "45292", true, "9", "45292"},
        {"date, Delete", GX_IDS_CTRL_DATETIMENOCAL, "45292", true, "~", "45292"},
        {"writable date, Delete", GX_IDS_CTRL_DATETIMENOCAL, "45292", false, "~", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started_grid::Boxes boxes;
        CGXStyle s;
        s.SetControl(static_cast<std::uint16_t>(c.control))
            .SetValue(std::string(c.value))
            .SetReadOnly(c.readOnly)
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
        wnd_->SetStyleRange(CGXRange(2, 2), &s, gxCopy);
        const std::string shown = Shown(2, 2);
        ClickCell(2, 2);
        for (const char* k = c.typed; *k; ++k) {
            if (*k == '~')
                Press(Qt::Key_Delete);
            else
                Type(std::string(1, *k).c_str());
        }
        if (c.readOnly) {
            std::string editing;
            wnd_->GetControl(2, 2)->GetCurrentText(editing);
            EXPECT_EQ(editing, shown);
        }
        ClickCell(4, 3);
        EXPECT_EQ(Stored(2, 2), c.stored);
        // The grid says so when Delete leaves a read-only cell; nothing else asks the user.
        const bool told = c.readOnly && std::string(c.typed) == "~";
        EXPECT_EQ(boxes.texts,
                  told ? std::vector<std::string>{"A read-only cell was left as it was."}
                       : std::vector<std::string>{});
    }
}

}  // namespace

// What every cell control does unless it knows better, met with real keys in a grid started as a
// program starts it: a cut in a cell being edited takes the edited selection, the valid range of
// a cell is checked on the number its text gives, and the choice-list look-ups the controls
// share.
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace control_defaults {

class ControlDefaults : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
    void Type(const std::string& text) {
        for (const char c : text) QTest::keyClick(Focus(), c);
        QApplication::processEvents();
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL r = 0, c = 0;
        wnd_->GetCurrentCell(r, c);
        return {r, c};
    }
};

using started_grid::Boxes;

// Ctrl+X in a combo cell being edited takes the selected letters: they go to the clipboard
// and out of the edited text, which the cell stores when it is left.
TEST_F(ControlDefaults, CutInAnEditedComboCellTakesTheSelection) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_CBS_DROPDOWN).SetChoiceList("Alpha\nBeta");
    Put(2, 1, s, "Alpha");
    wnd_->SetCurrentCell(2, 1);
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ShiftModifier);  // the "h" of "Alpha"
    auto& combo = static_cast<CGXComboBoxWnd&>(*wnd_->GetControl(2, 1));
    ASSERT_TRUE(combo.IsActive());
    {
        fw::Clipboard clip;
        clip.Empty();
    }
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(fw::Clipboard::ReadText().value_or("(none)"), "h");
    std::string text;
    combo.GetCurrentText(text);
    EXPECT_EQ(text, "Alpa");
    wnd_->SetCurrentCell(4, 2);
    EXPECT_EQ(Stored(2, 1), "Alpa");
}

// Leaving an edited cell checks the number its text gives against "Valid: Min. Value": an
// empty text is not checked, and a text of letters counts as 0.
TEST_F(ControlDefaults, LeavingAnEditedCellChecksItsNumberAgainstTheValidRange) {
    struct Case {
        const char* typed;
        bool leaves;
    };
    const Case cases[] = {{"9.5", false}, {"abc", false}, {"", true}, {"10", true}, {"12", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_EDIT_CONTROL)
            .SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, "ten or more");
        Put(2, 1, s, "50");
        wnd_->SetCurrentCell(2, 1);
        Key(Qt::Key_F2);
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_Delete);
        Type(c.typed);
        Boxes boxes;
        Key(Qt::Key_Down);
        if (c.leaves) {
            EXPECT_EQ(Current(), std::make_pair(ROWCOL{3}, ROWCOL{1}));
            EXPECT_EQ(Stored(2, 1), c.typed);
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            EXPECT_EQ(Current(), std::make_pair(ROWCOL{2}, ROWCOL{1}));
            EXPECT_EQ(Stored(2, 1), "50");
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"ten or more"});
            Key(Qt::Key_Escape);
        }
        wnd_->SetCurrentCell(4, 2);
    }
}

// A style that makes the current cell read-only is stored, and the cell then refuses typing.
// Departs from the rule that a control refuses a new style with read-only set: that refusal
// would drop the program's change of the cell without a word.
TEST_F(ControlDefaults, AReadOnlyStyleStoredForTheCurrentCellHolds) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_EDIT_CONTROL);
    Put(2, 1, s, "kept");
    wnd_->SetCurrentCell(2, 1);
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    EXPECT_TRUE(wnd_->SetStyleRange(CGXRange(2, 1), &readOnly));
    Type("x");
    Key(Qt::Key_Down);
    EXPECT_EQ(Stored(2, 1), "kept");
    std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
    wnd_->ComposeStyleRowCol(2, 1, style.get());
    EXPECT_TRUE(style->GetIncludeReadOnly() && style->GetReadOnly());
    wnd_->RecycleStyle(std::move(style));
}

// The look-ups in a choice list: a prefix match is taken only when no line equals the text
// (in any case); a line past the end of the list gives nothing.
TEST(ChoiceList, LookUpsFollowTheLinesOfTheList) {
    struct Find {
        const char* text;
        const char* list;
        bool exact;
        int index;
        const char* line;
    };
    const Find finds[] = {
        {"app", "Apple\nAPP", false, 1, "APP"},
        {"app", "Apple\nBanana", false, 0, "Apple"},
        {"app", "Apple\nBanana", true, -1, ""},
        {"", "Apple", false, -1, ""},
        {"ban", "Apple\r\nBanana\r\n", false, 1, "Banana"},
        {"cherry", "Apple\nBanana", false, -1, ""},
    };
    for (const Find& f : finds) {
        SCOPED_TRACE(std::string(f.text) + " in " + f.list);
        std::string line = "stale";
        EXPECT_EQ(CGXControl::FindStringInChoiceList(line, f.text, f.list, f.exact), f.index);
        EXPECT_EQ(line, f.line);
    }
    struct Item {
        const char* list;
        int index;
        bool found;
        const char* line;
    };
    const Item items[] = {
        {"one\ntwo", 2, false, ""}, {"one\ntwo", 1, true, "two"}, {"one\ntwo\n", 2, false, ""},
        {"", 0, false, ""},         {"one", -1, false, ""},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(std::string(i.list) + " at " + std::to_string(i.index));
        std::string line = "stale";
        EXPECT_EQ(CGXControl::GetChoiceListItem(line, i.list, i.index), i.found);
        EXPECT_EQ(line, i.line);
    }
}

}  // namespace control_defaults

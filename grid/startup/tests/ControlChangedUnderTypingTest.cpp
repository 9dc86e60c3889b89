// A program giving the current cell another control while the user types in it: the typing
// goes on in the control the cell names now, and Enter stores it, as it does after any other
// change of the cell's style.
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QTest>

namespace control_changed_under_typing {

class ControlChangedUnderTyping : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({6, 4, 80, {0, 0, 400, 240}}); }
};

TEST_F(ControlChangedUnderTyping, TheTypingIsKeptAndStored) {
    struct Case {
        const char* name;
        unsigned control;
        const char* typed;
    };
    const Case cases[] = {
        {"spin edit", GX_IDS_CTRL_SPINEDIT, "12"},
        {"drop-down combo box", GX_IDS_CTRL_CBS_DROPDOWN, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetStyleRange(CGXRange(2, 2),
                            &CGXStyle().SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_EDIT)),
                            gxOverride);
        Put(2, 2, CGXStyle(), "7");
        ClickCell(2, 2);
        TypeText(c.typed);
        wnd_->SetStyleRange(CGXRange(2, 2),
                            &CGXStyle().SetControl(static_cast<std::uint16_t>(c.control)),
                            gxOverride);
        EXPECT_EQ(Editing(), c.typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 2), c.typed);
        EXPECT_EQ(Shown(2, 2), c.typed);
    }
}

}  // namespace control_changed_under_typing

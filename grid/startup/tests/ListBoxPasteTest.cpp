// A text pasted into a list-box cell being edited (Ctrl+V) chooses the line it
// names, as a paste into the cell before it was being edited does; a text that names no line,
// or an emptied clipboard, leaves the choice as it was.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXListBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace list_box_paste {

class ListBoxPaste : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
};

TEST_F(ListBoxPaste, APastedLineIsChosenInTheEditedList) {
    const struct {
        const char* what;
        const char* clip;  // null: the clipboard emptied
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        const char* stored;  // null: the choice before the paste
    } cases[] = {
        {"Ctrl+V of a line", "three", Qt::Key_V, Qt::ControlModifier, "three"},
        {"a line in another case", "THREE", Qt::Key_V, Qt::ControlModifier, "three"},
        {"a copied cell's line", "three\r\n", Qt::Key_V, Qt::ControlModifier, "three"},
        {"a text naming no line", "four", Qt::Key_V, Qt::ControlModifier, nullptr},
        {"an emptied clipboard", nullptr, Qt::Key_V, Qt::ControlModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGXStyle list;
        list.SetControl(GX_IDS_CTRL_LISTBOX).SetChoiceList("one\ntwo\nthree");
        Put(2, 1, list, "two");
        if (c.clip) {
            PutOnClipboard(c.clip);
        } else {
            fw::Clipboard clip;
            ASSERT_TRUE(clip.IsOpen() && clip.Empty());
        }
        wnd_->SetCurrentCell(2, 1);
        // A key activates the list; what it then chooses is the choice before the paste.
        Key(Qt::Key_Down);
        ASSERT_TRUE(wnd_->GetCurrentCellControl()->IsActive());
        const std::string before = Editing();
        ASSERT_FALSE(before.empty());
        const std::string expected = c.stored ? c.stored : before;
        Key(c.key, c.modifier);
        EXPECT_EQ(Editing(), expected);
        Key(Qt::Key_Tab);
        EXPECT_EQ(Stored(2, 1), expected);
        wnd_->SetCurrentCell(4, 2);
    }
}

}  // namespace list_box_paste

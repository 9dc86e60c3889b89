// A tabbed combo box cell whose choices hold characters outside the basic plane (two UTF-16
// units each in the edit window), in a grid started as a program starts it: typing such a
// character completes the choice with the whole of the rest selected, and typing on narrows the
// completion to the choice the user means, which Enter stores.
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QLineEdit>

#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace tabbed_combo_beyond_basic_plane {

// U+1F600, four bytes in UTF-8.
#define SMILEY "\xF0\x9F\x98\x80"

class TabbedComboBeyondBasicPlane : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({4, 3, 160}); }
    // The edit window's selected text, as the user sees it marked.
    std::string Selected() {
        auto* edit = qobject_cast<QLineEdit*>(Focus());
        return edit ? edit->selectedText().toStdString() : std::string("(no edit window)");
    }
};

TEST_F(TabbedComboBeyondBasicPlane, TypingCompletesByWholeCharactersAndEnterStoresTheKey) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_TABBED_COMBOBOX))
        .SetChoiceList("1\t" SMILEY " Red\r\n2\t" SMILEY " Green\r\n3\tA" SMILEY
                       " Blue\r\n4\tA" SMILEY " Brown")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
    const struct {
        const char* first;      // typed first
        const char* completed;  // the cell's text then
        const char* tail;       // and its selected part
        const char* then;       // typed next
        const char* narrowed;   // the text then
        const char* stored;     // after Enter
    } cases[] = {
        {SMILEY, SMILEY " Red", " Red", " G", SMILEY " Green", "2"},
        {"A" SMILEY, "A" SMILEY " Blue", " Blue", " Br", "A" SMILEY " Brown", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrowed);
        Put(2, 2, s, "");
        ClickCell(2, 2);
        ASSERT_EQ(Current(), std::make_pair(ROWCOL{2}, ROWCOL{2}));
        TypeText(c.first);
        EXPECT_EQ(Editing(), c.completed);
        EXPECT_EQ(Selected(), c.tail);
        TypeText(c.then);
        EXPECT_EQ(Editing(), c.narrowed);
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 2), c.stored);
        wnd_->SetCurrentCell(4, 1);
    }
}

}  // namespace tabbed_combo_beyond_basic_plane

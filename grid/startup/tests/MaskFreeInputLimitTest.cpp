// A masked cell without a mask whose value is longer than the cell's maximum length (a value
// the program or a file put there): editing it keeps the value whole, as the plain edit cell
// does. The limit stops typing from making it longer; it never takes away what the user did
// not delete.
#include "grid/controls/CGXMaskControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"

#include <string>

namespace mask_free_input_limit {

class MaskFreeInputLimit : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
};

CGXStyle FreeLimited(unsigned limit) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_MASKEDIT).SetMaxLength(limit);
    return s;
}

TEST_F(MaskFreeInputLimit, AValueLongerThanTheLimitIsEditedWhole) {
    struct Case {
        const char* what;
        Qt::Key first;
        Qt::Key second;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"Backspace at the end", Qt::Key_End, Qt::Key_Backspace, "", "abcdefg"},
        {"Delete at the start", Qt::Key_Home, Qt::Key_Delete, "", "bcdefgh"},
        // Full already: a typed character has no room and nothing else changes.
        {"typing at the end", Qt::Key_End, Qt::Key_unknown, "x", "abcdefgh"},
        // Overwriting the first character changes it alone.
        {"overwriting", Qt::Key_Home, Qt::Key_Insert, "X", "Xbcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(2, 1, FreeLimited(4), "abcdefgh");
        EXPECT_EQ(Shown(2, 1), "abcdefgh");
        wnd_->SetCurrentCell(2, 1);
        Key(c.first);
        EXPECT_EQ(Editing(), "abcdefgh");
        if (c.second != Qt::Key_unknown)
            Key(c.second);
        TypeText(c.typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 1), c.stored);
        wnd_->SetCurrentCell(4, 2);
        // Insert mode is the control's own and persists between cells: back to inserting.
        if (c.second == Qt::Key_Insert) {
            wnd_->SetCurrentCell(2, 1);
            Key(Qt::Key_Home);
            Key(Qt::Key_Insert);
            Key(Qt::Key_Escape);
            wnd_->SetCurrentCell(4, 2);
        }
    }
}

// Within the limit the limit still holds: typing stops at it.
TEST_F(MaskFreeInputLimit, TypingStopsAtTheLimit) {
    Put(2, 1, FreeLimited(4), "ab");
    wnd_->SetCurrentCell(2, 1);
    Key(Qt::Key_End);
    TypeText("cdef");
    EXPECT_EQ(Editing(), "abcd");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1), "abcd");
}

// A text pasted into such a cell goes in as far as the limit leaves room for it, as typing
// does; the characters already behind the caret stay.
TEST_F(MaskFreeInputLimit, APasteKeepsTheCharactersBehindTheCaret) {
    struct Case {
        const char* value;
        const char* pasted;
        const char* stored;
    };
    const Case cases[] = {
        {"abcd", "xyz", "xabcd"},
        {"ab", "xyz", "xyzab"},
        {"abcde", "xyz", "abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.pasted);
        Put(2, 1, FreeLimited(5), c.value);
        wnd_->SetCurrentCell(2, 1);
        Key(Qt::Key_Home);
        PutOnClipboard(c.pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 1), c.stored);
        wnd_->SetCurrentCell(4, 2);
    }
}

}  // namespace mask_free_input_limit

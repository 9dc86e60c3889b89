// Text pasted into a cell being edited, with the library started as a program starts it: the
// cell's length limit counts characters, as typing does, whatever their size in bytes; a paste
// that fits goes in whole, one that does not leaves the typing as it was.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

namespace pasted_into_an_edit {

class PastedIntoAnEdit : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
    std::string EditorText() {
        std::string text;
        if (CGXControl* control = wnd_->GetCurrentCellControl())
            control->GetCurrentText(text);
        return text;
    }
};

TEST_F(PastedIntoAnEdit, TheLengthLimitCountsCharactersNotBytes) {
    const std::string e = "\xC3\xA9";               // U+00E9, two bytes
    const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600, four bytes, two UTF-16 units
    const struct {
        const char* name;
        std::string pasted;
        std::string kept;  // in a cell of at most 8 characters, after "ab" typed
    } cases[] = {
        {"six accented letters fill the cell", e + e + e + e + e + e, "ab" + e + e + e + e + e + e},
        {"three smileys", smiley + smiley + smiley, "ab" + smiley + smiley + smiley},
        {"seven accented letters are one too many", e + e + e + e + e + e + e, "ab"},
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } ways[] = {
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            CGXStyle limited;
            limited.SetMaxLength(8);
            Put(2, 1, limited, "old");
            ClickCell(2, 1);
            TypeText("ab");
            ASSERT_EQ(EditorText(), "ab");
            PutOnClipboard(c.pasted);
            Key(way.key, way.modifiers);
            EXPECT_EQ(EditorText(), c.kept);
            Key(Qt::Key_Return);
            EXPECT_EQ(Stored(2, 1), c.kept);
        }
    }
}

}  // namespace pasted_into_an_edit

// A tabbed combo box cell whose shown column is its lines' first field, with a choice whose
// text is longer than a field is read (127 characters): choosing that line from the list
// stores its key and lets the user leave the cell.
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace tabbed_long_choice {

class TabbedLongChoice : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
};

// With and without a list shared through the grid's look-up maps (a unique list id).
TEST_F(TabbedLongChoice, ALongTextChosenFromTheListStoresItsKey) {
    // 130 characters: the cell shows (and matches) its first 127.
    const std::string longText = "Front of house " + std::string(115, 'x');
    ASSERT_EQ(longText.size(), 130u);
    for (const char* uniqueId : {"", "7"}) {
        SCOPED_TRACE(std::string("unique list id ") + uniqueId);
        CGXStyle s;
        s.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_TABBED_COMBOBOX))
            .SetChoiceList(longText + "\t1\r\nStage\t2")
            .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "1")
            .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "0");
        if (*uniqueId)
            s.SetUserAttribute(GX_IDS_UA_TABLIST_UNIQUEID, uniqueId);
        Put(1, 1, s, "2");
        ASSERT_EQ(Shown(1, 1), "Stage");

        ClickCell(1, 1);
        ASSERT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{1}));
        Key(Qt::Key_Down, Qt::AltModifier);
        Key(Qt::Key_Up);
        Key(Qt::Key_Return);
        Key(Qt::Key_Down);

        EXPECT_EQ(Current(), std::make_pair(ROWCOL{2}, ROWCOL{1}));
        EXPECT_EQ(Stored(1, 1), "1");
        EXPECT_EQ(Shown(1, 1), longText.substr(0, 127));
    }
}

}  // namespace tabbed_long_choice

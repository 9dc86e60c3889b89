// The node grid's columns: each column's cells take the control and look its property's type,
// enumeration, bounds and flags call for, as the grid shows them after a rebuild and after a
// second one.
#include <cstdio>
#include <string>

#include "editor/document/EditorStrings.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/NumEditControl.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXStyle.h"

namespace tessaly::test {
namespace {

using NodeGridColumns = TessalyFixture;

std::string Attribute(const CGXStyle& style, std::uint16_t id) {
    return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetValue() : "<none>";
}

// What the column of `entry` must give its cells: checked on the column's own style, which
// every body cell of the column takes unless the cell says otherwise.
void ExpectColumnSetUp(CTessalyView& view, const CTessalyView::ColumnEntry& entry,
                       int (&kinds)[5]) {
    SCOPED_TRACE(entry.path);
    CGXStyle column;
    view.GetStyleRowCol(0, entry.column, column, gxCopy, gxRowColStyle);
    // A node-level property's cells merge down its rows; a read-only one's are grey and closed.
    if (entry.merged) {
        EXPECT_TRUE(column.GetIncludeMergeCell() && column.GetMergeCell() == 3);
    }
    if (entry.readOnly) {
        EXPECT_TRUE(column.GetIncludeEnabled() && !column.GetEnabled());
        EXPECT_TRUE(column.GetIncludeInterior() &&
                    column.GetInterior().GetColor() == CTessalyView::kGrey);
    }
    const std::uint32_t type = entry.rule.type;
    const bool number = (type >= PROPERTY_UI1 && type <= PROPERTY_I4) || type == PROPERTY_TIME_MS;
    if (!entry.rule.enumItems.empty()) {
        ++kinds[0];
        EXPECT_EQ(column.GetControl(), GX_IDS_CTRL_TABBED_DROPDOWNLIST);
        std::string choices;
        for (const auto& [name, value] : entry.rule.enumItems) {
            char line[160];
            std::snprintf(line, sizeof line, "%s\t%u\n", name.c_str(), value);
            choices += line;
        }
        EXPECT_EQ(column.GetChoiceList(), choices);
        EXPECT_EQ(Attribute(column, GX_IDS_UA_TABLIST_TEXTCOL), "0");
        EXPECT_EQ(Attribute(column, GX_IDS_UA_TABLIST_KEYCOL), "1");
        EXPECT_EQ(Attribute(column, GX_IDS_UA_TABLIST_SHOWALLCOLS), "0");
    } else if (number && !entry.readOnly) {
        ++kinds[1];
        EXPECT_EQ(column.GetControl(), kNumEditControlId);
        // A time_ms column shows seconds: its bounds are the property's over 1000.
        const int scale = type == PROPERTY_TIME_MS ? 1000 : 1;
        const std::string low = std::to_string(entry.rule.minimum / scale);
        const std::string high = std::to_string(
            entry.rule.maximum < 0 ? entry.rule.maximum : entry.rule.maximum / scale);
        EXPECT_EQ(Attribute(column, GX_IDS_UA_SPINBOUND_MIN), low);
        EXPECT_EQ(Attribute(column, GX_IDS_UA_SPINBOUND_MAX), high);
        EXPECT_EQ(Attribute(column, GX_IDS_UA_SPINSTART), "1");
        EXPECT_EQ(Attribute(column, GX_IDS_UA_VALID_MIN), low);
        EXPECT_EQ(Attribute(column, GX_IDS_UA_VALID_MAX), high);
        EXPECT_EQ(Attribute(column, GX_IDS_UA_VALID_MSG),
                  "Value is out of range, please re-enter or press \"Esc\" to restore the "
                  "previous value.");
    } else if (type == PROPERTY_BOOLEAN) {
        ++kinds[2];
        EXPECT_EQ(column.GetControl(), GX_IDS_CTRL_CHECKBOX3D);
    } else if (type == PROPERTY_STRING) {
        ++kinds[3];
        EXPECT_EQ(column.GetMaxLength(), entry.rule.maxLength);
        EXPECT_TRUE(column.GetIncludeFont() && column.GetFont().GetSize() == 7);
    } else if (type >= PROPERTY_IPV4 && type <= PROPERTY_VERNUMSTR) {
        ++kinds[4];
        EXPECT_EQ(column.GetMaxLength(), entry.rule.maxLength);
    }
}

TEST_F(NodeGridColumns, EachColumnTakesTheControlAndLookOfItsProperty) {
    Start();
    AddDocNode(AddSimNode(2), "Kolt_8_Port_Node");
    CTessalyView& view = View();
    // The second rebuild stores the columns' styles over those of the first, as opening a
    // further configuration does.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        SCOPED_TRACE(rebuild);
        view.RebuildGrid();
        int kinds[5] = {};
        for (ROWCOL col = 1; col <= view.GetColCount(); ++col)
            if (const CTessalyView::ColumnEntry* entry = view.EntryForColumn(col))
                ExpectColumnSetUp(view, *entry, kinds);
        // The template has columns of every kind.
        for (const int count : kinds) {
            EXPECT_GT(count, 0);
        }
    }
}

}  // namespace
}  // namespace tessaly::test

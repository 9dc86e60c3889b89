// The node grid's columns: each column's cells take the control and look its property's type,
// enumeration, bounds and flags call for, as the grid shows them after a rebuild and after a
// second one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "editor/document/EditorStrings.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/NumEditControl.h"
#include "editor/ui/TessalyResources.h"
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

// The header as the template's Properties tree lays it out, read with pugixml: each shown
// property's title (its name with blanks for "_") in the row of its depth, at the column the
// walk gives it (a group shares its column with its first shown leaf; a leaf, or a childless
// top-level group, moves the walk to the next column). Titles in column 0 are not shown.
struct HeaderModel {
    std::map<std::pair<ROWCOL, ROWCOL>, std::string> titles;  // (row, column) -> title
    ROWCOL rows = 0;                                          // the last header row
    ROWCOL columns = 0;                                       // the last titled column
};

HeaderModel ModelHeader(const std::filesystem::path& data) {
    pugi::xml_document file;
    EXPECT_TRUE(file.load_file((data / "template.cfg").c_str()));
    HeaderModel model;
    ROWCOL column = 0;
    auto hasElements = [](pugi::xml_node node) {
        return static_cast<bool>(
            node.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }));
    };
    auto walk = [&](auto& self, pugi::xml_node element, ROWCOL depth) -> bool {
        const std::string hidden = element.attribute("hidden").as_string();
        const bool shown = hidden != "Y" && hidden != "y";
        if (shown) {
            std::string title = element.name();
            std::replace(title.begin(), title.end(), '_', ' ');
            model.rows = std::max(model.rows, depth);
            if (column != 0) {
                model.titles[{depth, column}] = title;
                model.columns = std::max(model.columns, column);
            }
        }
        for (pugi::xml_node child : element.children())
            if (child.type() == pugi::node_element && self(self, child, depth + 1) &&
                !hasElements(child))
                ++column;
        return shown;
    };
    for (pugi::xml_node group : file.child("Template").child("Properties").children())
        if (group.type() == pugi::node_element && walk(walk, group, 0) && !hasElements(group))
            ++column;
    return model;
}

// The header's titles, and each title above the last header row stretched over the untitled
// cells to its right, after a rebuild and after the further rebuilds an open of another
// configuration does.
void ExpectHeaderOfModel(CTessalyView& view, const HeaderModel& model) {
    ASSERT_GT(model.rows, 0u);
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        SCOPED_TRACE(rebuild);
        view.RebuildGrid();
        ASSERT_EQ(view.HeaderRows(), model.rows);
        ASSERT_EQ(view.GetColCount(), model.columns);
        for (ROWCOL row = 0; row <= model.rows; ++row) {
            for (ROWCOL col = 1; col <= model.columns; ++col) {
                SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
                const auto title = model.titles.find({row, col});
                EXPECT_EQ(view.GetValueRowCol(row, col),
                          title == model.titles.end() ? "" : title->second);
                if (title == model.titles.end())
                    continue;
                ROWCOL end = col;
                while (end < model.columns && !model.titles.contains({row, end + 1})) ++end;
                CGXRange covered;
                const bool spans = row < model.rows && end > col;
                ASSERT_EQ(view.GetCoveredCellsRowCol(row, col, covered) != nullptr, spans);
                if (spans) {
                    EXPECT_EQ(covered.top, row);
                    EXPECT_EQ(covered.bottom, row);
                    EXPECT_EQ(covered.left, col);
                    EXPECT_EQ(covered.right, end);
                }
            }
        }
    }
}

TEST_F(NodeGridColumns, TheHeaderHoldsTheTemplatesTitlesStretchedToTheNext) {
    Start();
    AddDocNode(AddSimNode(2), "Kolt_8_Port_Node");
    ExpectHeaderOfModel(View(), ModelHeader(IXO_DATA_DIR));
}

// A template whose groups go deeper than the shipped one's has a header row more.
TEST_F(NodeGridColumns, ADeeperTemplateHasAHeaderRowMore) {
    const std::filesystem::path data = DataWithMoreProperties(
        "<Deep_Group><Level_One><Level_Two><Level_Three dt:dt=\"ui1\"/>"
        "<Other_Three dt:dt=\"ui1\"/></Level_Two></Level_One></Deep_Group>");
    ASSERT_FALSE(data.empty());
    Start({"/nologo"}, data);
    AddDocNode(AddSimNode(2), "Kolt_8_Port_Node");
    const HeaderModel model = ModelHeader(data);
    ASSERT_EQ(model.rows, 3u);
    ExpectHeaderOfModel(View(), model);
}

// A property the template marks edit="N" write="Y" (a node's address) is read-only, and open
// in network-address mode: each change of the mode rebuilds the columns for it.
TEST_F(NodeGridColumns, TheAddressModeOpensAndClosesTheAddressColumns) {
    Start();
    AddDocNode(AddSimNode(2));
    View().RebuildGrid();
    Frame().SetPasswordGate([] { return true; });
    for (const bool mode : {false, true, false, true}) {
        SCOPED_TRACE(mode);
        if (Doc().IsNetworkAddressMode() != mode)
            Frame().ExecuteCommand(ID_EDIT_NETWORK_ADDRESSES);
        ASSERT_EQ(Doc().IsNetworkAddressMode(), mode);
        for (const char* path : {".Node_Properties.IP_Address", ".Node_Properties.Subnet_Mask"}) {
            const CTessalyView::ColumnEntry* entry = View().EntryForPath(path);
            ASSERT_NE(entry, nullptr) << path;
            EXPECT_EQ(entry->readOnly, !mode) << path;
        }
    }
}

// Off line no node has an address: a configuration saved with the nodes' addresses of a past
// session opens with every node's address none, in the document (as saved again, read with
// pugixml) and in the grid's status column.
TEST_F(NodeGridColumns, OffLineAnOpenedConfigurationsNodesHaveNoAddress) {
    Start();
    pugi::xml_document demo;
    ASSERT_TRUE(demo.load_file((std::filesystem::path(IXO_DATA_DIR) / "Demo.wov").c_str()));
    int nodes = 0;
    for (pugi::xml_node node : demo.child("Network").child("Nodes").children()) {
        pugi::xml_node ip = node.child("Online_IP");
        ASSERT_TRUE(ip) << node.name();
        ip.text().set("010.000.000.007");
        ++nodes;
    }
    ASSERT_GT(nodes, 1);
    const std::filesystem::path opened = dir_.Path() / "Past session.wov";
    ASSERT_TRUE(demo.save_file(opened.c_str()));
    ASSERT_NE(App().OpenDocumentFile(opened.string()), nullptr);
    const std::filesystem::path saved = dir_.Path() / "Saved.wov";
    ASSERT_TRUE(Doc().OnSaveDocument(saved));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(saved.c_str()));
    int read = 0;
    for (pugi::xml_node node : file.child("Network").child("Nodes").children()) {
        EXPECT_STREQ(node.child("Online_IP").text().as_string(), "000.000.000.000") << read;
        ++read;
    }
    EXPECT_EQ(read, nodes);
    EXPECT_EQ(View().GetValueRowCol(View().HeaderRows() + 1, 2), "0.0.0.0");
}

}  // namespace
}  // namespace tessaly::test

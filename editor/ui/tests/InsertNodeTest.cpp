// A node inserted from the Insert menu gets the rows a configuration opened with it shows: a
// cell for each property its type has, with the value the saved file holds, and the cells of
// the properties its type lacks grey, disabled and empty, so that nothing typed into them is
// shown and then lost. What a type has comes from the template read with pugixml (its Nodes
// entry names the property groups, the Properties tree their leaves); the saved file is read
// with pugixml too.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace insert_node {

// Where a property of a node type is in a saved file: below the type's node element, the
// group's n-th element (a node has one group element per port) and the path below it.
struct Place {
    std::string group;
    int instance = 1;      // counted from 1
    std::string below;     // "/A/B" below the group element, empty for a group that is a leaf
    bool seconds = false;  // a time_ms property, which the cell shows in seconds
};

// The template's own account of a node type: for each column path ".G.A.B" the group elements
// it has, in order; a group named twice is a node's second port, shown on its second row.
class TypeProperties {
public:
    TypeProperties(const std::filesystem::path& templ, const std::string& type) {
        EXPECT_TRUE(file_.load_file(templ.c_str())) << templ;
        const pugi::xml_node root = file_.document_element();
        std::map<std::string, int> seen;
        for (pugi::xml_node g : root.child("Nodes").child(type.c_str()).children()) {
            const int instance = ++seen[g.name()];
            const pugi::xml_node props = root.child("Properties").child(g.name());
            Leaves(props, std::string(".") + g.name(), "", g.name(), instance);
        }
    }
    // The place of the property in the column at the node's row (counted from 1); none when
    // the type lacks it there.
    std::optional<Place> At(const std::string& path, int row) const {
        const auto it = places_.find({path, row});
        if (it == places_.end())
            return std::nullopt;
        return it->second;
    }

private:
    void Leaves(pugi::xml_node e, const std::string& path, const std::string& below,
                const std::string& group, int instance) {
        if (!e.first_child()) {
            places_[{path, instance}] = Place{
                group, instance, below, std::string(e.attribute("ixotype").value()) == "time_ms"};
            return;
        }
        for (pugi::xml_node c : e.children())
            Leaves(c, path + "." + c.name(), below + "/" + c.name(), group, instance);
    }

    pugi::xml_document file_;
    std::map<std::pair<std::string, int>, Place> places_;
};

// The text of a saved node's property, as the grid shows it.
std::optional<std::string> SavedText(pugi::xml_node node, const Place& place) {
    pugi::xml_node g = node.child(place.group.c_str());
    for (int i = 1; g && i < place.instance; ++i) g = g.next_sibling(place.group.c_str());
    const pugi::xml_node e =
        place.below.empty() ? g : g.first_element_by_path(place.below.substr(1).c_str());
    if (!e)
        return std::nullopt;
    std::string text = e.text().as_string();
    if (place.seconds && !text.empty())
        text = std::to_string(std::stoul(text) / 1000);
    return text;
}

// What a user sees of a cell: its text, whether it takes input, its colour, its control.
struct Look {
    std::string value;
    bool enabled = false;
    bool readOnly = false;
    COLORREF interior = 0;
    std::uint16_t control = 0;
    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << "\"" << l.value << "\" " << (l.enabled ? "enabled" : "disabled")
              << (l.readOnly ? " read-only" : "") << " interior " << std::hex << l.interior
              << std::dec << " control " << l.control;
}

class InsertNode : public TessalyFixture {
protected:
    InsertNode() { AnswerFileDialogsWith(path_); }

    Look LookOf(ROWCOL row, ROWCOL col) {
        // The style the cell is drawn and edited with: its own over its column's and the
        // grid's standard style.
        CGXStyle style;
        View().ComposeStyleRowCol(row, col, &style);
        return Look{View().GetValueRowCol(row, col), style.GetEnabled(), style.GetReadOnly(),
                    style.GetInterior().GetColor(), style.GetControl()};
    }
    // The rows of the last node.
    std::vector<ROWCOL> LastNodeRows() {
        std::vector<ROWCOL> rows;
        const int index = View().NodeIndexOfRow(View().LastRow());
        for (ROWCOL r = View().HeaderRows() + 1; r <= View().LastRow(); ++r)
            if (View().NodeIndexOfRow(r) == index)
                rows.push_back(r);
        return rows;
    }
    pugi::xml_node SavedLastNode(pugi::xml_document& file) {
        EXPECT_TRUE(file.load_file(path_.c_str())) << path_;
        return file.select_node("/Network/Nodes/*[last()]").node();
    }

    const std::filesystem::path path_ = dir_.Path() / "Inserted.wov";
};

// Each item of the Insert menu, in the template's order of node types.
const char* const kTypes[] = {"Kolt_1_Port_Node", "Kolt_2_Port_Node", "Kolt_4_Port_Node",
                              "Kolt_8_Port_Node", "Kolt_Video_Node"};

// After Insert, every cell of the new node's rows is as the same cell after the saved file is
// opened again; a property the type has shows the file's text, one it lacks is a grey cell that
// takes nothing. (The status columns 1 and 2 show the node's on-line state, no property.)
TEST_F(InsertNode, EachInsertedTypeShowsItsRowsAsTheSavedFileOpenedAgain) {
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i) {
        SCOPED_TRACE(kTypes[i]);
        View().SetFocus();
        PickMenu(ID_INSERT_FIRST + static_cast<unsigned>(i));
        const std::vector<ROWCOL> rows = LastNodeRows();
        ASSERT_FALSE(rows.empty());
        std::vector<std::vector<Look>> inserted;
        for (const ROWCOL row : rows) {
            inserted.emplace_back();
            for (ROWCOL col = 1; col <= View().GetColCount(); ++col)
                inserted.back().push_back(LookOf(row, col));
        }
        PickMenu(fw::ID_FILE_SAVE_AS);

        const TypeProperties type(std::filesystem::path(IXO_DATA_DIR) / "template.cfg", kTypes[i]);
        pugi::xml_document file;
        const pugi::xml_node saved = SavedLastNode(file);
        ASSERT_TRUE(saved);
        ASSERT_EQ(std::string(saved.name()), kTypes[i]);
        for (size_t k = 0; k < rows.size(); ++k)
            for (ROWCOL col = 3; col <= View().GetColCount(); ++col) {
                const CTessalyView::ColumnEntry* entry = View().EntryForColumn(col);
                ASSERT_NE(entry, nullptr) << col;
                SCOPED_TRACE(entry->path + " on row " + std::to_string(k + 1));
                const Look& look = inserted[k][col - 1];
                const std::optional<Place> place = type.At(entry->path, static_cast<int>(k + 1));
                if (!place && View().EntryForColumn(col)->merged && k > 0) {
                    // A node-level value stands on each of the node's rows.
                    EXPECT_EQ(look, inserted[0][col - 1]);
                } else if (!place) {
                    EXPECT_EQ(look.value, "");
                    EXPECT_FALSE(look.enabled);
                    EXPECT_EQ(look.interior, CTessalyView::kGrey);
                } else {
                    EXPECT_EQ(look.value, SavedText(saved, *place).value_or("(none)"));
                }
            }

        // A new configuration in between, so that the rows below come from the file.
        PickMenu(fw::ID_FILE_NEW);
        ASSERT_EQ(Doc().GetNodeCount(), 0);
        PickMenu(fw::ID_FILE_OPEN);
        ASSERT_EQ(Doc().GetNodeCount(), i + 2);
        const std::vector<ROWCOL> reopened = LastNodeRows();
        ASSERT_EQ(reopened.size(), rows.size());
        for (size_t k = 0; k < rows.size(); ++k)
            for (ROWCOL col = 1; col <= View().GetColCount(); ++col)
                EXPECT_EQ(inserted[k][col - 1], LookOf(reopened[k], col))
                    << View().EntryForColumn(col)->path << " on row " << k + 1;
    }
}

// Ctrl+End after inserting a single-port node goes to its last row, last column: the video
// start, which a single-port node has not. "101" typed there was shown in a white cell and
// saved nowhere. (Found by the randomized sessions.)
TEST_F(InsertNode, TextTypedAtTheEndOfAnInsertedNodeIsShownOnlyWhereItIsSaved) {
    Start();
    AddDocNode(AddSimNode(2, false), "Kolt_2_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    PickMenu(ID_INSERT_FIRST);  // Kolt 1 Port Node
    QTest::keyClick(KeyTarget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    TypeKeys("101");
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
    PickMenu(fw::ID_FILE_SAVE_AS);

    const TypeProperties type(std::filesystem::path(IXO_DATA_DIR) / "template.cfg",
                              "Kolt_1_Port_Node");
    pugi::xml_document file;
    const pugi::xml_node saved = SavedLastNode(file);
    ASSERT_TRUE(saved);
    const std::vector<ROWCOL> rows = LastNodeRows();
    for (size_t k = 0; k < rows.size(); ++k)
        for (ROWCOL col = 1; col <= View().GetColCount(); ++col) {
            if (LookOf(rows[k], col).value != "101")
                continue;
            const CTessalyView::ColumnEntry* entry = View().EntryForColumn(col);
            ASSERT_NE(entry, nullptr) << col;
            const std::optional<Place> place = type.At(entry->path, static_cast<int>(k + 1));
            ASSERT_TRUE(place) << entry->path << " shows 101 but the node type has no such "
                               << "property on row " << k + 1;
            EXPECT_EQ(SavedText(saved, *place).value_or("(none)"), "101") << entry->path;
        }
}

}  // namespace insert_node
}  // namespace tessaly::test

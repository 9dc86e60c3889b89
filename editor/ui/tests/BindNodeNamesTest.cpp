// The bind dialog's lines show a node's name cut to its first 18 characters as the user reads
// them: a letter written in more than one byte (an umlaut, a sign outside the basic plane) is
// one character, never cut in two.
#include <QListWidget>
#include <QTimer>
#include <algorithm>

#include "editor/ui/BindNodesDlg.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"

namespace tessaly::test {
namespace {

class BindNodeNames : public TessalyFixture {};

TEST_F(BindNodeNames, ANameIsCutAtItsEighteenthCharacter) {
    Start();
    struct Case {
        const char* name;
        const char* shown;  // the first 18 characters, counted by hand
    };
    const Case cases[] = {
        {"Bühnenlicht Straße Nord", "Bühnenlicht Straße"},
        {"Pult \xF0\x9F\x8E\x9B Bühne Süd links", "Pult \xF0\x9F\x8E\x9B Bühne Süd l"},
        {"Ωμέγα φωτισμός σκηνής", "Ωμέγα φωτισμός σκη"},
        {"Short", "Short"},
    };
    for (const Case& c : cases) {
        xmldom::Node node;
        ASSERT_TRUE(Doc().AddNode("Kolt_2_Port_Node", &node));
        ASSERT_TRUE(Doc().SetNodeText(
            Doc().SkipTextNode(Doc().GetProperty(node, ".Node_Properties.Name")), c.name));
    }
    View().RebuildGrid();
    std::vector<std::string> names;
    QTimer::singleShot(0, [&] {
        CBindNodesDlg* dlg = ShownDialog<CBindNodesDlg>();
        ASSERT_NE(dlg, nullptr);
        auto* list =
            qobject_cast<QListWidget*>(dlg->GetDlgItem(IDC_BIND_CONFIG_LIST)->focusProxy());
        if (list) {
            for (int i = 0; i < list->count(); ++i)
                names.push_back(list->item(i)->text().section('\t', 0, 0).toStdString());
        }
        QTest::mouseClick(dlg->GetDlgItem(fw::IDOK)->focusProxy(), Qt::LeftButton);
    });
    Frame().ExecuteCommand(ID_NET_BIND);
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.shown);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace tessaly::test

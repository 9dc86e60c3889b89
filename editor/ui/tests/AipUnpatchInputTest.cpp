// Unpatch in the AIP dialog with an EDMX text that names no address (past 32767, a universe or
// channel out of its bounds) beside a DMX channel: the text is refused as it is for Patch, and
// the channel keeps its addresses; an empty EDMX edit, or "0", still unpatches the channel. And
// a patch that the port cannot hold is reported, not dropped in silence.
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <pugixml.hpp>

#include "editor/ui/AIPConfig.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace {

class AipUnpatchInput : public TessalyFixture {
protected:
    void SetUp() override {
        Start();
        AddDocNode(AddSimNode(2));
        xmldom::Node port;
        for (bool more = Doc().GetFirstChild(Doc().GetNodesElement().FirstChildElement(), port);
             more; more = Doc().GetNextSibling(port, port)) {
            std::string name;
            if (Doc().GetElementName(port, name) && name == "DMX_Port_Properties")
                break;
        }
        ASSERT_TRUE(port);
        port_ = port;
        for (const auto& [path, text] :
             {std::pair{".Input_Output", "0"}, std::pair{".DMX_Input_Port_Properties.AIP", "1"}})
            ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(port, path)), text));
        Doc().SetModifiedFlag(false);
    }
    QLineEdit* Line(CAIPConfig& dlg, unsigned id) {
        return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->focusProxy());
    }
    void Type(CAIPConfig& dlg, unsigned id, const char* text) {
        QLineEdit* line = Line(dlg, id);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    // The DMX and EDMX texts typed, then the button clicked; the boxes shown.
    std::vector<fw::MessageBoxRequest> Press(CAIPConfig& dlg, unsigned button, const char* dmx,
                                             const char* edmx) {
        Type(dlg, IDC_AIP_DMX, dmx);
        Type(dlg, IDC_AIP_EDMX, edmx);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        QTest::mouseClick(dlg.GetDlgItem(button)->focusProxy(), Qt::LeftButton);
        return boxes.asked;
    }
    std::string Row(CAIPConfig& dlg, int dmx) {
        auto* tree = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(IDC_AIP_LIST)->focusProxy());
        return tree->topLevelItem(dmx - 1)->text(1).toStdString();
    }
    xmldom::Node port_;
};

// A port whose file holds no AIP patch property cannot keep a patch: Exit says so instead of
// closing as if it were stored.
TEST_F(AipUnpatchInput, APatchThePortCannotHoldIsReportedOnExit) {
    ASSERT_TRUE(Doc().GetProperty(port_, ".DMX_Input_Port_Properties.AIP_Patch").Remove());
    std::vector<fw::MessageBoxRequest> asked;
    QTimer::singleShot(0, [&] {
        CAIPConfig* dlg = ShownDialog<CAIPConfig>();
        ASSERT_NE(dlg, nullptr);
        for (auto id : {IDC_AIP_NODE, IDC_AIP_PORT}) {
            auto* combo = qobject_cast<QComboBox*>(dlg->GetDlgItem(id)->focusProxy());
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Home);
        }
        EXPECT_TRUE(Press(*dlg, IDC_AIP_PATCH, "1", "7").empty());
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        dlg->GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
        QTest::mouseClick(dlg->GetDlgItem(fw::IDOK)->focusProxy(), Qt::LeftButton);
        asked = boxes.asked;
        if (dlg->Result() == 0)
            QTest::keyClick(dlg->GetDlgItem(IDC_AIP_NODE)->focusProxy(), Qt::Key_Escape);
    });
    Frame().ExecuteCommand(ID_EDIT_AIP);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "The AIP patch of port 1 of Node 2 010.000.000.002 could not be stored: the port has "
              "no AIP patch property in this configuration.");
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(AipUnpatchInput, AnEdmxTextNamingNoAddressIsRefusedAndTheChannelKept) {
    bool driven = false;
    QTimer::singleShot(0, [&] {
        CAIPConfig* dlg = ShownDialog<CAIPConfig>();
        ASSERT_NE(dlg, nullptr);
        [&] {
            for (auto [id, key] :
                 {std::pair{IDC_AIP_NODE, Qt::Key_Home}, std::pair{IDC_AIP_PORT, Qt::Key_Home}}) {
                auto* combo = qobject_cast<QComboBox*>(dlg->GetDlgItem(id)->focusProxy());
                combo->setFocus();
                QTest::keyClick(combo, key);
            }
            ASSERT_TRUE(dlg->IsLoaded());
            for (const char* edmx : {"7", "8", "9"}) Press(*dlg, IDC_AIP_PATCH, "1", edmx);
            Press(*dlg, IDC_AIP_PATCH, "2", "20");
            ASSERT_EQ(Row(*dlg, 1), "7, 8, 9");
            // 64/512 stands for 32768, one past the last address.
            for (const char* typo : {"40000", "32768", "64/512", "65/1", "1/513", "1/0", "3/"}) {
                const auto asked = Press(*dlg, IDC_AIP_UNPATCH, "1", typo);
                ASSERT_EQ(asked.size(), 1u) << typo;
                EXPECT_EQ(asked[0].text, "EDMX value is invalid.") << typo;
                EXPECT_EQ(Row(*dlg, 1), "7, 8, 9") << typo;
                EXPECT_EQ(dlg->focusWidget(), Line(*dlg, IDC_AIP_EDMX)) << typo;
            }
            // An address unpatches the address; no address, the channel.
            EXPECT_TRUE(Press(*dlg, IDC_AIP_UNPATCH, "1", "8").empty());
            EXPECT_EQ(Row(*dlg, 1), "7, 9");
            EXPECT_TRUE(Press(*dlg, IDC_AIP_UNPATCH, "1", "0").empty());
            EXPECT_EQ(dlg->StatusText(), "DMX Channel 1 unpatched.");
            EXPECT_EQ(Row(*dlg, 1), "");
            EXPECT_TRUE(Press(*dlg, IDC_AIP_UNPATCH, "2", "").empty());
            EXPECT_EQ(Row(*dlg, 2), "");
            driven = true;
        }();
        QTest::keyClick(dlg->GetDlgItem(IDC_AIP_NODE)->focusProxy(), Qt::Key_Escape);
    });
    Frame().ExecuteCommand(ID_EDIT_AIP);
    EXPECT_TRUE(driven);
}

}  // namespace
}  // namespace tessaly::test

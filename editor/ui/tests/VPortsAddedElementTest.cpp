// A vPort added in the vPort table reaches the saved file as a whole vPort element, whatever the
// configuration's vPort list held before: none at all, or a first vPort that the same session
// deletes. The configuration is opened through File Open, the dialog worked with clicks, the
// file saved through File Save and read back with pugixml.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "editor/ui/GridWnd.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/VPorts.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One leaf of a saved vPort: where it lies below the vPort, its text and its marks.
struct Leaf {
    const char* path;
    const char* text;
    const char* edit;
    const char* type;
};

// A vPort added as the table adds it (EDMX 1 to 512, doubling off, its doubled range 257 to
// 512), its vPort_ID, end and doubled range not editable: the leaves a factory vPort has.
std::vector<Leaf> AddedLeaves(const char* id) {
    return {
        {"vPort_ID", id, "N", "ui4"},
        {"EDMX_Start", "1", "Y", "ui4"},
        {"EDMX_Channels", "512", "Y", "ui2"},
        {"EDMX_End", "512", "N", "ui4"},
        {"Dimmer_Doubling/Enabled", "0", "Y", "boolean"},
        {"Dimmer_Doubling/EDMX_Start", "257", "N", "ui4"},
        {"Dimmer_Doubling/EDMX_End", "512", "N", "ui4"},
        {"Affected_DMX_Ports", "0", "N", "ui4"},
    };
}

// A user-defined vPort 65 of another make: its own range, its doubled range editable, no
// Affected_DMX_Ports.
const std::string kVPort65 =
    "<vPort>"
    "<vPort_ID dt:dt=\"ui4\" edit=\"N\">65</vPort_ID>"
    "<EDMX_Start dt:dt=\"ui4\" edit=\"Y\">700</EDMX_Start>"
    "<EDMX_Channels dt:dt=\"ui2\" edit=\"N\">256</EDMX_Channels>"
    "<EDMX_End dt:dt=\"ui4\" edit=\"N\">955</EDMX_End>"
    "<Dimmer_Doubling>"
    "<Enabled dt:dt=\"boolean\" edit=\"Y\">1</Enabled>"
    "<EDMX_Start dt:dt=\"ui4\" edit=\"Y\">956</EDMX_Start>"
    "<EDMX_End dt:dt=\"ui4\" edit=\"N\">1211</EDMX_End>"
    "</Dimmer_Doubling>"
    "</vPort>";

// Cuts the vPort list out of an XML text, leaving `with` in its place.
void ReplaceVPorts(std::string& xml, const std::string& with) {
    const std::size_t from = xml.find("<vPorts>");
    const std::size_t to = xml.find("</vPorts>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    xml.replace(from, to + std::string("</vPorts>").size() - from, with);
}

class VPortAdded : public TessalyFixture {
protected:
    void SetUp() override {
        if (!std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                 .starts_with("WithoutATemplateVPort"))
            Start();
    }

    // The starting configuration with its vPort list changed by `edit`, opened from a file as
    // the user opens one.
    void OpenWithVPorts(const std::function<void(std::string&)>& edit) {
        ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "base.wov"));
        std::string xml = FileBytes(dir_ / "base.wov");
        ASSERT_NE(xml.find("<vPorts>"), std::string::npos);
        edit(xml);
        const std::filesystem::path path = dir_ / "show.wov";
        std::ofstream(path, std::ios::binary) << xml;
        AnswerFileDialogsWith(path);
        fw::ScopedMessageBoxAnswers none({});
        PickMenu(fw::ID_FILE_OPEN);
        QApplication::processEvents();
        ASSERT_TRUE(none.asked.empty());
        ASSERT_EQ(Doc().GetPathName(), path.string());
    }

    // Runs the vPorts command from its menu item; `drive` works the dialog while it is up.
    void RunVPorts(const std::function<void(CVPorts&, CGridWnd&)>& drive) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            CVPorts* dlg = ShownDialog<CVPorts>();
            ASSERT_NE(dlg, nullptr);
            drive(*dlg, *dlg->Grid());
            driven = true;
            if (dlg->Result() == 0) {
                fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
                QTest::mouseClick(dlg->GetDlgItem(fw::IDCANCEL)->focusProxy(), Qt::LeftButton);
            }
        });
        PickMenu(ID_EDIT_VPORTS);
        EXPECT_TRUE(driven);
    }

    static void Click(CVPorts& dlg, unsigned id) {
        QTest::mouseClick(dlg.GetDlgItem(id)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Saves through File Save and reads the file back.
    void SaveAndRead(pugi::xml_document& file) {
        fw::ScopedMessageBoxAnswers none({});
        PickMenu(fw::ID_FILE_SAVE);
        QApplication::processEvents();
        ASSERT_TRUE(none.asked.empty());
        ASSERT_FALSE(Doc().IsModified());
        ASSERT_TRUE(file.load_file(Doc().GetPathName().c_str()));
    }

    static void ExpectLeaves(const pugi::xml_node& vPort, const std::vector<Leaf>& leaves) {
        ASSERT_TRUE(vPort);
        std::size_t count = 0;
        for (const pugi::xpath_node& leaf : vPort.select_nodes(".//*[not(*)]")) {
            (void)leaf;
            ++count;
        }
        EXPECT_EQ(count, leaves.size());
        for (const Leaf& leaf : leaves) {
            SCOPED_TRACE(leaf.path);
            const pugi::xml_node node = vPort.first_element_by_path(leaf.path);
            ASSERT_TRUE(node);
            EXPECT_STREQ(node.child_value(), leaf.text);
            EXPECT_STREQ(node.attribute("edit").value(), leaf.edit);
            EXPECT_STREQ(node.attribute("dt:dt").value(), leaf.type);
        }
    }
};

// With an empty vPort list, the vPort the user adds (number 1, the first) is the one vPort of
// the saved file; OK marks the document changed.
TEST_F(VPortAdded, IntoAnEmptyVPortListIsWritten) {
    OpenWithVPorts([](std::string& xml) { ReplaceVPorts(xml, "<vPorts/>"); });
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        ASSERT_EQ(grid.GetRowCount(), grid.FirstDataRow() - 1);
        Click(dlg, IDC_VPORT_ADD);
        ASSERT_EQ(grid.GetRowCount(), grid.FirstDataRow());
        EXPECT_EQ(grid.VPortNumber(grid.FirstDataRow()), 1u);
        Click(dlg, IDC_VPORT_SAVE);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_TRUE(Doc().IsModified());
    pugi::xml_document file;
    SaveAndRead(file);
    const pugi::xpath_node_set vPorts = file.select_nodes("/Network/vPorts/vPort");
    ASSERT_EQ(vPorts.size(), 1u);
    ExpectLeaves(vPorts.first().node(), AddedLeaves("1"));
}

// The first vPort of the list is a user-defined one (65) of another make: its own range, its
// doubled range editable, no Affected_DMX_Ports. Deleted, and a vPort added, in one session: 65
// is gone and the added vPort 66 is built like the vPorts that stay, with all their leaves, not
// copied from what was deleted.
TEST_F(VPortAdded, AfterTheFirstVPortIsDeletedIsWrittenWhole) {
    OpenWithVPorts([](std::string& xml) {
        xml.insert(xml.find("<vPorts>") + std::string("<vPorts>").size(), kVPort65);
    });
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL row = grid.FirstDataRow();
        ASSERT_EQ(grid.VPortNumber(row), 65u);
        const fw::Rect r = grid.CalcRectFromRowCol(row, kVPortId);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        {
            fw::ScopedMessageBoxAnswers yes({fw::IDYES});
            Click(dlg, IDC_VPORT_DELETE);
            ASSERT_EQ(yes.asked.size(), 1u);
        }
        ASSERT_TRUE(grid.IsRowHidden(row));
        Click(dlg, IDC_VPORT_ADD);
        EXPECT_EQ(grid.VPortNumber(grid.GetRowCount()), 66u);
        Click(dlg, IDC_VPORT_SAVE);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    pugi::xml_document file;
    SaveAndRead(file);
    EXPECT_FALSE(file.select_node("/Network/vPorts/vPort[vPort_ID='65']"));
    EXPECT_EQ(file.select_nodes("/Network/vPorts/vPort").size(), 65u);
    ExpectLeaves(file.select_node("/Network/vPorts/vPort[vPort_ID='66']").node(),
                 AddedLeaves("66"));
    // The factory vPorts stay as they were.
    ExpectLeaves(file.select_node("/Network/vPorts/vPort[vPort_ID='1']").node(), AddedLeaves("1"));
}

// A template without a vPort and a configuration without one: an added vPort has nothing to be
// built from. OK says so and the table stays open with the vPort in it; nothing is written.
TEST_F(VPortAdded, WithoutATemplateVPortOkSaysSoAndStaysOpen) {
    const std::filesystem::path data = DataWithMoreProperties("");
    ASSERT_FALSE(data.empty());
    std::string tmpl = FileBytes(data / "template.cfg");
    ReplaceVPorts(tmpl, "");
    std::ofstream(data / "template.cfg", std::ios::binary) << tmpl;
    Start({"/nologo"}, data);
    OpenWithVPorts([](std::string& xml) { ReplaceVPorts(xml, "<vPorts/>"); });
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        Click(dlg, IDC_VPORT_ADD);
        ASSERT_EQ(grid.GetRowCount(), grid.FirstDataRow());
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        Click(dlg, IDC_VPORT_SAVE);
        ASSERT_EQ(told.asked.size(), 1u);
        EXPECT_NE(told.asked[0].text.find("cannot be saved"), std::string::npos);
        EXPECT_EQ(dlg.Result(), 0);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(grid.GetRowCount(), grid.FirstDataRow());
    });
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(Doc().GetVPortsElement().FirstChildElement());
}

// Reset 1-64 with the user-defined vPort 65 listed first: every factory vPort gets its defaults,
// vPort 64 (in the 65th row) too, and vPort 65 keeps its own range.
TEST_F(VPortAdded, ResetFactoryReachesEveryFactoryVPortWhateverTheirPlace) {
    OpenWithVPorts([](std::string& xml) {
        xml.insert(xml.find("<vPorts>") + std::string("<vPorts>").size(), kVPort65);
    });
    RunVPorts([&](CVPorts& dlg, CGridWnd& grid) {
        const ROWCOL last = grid.GetRowCount();
        ASSERT_EQ(grid.VPortNumber(last), 64u);
        grid.SetCurrentCell(last, kVPortStart);  // scrolls it into view
        for (const char* key : {"1", "0", "0"}) QTest::keyClicks(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(grid.GetValueRowCol(last, kVPortStart), "100");
        fw::ScopedMessageBoxAnswers yes({fw::IDYES});
        Click(dlg, IDC_VPORT_RESET);
        ASSERT_EQ(yes.asked.size(), 1u);
        EXPECT_EQ(grid.GetValueRowCol(last, kVPortStart), "32257");
        EXPECT_EQ(grid.GetValueRowCol(grid.FirstDataRow(), kVPortStart), "700");
        Click(dlg, IDC_VPORT_SAVE);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    pugi::xml_document file;
    SaveAndRead(file);
    EXPECT_STREQ(
        file.select_node("/Network/vPorts/vPort[vPort_ID='64']/EDMX_Start").node().child_value(),
        "32257");
    EXPECT_STREQ(
        file.select_node("/Network/vPorts/vPort[vPort_ID='65']/EDMX_Start").node().child_value(),
        "700");
}

}  // namespace
}  // namespace tessaly::test

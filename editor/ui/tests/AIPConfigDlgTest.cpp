// The AIP patch dialog opened from its command and driven with real keys and clicks: loading
// stored patches (valid, out of range, wrong count, empty), patching and moving addresses,
// the bulk operations through their own dialogs, and what reaches the document: only the
// ports that were edited, only on Exit or when the port is left, never on Escape.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>

#include "editor/ui/AIPConfig.h"
#include "editor/ui/CopyFromPort.h"
#include "editor/ui/OneToOnePatchDlg.h"
#include "editor/ui/RangePatchDlg.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/controls/ListView.h"
#include "framework/dialogs/MessageBox.h"
#include "testsupport/TextFit.h"

namespace tessaly::test {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stored patch with these channel/address pairs (one address per channel, first slot).
std::string Stored(std::initializer_list<std::pair<int, int>> patched) {
    std::vector<int> numbers(8192, 0);
    for (auto [dmx, edmx] : patched) numbers[static_cast<size_t>((dmx - 1) * 16)] = edmx;
    std::string text;
    for (int v : numbers) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

class AipDialog : public TessalyFixture {
protected:
    void SetUp() override {
        Start();
        two_ = AddDocNode(AddSimNode(2));
        three_ = AddDocNode(AddSimNode(3));
        four_ = AddDocNode(AddSimNode(4));  // no AIP input port: not listed
        MakeAipInput(Port(two_, 0), Stored({{1, 5}, {2, 600}}));
        MakeAipInput(Port(three_, 0), "");
        MakeAipInput(Port(three_, 1), "1,2,3");
        Doc().SetModifiedFlag(false);
    }
    xmldom::Node Port(xmldom::Node node, int index) {
        xmldom::Node child;
        for (bool more = Doc().GetFirstChild(node, child); more;
             more = Doc().GetNextSibling(child, child)) {
            std::string name;
            Doc().GetElementName(child, name);
            if (name == "DMX_Port_Properties" && index-- == 0)
                return child;
        }
        ADD_FAILURE() << "no port";
        return {};
    }
    void MakeAipInput(xmldom::Node port, const std::string& stored) {
        auto set = [&](const char* path, const std::string& text) {
            EXPECT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(port, path)), text))
                << path;
        };
        set(".Input_Output", "0");
        set(".DMX_Input_Port_Properties.AIP", "1");
        if (!stored.empty())
            set(".DMX_Input_Port_Properties.AIP_Patch", stored);
    }
    std::string StoredPatch(xmldom::Node port) {
        std::string text;
        Doc().GetAipPatch(port, text);
        return text;
    }

    // Runs the AIP command; `drive` works the dialog while it is up.
    void RunAip(const std::function<void(CAIPConfig&)>& drive) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            CAIPConfig* dlg = ShownDialog<CAIPConfig>();
            ASSERT_NE(dlg, nullptr);
            drive(*dlg);
            driven = true;
            if (dlg->Result() == 0)  // not ended by the drive: Escape
                QTest::keyClick(dlg->GetDlgItem(IDC_AIP_NODE)->focusProxy(), Qt::Key_Escape);
        });
        Frame().ExecuteCommand(ID_EDIT_AIP);
        EXPECT_TRUE(driven);
    }
    // Picks a combo line with the keyboard, as a user does.
    void Pick(CAIPConfig& dlg, unsigned id, int line) {
        auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(id)->focusProxy());
        combo->setFocus();
        if (combo->currentIndex() < 0)
            QTest::keyClick(combo, Qt::Key_Home);
        while (combo->currentIndex() < line) QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > line) QTest::keyClick(combo, Qt::Key_Up);
    }
    QLineEdit* Line(fw::Dialog& dlg, unsigned id) {
        return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->focusProxy());
    }
    void Type(fw::Dialog& dlg, unsigned id, const char* text) {
        QLineEdit* line = Line(dlg, id);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    // DMX and EDMX typed, then Enter in the EDMX edit; the boxes shown.
    std::vector<fw::MessageBoxRequest> PatchKeys(CAIPConfig& dlg, const char* dmx,
                                                 const char* edmx) {
        Type(dlg, IDC_AIP_DMX, dmx);
        Type(dlg, IDC_AIP_EDMX, edmx);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        QTest::keyClick(Line(dlg, IDC_AIP_EDMX), Qt::Key_Return);
        return boxes.asked;
    }
    void Click(fw::Dialog& dlg, unsigned id) {
        QTest::mouseClick(dlg.GetDlgItem(id)->focusProxy(), Qt::LeftButton);
    }
    // Copy From Port clicked and its dialog answered with the first node and port in its lists
    // (Append ticked first when asked), by keys, then OK.
    void CopyFromFirstPort(CAIPConfig& dlg, bool append = false) {
        QTimer::singleShot(0, [this, append] {
            auto* copy = ShownDialog<CCopyFromPort>();
            ASSERT_NE(copy, nullptr);
            if (append)
                Click(*copy, IDC_COPY_APPEND);
            auto* nodes = qobject_cast<QComboBox*>(copy->GetDlgItem(IDC_COPY_NODE)->focusProxy());
            nodes->setFocus();
            QTest::keyClick(nodes, Qt::Key_Home);
            auto* ports = qobject_cast<QComboBox*>(copy->GetDlgItem(IDC_COPY_PORT)->focusProxy());
            ports->setFocus();
            QTest::keyClick(ports, Qt::Key_Home);
            Click(*copy, fw::IDOK);
        });
        Click(dlg, IDC_AIP_COPY_FROM_PORT);
    }
    // Range Patch clicked, the range typed into its dialog and Enter pressed in the EDMX edit
    // (its question answered OK).
    void RangePatch(CAIPConfig& dlg, const char* dmxStart, const char* dmxEnd, const char* edmx) {
        QTimer::singleShot(0, [&] {
            auto* range = ShownDialog<CRangePatchDlg>();
            ASSERT_NE(range, nullptr);
            Type(*range, IDC_RANGE_DMX_START, dmxStart);
            Type(*range, IDC_RANGE_DMX_END, dmxEnd);
            Type(*range, IDC_RANGE_EDMX, edmx);
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            QTest::keyClick(Line(*range, IDC_RANGE_EDMX), Qt::Key_Return);
            if (range->Result() == 0) {  // refused: closed, so the test goes on
                ADD_FAILURE() << "the range " << dmxStart << " to " << dmxEnd << " from " << edmx
                              << " was refused";
                QTest::keyClick(Line(*range, IDC_RANGE_EDMX), Qt::Key_Escape);
            }
        });
        Click(dlg, IDC_AIP_RANGE);
    }
    std::string Row(CAIPConfig& dlg, int dmx) {
        auto* tree = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(IDC_AIP_LIST)->focusProxy());
        return tree->topLevelItem(dmx - 1)->text(1).toStdString();
    }

    xmldom::Node two_;
    xmldom::Node three_;
    xmldom::Node four_;
};

TEST_F(AipDialog, PatchMoveAndExitWriteOnlyTheEditedPort) {
    RunAip([&](CAIPConfig& dlg) {
        auto* nodes = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_AIP_NODE)->focusProxy());
        ASSERT_EQ(nodes->count(), 2);
        EXPECT_EQ(nodes->itemText(0).toStdString(), "Node 2 010.000.000.002");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_AIP_PATCH)->isEnabled());
        EXPECT_EQ(dlg.FreeText(), "");

        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        ASSERT_TRUE(dlg.IsLoaded());
        EXPECT_EQ(dlg.StatusText(), "Port 1 of Node 2 010.000.000.002 loaded successfully.");
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 510");
        EXPECT_EQ(Row(dlg, 1), "5");
        EXPECT_EQ(Row(dlg, 2), "600");

        EXPECT_TRUE(PatchKeys(dlg, "1", "100").empty());
        EXPECT_EQ(Row(dlg, 1), "5, 100");
        EXPECT_EQ(Line(dlg, IDC_AIP_EDMX)->selectedText(), "100");
        PatchKeys(dlg, "2", "100");
        EXPECT_EQ(dlg.StatusText(), "EDMX address 100 moved from DMX 1 to DMX 2.");
        EXPECT_EQ(Row(dlg, 1), "5");
        PatchKeys(dlg, "2", "2/1");
        PatchKeys(dlg, "2", "7");
        EXPECT_EQ(Row(dlg, 2), "7, 100, 513, 600");

        struct Bad {
            const char* dmx;
            const char* edmx;
            const char* message;
            unsigned focus;
        };
        for (const Bad& bad : {Bad{"2", "65/1", "EDMX value is invalid.", IDC_AIP_EDMX},
                               Bad{"2", "1/513", "EDMX value is invalid.", IDC_AIP_EDMX},
                               Bad{"2", "32768", "EDMX value is invalid.", IDC_AIP_EDMX},
                               Bad{"513", "9", "Invalid DMX value.", IDC_AIP_DMX}}) {
            const auto asked = PatchKeys(dlg, bad.dmx, bad.edmx);
            ASSERT_EQ(asked.size(), 1u) << bad.edmx;
            EXPECT_EQ(asked[0].text, bad.message);
            // The box stands over the dialog, which stays in sight.
            EXPECT_EQ(asked[0].owner ? asked[0].owner->window() : nullptr, &dlg);
            EXPECT_EQ(dlg.focusWidget(), Line(dlg, bad.focus));
        }
        // "0" as DMX unpatches the address; as EDMX the whole channel.
        PatchKeys(dlg, "0", "600");
        EXPECT_EQ(dlg.StatusText(), "EDMX address 600 unpatched.");
        EXPECT_EQ(Row(dlg, 2), "7, 100, 513");
        Type(dlg, IDC_AIP_DMX, "1");  // scrolls back to the top
        Screenshot(dlg, "tessaly-aip-config");

        // Leaving for the other node writes this port; looking at the others writes nothing.
        Pick(dlg, IDC_AIP_NODE, 1);
        EXPECT_FALSE(dlg.IsLoaded());
        EXPECT_TRUE(Doc().IsModified());
        Pick(dlg, IDC_AIP_PORT, 0);
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 512");
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        Pick(dlg, IDC_AIP_PORT, 1);  // "1,2,3": reported, shown empty
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_TRUE(dlg.IsLoaded());
        EXPECT_EQ(dlg.StatusText(), "Port 2 of Node 3 010.000.000.003 loaded successfully.");
        Click(dlg, fw::IDOK);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    std::string expected = Stored({{1, 5}});
    const std::string channel2 = "7,100,513";  // slots 17 to 19
    const size_t at = 2 * 15 + 2;              // after "5," and 15 times "0,"
    expected.replace(at, 5, channel2);
    EXPECT_EQ(StoredPatch(Port(two_, 0)), expected);
    EXPECT_EQ(StoredPatch(Port(three_, 0)), "");
    EXPECT_EQ(StoredPatch(Port(three_, 1)), "1,2,3");
}

// A channel holding its sixteen addresses is read whole: the address column follows its longest
// row (the list scrolls sideways), each text measured in the list's font against its column.
TEST_F(AipDialog, AFullChannelsAddressesAreReadWhole) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        std::string full;
        for (int edmx = 32752; edmx <= 32767; ++edmx) {
            PatchKeys(dlg, "3", std::to_string(edmx).c_str());
            full += (full.empty() ? "" : ", ") + std::to_string(edmx);
        }
        ASSERT_EQ(Row(dlg, 3), full);
        auto* list = static_cast<fw::ListView*>(dlg.GetDlgItem(IDC_AIP_LIST));
        EXPECT_EQ(ixo::testsupport::ColumnMisfits(*list->Widget(), {0, 1}),
                  std::vector<std::string>{});
        EXPECT_EQ(ixo::testsupport::TextMisfits(dlg), std::vector<std::string>{});
        Type(dlg, IDC_AIP_DMX, "3");
        QApplication::processEvents();
        // The list scrolls as far as its columns reach.
        const QTreeWidget* tree = list->Widget();
        EXPECT_GE(tree->horizontalScrollBar()->maximum() + tree->viewport()->width(),
                  tree->header()->length());
        Screenshot(dlg, "tessaly-aip-full-channel");
    });
}

TEST_F(AipDialog, EscapeAndUneditedExitLeaveTheFileAlone) {
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "before.cfg"));
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        PatchKeys(dlg, "9", "99");
        // Escape: the edit is dropped.
    });
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 1);
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});  // the bad stored patch
        Pick(dlg, IDC_AIP_PORT, 1);
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        EXPECT_EQ(Row(dlg, 9), "");
        Click(dlg, fw::IDOK);
    });
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "after.cfg"));
    EXPECT_EQ(FileBytes(dir_ / "after.cfg"), FileBytes(dir_ / "before.cfg"));
}

TEST_F(AipDialog, BulkOperationsThroughTheirDialogs) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 1);
        Pick(dlg, IDC_AIP_PORT, 0);  // Node 3 port 1, empty
        // One to one from 2/1, then a range of DMX 10 to 20 onto EDMX 0 unpatches those.
        QTimer::singleShot(0, [&] {
            auto* one = ShownDialog<COneToOnePatchDlg>();
            ASSERT_NE(one, nullptr);
            {
                // A start whose 512 channels run past the last address: told over this dialog.
                Type(*one, IDC_ONE_TO_ONE_EDMX, "32767");
                fw::ScopedMessageBoxAnswers refused({fw::IDOK});
                QTest::keyClick(Line(*one, IDC_ONE_TO_ONE_EDMX), Qt::Key_Return);
                ASSERT_EQ(refused.asked.size(), 1u);
                EXPECT_EQ(refused.asked[0].owner ? refused.asked[0].owner->window() : nullptr, one);
            }
            Type(*one, IDC_ONE_TO_ONE_EDMX, "2/1");
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            QTest::keyClick(Line(*one, IDC_ONE_TO_ONE_EDMX), Qt::Key_Return);
        });
        Click(dlg, IDC_AIP_ONE_TO_ONE);
        EXPECT_EQ(dlg.StatusText(), "One to One Patch successful.");
        EXPECT_EQ(Row(dlg, 1), "513");
        EXPECT_EQ(Row(dlg, 512), "1024");
        RangePatch(dlg, "10", "20", "0");
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 11");
        EXPECT_EQ(Row(dlg, 9), "521");
        EXPECT_EQ(Row(dlg, 10), "");
        EXPECT_EQ(Row(dlg, 21), "533");

        // Copy from an empty port with Append keeps the patch; OK waits for a port.
        QTimer::singleShot(0, [&] {
            auto* copy = ShownDialog<CCopyFromPort>();
            ASSERT_NE(copy, nullptr);
            EXPECT_FALSE(copy->GetDlgItem(fw::IDOK)->isEnabled());
            auto* nodes = qobject_cast<QComboBox*>(copy->GetDlgItem(IDC_COPY_NODE)->focusProxy());
            EXPECT_EQ(nodes->itemText(1).toStdString(), "Node 3 010.000.000.003");
            nodes->setFocus();
            QTest::keyClick(nodes, Qt::Key_End);
            EXPECT_FALSE(copy->GetDlgItem(fw::IDOK)->isEnabled());
            auto* ports = qobject_cast<QComboBox*>(copy->GetDlgItem(IDC_COPY_PORT)->focusProxy());
            ports->setFocus();
            QTest::keyClick(ports, Qt::Key_Home);
            EXPECT_TRUE(copy->GetDlgItem(fw::IDOK)->isEnabled());
            Click(*copy, IDC_COPY_APPEND);
            Screenshot(*copy, "tessaly-copy-from-port");
            Click(*copy, fw::IDOK);
        });
        Click(dlg, IDC_AIP_COPY_FROM_PORT);
        EXPECT_EQ(dlg.StatusText(), "Copy from Port successful.");
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 11");
        // Copy from Node 2 port 1 without Append replaces it.
        CopyFromFirstPort(dlg);
        EXPECT_EQ(Row(dlg, 1), "5");
        EXPECT_EQ(Row(dlg, 9), "");
        // Clear asks first.
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            Click(dlg, IDC_AIP_CLEAR);
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text, "Are you sure you want to clear the patch?");
        }
        EXPECT_EQ(dlg.StatusText(), "Clear Patch successful.");
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 512");
        Click(dlg, fw::IDOK);
    });
    EXPECT_EQ(StoredPatch(Port(three_, 0)), "");
    EXPECT_EQ(StoredPatch(Port(two_, 0)), Stored({{1, 5}, {2, 600}}));
}

// Each bulk operation alone, then Exit: the port stores the patch the operation made (16
// numbers a channel, as the node reads them), and the document is marked changed.
TEST_F(AipDialog, ABulkOperationAloneIsStoredByExit) {
    std::vector<int> numbers(8192, 0);
    for (int dmx = 1; dmx <= 512; ++dmx) numbers[static_cast<size_t>((dmx - 1) * 16)] = 512 + dmx;
    std::string oneToOneText;
    for (int v : numbers) oneToOneText += (oneToOneText.empty() ? "" : ",") + std::to_string(v);
    const struct {
        const char* what;
        int node;  // combo line of the node; its first port is loaded
        std::function<void(CAIPConfig&)> operation;
        std::string stored;
    } cases[] = {
        {"range patch of DMX 10 to 12 from EDMX 100", 1,
         [&](CAIPConfig& dlg) { RangePatch(dlg, "10", "12", "100"); },
         Stored({{10, 100}, {11, 101}, {12, 102}})},
        {"range patch of the one channel DMX 7 from 2/1", 1,
         [&](CAIPConfig& dlg) { RangePatch(dlg, "7", "7", "2/1"); }, Stored({{7, 513}})},
        {"one to one patch from 2/1", 1,
         [&](CAIPConfig& dlg) {
             QTimer::singleShot(0, [&] {
                 auto* one = ShownDialog<COneToOnePatchDlg>();
                 ASSERT_NE(one, nullptr);
                 Type(*one, IDC_ONE_TO_ONE_EDMX, "2/1");
                 fw::ScopedMessageBoxAnswers sure({fw::IDOK});
                 QTest::keyClick(Line(*one, IDC_ONE_TO_ONE_EDMX), Qt::Key_Return);
             });
             Click(dlg, IDC_AIP_ONE_TO_ONE);
         },
         oneToOneText},
        {"copy from Node 2 port 1", 1, [&](CAIPConfig& dlg) { CopyFromFirstPort(dlg); },
         Stored({{1, 5}, {2, 600}})},
        {"clear patch", 0,
         [&](CAIPConfig& dlg) {
             fw::ScopedMessageBoxAnswers sure({fw::IDOK});
             Click(dlg, IDC_AIP_CLEAR);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Doc().SetAipPatch(Port(two_, 0), Stored({{1, 5}, {2, 600}})));
        ASSERT_TRUE(Doc().SetAipPatch(Port(three_, 0), ""));
        Doc().SetModifiedFlag(false);
        RunAip([&](CAIPConfig& dlg) {
            // The node's line picked straight, as a click in the list does: the line above it
            // is never visited, so Copy From Port reaches a node whose ports were never listed.
            auto* nodes = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_AIP_NODE)->focusProxy());
            nodes->setFocus();
            QTest::keyClick(nodes, c.node == 0 ? Qt::Key_Home : Qt::Key_End);
            ASSERT_EQ(nodes->currentIndex(), c.node);
            Pick(dlg, IDC_AIP_PORT, 0);
            ASSERT_TRUE(dlg.IsLoaded());
            c.operation(dlg);
            // Exit clicked: the focus goes to the button, out of the patch fields.
            dlg.GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
            Click(dlg, fw::IDOK);
            EXPECT_EQ(dlg.Result(), fw::IDOK);
        });
        // Told by the first number that differs: the texts are 8192 numbers long.
        const std::string stored = StoredPatch(Port(c.node == 0 ? two_ : three_, 0));
        const size_t at = static_cast<size_t>(
            std::mismatch(stored.begin(), stored.end(), c.stored.begin(), c.stored.end()).first -
            stored.begin());
        EXPECT_EQ(stored.size() == c.stored.size() && at == stored.size() ? "" : "differs",
                  std::string())
            << "stored " << stored.size() << " characters, expected " << c.stored.size()
            << "; first difference at " << at << ": \"" << stored.substr(at, 20) << "\" for \""
            << c.stored.substr(std::min(at, c.stored.size()), 20) << "\"";
        EXPECT_TRUE(Doc().IsModified());
    }
}

// The editing controls wait for a port: a node alone enables none of them, so the bulk
// buttons cannot be pressed and open nothing; a port enables them all.
TEST_F(AipDialog, EditingControlsOnlyWithAPortLoaded) {
    const unsigned editing[] = {
        IDC_AIP_PATCH, IDC_AIP_UNPATCH, IDC_AIP_ONE_TO_ONE, IDC_AIP_RANGE, IDC_AIP_COPY_FROM_PORT,
        IDC_AIP_CLEAR, IDC_AIP_LIST,    IDC_AIP_DMX,        IDC_AIP_EDMX,  IDC_AIP_REVERT};
    RunAip([&](CAIPConfig& dlg) {
        const auto enabled = [&](bool want) {
            for (unsigned id : editing) EXPECT_EQ(dlg.GetDlgItem(id)->isEnabled(), want) << id;
        };
        enabled(false);
        Pick(dlg, IDC_AIP_NODE, 0);
        enabled(false);
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            Click(dlg, IDC_AIP_COPY_FROM_PORT);
            Click(dlg, IDC_AIP_RANGE);
            EXPECT_TRUE(boxes.asked.empty());
            EXPECT_EQ(ShownDialog<CCopyFromPort>(), nullptr);
        }
        EXPECT_EQ(dlg.StatusText(), "Ready");
        Pick(dlg, IDC_AIP_PORT, 0);
        enabled(true);
    });
}

TEST_F(AipDialog, DmxTextSelectsItsRowOrNone) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        auto* tree = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(IDC_AIP_LIST)->focusProxy());
        Type(dlg, IDC_AIP_DMX, "10");
        ASSERT_EQ(tree->selectedItems().size(), 1);
        EXPECT_EQ(tree->selectedItems()[0]->text(0), "10");
        Type(dlg, IDC_AIP_DMX, "0");
        EXPECT_TRUE(tree->selectedItems().empty());
        // A click on a row puts its channel into the DMX edit.
        const QRect r = tree->visualItemRect(tree->topLevelItem(2));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AIP_DMX), "3");
    });
}

// The keypad's + and - step the channel list down and up from whichever control has the focus,
// and the stepped-to channel lands in the DMX edit; the key itself types nothing.
TEST_F(AipDialog, KeypadPlusAndMinusStepTheChannelRow) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        auto* tree = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(IDC_AIP_LIST)->focusProxy());
        Type(dlg, IDC_AIP_DMX, "10");
        QLineEdit* edmx = Line(dlg, IDC_AIP_EDMX);
        edmx->setFocus();
        QTest::keyClick(edmx, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(edmx, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AIP_DMX), "12");
        ASSERT_EQ(tree->selectedItems().size(), 1);
        EXPECT_EQ(tree->selectedItems()[0]->text(0), "12");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AIP_EDMX), "");
        QTest::keyClick(Line(dlg, IDC_AIP_DMX), Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AIP_DMX), "11");
        // In the list itself, and at its ends the row stays.
        tree->setFocus();
        Type(dlg, IDC_AIP_DMX, "512");
        QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AIP_DMX), "512");
        QTest::keyClick(tree, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AIP_DMX), "511");
        EXPECT_TRUE(tree->visualItemRect(tree->topLevelItem(509)).isValid());
        ASSERT_EQ(tree->selectedItems().size(), 1);
        EXPECT_EQ(tree->selectedItems()[0]->text(0), "511");
    });
}

// Revert drops the loaded port's changes and shows its stored patch again, which leaving it
// then keeps; Copy From Port with Append adds the other port's patch to this one and leaves
// that port as it was. Read from the saved file with pugixml, the texts worked out from the
// channels the user patched.
TEST_F(AipDialog, RevertAndAnAppendedCopyStoreOnlyWhatTheUserKept) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);  // Node 2 port 1: 5 on DMX 1, 600 on DMX 2
        PatchKeys(dlg, "3", "77");
        {
            fw::ScopedMessageBoxAnswers sure({fw::IDOK});
            Click(dlg, IDC_AIP_REVERT);
            ASSERT_EQ(sure.asked.size(), 1u);
        }
        EXPECT_EQ(Row(dlg, 3), "");
        Pick(dlg, IDC_AIP_NODE, 1);
        Pick(dlg, IDC_AIP_PORT, 0);  // Node 3 port 1, empty
        PatchKeys(dlg, "7", "70");
        CopyFromFirstPort(dlg, true);
        dlg.GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
        Click(dlg, fw::IDOK);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "kept.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "kept.wov").c_str()));
    const auto patchOf = [&](const char* node) {
        return std::string(
            file.select_node(("/Network/Nodes/*[Node_Properties/Name='" + std::string(node) +
                              "']/DMX_Port_Properties[1]/DMX_Input_Port_Properties/AIP_Patch")
                                 .c_str())
                .node()
                .child_value());
    };
    EXPECT_EQ(patchOf("Node 2"), Stored({{1, 5}, {2, 600}}));
    EXPECT_EQ(patchOf("Node 3"), Stored({{1, 5}, {2, 600}, {7, 70}}));
}

TEST_F(AipDialog, APatchMadeHereTravelsToTheNodeAndBack) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);
        PatchKeys(dlg, "3", "2/1");
        PatchKeys(dlg, "512", "32767");
        Click(dlg, fw::IDOK);
    });
    const std::string patched = StoredPatch(Port(two_, 0));
    ASSERT_NE(patched, Stored({{1, 5}, {2, 600}}));
    ASSERT_TRUE(Doc().SendConfig(two_));

    // A new document that knows only the node's address reads the patch back.
    ASSERT_TRUE(Doc().OnNewDocument());
    xmldom::Node copy = AddDocNode(nodes_.front());
    ASSERT_TRUE(Doc().GetConfig(copy));
    EXPECT_EQ(StoredPatch(Port(copy, 0)), patched);
}

// Unpatch takes an address when the EDMX edit holds one (the DMX channel beside it is then
// ignored, so the channel keeps its other addresses), else the DMX channel's whole patch; with
// neither it tells which input is wrong. Read from the saved file with pugixml.
TEST_F(AipDialog, UnpatchTakesTheAddressFirstElseTheWholeChannel) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);  // Node 2 port 1: 5 on DMX 1, 600 on DMX 2
        PatchKeys(dlg, "1", "7");
        PatchKeys(dlg, "2", "9");
        ASSERT_EQ(Row(dlg, 1), "5, 7");
        const auto unpatch = [&](const char* dmx, const char* edmx) {
            Type(dlg, IDC_AIP_DMX, dmx);
            Type(dlg, IDC_AIP_EDMX, edmx);
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            Click(dlg, IDC_AIP_UNPATCH);
            return boxes.asked;
        };
        EXPECT_TRUE(unpatch("1", "5").empty());
        EXPECT_EQ(dlg.StatusText(), "EDMX address 5 unpatched.");
        EXPECT_EQ(Row(dlg, 1), "7");
        // The address in its universe/channel form; the channel given is not its owner.
        EXPECT_TRUE(unpatch("1", "2/88").empty());  // 600
        EXPECT_EQ(dlg.StatusText(), "EDMX address 600 unpatched.");
        EXPECT_EQ(Row(dlg, 1), "7");
        EXPECT_EQ(Row(dlg, 2), "9");
        EXPECT_TRUE(unpatch("2", "").empty());
        EXPECT_EQ(dlg.StatusText(), "DMX Channel 2 unpatched.");
        EXPECT_EQ(Row(dlg, 2), "");
        for (const auto& [dmx, message] :
             {std::pair{"0", "EDMX value is invalid."}, std::pair{"513", "Invalid DMX value."}}) {
            const auto asked = unpatch(dmx, "");
            ASSERT_EQ(asked.size(), 1u) << dmx;
            EXPECT_EQ(asked[0].text, message);
        }
        EXPECT_EQ(Row(dlg, 1), "7");
        dlg.GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
        Click(dlg, fw::IDOK);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "unpatched.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "unpatched.wov").c_str()));
    EXPECT_EQ(std::string(file.select_node("/Network/Nodes/*[Node_Properties/Name='Node 2']"
                                           "/DMX_Port_Properties[1]/DMX_Input_Port_Properties"
                                           "/AIP_Patch")
                              .node()
                              .child_value()),
              Stored({{1, 7}}));
}

// Without Append, 1 to 1 Patch and Range Patch replace the loaded port's patch, and Copy From
// Port copies the port picked in its dialog (here the second port of its node). Each then Exit;
// the stored patch read from the saved file with pugixml, as the channels holding addresses.
TEST_F(AipDialog, WithoutAppendABulkOperationReplacesThePatchFromThePickedPort) {
    using Channels = std::map<int, std::vector<int>>;
    Channels oneToOne;
    for (int dmx = 1; dmx <= 512; ++dmx) oneToOne[dmx] = {999 + dmx};
    const struct {
        const char* what;
        std::function<void(CAIPConfig&)> operation;
        Channels patched;
    } cases[] = {
        {"one to one patch from 1000, Append left clear",
         [&](CAIPConfig& dlg) {
             QTimer::singleShot(0, [&] {
                 auto* one = ShownDialog<COneToOnePatchDlg>();
                 ASSERT_NE(one, nullptr);
                 ASSERT_EQ(one->IsDlgButtonChecked(IDC_ONE_TO_ONE_APPEND), fw::BST_UNCHECKED);
                 Type(*one, IDC_ONE_TO_ONE_EDMX, "1000");
                 fw::ScopedMessageBoxAnswers sure({fw::IDOK});
                 QTest::keyClick(Line(*one, IDC_ONE_TO_ONE_EDMX), Qt::Key_Return);
             });
             Click(dlg, IDC_AIP_ONE_TO_ONE);
         },
         oneToOne},
        {"range patch of DMX 3 to 4 from 100, Append unticked",
         [&](CAIPConfig& dlg) {
             QTimer::singleShot(0, [&] {
                 auto* range = ShownDialog<CRangePatchDlg>();
                 ASSERT_NE(range, nullptr);
                 Click(*range, IDC_RANGE_APPEND);
                 ASSERT_EQ(range->IsDlgButtonChecked(IDC_RANGE_APPEND), fw::BST_UNCHECKED);
                 Type(*range, IDC_RANGE_DMX_START, "3");
                 Type(*range, IDC_RANGE_DMX_END, "4");
                 Type(*range, IDC_RANGE_EDMX, "100");
                 fw::ScopedMessageBoxAnswers sure({fw::IDOK});
                 QTest::keyClick(Line(*range, IDC_RANGE_EDMX), Qt::Key_Return);
             });
             Click(dlg, IDC_AIP_RANGE);
         },
         {{3, {100}}, {4, {101}}}},
        {"copy from Node 3 port 2",
         [&](CAIPConfig& dlg) {
             QTimer::singleShot(0, [this] {
                 auto* copy = ShownDialog<CCopyFromPort>();
                 ASSERT_NE(copy, nullptr);
                 auto* nodes =
                     qobject_cast<QComboBox*>(copy->GetDlgItem(IDC_COPY_NODE)->focusProxy());
                 nodes->setFocus();
                 QTest::keyClick(nodes, Qt::Key_End);
                 auto* ports =
                     qobject_cast<QComboBox*>(copy->GetDlgItem(IDC_COPY_PORT)->focusProxy());
                 ports->setFocus();
                 QTest::keyClick(ports, Qt::Key_End);
                 ASSERT_EQ(ports->currentIndex(), 1);
                 Click(*copy, fw::IDOK);
             });
             Click(dlg, IDC_AIP_COPY_FROM_PORT);
         },
         {{4, {44}}, {5, {2000, 2001}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Doc().SetAipPatch(Port(two_, 0), Stored({{1, 5}, {2, 600}})));
        std::string second = Stored({{4, 44}, {5, 2000}});
        second.replace(second.find(",2000,0,") + 5, 2, ",2001");  // 2001 in DMX 5's 2nd slot
        ASSERT_TRUE(Doc().SetAipPatch(Port(three_, 1), second));
        RunAip([&](CAIPConfig& dlg) {
            Pick(dlg, IDC_AIP_NODE, 0);
            Pick(dlg, IDC_AIP_PORT, 0);  // Node 2 port 1: 5 on DMX 1, 600 on DMX 2
            ASSERT_TRUE(dlg.IsLoaded());
            c.operation(dlg);
            dlg.GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
            Click(dlg, fw::IDOK);
            EXPECT_EQ(dlg.Result(), fw::IDOK);
        });
        ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "bulk.wov"));
        pugi::xml_document file;
        ASSERT_TRUE(file.load_file((dir_ / "bulk.wov").c_str()));
        const std::string text = file.select_node(
                                         "/Network/Nodes/*[Node_Properties/Name='Node 2']"
                                         "/DMX_Port_Properties[1]"
                                         "/DMX_Input_Port_Properties/AIP_Patch")
                                     .node()
                                     .child_value();
        // 16 numbers a channel; the channels holding addresses.
        std::vector<int> read;
        for (size_t at = 0; at < text.size();) {
            const size_t comma = std::min(text.find(',', at), text.size());
            read.push_back(std::stoi(text.substr(at, comma - at)));
            at = comma + 1;
        }
        ASSERT_EQ(read.size(), 8192u);
        Channels patched;
        for (size_t i = 0; i < read.size(); ++i)
            if (read[i] != 0)
                patched[static_cast<int>(i / 16) + 1].push_back(read[i]);
        EXPECT_EQ(patched, c.patched);
    }
}

// The channel edges typed into the dialog: an address patched again to the channel that holds
// it stays there quietly, channel 512 and the address 1/512 (512) are taken, "000" as DMX
// unpatches the address, and a channel holding sixteen addresses refuses a seventeenth, which
// then belongs to no channel.
TEST_F(AipDialog, ChannelEdgesTypedIntoTheDialog) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);  // Node 2 port 1: 5 on DMX 1, 600 on DMX 2
        EXPECT_TRUE(PatchKeys(dlg, "1", "5").empty());
        EXPECT_EQ(dlg.StatusText(), "Ready");
        EXPECT_EQ(Row(dlg, 1), "5");
        EXPECT_TRUE(PatchKeys(dlg, "512", "1/512").empty());
        EXPECT_EQ(dlg.StatusText(), "Ready");
        EXPECT_EQ(Row(dlg, 512), "512");
        EXPECT_TRUE(PatchKeys(dlg, "000", "600").empty());
        EXPECT_EQ(dlg.StatusText(), "EDMX address 600 unpatched.");
        EXPECT_EQ(Row(dlg, 2), "");
        for (int edmx = 1001; edmx <= 1016; ++edmx)
            PatchKeys(dlg, "3", std::to_string(edmx).c_str());
        const std::string full = Row(dlg, 3);
        EXPECT_TRUE(PatchKeys(dlg, "3", "1017").empty());
        EXPECT_EQ(dlg.StatusText(), "DMX Channel 3 is full.");
        EXPECT_EQ(Row(dlg, 3), full);
        PatchKeys(dlg, "4", "1017");
        EXPECT_EQ(dlg.StatusText(), "Ready");  // it was nowhere: nothing moved
        EXPECT_EQ(Row(dlg, 4), "1017");
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 508");  // DMX 1, 3, 4 and 512 hold addresses
        dlg.GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
        Click(dlg, fw::IDOK);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    std::string expected = Stored({{1, 5}, {4, 1017}, {512, 512}});
    std::string channel3;
    for (int edmx = 1001; edmx <= 1016; ++edmx) channel3 += std::to_string(edmx) + ",";
    expected.replace(64, 32, channel3);  // DMX 3's sixteen "0," slots, after DMX 1's and 2's
    EXPECT_EQ(StoredPatch(Port(two_, 0)), expected);
}

// Channels emptied one by one through their numbers (EDMX "0") leave no address behind: an
// address of an emptied channel patched elsewhere is not "moved", and once every channel is
// empty Exit stores the empty text, read from the saved file with pugixml.
TEST_F(AipDialog, ChannelsEmptiedOneByOneStoreTheEmptyText) {
    RunAip([&](CAIPConfig& dlg) {
        Pick(dlg, IDC_AIP_NODE, 0);
        Pick(dlg, IDC_AIP_PORT, 0);  // Node 2 port 1: 5 on DMX 1, 600 on DMX 2
        PatchKeys(dlg, "1", "0");
        EXPECT_EQ(dlg.StatusText(), "DMX Channel 1 unpatched.");
        EXPECT_EQ(Row(dlg, 1), "");
        PatchKeys(dlg, "3", "5");
        EXPECT_EQ(dlg.StatusText(), "Ready");
        EXPECT_EQ(Row(dlg, 3), "5");
        for (const char* dmx : {"2", "3"}) PatchKeys(dlg, dmx, "0");
        EXPECT_EQ(dlg.FreeText(), "Channels Free: 512");
        dlg.GetDlgItem(fw::IDOK)->focusProxy()->setFocus();
        Click(dlg, fw::IDOK);
        EXPECT_EQ(dlg.Result(), fw::IDOK);
    });
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_TRUE(Doc().OnSaveDocument(dir_ / "emptied.wov"));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir_ / "emptied.wov").c_str()));
    const pugi::xml_node patch = file.select_node(
                                         "/Network/Nodes/*[Node_Properties/Name='Node 2']"
                                         "/DMX_Port_Properties[1]"
                                         "/DMX_Input_Port_Properties/AIP_Patch")
                                     .node();
    EXPECT_EQ(std::string(patch.child_value()), "");
}

// Only input ports with AIP on are offered: an output port stays out even with its AIP flag
// set, and a node whose only such port is an output is not listed.
TEST_F(AipDialog, OutputPortsAreNotOffered) {
    for (xmldom::Node port : {Port(three_, 1), Port(four_, 0)}) {
        for (const auto& [path, text] :
             {std::pair{".Input_Output", "1"}, std::pair{".DMX_Input_Port_Properties.AIP", "1"}})
            ASSERT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(port, path)), text));
    }
    RunAip([&](CAIPConfig& dlg) {
        auto* nodes = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_AIP_NODE)->focusProxy());
        ASSERT_EQ(nodes->count(), 2);  // Node 4's AIP port is an output
        EXPECT_EQ(nodes->itemText(1).toStdString(), "Node 3 010.000.000.003");
        Pick(dlg, IDC_AIP_NODE, 1);
        auto* ports = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_AIP_PORT)->focusProxy());
        ASSERT_EQ(ports->count(), 1);
        EXPECT_EQ(ports->itemText(0).toStdString(), "1");
    });
}

}  // namespace
}  // namespace tessaly::test

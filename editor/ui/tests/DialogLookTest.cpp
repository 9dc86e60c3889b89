// Every dialog of the editor at a small and a large desktop font: each text fits its control,
// and a picture of each is kept at both sizes to look at (frames, overlaps, alignment).
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "editor/ui/AIPConfig.h"
#include "editor/ui/AboutDlg.h"
#include "editor/ui/BindNodesDlg.h"
#include "editor/ui/ChangePasswordDlg.h"
#include "editor/ui/CopyFromPort.h"
#include "editor/ui/OneToOnePatchDlg.h"
#include "editor/ui/PasswordEntry.h"
#include "editor/ui/RangePatchDlg.h"
#include "editor/ui/VPorts.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "testsupport/TextFit.h"

namespace tessaly::test {
namespace {

using ixo::testsupport::FontOfPixels;
using ixo::testsupport::ScopedAppFont;
using ixo::testsupport::TextMisfits;

// Each test's document holds two configured nodes, 2 and 3, and one more node, 4, that is on line
// but not in the configuration, so node lists and pickers have entries of each kind to show.
class DialogLook : public TessalyFixture {
protected:
    void SetUp() override {
        Start();
        for (int n : {2, 3}) {
            // Each node's port group is found by scanning the node's children for
            // DMX_Port_Properties; the first child must exist.
            xmldom::Node node = AddDocNode(AddSimNode(n));
            xmldom::Node port;
            ASSERT_TRUE(Doc().GetFirstChild(node, port));
            while (port && port.Name() != "DMX_Port_Properties") Doc().GetNextSibling(port, port);
            // Both properties of each port get their text, and a failed set stops the setup, so no
            // dialog is looked at over a half-written document.
            for (auto [path, text] : {std::pair{".Input_Output", "0"},
                                      std::pair{".DMX_Input_Port_Properties.AIP", "1"}})
                ASSERT_TRUE(
                    Doc().SetNodeText(Doc().SkipTextNode(Doc().GetProperty(port, path)), text));
        }
        AddSimNode(4);  // on line, not in the configuration
        // The grid is rebuilt after the document edits so the view shows the nodes just added.
        View().RebuildGrid();
        // Screenshot writes here, so the folder must exist before any Look.
        std::filesystem::create_directories(SCREENSHOT_DIR);
    }

    // Shows the dialog without its own loop, lets `fill` put something in it, checks that its
    // texts fit and keeps its picture.
    template <class T>
    void Look(T& dlg, const std::string& name, int pixels,
              const std::function<void(T&)>& fill = {}) {
        SCOPED_TRACE(name);
        // The dialog is created modeless so the test keeps control; a modal loop would block until
        // closed.
        ASSERT_TRUE(dlg.CreateModeless(&Frame()));
        dlg.ShowWindow(fw::SW_SHOW);
        // Pending events are run so layout and painting finish before `fill` looks for controls
        // and again before texts are measured.
        QApplication::processEvents();
        if (fill)
            fill(dlg);
        QApplication::processEvents();
        // An empty list means every text fits its control; any misfit is named in the failure.
        EXPECT_EQ(TextMisfits(dlg), std::vector<std::string>{});
        // The picture's name carries the pixel size, e.g. "tessaly-aip-16px", so the 11 and 16 px
        // pictures are kept side by side.
        Screenshot(dlg, "tessaly-" + name + "-" + std::to_string(pixels) + "px");
        dlg.DestroyWindow();
    }
    static void Type(fw::Dialog& dlg, unsigned id, const char* text) {
        // The control behind the id hands its focus to the real editor; a null cast means it is no
        // line edit, and the assertion leaves only this helper.
        auto* line = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->focusProxy());
        ASSERT_NE(line, nullptr);
        line->setFocus();
        // Selecting everything first makes the typed keys replace any existing text instead of
        // adding to it.
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    static void Pick(fw::Dialog& dlg, unsigned id, int line) {
        auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(id)->focusProxy());
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        // Home first puts the list at index 0, so Down counts from there to `line`.
        QTest::keyClick(combo, Qt::Key_Home);
        while (combo->currentIndex() < line) QTest::keyClick(combo, Qt::Key_Down);
    }
};

TEST_F(DialogLook, EveryDialogsTextsFitAtElevenAndSixteenPixels) {
    for (int pixels : {11, 16}) {
        SCOPED_TRACE(std::to_string(pixels) + " px");
        // The font holds for this pass only; every dialog below is built and measured with it.
        ScopedAppFont font(FontOfPixels(pixels));
        {
            CPasswordEntry entry(&Frame());
            Look<CPasswordEntry>(entry, "password", pixels);
        }
        {
            // An empty field of its own stands out from the dialog: the new password ones.
            CChangePasswordDlg change(&Frame());
            Look<CChangePasswordDlg>(change, "change-password", pixels, [](CChangePasswordDlg& d) {
                Type(d, IDC_OLD_PASSWORD, "old");
            });
        }
        {
            CAIPConfig aip(&Frame());
            Look<CAIPConfig>(aip, "aip", pixels, [](CAIPConfig& d) {
                Pick(d, IDC_AIP_NODE, 0);
                Pick(d, IDC_AIP_PORT, 0);
                Type(d, IDC_AIP_DMX, "1");
                Type(d, IDC_AIP_EDMX, "2/17");
            });
            // The bulk operations' dialogs, as the AIP dialog opens them.
            ASSERT_TRUE(aip.CreateModeless(&Frame()));
            // Look destroyed the AIP window, so it is created again and node and port picked anew,
            // giving the child dialogs a selection to open from.
            Pick(aip, IDC_AIP_NODE, 0);
            Pick(aip, IDC_AIP_PORT, 0);
            COneToOnePatchDlg oneToOne(&aip);
            Look<COneToOnePatchDlg>(oneToOne, "one-to-one", pixels);
            CRangePatchDlg range(&aip);
            Look<CRangePatchDlg>(range, "range-patch", pixels);
            CCopyFromPort copy(aip, &aip);
            Look<CCopyFromPort>(copy, "copy-from-port", pixels,
                                [](CCopyFromPort& d) { Pick(d, IDC_COPY_NODE, 1); });
            aip.DestroyWindow();
        }
        {
            CBindNodesDlg bind(&Frame());
            // The document is handed over before Look creates the window.
            bind.m_pDoc = &Doc();
            Look<CBindNodesDlg>(bind, "bind", pixels);
        }
        {
            CVPorts vPorts(&Frame());
            Look<CVPorts>(vPorts, "vports", pixels);
        }
        {
            CAboutDlg about(&Frame());
            Look<CAboutDlg>(about, "about", pixels);
        }
    }
}

// File, Open on a folder of configurations: the size, type and date of each file are shown
// whole (each text measured in the list's font against its column) and the dialog is wide
// enough to show every column.
TEST_F(DialogLook, TheOpenDialogShowsEachFilesSizeTypeAndDateWhole) {
    const std::filesystem::path folder = dir_ / "shows";
    std::filesystem::create_directories(folder);
    for (auto [name, bytes] : {std::pair{"Demo.wov", std::uintmax_t{4321}},
                               std::pair{"Winter show, final.wov", std::uintmax_t{123456789}}}) {
        // One byte is written, then the file is stretched to its size, giving sizes of very
        // different widths (4321 against 123456789) for the size column.
        std::ofstream(folder / name).put('<');
        std::filesystem::resize_file(folder / name, bytes);
    }
    bool looked = false;
    // The checks run from a timer because the file dialog blocks inside trigger; an assertion
    // failing here only leaves the lambda, leaving `looked` false.
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dlg = d;
            return dlg != nullptr;
        }));
        auto* model = dlg->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        bool loaded = false;
        const QString path = QString::fromStdString(folder.string());
        // With dlg as context the connection ends with the dialog; `loaded` latches once the
        // wanted folder, not just any folder, has been read.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dlg,
                         [&](const QString& done) { loaded = loaded || done == path; });
        dlg->setDirectory(path);
        EXPECT_TRUE(PumpUntil([&] { return loaded; }));
        QApplication::processEvents();
        QTreeView* details = nullptr;
        // Of the views on the file model, only the visible one is the detail list being measured.
        for (QTreeView* view : dlg->findChildren<QTreeView*>())
            if (view->model() == model && view->isVisible())
                details = view;
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(model->rowCount(details->rootIndex()), 2);
        EXPECT_EQ(ixo::testsupport::ColumnMisfits(*details, {1, 2, 3}), std::vector<std::string>{});
        // A header no longer than the viewport means every column shows without scrolling
        // sideways.
        EXPECT_LE(details->header()->length(), details->viewport()->width());
        Screenshot(*dlg, "tessaly-open");
        looked = true;
        // Closing the dialog lets trigger return to the test.
        dlg->reject();
    });
    QAction* open = Frame().MenuAction(fw::ID_FILE_OPEN);
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace tessaly::test

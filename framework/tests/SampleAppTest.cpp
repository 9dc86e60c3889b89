// A small document program built on the framework, as the suite's programs are: an application
// object, a single-document template with a document, a frame and a view, menus, accelerators,
// a toolbar and a status bar. The tests drive it through the File commands.
#include "framework/app/Application.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/StatusBar.h"
#include "framework/controls/ToolBar.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/docview/DocTemplate.h"
#include "framework/persist/Archive.h"
#include "framework/persist/Profile.h"
#include "framework/persist/RecentFileList.h"
#include "framework/persist/StringTable.h"
#include "framework/printing/PrinterSettings.h"
#include "framework/printing/Printing.h"
#include "framework/tests/RecordingWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fw {
namespace {

// Builds a small one-line note editor on the framework and drives it through its commands. NoteDoc
// holds a string that its Serialize writes and reads. NoteView stamps the text and reports its
// length through update handlers. NoteFrame builds the menus, accelerators, toolbar and status bar
// in OnCreate, and NoteApp registers a single-document template and runs the shell command. The
// SampleApp fixture points the profile at a temporary directory, fills the string table and starts
// the application. It also swaps in a file-dialog hook that records each request and answers with
// nextFile, which TearDown undoes. The standalone tests check command-line parsing, nested wait
// cursors and an application-level click filter.
constexpr unsigned kTemplateId = 128;
constexpr unsigned ID_NOTE_STAMP = 32771;
constexpr unsigned ID_NOTE_UNHANDLED = 32772;
constexpr unsigned ID_INDICATOR_LENGTH = 59142;

// The document: one line of text, stored as a string in the archive.
class NoteDoc : public Document {
public:
    // The whole document content; DeleteContents empties it, which is why File New leaves "".
    std::string text;
    void DeleteContents() override { text.clear(); }
    // One string goes each way, picked by IsStoring, so whatever Save As writes, Open and the
    // recent-file entry read back unchanged.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar << text;
        } else {
            ar >> text;
        }
    }
};

// The view: shows the text, stamps it on a command and counts its length in a status pane.
class NoteView : public View {
public:
    NoteView() {
        // The stamp appends "*", marks the document modified and asks the views to redraw; the
        // menu item, Ctrl+T and the toolbar button all reach this one handler.
        MapCommand(ID_NOTE_STAMP, [this] {
            Doc().text += "*";
            Doc().SetModifiedFlag();
            Doc().UpdateAllViews(nullptr);
        });
        // The check state is the parity of the length: after one stamp the size is 1, so the item
        // is checked (1); after two it is cleared.
        MapUpdate(ID_NOTE_STAMP, [this](CmdUI& ui) { ui.SetCheck(Doc().text.size() % 2); });
        // Recomputed on each update pass, for example "Length 2" after two stamps; the pane only
        // shows it once idle processing runs.
        MapUpdate(ID_INDICATOR_LENGTH,
                  [this](CmdUI& ui) { ui.SetText("Length " + std::to_string(Doc().text.size())); });
    }
    // The static_cast relies on the template's document factory making a NoteDoc, or a type
    // derived from it.
    NoteDoc& Doc() { return static_cast<NoteDoc&>(*GetDocument()); }
    // Counts OnDraw calls so that tests can pump events until the view has painted at least once.
    int draws = 0;

protected:
    void OnDraw(DeviceContext& dc) override {
        ++draws;
        Rect r = GetClientRect();
        dc.DrawText(Doc().text, r, DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
};

class NoteFrame : public FrameWnd {
protected:
    int OnCreate() override {
        // No handler is mapped for ID_NOTE_UNHANDLED, so the framework shows that item disabled.
        SetMenu({MenuDef::Popup(
                     "&File",
                     {MenuDef::Item("&New\tCtrl+N", ID_FILE_NEW),
                      MenuDef::Item("&Open...", ID_FILE_OPEN), MenuDef::Item("&Save", ID_FILE_SAVE),
                      MenuDef::Item("Save &As...", ID_FILE_SAVE_AS), MenuDef::Separator(),
                      MenuDef::Item("Recent File", ID_FILE_MRU_FILE1),
                      MenuDef::Item("E&xit", ID_APP_EXIT)}),
                 MenuDef::Popup("&Note", {MenuDef::Item("&Stamp", ID_NOTE_STAMP),
                                          MenuDef::Item("&Nothing", ID_NOTE_UNHANDLED)})});
        // Ctrl+T maps to the same command id as the Stamp menu item.
        SetAccelerators(
            {{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}, {FVIRTKEY | FCONTROL, 'T', ID_NOTE_STAMP}});
        // The tooltip of the Stamp button comes out as the part after the newline in that id's
        // string, "Stamp".
        CreateToolBar({{ID_FILE_NEW}, {ID_FILE_OPEN}, {0}, {ID_NOTE_STAMP}});
        // The first pane shows "Ready" after idle processing; the second is filled by the view's
        // length handler.
        CreateStatusBar({ID_SEPARATOR, ID_INDICATOR_LENGTH});
        return 0;
    }
};

class NoteApp : public Application {
public:
    NoteApp() : Application("Notes") {}
    bool InitInstance() override {
        // Loads the profile settings, including the recent-file list that the tests read back from
        // the INI file.
        LoadStdProfileSettings(4);
        AddDocTemplate(std::make_unique<SingleDocTemplate>(
            kTemplateId, [] { return std::make_unique<NoteDoc>(); },
            [] { return std::make_unique<NoteFrame>(); },
            [] { return std::make_unique<NoteView>(); }));
        // The fixture sets empty arguments, which parse to FileNew, so ProcessShellCommand creates
        // the first document and frame. It returns false when that fails.
        CommandLineInfo info;
        ParseCommandLine(info);
        return ProcessShellCommand(info);
    }
};

class SampleApp : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary directory holds both the profile and every saved note; QTemporaryDir
        // removes it when the fixture is destroyed.
        ASSERT_TRUE(dir.isValid());
        // The profile must be set before InitInstance so that the recent-file list is read from
        // and written to this file.
        SetAppProfile(Profile::InIniFile(Path("notes.ini")));
        // The template's newline-separated string supplies the names the tests check: the frame
        // title "Note - Notes", the question "Save changes to Note?" and the default file name
        // "Note.note".
        SetStrings({{kTemplateId, "Notes\nNote\nNote\nNote files (*.note)\n.note\nNotes.Doc\nNote"},
                    {ID_FILE_NEW, "Create a new note\nNew"},
                    {ID_FILE_OPEN, "Open a note\nOpen"},
                    {ID_NOTE_STAMP, "Add a star\nStamp"},
                    {ID_INDICATOR_LENGTH, "Length 00000"}});
        app.SetArguments({});
        ASSERT_TRUE(app.InitInstance());
        frame = qobject_cast<FrameWnd*>(app.GetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = static_cast<NoteView*>(frame->GetActiveView());
        // Every request is recorded in asked. The answer wraps nextFile, and leaving nextFile
        // empty stands for a cancelled dialog, which the Yes-then-cancel case relies on.
        previousDialog = SetFileDialogHook([this](const FileDialogRequest& r) {
            asked.push_back(r);
            return std::optional<std::optional<std::string>>(nextFile);
        });
    }
    void TearDown() override {
        // Restores the earlier hook so that no later test calls this lambda, which captures a
        // destroyed fixture.
        SetFileDialogHook(std::move(previousDialog));
        ClearStrings();
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    NoteDoc& Doc() { return view->Doc(); }

    // Declared before app, so it outlives the application that writes files into it.
    QTemporaryDir dir;
    NoteApp app;
    FrameWnd* frame = nullptr;
    NoteView* view = nullptr;
    std::optional<std::string> nextFile;
    std::vector<FileDialogRequest> asked;
    FileDialogHook previousDialog;
};

TEST_F(SampleApp, NewDocumentShowsFrameWithViewMenusAndBars) {
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetWindowText(), "Note - Notes");
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(frame->GetActiveDocument(), &Doc());
    // Painting is asynchronous, so the test pumps events until the first OnDraw.
    ASSERT_TRUE(test::PumpUntil([&] { return view->draws > 0; }));

    // Menu items follow their update handlers; an item nobody handles is disabled.
    QAction* stamp = frame->MenuAction(ID_NOTE_STAMP);
    ASSERT_NE(stamp, nullptr);
    // Triggering the action runs the command directly, without opening the menu.
    stamp->trigger();
    EXPECT_EQ(Doc().text, "*");
    EXPECT_TRUE(Doc().IsModified());
    // The text is "*" at this point, length 1, which is odd, so the check is 1.
    EXPECT_EQ(frame->QueryCommandState(ID_NOTE_STAMP).check(), 1);
    EXPECT_FALSE(*frame->QueryCommandState(ID_NOTE_UNHANDLED).enabled());
    EXPECT_TRUE(*frame->QueryCommandState(ID_FILE_OPEN).enabled());  // the application's

    // The accelerator sends the same command; idle time updates the bars.
    frame->activateWindow();
    // The accelerator only reaches the frame once it is the active window.
    ASSERT_TRUE(test::PumpUntil([&] { return frame->isActiveWindow(); }));
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Doc().text, "**");
    // The status panes only change during idle update; without this call the length pane would
    // still hold its old text.
    app.RunIdle();
    StatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPaneText(bar->CommandToIndex(ID_INDICATOR_LENGTH)), "Length 2");
    EXPECT_EQ(bar->GetPaneText(0), "Ready");
    Rect pane;
    ASSERT_TRUE(bar->GetItemRect(1, pane));
    EXPECT_GT(pane.Width(), 0);
    EXPECT_LE(pane.right, bar->GetClientRect().right);
    ASSERT_NE(frame->GetToolBar()->ActionOf(ID_NOTE_STAMP), nullptr);
    EXPECT_EQ(frame->GetToolBar()->ActionOf(ID_NOTE_STAMP)->toolTip(), "Stamp");
}

TEST_F(SampleApp, SaveAsOpenAndTheRecentFileList) {
    Doc().text = "lamp 12";
    Doc().SetModifiedFlag();
    // The dialog answers without an extension, and the saved document ends up as "first.note".
    nextFile = Path("first");  // the dialog adds the extension
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(asked[0].fileName, "Note.note");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().GetTitle(), "first.note");
    EXPECT_TRUE(std::filesystem::exists(Path("first.note")));
    ASSERT_EQ(app.GetRecentFileList()->Size(), 1u);

    // File New empties the text through DeleteContents, so the Open below must really read the
    // file.
    frame->ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(Doc().text, "");
    nextFile = Path("first.note");
    frame->ExecuteCommand(ID_FILE_OPEN);
    EXPECT_EQ(Doc().text, "lamp 12");
    EXPECT_EQ(Doc().GetPathName(), Path("first.note"));

    // The recent-file entry opens the file; one that is gone leaves the list.
    frame->ExecuteCommand(ID_FILE_NEW);
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_MRU_FILE1));
    EXPECT_EQ(Doc().text, "lamp 12");
    // The user keeps the document in hand (Cancel to the save question): nothing is opened,
    // and the entry stays.
    frame->ExecuteCommand(ID_FILE_NEW);
    Doc().text = "kept";
    Doc().SetModifiedFlag();
    {
        // The scoped answers reply to message boxes in order and record each one. Here Cancel
        // answers the save question, so the recent file is not opened.
        ScopedMessageBoxAnswers boxes({IDCANCEL});
        frame->ExecuteCommand(ID_FILE_MRU_FILE1);
        ASSERT_EQ(boxes.asked.size(), 1u);
    }
    EXPECT_EQ(Doc().text, "kept");
    EXPECT_EQ(app.GetRecentFileList()->Size(), 1u);
    // Clearing the flag means the next New asks no save question, leaving only the failure box
    // below.
    Doc().SetModifiedFlag(false);
    std::filesystem::remove(Path("first.note"));
    frame->ExecuteCommand(ID_FILE_NEW);
    {
        // OK acknowledges the "Failed to open document." box raised for the deleted file, after
        // which its entry is gone.
        ScopedMessageBoxAnswers boxes({IDOK});
        frame->ExecuteCommand(ID_FILE_MRU_FILE1);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_NE(boxes.asked[0].text.find("Failed to open document."), std::string::npos);
    }
    EXPECT_EQ(app.GetRecentFileList()->Size(), 0u);
}

// Opening the file that heads the recent-file list changes nothing in the list: the profile is
// not written again. Another file heads it and is written at once.
TEST_F(SampleApp, OpeningTheNewestRecentFileAgainLeavesTheProfileAlone) {
    // Saving twice leaves second.note at the head of the recent-file list and first.note after it.
    Doc().text = "lamp 12";
    for (const char* name : {"first.note", "second.note"}) {
        nextFile = Path(name);
        ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
    }
    const std::filesystem::path profile = Path("notes.ini");
    ASSERT_TRUE(std::filesystem::exists(profile));
    // The timestamp is moved back an hour, so any rewrite of the profile shows as a changed time
    // whatever the clock's resolution.
    const auto written = std::filesystem::last_write_time(profile) - std::chrono::hours(1);
    std::filesystem::last_write_time(profile, written);
    nextFile = Path("second.note");
    frame->ExecuteCommand(ID_FILE_OPEN);
    ASSERT_EQ(Doc().GetPathName(), Path("second.note"));
    EXPECT_EQ(std::filesystem::last_write_time(profile), written);
    // Opening first.note moves it to the head, so the list changes and the profile is written,
    // with File1 and File2 swapped.
    nextFile = Path("first.note");
    frame->ExecuteCommand(ID_FILE_OPEN);
    ASSERT_EQ(Doc().GetPathName(), Path("first.note"));
    EXPECT_NE(std::filesystem::last_write_time(profile), written);
    EXPECT_EQ(AppProfile().GetProfileString("Recent File List", "File1"), Path("first.note"));
    EXPECT_EQ(AppProfile().GetProfileString("Recent File List", "File2"), Path("second.note"));
}

TEST_F(SampleApp, SaveModifiedQuestionGuardsTheTypedText) {
    Doc().text = "do not lose me";
    Doc().SetModifiedFlag();
    {
        ScopedMessageBoxAnswers boxes({IDCANCEL});
        frame->ExecuteCommand(ID_FILE_NEW);
        ASSERT_EQ(boxes.asked.size(), 1u);
        // The question names the document by its title, "Note", and is captioned with the
        // application name.
        EXPECT_EQ(boxes.asked[0].text, "Save changes to Note?");
        EXPECT_EQ(boxes.asked[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(boxes.asked[0].caption, "Notes");
    }
    EXPECT_EQ(Doc().text, "do not lose me");
    {
        // Yes, then the save dialog is cancelled: still nothing is thrown away.
        ScopedMessageBoxAnswers boxes({IDYES});
        // Yes leads to Save As for the untitled document, and the empty nextFile cancels its
        // dialog, so New is abandoned.
        nextFile.reset();
        frame->ExecuteCommand(ID_FILE_NEW);
    }
    EXPECT_EQ(Doc().text, "do not lose me");
    {
        // No discards the changes, so New goes ahead and clears the text.
        ScopedMessageBoxAnswers boxes({IDNO});
        frame->ExecuteCommand(ID_FILE_NEW);
    }
    EXPECT_EQ(Doc().text, "");
}

TEST_F(SampleApp, ACorruptFileIsRefusedAndTheDocumentStaysUsable) {
    // Four bytes that the load in Serialize cannot read as the stored string.
    std::ofstream(Path("bad.note"), std::ios::binary) << "\xff\xff\xff\xff";
    Doc().text = "kept";
    ScopedMessageBoxAnswers boxes({IDOK});
    // The failed open returns nullptr and shows one box that names the file. The current document
    // stays untitled and unmodified.
    EXPECT_EQ(app.OpenDocumentFile(Path("bad.note")), nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].text.find("bad.note"), std::string::npos);
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SampleApp, ExitClosesTheMainFrameAndEndsTheLoop) {
    // The zero-delay timer fires only once exec has started the loop, so Exit closes the frame
    // from inside it and exec returns 0.
    QTimer::singleShot(0, [this] { frame->ExecuteCommand(ID_APP_EXIT); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
}

// Closing the main frame with no loop running (as a test drives it) leaves later loops
// (a modal dialog's) running until they are ended.
TEST_F(SampleApp, ClosingTheMainFrameOutsideALoopDoesNotEndLaterLoops) {
    // Exit runs here with no loop active; the new loop below must still run until its own exit(7).
    frame->ExecuteCommand(ID_APP_EXIT);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    QEventLoop loop;
    bool ranTimer = false;
    QTimer::singleShot(0, [&] {
        ranTimer = true;
        loop.exit(7);
    });
    EXPECT_EQ(loop.exec(), 7);
    EXPECT_TRUE(ranTimer);
}

// A program whose first document cannot be made ends without a main window left behind.
TEST(SampleAppStart, AFailedNewDocumentLeavesNoMainWindow) {
    // Refusing OnNewDocument makes ProcessShellCommand fail, and the frame built for it must not
    // remain as the main window.
    struct RefusingDoc : NoteDoc {
        bool OnNewDocument() override { return false; }
    };
    struct App : Application {
        bool InitInstance() override {
            AddDocTemplate(std::make_unique<SingleDocTemplate>(
                kTemplateId, [] { return std::make_unique<RefusingDoc>(); },
                [] { return std::make_unique<NoteFrame>(); },
                [] { return std::make_unique<NoteView>(); }));
            CommandLineInfo info;
            return ProcessShellCommand(info);
        }
    } app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetMainWnd(), nullptr);
}

TEST_F(SampleApp, PrintSetupChoosesTheProgramsPrinter) {
    // The hook replaces the print dialog: it sets landscape and reports OK, which is what the
    // settings should keep.
    SetPrintDialogHook([](QPrinter& printer, PrintInfo&, QWidget*) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_PRINT_SETUP));  // the application's own handler
    SetPrintDialogHook({});
    ASSERT_FALSE(AppPrinterSettings().IsEmpty());
    QPrinter printer;
    AppPrinterSettings().ApplyTo(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Resets the shared printer settings so that later tests start from empty ones.
    AppPrinterSettings() = PrinterSettings();
}

TEST(CommandLine, FileSwitchesAndEmbedding) {
    struct Case {
        std::vector<std::string> args;
        CommandLineInfo::ShellCommand command;
        std::string file;
        bool splash, embedded, automated;
    };
    // Switches are matched whatever their case and with either "/" or "-". "/p" and "/pt" turn the
    // splash off, and so do "/Embedding", "-automation" and "/nologo". After "/nologo" only the
    // first file is kept, and a path beginning with "/" that is no switch is taken as a file.
    const Case cases[] = {
        {{}, CommandLineInfo::FileNew, "", true, false, false},
        {{"net.wov"}, CommandLineInfo::FileOpen, "net.wov", true, false, false},
        {{"/p", "net.wov"}, CommandLineInfo::FilePrint, "net.wov", false, false, false},
        {{"-PT", "net.wov", "lp0", "drv", "port"},
         CommandLineInfo::FilePrintTo,
         "net.wov",
         false,
         false,
         false},
        {{"/Embedding"}, CommandLineInfo::FileNew, "", false, true, false},
        {{"-automation"}, CommandLineInfo::FileNew, "", false, false, true},
        {{"/nologo", "a.wov", "b.wov"}, CommandLineInfo::FileOpen, "a.wov", false, false, false},
        {{"/Unregserver"}, CommandLineInfo::AppUnregister, "", false, false, false},
        {{"/etc/ixo/net.wov"}, CommandLineInfo::FileOpen, "/etc/ixo/net.wov", true, false, false},
    };
    for (const Case& c : cases) {
        // Each case parses into a fresh CommandLineInfo, so no field carries over from the case
        // before.
        CommandLineInfo info;
        ParseCommandLine(c.args, info);
        EXPECT_EQ(info.shellCommand, c.command);
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.showSplash, c.splash);
        EXPECT_EQ(info.runEmbedded, c.embedded);
        EXPECT_EQ(info.runAutomated, c.automated);
    }
    CommandLineInfo printTo;
    // For print-to, the arguments after the file name fill the printer name and the port name.
    ParseCommandLine({"/pt", "f", "printer", "driver", "port"}, printTo);
    EXPECT_EQ(printTo.printerName, "printer");
    EXPECT_EQ(printTo.portName, "port");
}

TEST(WaitCursorTest, NestsAndRestores) {
    EXPECT_FALSE(IsWaitCursorShown());
    {
        WaitCursor outer;
        {
            // Nested wait cursors: the inner one ending does not restore the cursor; only the
            // outer one ending removes the override entirely.
            WaitCursor inner;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_TRUE(IsWaitCursorShown());
    }
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The application sees button-downs before their window and may consume them (a splash window
// that a click only dismisses).
TEST(PreTranslate, ApplicationMayConsumeAClick) {
    struct App : Application {
        int offered = 0;
        // Returning true for a button-down consumes it before the window sees it; every other
        // message goes on its way.
        bool PreTranslateMessage(Message& m, Window*) override {
            if (m.id != WM_LBUTTONDOWN)
                return false;
            ++offered;
            return true;
        }
    } app;
    test::RecordingWindow w;
    // The window records only button-downs, so an empty seen list proves the click never reached
    // it.
    w.only = {WM_LBUTTONDOWN};
    w.Create(nullptr, {0, 0, 50, 50}, 0, WS_VISIBLE);
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(app.offered, 1);
    EXPECT_TRUE(w.seen.empty());
}

}  // namespace
}  // namespace fw

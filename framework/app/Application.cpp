/*
 * Application holds one process-wide instance, reached through GetApp. Its constructor maps the
 * standard file, exit, print-setup and recent-file commands, installs a message filter and hooks
 * idle processing to the moment the event loop is about to block. Documents are opened through the
 * owned templates, with the first one as the default. The recent-file list exists only after
 * LoadStdProfileSettings and is saved both on each addition and at ExitInstance. Profile accessors
 * forward to AppProfile, and a global counter keeps nested wait-cursor calls balanced.
 */
#include "framework/app/Application.h"

#include "framework/base/AppName.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/docview/DocTemplate.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/View.h"
#include "framework/persist/FrameworkTexts.h"
#include "framework/persist/Profile.h"
#include "framework/persist/RecentFileList.h"
#include "framework/printing/PrinterSettings.h"
#include "framework/printing/Printing.h"
#include "framework/window/MessageFilter.h"
#include "framework/window/SplashWindow.h"
#include "framework/window/WindowPrivate.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>

namespace fw {
namespace {

// Holds the most recently constructed Application; the destructor clears it only while it still
// points at that same object.
Application* g_app = nullptr;
// Nesting depth of BeginWaitCursor calls not yet matched by EndWaitCursor.
int g_waitCount = 0;

}  // namespace

Application* GetApp() {
    return g_app;
}

// The connection is kept so the destructor can cut it; running blocks RunIdle from re-entering
// itself.
struct Application::IdleHook {
    QMetaObject::Connection connection;
    bool running = false;
};

// The name falls back from the given one to the framework's title string, then to Qt's application
// name; a later Application replaces g_app and the message filter.
Application::Application(std::string_view appName) : idle_(std::make_unique<IdleHook>()) {
    g_app = this;
    appName_ = std::string(appName);
    if (appName_.empty())
        appName_ = FrameworkString(AFX_IDS_APP_TITLE);
    if (appName_.empty())
        appName_ = QCoreApplication::applicationName().toStdString();
    SetApplicationName(appName_);
    detail::EnsureAppHooks();
    SetMessageFilter(
        [this](Message& msg, Window* target) { return PreTranslateMessage(msg, target); });
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST,
                    [this](unsigned id) { OpenRecentFile(id); });
    InstallIdleHook();
}

// The idle connection is cut first so the dispatcher cannot call RunIdle on an object being
// destroyed; shared state is reset only if no newer Application took it over.
Application::~Application() {
    QObject::disconnect(idle_->connection);
    templates_.clear();
    if (g_app == this) {
        g_app = nullptr;
        SetMessageFilter(nullptr);
        SetApplicationName({});
    }
}

// The event loop runs only when InitInstance succeeds and left a main window; a start that
// ProcessShellCommand marked as failed turns exit code 0 into 1.
int Application::Run() {
    if (InitInstance() && GetMainWnd())
        QCoreApplication::exec();
    const int code = ExitInstance();
    return code == 0 && startFailed_ ? 1 : code;
}

int Application::ExitInstance() {
    if (recentFiles_)
        recentFiles_->WriteList(AppProfile());
    return 0;
}

// With no event dispatcher yet, no hook is installed and OnIdle is never called from here.
void Application::InstallIdleHook() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    idle_->connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                         [this] { RunIdle(); });
}

// Calls OnIdle with count 0, 1, 2… until it returns false or 1000 calls are made; the flag stops a
// nested event loop inside OnIdle from starting a second pass.
void Application::RunIdle() {
    if (idle_->running)
        return;
    idle_->running = true;
    for (long count = 0; count < 1000 && OnIdle(count); ++count) {
    }
    idle_->running = false;
}

// Only the first pass refreshes the frame's command UI; returning false ends the pass, so an
// override must return true to get count 1 and later.
bool Application::OnIdle(long count) {
    if (count == 0) {
        if (auto* frame = qobject_cast<FrameWnd*>(GetMainWnd()))
            frame->OnIdleUpdateCmdUI();
    }
    return false;
}

// The splash window gets the first look at every message and can swallow it.
bool Application::PreTranslateMessage(Message& msg, Window* target) {
    if (SplashWindow::PreTranslateAppMessage(msg))
        return true;
    // The target, then its parents up to its own top-level window (a dialog, a frame).
    for (Window* w = target; w; w = w->isWindow() ? nullptr : w->GetParentWindow()) {
        if (w->PreTranslateMessage(msg))
            return true;
    }
    return false;
}

// Ownership stays with templates_; the returned pointer lives as long as the Application.
DocTemplate* Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    templates_.push_back(std::move(docTemplate));
    return templates_.back().get();
}

// The first template whose extension matches wins; with no match the first template opens the file
// anyway. No templates gives null.
Document* Application::OpenDocumentFile(const std::string& path) {
    if (templates_.empty())
        return nullptr;
    DocTemplate* chosen = templates_.front().get();
    for (const auto& t : templates_) {
        if (t->MatchesExtension(path)) {
            chosen = t.get();
            break;
        }
    }
    return chosen->OpenDocumentFile(&path);
}

// Stops at the first template that refuses, so later templates are not asked.
bool Application::SaveAllModified() {
    for (const auto& t : templates_) {
        if (!t->SaveAllModified())
            return false;
    }
    return true;
}

// A null path asks the first template for a new, unnamed document.
void Application::OnFileNew() {
    if (!templates_.empty())
        templates_.front()->OpenDocumentFile(nullptr);
}

// A cancelled dialog opens nothing.
void Application::OnFileOpen() {
    std::string name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true,
                          nullptr)) {
        return;
    }
    OpenDocumentFile(name);
}

// The dialog starts from the stored settings, which are replaced only when it is accepted.
void Application::OnFilePrintSetup() {
    QPrinter printer;
    AppPrinterSettings().ApplyTo(printer);
    PrintInfo info;
    info.directPrint = false;
    if (RunPrintDialog(printer, info, GetMainWnd()))
        AppPrinterSettings() = PrinterSettings::FromPrinter(printer);
}

// Closing through WM_CLOSE lets the frame's own close handling run; with no main window nothing
// happens.
void Application::OnAppExit() {
    if (GetMainWnd())
        GetMainWnd()->SendMessage(WM_CLOSE);
}

// Filter and default extension come from the given template, else the first one, else stay empty.
// On cancel fileName is left as it was and false is returned.
bool Application::DoPromptFileName(std::string& fileName, unsigned titleId, unsigned flags,
                                   bool open, DocTemplate* docTemplate) {
    std::string filter;
    std::string ext;
    if (docTemplate) {
        filter = docTemplate->FilterText();
        docTemplate->GetDocString(ext, DocTemplate::filterExt);
    } else if (!templates_.empty()) {
        filter = templates_.front()->FilterText();
        templates_.front()->GetDocString(ext, DocTemplate::filterExt);
    }
    FileDialog dlg(open, ext, fileName, flags, filter, GetMainWnd());
    dlg.SetTitle(FrameworkString(titleId));
    if (dlg.DoModal() != IDOK)
        return false;
    fileName = dlg.GetPathName();
    return true;
}

// The id maps to a list index, e.g. ID_FILE_MRU_FILE1 + 2 gives index 2; ids beyond the current
// list size are ignored.
void Application::OpenRecentFile(unsigned id) {
    if (!recentFiles_)
        return;
    const std::size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= recentFiles_->Size())
        return;
    const std::string path = (*recentFiles_)[index];
    if (OpenDocumentFile(path))
        return;
    // A file that no longer opens leaves the list; one not opened because the user kept the
    // document in hand stays.
    for (const auto& t : templates_)
        if (t->KeptDocument())
            return;
    recentFiles_->Remove(index);
}

// Arguments set through SetArguments take precedence; otherwise Qt's arguments are used, less the
// program path at index 0.
std::vector<std::string> Application::Arguments() const {
    if (argsSet_)
        return args_;
    std::vector<std::string> out;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) out.push_back(all[i].toStdString());
    return out;
}

void Application::SetArguments(std::vector<std::string> args) {
    args_ = std::move(args);
    argsSet_ = true;
}

void Application::ParseCommandLine(CommandLineInfo& info) const {
    fw::ParseCommandLine(Arguments(), info);
}

// The return value says whether start-up goes on; startFailed_ records a failed new or open so Run
// can return 1.
bool Application::ProcessShellCommand(CommandLineInfo& info) {
    switch (info.shellCommand) {
        case CommandLineInfo::FileNew:
            // Routed as a command first so a handler mapped elsewhere can create the document;
            // OnFileNew is the fallback.
            if (!OnCmdMsg(ID_FILE_NEW, 0, CmdAction::Execute, nullptr))
                OnFileNew();
            startFailed_ = GetMainWnd() == nullptr;
            return !startFailed_;
        case CommandLineInfo::FileOpen:
            startFailed_ = OpenDocumentFile(info.fileName) == nullptr;
            return !startFailed_;
        case CommandLineInfo::FilePrint:
        case CommandLineInfo::FilePrintTo: {
            SetStartShowCommand(-1);  // print without showing the window
            if (!OpenDocumentFile(info.fileName))
                return false;
            if (auto* frame = qobject_cast<FrameWnd*>(GetMainWnd())) {
                frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
                frame->SendMessage(WM_CLOSE);
            }
            return false;  // the program ends after printing
        }
        case CommandLineInfo::AppRegister:
        case CommandLineInfo::AppUnregister:
            return false;  // nothing to register here; the program ends
        case CommandLineInfo::FileDDE:
        case CommandLineInfo::FileNothing:
            return true;
    }
    return true;
}

void Application::SetRegistryKey(std::string_view registryKey) {
    fw::SetRegistryKey(registryKey, appName_);
}

// Any earlier list is dropped; a maximum of 0 leaves none, so OpenRecentFile and
// AddToRecentFileList do nothing.
void Application::LoadStdProfileSettings(unsigned maxRecentFiles) {
    recentFiles_.reset();
    if (maxRecentFiles == 0)
        return;
    recentFiles_ = std::make_unique<RecentFileList>(maxRecentFiles);
    recentFiles_->ReadList(AppProfile());
}

void Application::AddToRecentFileList(const std::string& path) {
    if (!recentFiles_)
        return;
    // Written at once as well as at exit, so a crash does not lose it; a file opened again
    // from the top of the list changes nothing to write.
    if (recentFiles_->Add(path))
        recentFiles_->WriteList(AppProfile());
}

int Application::GetProfileInt(std::string_view section, std::string_view entry,
                               int defaultValue) const {
    return AppProfile().GetProfileInt(section, entry, defaultValue);
}

bool Application::WriteProfileInt(std::string_view section, std::string_view entry, int value) {
    return AppProfile().WriteProfileInt(section, entry, value);
}

std::string Application::GetProfileString(std::string_view section, std::string_view entry,
                                          std::string_view defaultValue) const {
    return AppProfile().GetProfileString(section, entry, defaultValue);
}

bool Application::WriteProfileString(std::string_view section, std::string_view entry,
                                     std::string_view value) {
    return AppProfile().WriteProfileString(section, entry, value);
}

// Only the first call sets the override cursor. Begin, Begin, End keeps it shown; a second End
// restores it.
void BeginWaitCursor() {
    if (g_waitCount++ == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// An End with no matching Begin is ignored, so the count never goes below zero.
void EndWaitCursor() {
    if (g_waitCount == 0)
        return;
    if (--g_waitCount == 0)
        QGuiApplication::restoreOverrideCursor();
}

bool IsWaitCursorShown() {
    return g_waitCount > 0;
}

}  // namespace fw

/*
 * Runs the editor's start-up and shutdown. The constructor creates the transport object and maps
 * File Open and About; InitInstance opens the transport when wanted, registers the single-document
 * template, starts the grid library, creates the editor singletons and attaches the error sink,
 * then lets the command line open a document. EnsureTransport reopens a transport whose backend
 * failed, and ExitInstance releases the documents' proxies, the singletons and the transport in an
 * order that keeps each alive while something still uses it.
 */
#include "editor/ui/TessalyApp.h"

#include "editor/document/Bootp.h"
#include "editor/document/ConfigData.h"
#include "editor/document/EditorHost.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/ui/AboutDlg.h"
#include "editor/ui/GuiErrorSink.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/Splash.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/TessalyView.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/docview/DocTemplate.h"
#include "grid/core/GXLibraryState.h"
#include "grid/formula/EngineState.h"
#include "grid/startup/GXLibraryStartup.h"
#include "platform/Logger.h"
#include "platform/VavVersionRegistry.h"
#include "transport/CXPort.h"

namespace tessaly {
namespace {

// Made on first call and kept to the end of the program; ExitInstance detaches it from the error
// handler before deleting the handler.
GuiErrorSink& ErrorSink() {
    static GuiErrorSink sink;
    return sink;
}

}  // namespace

// The transport object is made even when it is never opened, so Transport() does not return null.
CTessalyApp::CTessalyApp(std::filesystem::path dataDir, bool openTransport)
    : fw::Application("Tessaly"),
      dataDir_(std::move(dataDir)),
      openTransport_(openTransport),
      transport_(std::make_unique<CXPort>()) {
    RegisterTessalyStrings();
    MapCommand(fw::ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommand(fw::ID_APP_ABOUT, [this] { OnAppAbout(); });
}

CTessalyApp::~CTessalyApp() = default;

// Null when there is no main window or it is not a CMainFrame.
CMainFrame* CTessalyApp::MainFrame() const {
    return dynamic_cast<CMainFrame*>(GetMainWnd());
}

bool CTessalyApp::InitInstance() {
    // Without the multiplexer the port exists but hands out no channel: the editor runs and
    // only its network operations fail.
    if (openTransport_)
        OpenTransport();
    fw::CommandLineInfo info;
    ParseCommandLine(info);
    // Embedded or automated runs stop here, with no document template and no singletons.
    if (info.runEmbedded || info.runAutomated)
        return true;
    CSplashWnd::EnableSplashScreen(info.showSplash);

    LoadStdProfileSettings(4);
    std::filesystem::path dataDir = dataDir_;
    AddDocTemplate(std::make_unique<fw::SingleDocTemplate>(
        IDR_MAINFRAME, [dataDir] { return std::make_unique<CTessalyDocument>(dataDir); },
        [] { return std::make_unique<CMainFrame>(); },
        [] { return std::make_unique<CTessalyView>(); }));

    // The grid library is started before the shell command below opens a document.
    GXInitWithControlFactory(1536, 0, 0);
    GXSetLibrarySettings(1, 2, 1);
    formula::GXGetEngineState().UseDefaultWorksheetFunctions();

    CMainFrame::RecordComponentVersions();
    // These calls create the singletons now, before a document is opened.
    CConfigData::GetInstance();
    CKoltInterface::GetInstance();
    CErrorHandler::GetInstance()->SetSink(&ErrorSink());

    fw::CommandLineInfo shell;
    ParseCommandLine(shell);
    // False from the shell command ends start-up with false.
    if (!ProcessShellCommand(shell))
        return false;
    if (MainFrame())
        MainFrame()->RestorePlacement();
    // Connect runs only once the main frame exists and its placement is restored.
    if (connectAtStart_ && MainFrame())
        MainFrame()->ExecuteCommand(ID_NET_CONNECT);
    return true;
}

void CTessalyApp::OpenTransport() {
    // appId_ is cleared before open, which is handed its address.
    appId_ = 0;
    transport_->setLostHandler(
        [] { EditorHost::PostNodeStatus(WM_TRANSPORT_LOST, false, nullptr); });
    transport_->open(&appId_, 1, 6107, 100, 100);
    EditorHost::SetTransport(transport_.get());
}

void CTessalyApp::DeleteDocumentProxies() {
    for (const auto& t : DocTemplates()) {
        if (auto* doc = dynamic_cast<CTessalyDocument*>(t->GetDocument()))
            doc->Doc().DeleteIomProxy();
    }
}

bool CTessalyApp::EnsureTransport() {
    if (!openTransport_)
        return true;
    // An open transport whose checkBackend returns false is kept; otherwise everything bound to it
    // is released, in this order, before it is closed and opened again, and the answer is whether
    // the new one opened.
    if (transport_->isOpen() && !transport_->checkBackend())
        return true;
    CKoltInterface::GetInstance()->Disconnect();
    DeleteDocumentProxies();
    EditorHost::SetTransport(nullptr);
    transport_->close();
    OpenTransport();
    return transport_->isOpen();
}

int CTessalyApp::ExitInstance() {
    // The document outlives this (the templates hold it until the application goes), but its
    // remote-call proxy is a channel of the transport closed below: it goes first.
    DeleteDocumentProxies();
    // Bootp is stopped before it is deleted, and EditorHost forgets the transport before the
    // transport closes.
    CConfigData::DeleteInstance();
    CKoltInterface::DeleteInstance();
    if (CBootp::GetInstance()->IsRunning())
        CBootp::GetInstance()->Stop();
    CBootp::DeleteInstance();
    if (CErrorHandler* errors = CErrorHandler::GetInstance())
        errors->SetSink(nullptr);
    CErrorHandler::DeleteInstance();
    DeleteLogger();
    EditorHost::SetMainFrame(nullptr);
    EditorHost::SetTransport(nullptr);
    if (openTransport_)
        transport_->close();
    DeleteVersionRegistry();
    return fw::Application::ExitInstance();
}

std::string CTessalyApp::ProposedOpenName(const std::string& defaultDataDir) {
    std::string name = defaultDataDir;
    if (!name.empty() && name.back() != '/')
        name += '/';
    return name + "*.wov";
}

void CTessalyApp::OnFileOpen() {
    std::string name = ProposedOpenName(CConfigData::GetInstance()->GetDefaultDataDir());
    if (!DoPromptFileName(name, IDS_OPEN_TITLE, fw::OFN_HIDEREADONLY | fw::OFN_FILEMUSTEXIST, true,
                          nullptr))
        return;
    // The file opens through the first template whose filter extension is .wov; a cancelled prompt
    // or no such template opens nothing.
    for (const auto& t : DocTemplates()) {
        std::string ext;
        if (t->GetDocString(ext, fw::DocTemplate::filterExt) && ext == ".wov") {
            t->OpenDocumentFile(&name, true);
            return;
        }
    }
}

void CTessalyApp::OnAppAbout() {
    CAboutDlg dlg(GetMainWnd());
    dlg.DoModal();
}

}  // namespace tessaly

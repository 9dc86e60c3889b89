// CTessalyDoc: construction, the template, and opening and saving configurations.
#include "editor/document/TessalyDoc.h"

#include <atomic>

#include "editor/document/ConfigData.h"
#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "os/Paths.h"
#include "rcc/IOMProxy.h"

namespace {

constexpr const char* kTessalyDocSource = "TessalyDoc";

// Uses the program folder only when the template file exists there; otherwise it uses the current
// folder. Errors from both calls are absorbed by `error`, and a failing current_path yields an
// empty path.
std::filesystem::path DefaultDataDir() {
    std::filesystem::path programDir = os::ProgramDir();
    std::error_code error;
    if (!programDir.empty() &&
        std::filesystem::exists(programDir / CTessalyDoc::kTemplateFile, error))
        return programDir;
    return std::filesystem::current_path(error);
}

void ReportOpenFailure(const std::filesystem::path& path, const std::string& reason) {
    CErrorHandler::GetInstance()->ReportText(
        CErrorHandler::TYPE_ERROR, kTessalyDocSource, __LINE__,
        FormatText(LoadEditorString(IDS_OPEN_FAILED).c_str(), path.c_str(), reason.c_str()));
}

}  // namespace

CTessalyDoc::CTessalyDoc() : CTessalyDoc(DefaultDataDir()) {}

CTessalyDoc::CTessalyDoc(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
    LoadTemplate();
}

CTessalyDoc::~CTessalyDoc() = default;

void CTessalyDoc::LoadTemplate() {
    static std::atomic<std::uint64_t> loads{0};
    // The static atomic counter gives each load, in any document, a distinct id starting at 1. The
    // id is taken even when the load below fails.
    templateId_ = ++loads;
    xmldom::LoadResult loaded = template_.Load(dataDir_ / kTemplateFile);
    if (!loaded) {
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_ERROR, kTessalyDocSource, __LINE__,
            LoadEditorString(IDS_TEMPLATE_NOT_OPENED) + " (" + (dataDir_ / kTemplateFile).string() +
                ": " + loaded.message + ")");
        // On either failure the element handles below are never set, so HasTemplate stays false.
        return;
    }
    templateRoot_ = template_.TopLevel("Template");
    if (!templateRoot_) {
        CErrorHandler::GetInstance()->ReportMessage(CErrorHandler::TYPE_ERROR,
                                                    IDS_TEMPLATE_NOT_OPENED);
        return;
    }
    templateNodes_ = templateRoot_.ChildElement("Nodes");
    properties_ = templateRoot_.ChildElement("Properties");
    views_ = templateRoot_.ChildElement("Views");
    enumerations_ = templateRoot_.ChildElement("Enumerations");
    templateVPorts_ = templateRoot_.ChildElement("vPorts");
}

bool CTessalyDoc::LoadConfiguration(const std::filesystem::path& path) {
    // Reads into a local document, so a file that fails to load or lacks "Nodes" leaves config_
    // and its handles as they were. Only a file that passes both checks replaces config_.
    xmldom::Document loaded;
    xmldom::LoadResult result = loaded.Load(path);
    if (!result) {
        ReportOpenFailure(path, result.message);
        return false;
    }
    xmldom::Node network = loaded.TopLevel("Network");
    xmldom::Node nodes = network.ChildElement("Nodes");
    if (!nodes) {
        ReportOpenFailure(
            path, network ? "it has no \"Nodes\" element" : "it is not a network configuration");
        return false;
    }
    config_ = std::move(loaded);
    configNodes_ = nodes;
    configVPorts_ = network.ChildElement("vPorts");
    // The first/next position of GetNextNodeInfo is cleared because it would refer into the
    // previous configuration.
    nodeInfoCursor_ = {};
    // The count is rebuilt from the element children of the new "Nodes" element.
    CountNodes();
    return true;
}

void CTessalyDoc::CountNodes() {
    nodeCount_ = 0;
    for (xmldom::Node node = configNodes_.FirstChildElement(); node;
         node = node.NextSiblingElement())
        ++nodeCount_;
}

bool CTessalyDoc::OnNewDocument() {
    if (!LoadConfiguration(dataDir_ / kStartFile))
        return false;
    std::string folder = CConfigData::GetInstance()->GetDefaultDataDir();
    // A slash is added only to a non-empty folder that lacks one, so an empty folder gives just
    // "Default".
    if (!folder.empty() && !folder.ends_with('/'))
        folder += '/';
    SetPathName(folder + kNewDocumentName);
    // The text just loaded from the start file is not a user edit, so the new document starts
    // unmodified.
    SetModifiedFlag(false);
    return true;
}

bool CTessalyDoc::OnOpenDocument(const std::filesystem::path& path) {
    if (!LoadConfiguration(path))
        return false;
    SetPathName(path.string());
    SetModifiedFlag(false);
    return true;
}

bool CTessalyDoc::OnSaveDocument(const std::filesystem::path& path, xmldom::ReadOnlyFile readOnly) {
    xmldom::SaveResult saved = config_.Save(path, readOnly);
    if (!saved) {
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_ERROR, kTessalyDocSource, __LINE__,
            FormatText(LoadEditorString(IDS_SAVE_FAILED).c_str(), path.c_str(),
                       saved.message.c_str()));
        // On failure the path name and the modified flag are left alone, so the document still
        // counts as unsaved under its old name.
        return false;
    }
    SetPathName(path.string());
    SetModifiedFlag(false);
    return true;
}

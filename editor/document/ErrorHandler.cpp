/*
 * Keeps one lazily made handler that logs every report through GetLogger and then routes it by
 * type. Errors are counted and go to the sink's message box. Warnings and notices go to the sink's
 * message text. A console sink stands in while no sink is set. The log path lives in a
 * function-local static that is read only when the handler is constructed, so SetLogPath must come
 * before the first GetInstance to take effect.
 */
#include "editor/document/ErrorHandler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/document/EditorStrings.h"
#include "os/Paths.h"
#include "platform/Logger.h"

namespace {

// Function-local statics are made on first call, so the handler and the log path do not depend on
// the order in which other files' globals start up.
std::unique_ptr<CErrorHandler>& ErrorHandlerInstance() {
    static std::unique_ptr<CErrorHandler> instance;
    return instance;
}

std::optional<std::filesystem::path>& LogPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

// Beside the program; an installed copy's log is the user's, in the user's state folder.
std::filesystem::path DefaultLogPath() {
    std::filesystem::path path = os::ProgramFilePath("Wov.log", os::UserStateDir());
    std::error_code ignored;  // a folder that cannot be made shows when the log is opened
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    return path;
}

constexpr const char* kOwnSource = "ErrorHandler";

}  // namespace

CErrorHandler* CErrorHandler::GetInstance() {
    if (!ErrorHandlerInstance())
        ErrorHandlerInstance() = std::make_unique<CErrorHandler>();
    return ErrorHandlerInstance().get();
}

void CErrorHandler::DeleteInstance() {
    ErrorHandlerInstance().reset();
}

void CErrorHandler::SetLogPath(std::optional<std::filesystem::path> path) {
    LogPath() = std::move(path);
}

CErrorHandler::CErrorHandler() {
    // value_or evaluates its argument every time, so DefaultLogPath runs, and may create the state
    // folder, even when a path was set. A path that was set empty skips opening a log.
    std::filesystem::path path = LogPath().value_or(DefaultLogPath());
    // A log that cannot be written is said once where the one who started the program sees it,
    // rather than its messages going nowhere unremarked.
    if (!path.empty() &&
        !GetLogger()->Open(path.c_str(), LOG_DEFAULT_FLAGS, LOG_DEFAULT_MAX_SIZE, false))
        std::fprintf(stderr, "tessaly: the log %s cannot be written: %s\n", path.c_str(),
                     std::strerror(errno));
}

CErrorHandler::~CErrorHandler() = default;

void CErrorHandler::SetSink(IErrorSink* sink) {
    sink_ = sink;
}

IErrorSink& CErrorHandler::Sink() const {
    // console_ is mutable so that this const method can hand out a non-const reference to it.
    return sink_ ? *sink_ : console_;
}

void CErrorHandler::Report(uint32_t type, const char* sourceFile, int line, uint32_t messageId) {
    ReportText(type, sourceFile, line, LoadEditorString(messageId));
}

void CErrorHandler::ReportText(uint32_t type, const char* sourceFile, int line,
                               const std::string& text) {
    GetLogger()->LogMessage(type, sourceFile, line, "%s", text.c_str());
    if (type == TYPE_ERROR) {
        // The count rises before the box is shown, so ErrorsShown already includes an error whose
        // box is still open.
        ++errorsShown_;
        Sink().ShowError(LoadEditorString(IDS_PRODUCT_NAME), text);
    } else if (type == TYPE_WARNING || type == TYPE_NOTICE)
        Sink().SetMessageText(text);
}

void CErrorHandler::ReportMessage(uint32_t type, uint32_t messageId) {
    // Chooses the line number written to the log by type; any type other than error or warning, a
    // notice included, is logged at 242.
    int line = type == TYPE_ERROR ? 230 : type == TYPE_WARNING ? 236 : 242;
    Report(type, kOwnSource, line, messageId);
}

int CErrorHandler::AskAbortRetryIgnore(uint32_t level, const char* sourceFile, int line,
                                       const std::string& text) {
    GetLogger()->LogMessage(level, sourceFile, line, "%s", text.c_str());
    int answer = Sink().AskAbortRetryIgnore(LoadEditorString(IDS_PRODUCT_NAME), text);
    // Any answer other than retry or ignore, including an unexpected value from the sink, becomes
    // abort, so callers only ever see the three documented answers.
    if (answer != ANSWER_RETRY && answer != ANSWER_IGNORE)
        answer = ANSWER_ABORT;
    return answer;
}

void CErrorHandler::ShowReady() {
    Sink().SetMessageText(LoadEditorString(IDS_READY));
}

/*
 * Keeps one settings object for the editor and looks up each value in the user's file, then the
 * file beside the program, then the caller's default. GetInstance makes the object on first use
 * through MakeDefault; CreateInstance and DeleteInstance replace or drop it. Every getter goes
 * through GetText or GetInt, which open the files again on each call, so an edit shows at the next
 * read.
 */
#include "editor/document/ConfigData.h"

#include <memory>

#include "editor/document/EditorStrings.h"
#include "os/IniFile.h"
#include "os/Paths.h"

namespace {

std::unique_ptr<CConfigData>& ConfigDataInstance() {
    // Replacing or resetting this holder destroys the object, so a pointer taken from an earlier
    // GetInstance call no longer refers to a live object.
    static std::unique_ptr<CConfigData> instance;
    return instance;
}

// An installed copy's own settings are the user's; the file beside the program, when
// there is one, is still read for what the user has not set.
CConfigData* MakeDefault() {
    const char* name = FindEditorString(IDS_SETTINGS_FILE);
    std::filesystem::path path = os::ProgramFilePath(name, os::UserConfigDir());
    std::filesystem::path beside = os::ProgramFilePath(name, {});
    std::error_code ignored;
    // A cleared fallback is skipped by the lookups. When the program runs from the user's settings
    // folder, both paths name the same file, and reading it twice would find nothing new.
    if (beside == path || !std::filesystem::exists(beside, ignored))
        beside.clear();
    ConfigDataInstance() = std::make_unique<CConfigData>(std::move(path), std::move(beside));
    return ConfigDataInstance().get();
}

// A value that no settings file holds.
constexpr std::string_view kMissing = "\x01";

}  // namespace

CConfigData* CConfigData::GetInstance() {
    return ConfigDataInstance() ? ConfigDataInstance().get() : MakeDefault();
}

CConfigData* CConfigData::CreateInstance(std::filesystem::path settingsPath) {
    ConfigDataInstance() = std::make_unique<CConfigData>(std::move(settingsPath));
    return ConfigDataInstance().get();
}

void CConfigData::DeleteInstance() {
    ConfigDataInstance().reset();
}

CConfigData::CConfigData(std::filesystem::path settingsPath, std::filesystem::path fallbackPath)
    : path_(std::move(settingsPath)), fallback_(std::move(fallbackPath)) {}
CConfigData::~CConfigData() = default;

std::string CConfigData::GetText(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    for (const std::filesystem::path* file : {&path_, &fallback_}) {
        if (file->empty())
            continue;
        // The sentinel default lets a key that is present but empty end the search here instead of
        // falling through to the fallback file.
        std::string value = os::IniFile(*file).GetString(section, key, kMissing);
        if (value != kMissing)
            return value;
    }
    return std::string(defaultValue);
}

int CConfigData::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    for (const std::filesystem::path* file : {&path_, &fallback_}) {
        // Presence is tested the same way as in GetText, so a key in the user's file wins even
        // when the fallback holds another value. The number then comes from a second read of that
        // same file.
        if (!file->empty() && os::IniFile(*file).GetString(section, key, kMissing) != kMissing)
            return os::IniFile(*file).GetInt(section, key, defaultValue);
    }
    return defaultValue;
}

std::string CConfigData::GetPassword() const {
    return GetText("Wov", "Password", kDefaultPassword);
}

bool CConfigData::SetPassword(std::string_view password) {
    if (path_.empty())
        return false;
    std::error_code ignored;  // a folder that cannot be made shows as a failed write
    // Once this write succeeds, the user's file holds the key, and the fallback's password is no
    // longer read.
    std::filesystem::create_directories(path_.parent_path(), ignored);
    return os::IniFile(path_).WriteString("Wov", "Password", password);
}

std::string CConfigData::GetDefaultDataDir() const {
    return GetText("Wov", "DefaultDataDir", "");
}

int CConfigData::GetUpdateSoftwareDelay() const {
    return GetInt("Network", "UpdateSoftwareDelay", kDefaultUpdateSoftwareDelay);
}

int CConfigData::GetRccTimeout() const {
    return GetInt("Network", "RCCTimeout", kDefaultRccTimeout);
}

int CConfigData::GetXmitVersion() const {
    return GetInt("NodeStatus", "XmitVersion", kDefaultXmitVersion);
}

int CConfigData::GetNodeId() const {
    return GetInt("NodeStatus", "NodeID", kDefaultNodeId);
}

std::string CConfigData::GetBootpServerName() const {
    return GetText("Bootp", "ServerName", kDefaultServerName);
}

std::string CConfigData::GetTftpDir() const {
    return GetText("Bootp", "TFTPDir", kDefaultTftpDir);
}

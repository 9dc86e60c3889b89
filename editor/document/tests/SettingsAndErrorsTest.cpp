/*
 * Checks the editor's settings reader and its error reporting. CConfigData is tested for defaults
 * with a missing file or an empty path, for values read from their sections, for the user's file
 * coming before the one beside the program, and for a password write that keeps every other key.
 * One test reruns a copy of this test binary as a child, so the copy has to find both settings
 * files by itself. ErrorHandlerTest sends CErrorHandler's reports to a HeadlessErrorSink and to a
 * log in a temporary folder. It then checks what the sink recorded and at which level each log
 * line is written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/document/ConfigData.h"
#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "platform/Logger.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace {

TEST(ConfigDataTest, WithoutASettingsFileEveryValueIsItsDefault) {
    ixo::testsupport::TempDir dir;
    // One config is given a path whose file does not exist, the other is built from {}; both must
    // give every default.
    for (CConfigData config : {CConfigData(dir / "Tessaly.ini"), CConfigData({})}) {
        EXPECT_EQ(config.GetPassword(), "Pelur");
        EXPECT_EQ(config.GetDefaultDataDir(), "");
        EXPECT_EQ(config.GetUpdateSoftwareDelay(), 100);
        EXPECT_EQ(config.GetRccTimeout(), 10);
        EXPECT_EQ(config.GetXmitVersion(), 2);
        EXPECT_EQ(config.GetNodeId(), 0);
        EXPECT_EQ(config.GetBootpServerName(), "WovServer");
        EXPECT_EQ(config.GetTftpDir(), "/srv/tftp");
    }
    // The config built from {} has nowhere to write, so storing a password reports failure.
    EXPECT_FALSE(CConfigData({}).SetPassword("secret"));
}

TEST(ConfigDataTest, ValuesComeFromTheirSectionsWholeAndThePasswordIsWritten) {
    ixo::testsupport::TempDir dir;
    std::string longFolder = "/home/lx/" + std::string(240, 'd');
    // The lowercase [wov] and password here and the [Wov] and Password in the next test both read,
    // so section and key names match regardless of case.
    dir.Write("Tessaly.ini", "[wov]\npassword=stage\nDefaultDataDir=" + longFolder +
                                 "\n[Network]\nUpdateSoftwareDelay=250\nRCCTimeout=3\n"
                                 "[NodeStatus]\nXmitVersion=1\nNodeID=7\n"
                                 "[Bootp]\nServerName=FOH\nTFTPDir=/var/lib/nodes\n");
    CConfigData config(dir / "Tessaly.ini");
    EXPECT_EQ(config.GetPassword(), "stage");
    EXPECT_EQ(config.GetDefaultDataDir(), longFolder);  // kept whole, not cut to 199
    EXPECT_EQ(config.GetUpdateSoftwareDelay(), 250);
    EXPECT_EQ(config.GetRccTimeout(), 3);
    EXPECT_EQ(config.GetXmitVersion(), 1);
    EXPECT_EQ(config.GetNodeId(), 7);
    EXPECT_EQ(config.GetBootpServerName(), "FOH");
    EXPECT_EQ(config.GetTftpDir(), "/var/lib/nodes");

    ASSERT_TRUE(config.SetPassword("new one"));
    EXPECT_EQ(config.GetPassword(), "new one");
    // Writing the password rewrote the file without losing the [Network] keys.
    EXPECT_NE(dir.Read("Tessaly.ini").find("RCCTimeout=3"), std::string::npos);
}

// An installed copy's settings: the user's file first, the file beside the program for a key
// the user's lacks; a new password goes to the user's file, its folder made when missing.
TEST(ConfigDataTest, TheUsersFileComesFirstAndTheOneBesideTheProgramIsStillRead) {
    ixo::testsupport::TempDir dir;
    dir.Write("lib/Tessaly.ini",
              "[Wov]\nPassword=beside\n[Network]\nRCCTimeout=4\n"
              "UpdateSoftwareDelay=300\n");
    // The user's file comes first and does not exist yet; the file beside the program comes second
    // and supplies every value at first.
    CConfigData config(dir / "home/ixo/Tessaly.ini", dir / "lib/Tessaly.ini");
    EXPECT_EQ(config.GetPassword(), "beside");
    EXPECT_EQ(config.GetRccTimeout(), 4);
    EXPECT_EQ(config.GetNodeId(), 0);  // in neither: the default
    ASSERT_TRUE(config.SetPassword("mine"));
    // The user's file is extended after the config was made, and the next getters already see
    // RCCTimeout=9, so values reflect later edits to the file.
    dir.Write("home/ixo/Tessaly.ini",
              dir.Read("home/ixo/Tessaly.ini") + "[Network]\nRCCTimeout=9\n");
    EXPECT_EQ(config.GetPassword(), "mine");
    EXPECT_EQ(config.GetRccTimeout(), 9);
    // A key the user's file lacks still comes from the file beside the program.
    EXPECT_EQ(config.GetUpdateSoftwareDelay(), 300);
    EXPECT_NE(dir.Read("lib/Tessaly.ini").find("Password=beside"), std::string::npos);
}

// The settings file read back by a reader of its own: sections in brackets, key=value lines,
// names without regard to case, as the profile format has them.
std::map<std::string, std::string> ReadProfile(const std::string& text) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::map<std::string, std::string> values;  // "section/key" -> value
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        // Drops the CR of a CR LF line ending, so a file written with either ending reads the
        // same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A bracketed line starts a section; any other line with '=' that does not begin with ';'
        // is a key. It is split at the first '=', so a value such as "stage=left 2" stays whole.
        // For a duplicate key, emplace keeps the first value.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            section = lower(line.substr(1, line.size() - 2));
        else if (size_t eq = line.find('='); eq != std::string::npos && line[0] != ';')
            values.emplace(section + "/" + lower(line.substr(0, eq)), line.substr(eq + 1));
    }
    return values;
}

// The same, as the program finds its files itself: a copy of this test program in a folder
// marked as installed, with a settings file beside it, run by a user whose own settings file
// has one key of it. The copy reads the user's value first and the one beside it for the
// rest, and its new password goes to the user's file, the one beside it left as it was.
TEST(ConfigDataTest, AnInstalledCopyFindsTheUsersFileAndTheOneBesideItByItself) {
    // The child's branch: the parent sets this variable. DeleteInstance drops any existing
    // instance, so GetInstance has to locate the settings files itself; the printed lines are what
    // the parent matches.
    if (std::getenv("IXO_INSTALLED_SETTINGS_CHILD")) {
        CConfigData::DeleteInstance();
        CConfigData* config = CConfigData::GetInstance();
        std::printf("settings: password=%s rcc=%d delay=%d\n", config->GetPassword().c_str(),
                    config->GetRccTimeout(), config->GetUpdateSoftwareDelay());
        std::printf("stored: %d\n", config->SetPassword("mine") ? 1 : 0);
        std::fflush(stdout);
        CConfigData::DeleteInstance();
        return;
    }
    ixo::testsupport::TempDir dir;
    const std::string beside =
        "[Wov]\nPassword=beside\n[Network]\nRCCTimeout=4\nUpdateSoftwareDelay=300\n";
    dir.Write("lib/Tessaly.ini", beside);
    dir.Write("lib/ixo-installed", "");
    dir.Write("config/ixo/Tessaly.ini", "[Network]\nRCCTimeout=9\n");
    const std::filesystem::path copy = dir / "lib" / "editor_document_tests";
    // The copy lives in lib beside the settings file and the installed marker, so the child runs
    // as an installed program from that folder.
    std::filesystem::copy_file("/proc/self/exe", copy);
    ixo::testsupport::ScopedEnv child("IXO_INSTALLED_SETTINGS_CHILD", "1");
    // XDG_CONFIG_HOME points the child's user settings at dir/config, where config/ixo/Tessaly.ini
    // holds only RCCTimeout=9.
    ixo::testsupport::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    {
        // The filter runs only this test in the child, so only the child branch above executes
        // there.
        ixo::testsupport::ChildProcess run(
            {copy.string(),
             "--gtest_filter=ConfigDataTest."
             "AnInstalledCopyFindsTheUsersFileAndTheOneBesideItByItself"});
        // rcc=9 comes from the user's file; the password and delay=300 come from the file beside
        // the program.
        EXPECT_EQ(run.Expect("settings: "), "password=beside rcc=9 delay=300");
        EXPECT_EQ(run.Expect("stored: "), "1");
        EXPECT_EQ(run.Wait(ixo::testsupport::ChildProcess::kLineWaitMs), 0);
    }
    std::map<std::string, std::string> mine{{"network/rcctimeout", "9"}, {"wov/password", "mine"}};
    // Compared through ReadProfile, so keys are lowercase and the layout of the written file does
    // not matter.
    EXPECT_EQ(ReadProfile(dir.Read("config/ixo/Tessaly.ini")), mine);
    EXPECT_EQ(dir.Read("lib/Tessaly.ini"), beside);
}

// A new password lands in [Wov] and every other setting stays as the user left it; a
// password that cannot be stored is said so, not taken as written.
TEST(ConfigDataTest, ANewPasswordIsStoredBesideTheUsersOtherSettingsOrTheFailureIsSaid) {
    ixo::testsupport::TempDir dir;
    const std::string before =
        "[Wov]\nPassword=old\nDefaultDataDir=/shows\n[Network]\nUpdateSoftwareDelay=250\n"
        "RCCTimeout=3\n[NodeStatus]\nXmitVersion=1\nNodeID=7\n"
        "[Bootp]\nServerName=FOH\nTFTPDir=/var/lib/nodes\n";
    dir.Write("Tessaly.ini", before);
    CConfigData config(dir / "Tessaly.ini");
    // The '=' and the blank in the password must survive the write and read back whole.
    ASSERT_TRUE(config.SetPassword("stage=left 2"));
    // The expected map is the file's old contents with only the password replaced, so any key that
    // was dropped or changed fails the comparison.
    std::map<std::string, std::string> expected = ReadProfile(before);
    expected["wov/password"] = "stage=left 2";
    EXPECT_EQ(ReadProfile(dir.Read("Tessaly.ini")), expected);

    // A plain file named "settings" stands where the settings folder must go, so the write cannot
    // succeed and the password stays at its default.
    dir.Write("settings", "a file where the settings folder should be");
    CConfigData blocked(dir / "settings" / "Tessaly.ini");
    EXPECT_FALSE(blocked.SetPassword("lost"));
    EXPECT_EQ(blocked.GetPassword(), "Pelur");
}

class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CErrorHandler::SetLogPath(dir_ / "Wov.log");
        handler_ = CErrorHandler::GetInstance();
        handler_->SetSink(&sink_);
    }
    void TearDown() override {
        // Undoes the handler instance, its log path and the open log, so the next test starts with
        // a fresh handler.
        CErrorHandler::DeleteInstance();
        CErrorHandler::SetLogPath(std::nullopt);
        GetLogger()->Close();
    }
    std::string Log() const { return dir_.Read("Wov.log"); }

    ixo::testsupport::TempDir dir_;
    HeadlessErrorSink sink_{nullptr};
    CErrorHandler* handler_ = nullptr;
};

TEST_F(ErrorHandlerTest, ErrorsAreLoggedThenShownAndNoticesGoToTheMessageBar) {
    handler_->Report(CErrorHandler::TYPE_ERROR, "DocKoltInterface", 812, IDS_NODE_NOT_CREATED);
    // 19999 has no text, so the user is shown "Unknown error", the same fallback
    // LoadEditorString(1) gives.
    handler_->Report(CErrorHandler::TYPE_ERROR, "DocKoltInterface", 813, 19999);
    handler_->ReportText(CErrorHandler::TYPE_NOTICE, "DocKoltInterface", 900,
                         "Offline nodes skipped.");
    handler_->ReportMessage(CErrorHandler::TYPE_WARNING, IDS_BOOTP_STOPPED);
    handler_->ReportText(8, "x", 1, "only logged");
    // ShowReady puts "Ready" on the message bar after the other notices.
    handler_->ShowReady();

    EXPECT_EQ(sink_.Errors(),
              (std::vector<std::string>{LoadEditorString(IDS_NODE_NOT_CREATED), "Unknown error"}));
    EXPECT_EQ(sink_.MessageTexts(), (std::vector<std::string>{"Offline nodes skipped.",
                                                              "bootp server stopped.", "Ready"}));
    std::string log = Log();
    EXPECT_NE(log.find("ERR "), std::string::npos);
    EXPECT_NE(log.find("DocKoltInterface(812): An error occurred creating a new network node"),
              std::string::npos);
    EXPECT_NE(log.find("INFO "), std::string::npos);
    EXPECT_NE(log.find("ErrorHandler(236): bootp server stopped."), std::string::npos);
    EXPECT_EQ(log.find("only logged"), std::string::npos);  // level 8 is not in the log's mask
}

TEST_F(ErrorHandlerTest, WithoutAMainWindowNoticesAreOnlyLogged) {
    // With no main window, a notice skips the message bar but still reaches the log.
    sink_.SetHasMainWindow(false);
    handler_->ReportMessage(CErrorHandler::TYPE_NOTICE, IDS_BOOTP_STARTED);
    EXPECT_TRUE(sink_.MessageTexts().empty());
    EXPECT_NE(Log().find("ErrorHandler(242): bootp server started."), std::string::npos);
}

TEST_F(ErrorHandlerTest, TheAnswerToAbortRetryIgnoreComesBack) {
    // Queued answers are used in order, one per question.
    sink_.QueueAnswer(ANSWER_RETRY);
    sink_.QueueAnswer(ANSWER_IGNORE);
    sink_.QueueAnswer(99);  // anything else counts as Abort
    EXPECT_EQ(handler_->AskAbortRetryIgnore(1, "DocKoltInterface", 10, "node failed"),
              ANSWER_RETRY);
    EXPECT_EQ(handler_->AskAbortRetryIgnore(1, "DocKoltInterface", 10, "node failed"),
              ANSWER_IGNORE);
    EXPECT_EQ(handler_->AskAbortRetryIgnore(1, "DocKoltInterface", 10, "node failed"),
              ANSWER_ABORT);
    EXPECT_EQ(sink_.Questions().size(), 3u);
    EXPECT_NE(Log().find("DocKoltInterface(10): node failed"), std::string::npos);
}

// What the user reads: every box is titled with the product name, and the log names each
// report's level with the handler's own line for that type.
TEST_F(ErrorHandlerTest, BoxesAreTitledTessalyAndEachTypeIsLoggedAtItsLevelAndLine) {
    char* shown = nullptr;
    size_t shownSize = 0;
    // open_memstream collects everything the sink writes; fclose below settles shown and shownSize
    // before they are read, and the buffer is then freed.
    FILE* stream = open_memstream(&shown, &shownSize);
    ASSERT_NE(stream, nullptr);
    HeadlessErrorSink boxes(stream);
    handler_->SetSink(&boxes);
    boxes.QueueAnswer(ANSWER_RETRY);
    handler_->Report(CErrorHandler::TYPE_ERROR, "DocKoltInterface", 813, 19999);
    EXPECT_EQ(handler_->AskAbortRetryIgnore(CErrorHandler::TYPE_WARNING, "DocKoltInterface", 10,
                                            "node failed"),
              ANSWER_RETRY);
    handler_->ReportMessage(CErrorHandler::TYPE_ERROR, IDS_BOOTP_START_FAILED);
    handler_->ReportMessage(CErrorHandler::TYPE_WARNING, IDS_BOOTP_STOPPED);
    handler_->ReportMessage(CErrorHandler::TYPE_NOTICE, IDS_BOOTP_STARTED);
    std::fclose(stream);
    std::string boxText(shown, shownSize);
    std::free(shown);
    // Only the error report, the question (with its answer in brackets) and the error passed to
    // ReportMessage become boxes; the warning and the notice from ReportMessage do not.
    EXPECT_EQ(boxText, "Tessaly: Unknown error\nTessaly: node failed [Retry]\nTessaly: " +
                           LoadEditorString(IDS_BOOTP_START_FAILED) + "\n");

    struct Expected {
        const char* level;
        std::string where;
    };
    const Expected expected[] = {
        {"ERR", "DocKoltInterface(813): Unknown error"},
        {"WARN", "DocKoltInterface(10): node failed"},
        {"ERR", "ErrorHandler(230): " + LoadEditorString(IDS_BOOTP_START_FAILED)},
        {"WARN", "ErrorHandler(236): bootp server stopped."},
        {"INFO", "ErrorHandler(242): bootp server started."},
    };
    std::istringstream log(Log());
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.where);
        // Each expected entry may be on any line of the log; its level is the word before the
        // line's first blank, for example "ERR".
        auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(e.where) != std::string::npos;
        });
        ASSERT_NE(it, lines.end());
        EXPECT_EQ(it->substr(0, it->find(' ')), e.level) << *it;
    }
}

TEST(EditorStringsTest, TextsByIdAndTheUnknownOne) {
    EXPECT_STREQ(FindEditorString(IDS_PRODUCT_NAME), "Tessaly");
    EXPECT_STREQ(FindEditorString(IDS_SETTINGS_FILE), "Tessaly.ini");
    // An id with no entry gives nullptr from FindEditorString, while LoadEditorString falls back
    // to "Unknown error".
    EXPECT_EQ(FindEditorString(1), nullptr);
    EXPECT_EQ(LoadEditorString(1), "Unknown error");
    // FormatText fills the string's placeholders with the three arguments in order.
    EXPECT_EQ(FormatText(LoadEditorString(IDS_SENDING_CONFIG).c_str(), "Rack", "00:1a", "010.0"),
              "Sending config to: Rack (MAC=00:1a, IP=010.0)");
}

}  // namespace

// Stellan's command line: the parser, and the program run with each verb against a unit
// directory and a stand-in systemctl in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "os/Paths.h"
#include "services/CommandLine.h"
#include "services/ServiceControl.h"

namespace {

namespace fs = std::filesystem;

// Each row feeds one argument list to the parser. The rows show that '-', '/', "--" or no sign may
// lead, that ':', "::" or '/' may part verb from target, and that case never matters. A known
// target still parses after an unknown verb such as "start". "-auto" must match the whole word,
// and the row with a third argument after it gets no auto start.
TEST(CommandLineTest, VerbsTargetsSeparatorsAndCase) {
    struct Case {
        std::vector<std::string> args;
        StellanVerb verb;
        StellanTarget target;
        bool autoStart;
    } cases[] = {
        {{"-install:all", "-auto"}, StellanVerb::Install, StellanTarget::All, true},
        {{"/STOP/NTP"}, StellanVerb::Stop, StellanTarget::Ntp, false},
        {{"-install:bootp", "auto"}, StellanVerb::Install, StellanTarget::Bootp, true},
        {{"run-BootP", "/AUTO"}, StellanVerb::Run, StellanTarget::Bootp, true},
        {{"--Remove::all"}, StellanVerb::Remove, StellanTarget::All, false},
        {{"Console:ntp"}, StellanVerb::Console, StellanTarget::Ntp, false},
        {{"-help"}, StellanVerb::Help, StellanTarget::None, false},
        {{"-install:xyz"}, StellanVerb::Install, StellanTarget::Unknown, false},
        {{"-start:all"}, StellanVerb::Unknown, StellanTarget::All, false},
        {{"-run:ntp", "-auto", "-stratum=5"}, StellanVerb::Run, StellanTarget::Ntp, false},
        {{"-install:all", "-automatic"}, StellanVerb::Install, StellanTarget::All, false},
    };
    for (const Case& c : cases) {
        const StellanCommand got = ParseStellanCommand(c.args);
        EXPECT_EQ(got.verb, c.verb) << c.args[0];
        EXPECT_EQ(got.target, c.target) << c.args[0];
        EXPECT_EQ(got.autoStart, c.autoStart) << c.args[0];
    }
    // An empty argument list gives the verb None, which is not the Unknown given to a word the
    // parser cannot read.
    EXPECT_EQ(ParseStellanCommand({}).verb, StellanVerb::None);
    // The argument is "-" plus 40 letters plus ":all", yet verbText holds 31 characters: the
    // verb's text is kept only up to that length.
    EXPECT_EQ(ParseStellanCommand({"-" + std::string(40, 'x') + ":all"}).verbText.size(), 31u);
}

TEST(CommandLineTest, UnitNamesAreClean) {
    // The unit name is the display name in lower case. The trailing version group is dropped, and
    // each run of spaces and parentheses becomes one hyphen: "Ixo Chronel Service (NTP)" becomes
    // "ixo-chronel-service-ntp" before ".service".
    EXPECT_EQ(ServiceUnitName("IxoBootpService (Ver:4.0.14.0.0.0)"), "ixobootpservice.service");
    EXPECT_EQ(ServiceUnitName("Ixo Chronel Service (NTP) (Ver:4.0.14.0.0.0)"),
              "ixo-chronel-service-ntp.service");
}

// The help text is compared byte for byte, CRLF endings included. The tests for unknown verbs
// expect it again after their failure line.
const std::string kHelp =
    "Stellan:\r\n"
    "----------------\r\n"
    "Command Line Options:\r\n"
    "       Stellan -install:bootp/ntp/all [-auto]\r\n"
    "       Stellan -run:bootp/ntp/all [-auto]\r\n"
    "       Stellan -remove:bootp/ntp/all\r\n"
    "       Stellan -stop:bootp/ntp/all\r\n"
    "       Stellan -help\r\n"
    "       Stellan console:bootp/ntp\r\n"
    "\r\n"
    "        -install     install the service(s)\r\n"
    "        -run         (install and) run the service(s)\r\n"
    "        -stop        stop the service(s)\r\n"
    "        -remove      stop and remove the service(s)\r\n"
    "        -auto        Start the service automatically after system startup\r\n"
    "        -help        print this screen\r\n"
    "        console      run one service in the foreground; a key ends it\r\n"
    "\r\n"
    "Flags:\r\n"
    "        bootp  - applies to bootp only\r\n"
    "        ntp    - applies to time service only\r\n"
    "        all    - applies to both services\r\n"
    "To change Stratum for the time service, set Stratum=num in the\r\n"
    "section [IxoTimeService] of Stellan.INI beside the program, or start\r\n"
    "it with Stellan -run:ntp x -stratum=num, where num is the Stratum number\r\n";

// The display names of both services, with the unit file names ServiceUnitName gives them.
const std::string kBoot = "IxoBootpService (Ver:4.0.14.0.0.0)";
const std::string kTime = "Ixo Chronel Service (NTP) (Ver:4.0.14.0.0.0)";
const std::string kBootUnit = "ixobootpservice.service";
const std::string kTimeUnit = "ixo-chronel-service-ntp.service";

// The program with its unit directory and a systemctl that logs its arguments.
class StellanProgramTest : public ::testing::Test {
protected:
    // Before each test, the systemctl in the temporary folder appends its arguments to dir/calls.
    // It answers "inactive" to is-active and exits 0 for every command.
    void SetUp() override {
        fs::create_directory(dir.Path() / "units");
        WriteText(dir / "systemctl", "#!/bin/sh\necho \"$@\" >> " + (dir / "calls").string() +
                                         "\n[ \"$1\" = is-active ] && echo inactive\nexit 0\n");
        // Without the execute bit the program could not run the script it is pointed at.
        fs::permissions(dir / "systemctl", fs::perms::owner_all);
    }
    // The program is told where unit files go and which systemctl to run. An empty `systemctl`
    // means the logging script in dir. Standard input is /dev/null, so any read sees end-of-file
    // at once.
    ProcessOutput Stellan(const std::string& args, const std::string& systemctl = "") {
        return RunCommand("IXO_SERVICE_DIR=" + (dir / "units").string() + " IXO_SYSTEMCTL=" +
                          (systemctl.empty() ? (dir / "systemctl").string() : systemctl) + " " +
                          STELLAN_PROGRAM + " " + args + " </dev/null");
    }
    fs::path Unit(const std::string& name) const { return dir.Path() / "units" / name; }
    // A link in multi-user.target.wants is how "-auto" enables a unit. Its absence means the unit
    // starts only on demand.
    fs::path Wants(const std::string& name) const {
        return dir.Path() / "units" / "multi-user.target.wants" / name;
    }

    // Each test gets its own folder, so the unit directory and the calls log start empty.
    TempDir dir;
};

TEST_F(StellanProgramTest, HelpIsPrintedExactly) {
    const ProcessOutput r = Stellan("-HELP");
    EXPECT_EQ(r.out, kHelp);
    EXPECT_EQ(r.exitCode, 0);
}

// An unknown target, an unknown verb and a verb with no target all fail alike. Each prints the
// dispatcher line, then the help, and exits 255, and none of them writes a unit.
TEST_F(StellanProgramTest, UnknownVerbsAndTargetsFailOutsideTheServiceManager) {
    for (const std::string args : {"-install:xyz", "-bogus:all", "-install"}) {
        const ProcessOutput r = Stellan(args);
        EXPECT_EQ(r.out, "Failed in StartServiceCtrlDispatcher...\r\n" + kHelp) << args;
        EXPECT_EQ(r.exitCode, 255) << args;
    }
    EXPECT_FALSE(fs::exists(Unit(kBootUnit)));
}

// "all" names no single service, so console mode is announced and the program ends with 0.
TEST_F(StellanProgramTest, ConsoleWithoutAServiceRunsNothing) {
    const ProcessOutput r = Stellan("console:all");
    EXPECT_EQ(r.out, "Running in console mode - Appid 10\r\n");
    EXPECT_EQ(r.exitCode, 0);
}

// The steps depend on each other. The install leaves units behind, so the second install finds one
// already there, and the removal leaves none, so the last removal fails.
TEST_F(StellanProgramTest, InstallWritesUnitsAutoEnablesThemRemoveDeletesThem) {
    ProcessOutput r = Stellan("-install:all -auto");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 0);
    const std::string boot = ReadText(Unit(kBootUnit));
    EXPECT_NE(boot.find("\nDescription=" + kBoot + "\n"), std::string::npos) << boot;
    EXPECT_NE(boot.find("\nEnvironment=\"IXO_SERVICE=" + kBoot + "\"\n"), std::string::npos);
    // ExecStart holds the program's canonical path, and $IXO_START_PARAMETERS is filled from the
    // drop-in that "-run" writes.
    EXPECT_NE(boot.find("\nExecStart=\"" + fs::canonical(STELLAN_PROGRAM).string() +
                        "\" $IXO_START_PARAMETERS\n"),
              std::string::npos)
        << boot;
    EXPECT_NE(boot.find("\nAmbientCapabilities=CAP_NET_BIND_SERVICE CAP_SYS_TIME\n"),
              std::string::npos);
    // systemd counts the service started only when it says it runs, so a start that fails
    // is reported as failed; and a stop is the signal the service handles, so the node-status
    // client still sends its final status.
    EXPECT_NE(boot.find("\nType=notify\n"), std::string::npos) << boot;
    EXPECT_NE(boot.find("\nKillSignal=SIGTERM\n"), std::string::npos) << boot;
    // bootp.cfg is read from the current folder: the system folder, for a service.
    EXPECT_NE(boot.find("\nWorkingDirectory=-" + os::SystemDir().string() + "\n"),
              std::string::npos)
        << boot;
    EXPECT_NE(ReadText(Unit(kTimeUnit)).find("\nDescription=" + kTime + "\n"), std::string::npos);
    // "-auto" links each unit file into the wants folder.
    EXPECT_EQ(fs::read_symlink(Wants(kBootUnit)), Unit(kBootUnit));
    EXPECT_TRUE(fs::is_symlink(Wants(kTimeUnit)));

    // The verb in capitals with '/' as separator still parses. An existing unit is kept, and the
    // message names its path and exits with 1.
    r = Stellan("INSTALL/Ntp");
    EXPECT_EQ(r.out, "Unable to Create Service " + kTime +
                         " - The service is already installed: " + Unit(kTimeUnit).string() + "\n");
    EXPECT_EQ(r.exitCode, 1);

    // Each service is stopped before its unit is deleted, bootp first. "stopped" follows because
    // is-active answers "inactive".
    r = Stellan("remove:all");
    EXPECT_EQ(r.out, "Stopping " + kBoot + ".\n" + kBoot + " stopped.\n" + kBoot + " removed.\n" +
                         "Stopping " + kTime + ".\n" + kTime + " stopped.\n" + kTime +
                         " removed.\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(Unit(kBootUnit)));
    EXPECT_FALSE(fs::exists(Wants(kTimeUnit)));
    // The calls log shows the stop went through systemctl with the unit name.
    EXPECT_NE(ReadText(dir / "calls").find("stop " + kTimeUnit + "\n"), std::string::npos);

    r = Stellan("-remove:bootp");
    EXPECT_EQ(r.exitCode, 1);
    // With the unit gone, removal fails with the OpenService prefix and exits 1.
    EXPECT_EQ(r.out.rfind("OpenService failed - ", 0), 0u) << r.out;
}

// A service that ended with an error after the stop (systemd then calls it "failed") has
// stopped all the same: removing it goes on and deletes its unit.
TEST_F(StellanProgramTest, AServiceThatFailedWhenStoppedIsStoppedAndRemoved) {
    // The script is rewritten so is-active answers "failed", the state systemd gives a service
    // that ended with an error.
    WriteText(dir / "systemctl", "#!/bin/sh\necho \"$@\" >> " + (dir / "calls").string() +
                                     "\n[ \"$1\" = is-active ] && echo failed\nexit 0\n");
    ASSERT_EQ(Stellan("-install:ntp").exitCode, 0);
    ProcessOutput r = Stellan("-stop:ntp");
    EXPECT_EQ(r.out, "Stopping " + kTime + ".\n" + kTime + " stopped.\n");
    EXPECT_EQ(r.exitCode, 0);
    r = Stellan("-remove:ntp");
    EXPECT_EQ(r.out, "Stopping " + kTime + ".\n" + kTime + " stopped.\n" + kTime + " removed.\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(Unit(kTimeUnit)));
}

// A unit the service manager cannot stop (it never loaded it, or it is not running the
// machine) runs nothing: removing it still deletes it, after the manager's own words.
TEST_F(StellanProgramTest, AServiceTheManagerCannotStopIsRemovedAllTheSame) {
    ASSERT_EQ(Stellan("-install:ntp").exitCode, 0);
    // The script is rewritten after the install, so the install still succeeds. Only "stop" fails,
    // with systemd's wording and code 5.
    WriteText(dir / "systemctl",
              "#!/bin/sh\n[ \"$1\" = stop ] || exit 0\n"
              "echo \"Failed to stop $2: Unit $2 not loaded.\"\nexit 5\n");
    const ProcessOutput r = Stellan("-remove:ntp");
    // The manager's words follow "ControlService failed - ", no "Stopping" line is printed, and
    // the unit is still deleted with exit code 0.
    EXPECT_EQ(r.out, "ControlService failed - Failed to stop " + kTimeUnit + ": Unit " + kTimeUnit +
                         " not loaded.\n" + kTime + " removed.\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(Unit(kTimeUnit)));
}

TEST_F(StellanProgramTest, RunInstallsOnDemandAndHandsTheStartParametersToTheUnit) {
    // The word after the verb is skipped, and the remaining words become IXO_START_PARAMETERS in a
    // drop-in beside the unit.
    ProcessOutput r = Stellan("-run:ntp x -stratum=5");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(fs::exists(Wants(kTimeUnit)));  // on demand
    EXPECT_EQ(ReadText(Unit(kTimeUnit + ".d/start-parameters.conf")),
              "[Service]\nEnvironment=\"IXO_START_PARAMETERS=-stratum=5\"\n");
    // Running starts the unit through systemctl.
    EXPECT_NE(ReadText(dir / "calls").find("start " + kTimeUnit + "\n"), std::string::npos);
    // The next start without parameters has none.
    r = Stellan("-run:ntp");
    EXPECT_EQ(r.exitCode, 0);
    // Running without parameters deletes the whole drop-in folder, so old parameters are not
    // handed to the next start.
    EXPECT_FALSE(fs::exists(Unit(kTimeUnit + ".d")));
}

TEST_F(StellanProgramTest, WithoutSystemctlRunAndStopSaySo) {
    for (const std::string verb : {"-run:ntp", "-stop:ntp"}) {
        // A path where no systemctl exists gives the OpenSCManager message and exit code 1, for
        // running and stopping alike.
        const ProcessOutput r = Stellan(verb, (dir / "no-systemctl").string());
        EXPECT_EQ(r.out,
                  "OpenSCManager failed - systemctl not found: no service manager to talk to on "
                  "this machine\n")
            << verb;
        EXPECT_EQ(r.exitCode, 1);
    }
    // systemctl that fails: its own words are passed on.
    WriteText(dir / "failing",
              "#!/bin/sh\necho 'System has not been booted with systemd'\nexit 1\n");
    fs::permissions(dir / "failing", fs::perms::owner_all);
    // A systemctl that exits 1 has its output passed on after "StartService failed - ".
    const ProcessOutput r = Stellan("-run:ntp", (dir / "failing").string());
    EXPECT_EQ(r.out, "StartService failed - System has not been booted with systemd\n");
    EXPECT_EQ(r.exitCode, 1);
}

}  // namespace

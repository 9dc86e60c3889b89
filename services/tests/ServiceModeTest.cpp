// Stellan as the service manager runs it (IXO_SERVICE names the service, READY=1 and
// STOPPING=1 go to $NOTIFY_SOCKET): the time service's engine sleeps between its polls,
// and a SIGTERM stops the whole process at once, not at the engine's next poll.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "os/UniqueFd.h"
#include "services/tests/ProcessRun.h"
#include "testsupport/NetHosts.h"
#include "testsupport/ProcessExit.h"

namespace {

using ixo::testsupport::AwaitExit;
using ixo::testsupport::NetHosts;

const std::string kTimeService = "Ixo Chronel Service (NTP) (Ver:4.0.14.0.0.0)";
const std::string kBootService = "IxoBootpService (Ver:4.0.14.0.0.0)";

// A datagram socket bound to `path`, as systemd's notify socket; 10 s receive limit.
int NotifySocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

// True once a message holding `word` has come.
bool Heard(int fd, const std::string& word) {
    char text[512];
    for (ssize_t n; (n = recv(fd, text, sizeof text, 0)) > 0;)
        if (std::string(text, static_cast<size_t>(n)).find(word) != std::string::npos)
            return true;
    return false;
}

// True once `count` client polls have come.
// Starts the program copied into `dir` on host 0 as the service manager starts `service`:
// NOTIFY_SOCKET names dir/notify, `env` adds settings (" NAME=value" each), `parameters` are
// the start parameters (as the unit hands them over), and the output goes to dir/out.
pid_t StartAsService(const NetHosts& hosts, const TempDir& dir, const std::string& service,
                     const std::string& env, const std::string& parameters = "") {
    std::string command = "cd " + dir.Path().string() +
                          " && NOTIFY_SOCKET=" + (dir / "notify").string() + " IXO_SERVICE='" +
                          service + "'" + env + " exec";
    for (const std::string& word : hosts.Exec(0)) command += " " + word;
    command += " " + (dir / "stellan").string() + " " + parameters + " > " +
               (dir / "out").string() + " 2>&1";
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool HeardPolls(int fd, int count) {
    uint8_t packet[512];
    for (ssize_t n; count > 0 && (n = recv(fd, packet, sizeof packet, 0)) > 0;)
        count -= n >= 48 && (packet[0] & 7) == 3;
    return count == 0;
}

// The time service started as the service manager starts it, on a host of its own, beside a
// listener on the group it polls; Start fails the test unless it says it is ready.
struct TimeServiceRun {
    std::unique_ptr<NetHosts> hosts;
    TempDir dir;
    os::UniqueFd notify;
    os::UniqueFd polls;
    pid_t stellan = -1;

    // `service`: the name the unit gives it.
    void Start(const std::string& service = kTimeService) {
        std::string error;
        hosts = NetHosts::Create(1, &error);
        ASSERT_TRUE(hosts) << error;
        std::filesystem::copy_file(STELLAN_PROGRAM, dir / "stellan");
        notify.reset(NotifySocket((dir / "notify").string()));
        polls.reset(NetHosts::GroupListener("224.0.1.1", 123, 10000));
        ASSERT_GE(polls.get(), 0);
        stellan = StartAsService(*hosts, dir, service, "");
        ASSERT_TRUE(Heard(notify.get(), "READY=1")) << ReadText(dir / "out");
    }
};

TEST(ServiceModeTest, ASigtermStopsTheTimeServiceAtOnceBetweenItsPolls) {
    IXO_REQUIRE_NETNS();
    TimeServiceRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    auto& [hosts, dir, notify, polls, stellan] = run;
    // Four polls, the last 4 s after the one before; the next is 8 s away. Half a second
    // on, the engine has long left the short rest that follows a datagram (its own poll
    // comes back to it) and sleeps.
    ASSERT_TRUE(HeardPolls(polls.get(), 4)) << ReadText(dir / "out");
    const timeval halfSecond{0, 500000};
    setsockopt(polls.get(), SOL_SOCKET, SO_RCVTIMEO, &halfSecond, sizeof halfSecond);
    ASSERT_FALSE(HeardPolls(polls.get(), 1));
    const auto start = std::chrono::steady_clock::now();
    kill(stellan, SIGTERM);
    const bool ended = AwaitExit(stellan, 5000);
    if (!ended)
        kill(stellan, SIGKILL);
    int status = 0;
    waitpid(stellan, &status, 0);
    ASSERT_TRUE(ended) << ReadText(dir / "out");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Heard(notify.get(), "STOPPING=1"));
}

// A unit written by an earlier version names the service with that version; the program
// of this version, put in its place, still runs the service the unit is for.
TEST(ServiceModeTest, AUnitOfAnEarlierVersionStillStartsItsService) {
    IXO_REQUIRE_NETNS();
    TimeServiceRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start("Ixo Chronel Service (NTP) (Ver:4.0.13.0.0.0)"));
    kill(run.stellan, SIGTERM);
    const bool ended = AwaitExit(run.stellan, 5000);
    if (!ended)
        kill(run.stellan, SIGKILL);
    int status = 0;
    waitpid(run.stellan, &status, 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The time service serves at the stratum of Stellan.INI beside the program, or of its start
// parameter, cut at '-', '/', '=' or ':': the help's "-stratum=num" and "/s:num" alike; a
// parameter without any of them leaves the file's stratum, and a stratum of 0 gives 10.
// The third poll, the first the engine sends as a server, carries it on the wire.
TEST(ServiceModeTest, ServesAtTheStratumOfItsSettingsOrStartParameter) {
    IXO_REQUIRE_NETNS();
    std::string error;
    auto hosts = NetHosts::Create(1, &error);
    ASSERT_TRUE(hosts) << error;
    const os::UniqueFd polls(NetHosts::GroupListener("224.0.1.1", 123, 10000));
    ASSERT_GE(polls.get(), 0);
    struct Case {
        const char* parameter;
        int stratum;
    } cases[] = {{"", 7}, {"-stratum=5", 5}, {"/s:4", 4}, {"stratum5", 7}, {"-stratum=0", 10}};
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::copy_file(STELLAN_PROGRAM, dir / "stellan");
        WriteText(dir / "Stellan.INI", "[IxoTimeService]\nStratum=7\n");
        const os::UniqueFd notify(NotifySocket((dir / "notify").string()));
        const pid_t stellan = StartAsService(*hosts, dir, kTimeService, "", c.parameter);
        int stratum = -1;
        uint8_t packet[512];
        for (ssize_t n; stratum < 0 && (n = recv(polls.get(), packet, sizeof packet, 0)) > 0;)
            if (n >= 48 && (packet[0] & 7) == 3 && packet[1] != 0)
                stratum = packet[1];
        kill(stellan, SIGTERM);
        if (!AwaitExit(stellan, 5000))
            kill(stellan, SIGKILL);
        waitpid(stellan, nullptr, 0);
        EXPECT_EQ(stratum, c.stratum) << '"' << c.parameter << "\"\n" << ReadText(dir / "out");
        while (recv(polls.get(), packet, sizeof packet, MSG_DONTWAIT) > 0) {
        }
    }
}

// The time service tells the PC clock as it stands, to the millisecond: sntp, on this same
// machine (the test's side of the network), finds no offset between Stellan's answer and
// its own reading of the clock, once the service serves (after its third poll).
TEST(ServiceModeTest, TheTimeServiceAnswersWithThePcClock) {
    IXO_REQUIRE_NETNS();
    ASSERT_EQ(access("/usr/bin/sntp", X_OK), 0)
        << "/usr/bin/sntp missing (scripts/setup --tests installs it)";
    TimeServiceRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    auto& [hosts, dir, notify, polls, stellan] = run;
    const bool serving = HeardPolls(polls.get(), 3);
    const ProcessOutput r =
        serving ? RunCommand("sntp -j -t 3 " + hosts->Address(0)) : ProcessOutput{};
    kill(stellan, SIGTERM);
    if (!AwaitExit(stellan, 5000))
        kill(stellan, SIGKILL);
    waitpid(stellan, nullptr, 0);
    ASSERT_TRUE(serving) << ReadText(dir / "out");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const size_t at = r.out.find("\"offset\":");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(std::fabs(std::atof(r.out.c_str() + at + 9)), 0.005) << r.out;
}

// Every message that has come, joined, once nothing more comes for half a second.
std::string AllMessages(int fd) {
    const timeval halfSecond{0, 500000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &halfSecond, sizeof halfSecond);
    std::string all;
    char text[512];
    for (ssize_t n; (n = recv(fd, text, sizeof text, 0)) > 0;)
        all += std::string(text, static_cast<size_t>(n)) + "\n---\n";
    return all;
}

// A boot service that cannot start (ixokolt.cfg names card position 2 of a host with two
// interfaces) never tells the service manager it is ready: it reports itself stopped with
// an error number, and the process ends by itself.
TEST(ServiceModeTest, ABootServiceThatCannotStartReportsTheFailure) {
    IXO_REQUIRE_NETNS();
    std::string error;
    auto hosts = NetHosts::Create(1, &error);
    ASSERT_TRUE(hosts) << error;
    TempDir dir;
    std::filesystem::copy_file(STELLAN_PROGRAM, dir / "stellan");
    std::filesystem::create_directory(dir.Path() / "images");
    WriteText(dir / "Stellan.INI", "[IxoBootpService]\nFTPDir=" + (dir / "images").string() + "\n");
    WriteText(dir / "ixokolt.cfg", "networkcard=2\r\n");
    const os::UniqueFd notify(NotifySocket((dir / "notify").string()));
    const pid_t stellan =
        StartAsService(*hosts, dir, kBootService, " IXO_SYSTEM_DIR=" + dir.Path().string());
    const bool ended = AwaitExit(stellan, 15000);
    if (!ended)
        kill(stellan, SIGKILL);
    int status = 0;
    waitpid(stellan, &status, 0);
    const std::string out = ReadText(dir / "out");
    EXPECT_TRUE(ended) << out;
    EXPECT_NE(out.find("Error installing VAV on network interface 2\r\n"), std::string::npos)
        << out;
    const std::string messages = AllMessages(notify.get());
    EXPECT_EQ(messages.find("READY=1"), std::string::npos) << messages;
    // Stopped is said once, with the error: a later clean stop would hide it.
    const std::string stopped = "STATUS=" + kBootService + ": stopped\n";
    EXPECT_NE(messages.find(stopped + "ERRNO=1066\n"), std::string::npos) << messages;
    EXPECT_EQ(messages.find(stopped, messages.find(stopped) + 1), std::string::npos) << messages;
}

// A time service whose port is taken (another time server holds UDP port 123) can neither
// serve nor follow: it never tells the service manager it is ready, says why, and reports
// itself stopped with an error, rather than running deaf and mute.
TEST(ServiceModeTest, ATimeServiceThatCannotBindItsPortReportsTheFailure) {
    IXO_REQUIRE_NETNS();
    std::string error;
    auto hosts = NetHosts::Create(1, &error);
    ASSERT_TRUE(hosts) << error;
    TempDir dir;
    // The program is started by one that holds port 123 and hands it down.
    std::filesystem::copy_file(STELLAN_PROGRAM, dir / "stellan.bin");
    WriteText(dir / "stellan",
              "#!/usr/bin/env python3\n"
              "import os, socket, sys\n"
              "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
              "s.bind(('0.0.0.0', 123))\n"
              "os.set_inheritable(s.fileno(), True)\n"
              "program = os.path.join(os.path.dirname(sys.argv[0]), 'stellan.bin')\n"
              "os.execv(program, [program] + sys.argv[1:])\n");
    std::filesystem::permissions(dir / "stellan", std::filesystem::perms::owner_all);
    const os::UniqueFd notify(NotifySocket((dir / "notify").string()));
    const pid_t stellan = StartAsService(*hosts, dir, kTimeService, "");
    const bool ended = AwaitExit(stellan, 15000);
    if (!ended)
        kill(stellan, SIGKILL);
    waitpid(stellan, nullptr, 0);
    const std::string out = ReadText(dir / "out");
    EXPECT_TRUE(ended) << out;
    EXPECT_NE(out.find("NTP: binding UDP port 123 failed"), std::string::npos) << out;
    const std::string messages = AllMessages(notify.get());
    EXPECT_EQ(messages.find("READY=1"), std::string::npos) << messages;
    EXPECT_NE(messages.find("STATUS=" + kTimeService + ": stopped\nERRNO=1066\n"),
              std::string::npos)
        << messages;
}

}  // namespace

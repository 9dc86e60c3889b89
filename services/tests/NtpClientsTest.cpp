// The time service's engine (on a fake clock, in host 0) asked by NTP programs of the
// system in host 1: sntp gets a valid answer with the configured stratum, and chronyd,
// which never sets the clock here (-x), selects it as its source.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "ProcessRun.h"
#include "testsupport/NetHosts.h"
#include "testsupport/PeerProgram.h"

namespace {

std::string Chronyd() {
    return ixo::testsupport::PeerProgram("chrony", "/usr/sbin/chronyd");
}

using ixo::testsupport::NetHosts;

std::string Join(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += w + " ";
    return s;
}

class NtpClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        ASSERT_EQ(access("/usr/bin/sntp", X_OK), 0)
            << "/usr/bin/sntp missing (scripts/setup --tests installs it)";
        ASSERT_EQ(access(Chronyd().c_str(), X_OK), 0)
            << Chronyd() << " missing (scripts/setup --tests unpacks it)";
        std::string error;
        hosts = NetHosts::Create(2, &error);
        ASSERT_TRUE(hosts) << error;
        // The server: stratum 7, at most 40 s; it serves after its third poll (3 s).
        const std::string command = "exec " + Join(hosts->Exec(0)) + NTP_PEER + " 7 0 40 > " +
                                    (dir / "peer.out").string() + " 2>&1";
        peer = fork();
        if (peer == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(WaitForText(dir / "peer.out", "serving\n", 10)) << ReadText(dir / "peer.out");
    }
    void TearDown() override {
        if (peer > 0) {
            kill(peer, SIGTERM);
            waitpid(peer, nullptr, 0);
        }
    }
    static bool WaitForText(const std::filesystem::path& file, const std::string& text,
                            int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (ReadText(file).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    TempDir dir;
    std::unique_ptr<NetHosts> hosts;
    pid_t peer = -1;
};

TEST_F(NtpClientsTest, SntpGetsAValidAnswerWithTheStratum) {
    const ProcessOutput r = RunCommand(Join(hosts->Exec(1)) + "sntp -j -t 3 " + hosts->Address(0));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\"stratum\":7"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"leap\":\"no-leap\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"ip\":\"198.18.0.2\""), std::string::npos) << r.out;
}

TEST_F(NtpClientsTest, ChronydSelectsItAsItsSource) {
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    WriteText(dir / "chrony.conf", "server " + hosts->Address(0) +
                                       " iburst minpoll -2 maxpoll -2\n"
                                       "pidfile " +
                                       (dir / "chronyd.pid").string() +
                                       "\n"
                                       "bindcmdaddress " +
                                       (dir / "chronyd.sock").string() +
                                       "\n"
                                       "cmdport 0\n"
                                       "logdir " +
                                       dir.Path().string() +
                                       "\n"
                                       "log measurements\n");
    // -x: the clock is never touched; the run is bounded by timeout in any case.
    const int started = ixo::testsupport::RunShell(
        "timeout 30 " + Join(hosts->Exec(1)) + Chronyd() + " -x -d -u root -f " +
        (dir / "chrony.conf").string() + " > " + (dir / "chronyd.log").string() + " 2>&1 &");
    ASSERT_EQ(started, 0);
    const bool selected =
        WaitForText(dir / "chronyd.log", "Selected source " + hosts->Address(0), 20);
    // chronyd polls every 250 ms on its own clock: wait until it has logged enough samples
    // of Stellan's answers, not for a fixed time.
    const auto samplesOfStellan = [&] {
        std::istringstream log(ReadText(dir / "measurements.log"));
        int n = 0;
        for (std::string line; std::getline(log, line);)
            n += line.find(" " + hosts->Address(0) + " ") != std::string::npos ? 1 : 0;
        return n;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (selected && samplesOfStellan() < 12 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string pid = ReadText(dir / "chronyd.pid");
    if (!pid.empty())
        kill(std::stoi(pid), SIGTERM);
    WaitForText(dir / "chronyd.log", "chronyd exiting", 5);
    EXPECT_TRUE(selected) << ReadText(dir / "chronyd.log");
    EXPECT_NE(ReadText(dir / "chronyd.log").find("Disabled control of system clock"),
              std::string::npos);
    // chronyd keeps the samples: they pass its tests, the delay tests (A to D) among them,
    // because the answers go out at once and carry the request's arrival, not the moment
    // the engine's loop came round to it. (When each waited for the loop's 10 ms rest, most
    // failed the delay-variation test C.) The delays are tens of microseconds, so chronyd's
    // own scheduling on a loaded machine fails one now and then: fewer than half may fail.
    std::istringstream measurements(ReadText(dir / "measurements.log"));
    int samples = 0, refused = 0;
    for (std::string line; std::getline(measurements, line);) {
        std::istringstream fields(line);
        std::string date, time, address, leap, stratum, tests[3];
        fields >> date >> time >> address >> leap >> stratum >> tests[0] >> tests[1] >> tests[2];
        if (address != hosts->Address(0))
            continue;
        ++samples;
        refused += tests[0] + tests[1] + tests[2] != "1111111111" ? 1 : 0;
    }
    EXPECT_GE(samples, 8) << ReadText(dir / "measurements.log");
    EXPECT_LT(refused * 2, samples) << ReadText(dir / "measurements.log");
}

}  // namespace

// A 4 MiB image fetched by curl over TFTP (512-byte blocks, no options) from our server
// on one test host and from tftpd-hpa on another, serving the same file in the same run.
// The two take turns over many rounds; printed are min / median / max of each round's
// ratio, by wall time and by the CPU time the server used (ours: the threads of this
// process but the one that starts curl; tftpd-hpa: its process and the process it starts
// for the transfer).
// Needs root: it runs itself under scripts/netns-run.
//
//   addrserver_tftp_bench [rounds]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addrserver/AddressServerCore.h"
#include "bench/common/CpuGroup.h"
#include "bench/common/Rounds.h"
#include "testsupport/NetHosts.h"
#include "testsupport/PeerProgram.h"

namespace {

using ixo::testsupport::NetHosts;
using ixo::testsupport::RunShell;

constexpr size_t kImageSize = 4 * 1024 * 1024;
// A round's ratio swings widely (one transfer's wakes land on busy or idle processors): at 24
// rounds the median moved 1.33-1.56 between runs on a quiet machine, at 72 within 2 %.
constexpr int kRounds = 72;

class QuietHost : public CAddressServer {
public:
    void OnMessage(uint32_t, const char*) override {}
};

// Fetches `url` into `out`; false when the fetch failed.
bool Fetch(const std::string& url, const std::string& out) {
    return RunShell("curl -s --tftp-no-options -m 60 -o " + out + " " + url) == 0;
}

// Whether `path` holds `expected`.
bool Holds(const std::string& path, const std::string& expected) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) == expected;
}

uint32_t HostOrder(const std::string& dotted) {
    unsigned a, b, c, d;
    std::sscanf(dotted.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
    return (a << 24) | (b << 16) | (c << 8) | d;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ixo::testsupport::InPrivateNetns()) {
        execl(NETNS_RUN, NETNS_RUN, argv[0], argc > 1 ? argv[1] : nullptr, nullptr);
        std::perror("netns-run");
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    std::string error;
    auto hosts = NetHosts::Create(2, &error);
    if (!hosts) {
        std::fprintf(stderr, "no test hosts: %s\n", error.c_str());
        return 1;
    }
    char tmpl[] = "/tmp/ixo-tftpbench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::string image(kImageSize, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(dir + "/node.bin", std::ios::binary) << image;
    // tftpd-hpa reads as an unprivileged user.
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                 std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                 std::filesystem::perms::others_exec);

    QuietHost host;
    addrserver::Server server;
    server.SetHost(&host);
    AddressServerSettings settings;
    settings.serverMode = addrserver::kModeTftpOnly;
    settings.tftpDirectory = dir;
    addrserver::ServerEnvironment env;
    env.ownAddress = HostOrder(hosts->Address(0));
    env.subnetMask = 0xFFFFFF00;
    env.gateway = HostOrder(NetHosts::SelfAddress());
    env.bootpCfgPath = dir + "/bootp.cfg";
    env.bootpMacCfgPath = dir + "/bootpmac.cfg";
    uint32_t started = 1;
    hosts->RunIn(0, [&] { started = server.Start(settings, env); });
    // tftpd-hpa in the foreground on host 1, so that we know its process and end it.
    std::vector<std::string> args = hosts->Exec(1);
    args.push_back(ixo::testsupport::PeerProgram("tftpd-hpa", "/usr/sbin/in.tftpd"));
    for (const char* a : {"--foreground", "--listen", "--secure", "--address"}) args.push_back(a);
    args.push_back(hosts->Address(1) + ":69");
    args.push_back(dir);
    std::vector<char*> argvSpawn;
    for (auto& a : args) argvSpawn.push_back(a.data());
    argvSpawn.push_back(nullptr);
    pid_t tftpd = 0;
    if (started != 0 ||
        posix_spawnp(&tftpd, argvSpawn[0], nullptr, nullptr, argvSpawn.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start the servers (ours %X)\n", started);
        return 1;
    }
    // tftpd-hpa and the process it starts for each transfer are counted together.
    bench::CpuGroup daemonCpu("tftp-bench");
    if (!daemonCpu.Valid() || !daemonCpu.Add(tftpd))
        std::fprintf(stderr, "tftpd-hpa's CPU time cannot be counted here\n");
    usleep(200000);
    const std::string ourUrl = "tftp://" + hosts->Address(0) + "/node.bin";
    const std::string theirUrl = "tftp://" + hosts->Address(1) + "/node.bin";
    const std::string ourCopy = dir + "/a", theirCopy = dir + "/b";
    bool fetched = true;
    bench::Sides s;
    const double mib = kImageSize / 1048576.0;
    // Each copy is compared after its fetch's time is taken.
    bench::Alternate(
        rounds,
        [&] {
            // The server's threads, not this one, which only starts curl and waits for it
            // (tftpd-hpa is not charged for starting curl either).
            const double process0 = bench::ProcessCpuSeconds(0), self0 = bench::ThreadCpuSeconds();
            bench::Cost c =
                bench::Measure([&] { fetched = Fetch(ourUrl, ourCopy) && fetched; }, {}, mib);
            c.cpu = (bench::ProcessCpuSeconds(0) - process0) - (bench::ThreadCpuSeconds() - self0);
            s.ours.push_back(c);
            fetched = fetched && Holds(ourCopy, image);
        },
        [&] {
            const double cpu0 = daemonCpu.Seconds();
            bench::Cost c =
                bench::Measure([&] { fetched = Fetch(theirUrl, theirCopy) && fetched; }, {}, mib);
            c.cpu = daemonCpu.Seconds() - cpu0;
            s.base.push_back(c);
            fetched = fetched && Holds(theirCopy, image);
        });
    kill(tftpd, SIGTERM);
    waitpid(tftpd, nullptr, 0);
    server.Stop();
    std::filesystem::remove_all(dir);
    if (!fetched) {
        std::fprintf(stderr, "a fetch failed or came back different\n");
        return 1;
    }
    std::vector<double> ours, theirs;
    for (const auto& c : s.ours) ours.push_back(c.amount / c.wall);
    for (const auto& c : s.base) theirs.push_back(c.amount / c.wall);
    bench::PrintMachine();
    std::printf("TFTP, 4 MiB image, curl --tftp-no-options, %d rounds:\n", rounds);
    bench::PrintSpread("  our server, MiB/s:", ours, "%.2f");
    bench::PrintSpread("  baseline tftpd-hpa, MiB/s:", theirs, "%.2f");
    bench::PrintRatios("  ratio ours / baseline (throughput)", s, bench::Per::Rate);
    return 0;
}

// rcc_bench: IOM getProp round trips per second from a client proxy to a stub dispatcher
// in another process, through Travex (a transport TCP connection inside the PC), beside
// a raw request and reply of the same sizes over a direct loopback TCP socket, in the
// same run. In each round each side makes `calls` calls one at a time, the two sides in
// turn; printed are min / median / max over the rounds of the rate and of the ratio, by
// wall time (a round's: its median call) and by the CPU time of every process on the side's path
// (this one, the far end, and Travex). Nothing leaves the PC. A private Travex serves the run.
//
//   rcc_bench [calls] [rounds]
#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/LoopbackBaseline.h"
#include "bench/common/Rounds.h"
#include "rcc/IOMProxy.h"
#include "rcc/StubDispatcher.h"
#include "rcc/XPortRccTransport.h"
#include "testsupport/TravexTestEnv.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kNodePort = 36650;

// The node's model: every property reads as U32 7.
class FixedNode : public IInterfaceStub {
public:
    void invoke(uint32_t, uint32_t methodId, std::vector<CRccArg>&, uint32_t* status,
                std::vector<CRccArg>& reply, IOMTransactionList*) override {
        if (methodId == 0)
            *reply.at(0).as<RCC_VARIANT>() = CRccValue::ofU32(7);
        *status = RCC_S_OK;
    }
};

// The node process: serves until its input closes.
int Serve() {
    CXPort port;
    uint8_t appId = 0;
    if (mux::MuxFailed(port.open(&appId, 1, 6107, 100, 100)))
        return 1;
    {
        XPortRccTransport link(port);
        FixedNode node;
        StubDispatcher dispatcher(&link, kNodePort, RCC_PROTOCOL_ID, 50);
        dispatcher.registerStub(RCC_IF_IOM, "IOM", &node);
        std::printf("%u\n", appId);
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        dispatcher.unregisterStub(RCC_IF_IOM);
    }
    port.close();
    return 0;
}

// Makes `call` `calls` times; a failed call ends the run.
template <class Call>
double Calls(int calls, Call&& call) {
    std::vector<double> times;
    for (int i = 0; i < calls; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!call()) {
            std::fprintf(stderr, "a call failed\n");
            std::exit(1);
        }
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return bench::SpreadOf(times).median;
}

// One round of one side: its CPU time, and as its wall time `calls` times its median call,
// so that a preemption in the middle of one call (a busy machine gives a few in every
// round) does not set the whole round's figure.
template <typename Call>
bench::Cost Round(int calls, Call&& call, const std::vector<pid_t>& processes) {
    double median = 0;
    bench::Cost cost = bench::Measure([&] { median = Calls(calls, call); }, processes, calls);
    cost.wall = median * calls;
    return cost;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The baseline: a process of its own answers each request of `requestSize` bytes with
// `replySize` bytes on 127.0.0.1; returns the client's connected socket.
int StartRawEcho(size_t requestSize, size_t replySize, pid_t* server) {
    return bench::LoopbackConnectionToChild(
        [=](int peer) {
            std::vector<uint8_t> request(requestSize), reply(replySize, 0x5A);
            while (ReadAll(peer, request) && WriteAll(peer, reply)) {
            }
        },
        server);
}

// The getProp request and its reply on the wire, for the baseline.
constexpr size_t kRequestSize = 24 + 9 + 8 + 9;
constexpr size_t kReplySize = 28 + 8;

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "serve")
        return Serve();
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    // A Travex of the run's own, which the far end started after it shares.
    ixo::testsupport::TravexTestEnv travexEnv("rccbench");
    // The baseline's far end, started before this process makes any thread.
    pid_t rawServer = 0;
    int client = StartRawEcho(kRequestSize, kReplySize, &rawServer);
    if (client < 0)
        return 1;

    // The node, in a process of its own, started before this one makes any thread.
    int toNode[2], fromNode[2];
    if (pipe(toNode) != 0 || pipe(fromNode) != 0)
        return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toNode[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromNode[1], 1);
    posix_spawn_file_actions_addclose(&actions, toNode[1]);
    posix_spawn_file_actions_addclose(&actions, fromNode[0]);
    char serve[] = "serve";
    char* childArgs[] = {argv[0], serve, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, childArgs, environ) != 0)
        return 1;
    close(toNode[0]);
    close(fromNode[1]);
    char ready[16] = {};
    if (read(fromNode[0], ready, sizeof ready - 1) <= 0) {
        std::fprintf(stderr, "the node did not start\n");
        return 1;
    }
    uint8_t nodeApp = static_cast<uint8_t>(std::atoi(ready));

    CXPort port;
    uint8_t appId = 0;
    if (mux::MuxFailed(port.open(&appId, 1, 6107, 100, 100)))
        return 1;
    bench::Sides s;
    const size_t requestSize = kRequestSize, replySize = kReplySize;
    std::vector<uint8_t> request(requestSize, 0xA5), reply(replySize);
    auto rawCall = [&] { return WriteAll(client, request) && ReadAll(client, reply); };
    {
        XPortRccTransport link(port);
        CIOMProxy proxy(&link);
        proxy.setTimeout(5000);
        proxy.connect(0, nodeApp, kNodePort);
        const CRccValue id = CRccValue::ofU32(1);
        CRccValue value;
        auto getProp = [&] {
            return proxy.getProp("Node", id, "Name", value) == RCC_S_OK &&
                   value == CRccValue::ofU32(7);
        };
        Calls(calls / 10 + 1, getProp);  // warm-up
        Calls(calls / 10 + 1, rawCall);
        // Each side is charged the CPU time of every process on its path.
        std::vector<pid_t> travexSide = {0, child};
        if (const pid_t server = travexEnv.ServerPid())
            travexSide.push_back(server);
        const std::vector<pid_t> rawSide = {0, rawServer};
        bench::Alternate(
            rounds, [&] { s.ours.push_back(Round(calls, getProp, travexSide)); },
            [&] { s.base.push_back(Round(calls, rawCall, rawSide)); });
    }
    port.close();
    close(toNode[1]);
    waitpid(child, nullptr, 0);

    shutdown(client, SHUT_RDWR);
    close(client);
    waitpid(rawServer, nullptr, 0);

    std::vector<double> viaTravex, direct;
    for (const auto& c : s.ours) viaTravex.push_back(c.amount / c.wall);
    for (const auto& c : s.base) direct.push_back(c.amount / c.wall);
    bench::PrintMachine();
    std::printf("getProp round trips, %zu-byte request, %zu-byte reply, %d rounds of %d calls:\n",
                requestSize, replySize, rounds, calls);
    bench::PrintSpread("  through Travex, per second:", viaTravex, "%.0f");
    bench::PrintSpread("  direct loopback TCP, per second:", direct, "%.0f");
    bench::PrintRatios("  ratio Travex / direct (rate)", s, bench::Per::Rate);
    return 0;
}

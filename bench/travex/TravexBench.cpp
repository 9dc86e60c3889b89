// travex_bench: messages per second and round-trip latency from one client to another
// through Travex (two processes, a transport TCP connection inside the PC), beside the
// same messages over a direct loopback TCP socket between two processes, measured in the
// same run.
//
// Also measured: round trips of bare wakes between processes and between threads, the
// floor that a layout of a receive thread and a hand-over thread per client sets.
//
// Traffic: 76-byte messages (the 12-byte header and 64 bytes). Throughput: a stream of
// kStream messages one way, timed until the receiver reports the last. Latency: kPings
// round trips one at a time (a round's latency is their median). In each round each path
// runs both, the paths in turn; each round gives a ratio, and min / median / max over the
// rounds are printed, by wall time and by the CPU time of every process on the path (this
// one, the far end and, through Travex, Travex itself). The whole is measured twice: with
// the other processors as the machine has them, then with a busy neighbour (a busy loop on
// every processor but two).
// Nothing leaves the PC: the clients do not use the wire, the baseline runs on 127.0.0.1.
//
//   travex_bench [rounds] [travex|direct|both] [ping|stream] [quiet|busy|both]
//   (one path, phase or condition alone: for profiling)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/LoopbackBaseline.h"
#include "bench/common/Rounds.h"
#include "multiplexer/MuxTcpFramer.h"
#include "os/Event.h"
#include "os/NamedEvent.h"
#include "os/Paths.h"
#include "os/Spin.h"
#include "platform/XPortHeader.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/CXPort.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
constexpr int kStream = 50000;
constexpr int kPings = 200;
constexpr std::uint32_t kPayload = 64;
constexpr std::uint16_t kEchoPort = 36600;
enum : std::uint8_t { kPing = 'P', kStreamed = 'S', kDone = 'D' };

Bytes Payload(std::uint8_t kind) {
    Bytes b(kPayload, 0);
    b[0] = kind;
    return b;
}

// The receiving side's rule for both paths: echo a ping, count streamed messages and
// answer "done" after the last.
struct Responder {
    int streamed = 0;
    // Returns the answer to send, or empty.
    Bytes Answer(const std::uint8_t* payload) {
        if (payload[0] == kPing)
            return Payload(kPing);
        if (payload[0] == kStreamed && ++streamed == kStream) {
            streamed = 0;
            return Payload(kDone);
        }
        return {};
    }
};

// ---- the far client, in its own process --------------------------------------------

struct EchoClient : CXConnCB, CXAcceptor {
    Responder responder;
    void onPacket(void* ctx, XPortPacket& p) override {
        Bytes answer = responder.Answer(p.data.data());
        if (!answer.empty())
            static_cast<CXConn*>(ctx)->send(answer.data(), kPayload);
    }
    void onConnected(void*) override {}
    void onDisconnected(void*) override {}
    bool onAccept(void*, std::uint32_t, std::uint16_t, std::uint8_t, CXConn* c, CXConnCB** cb,
                  void** ctx) override {
        *cb = this;
        *ctx = c;
        return true;
    }
};

int RunEcho() {
    CXPort port;
    std::uint8_t id = 0;
    if (XPortFailed(port.open(&id, 0, 6107, 100, 100)))
        return 1;
    EchoClient echo;
    CXProtocol* channel =
        port.createProtocol(9, kEchoPort, &echo, nullptr, false, 5000, 5000, 60000, 60000, 100);
    if (channel == nullptr)
        return 1;
    std::printf("ready %d %d\n", id, static_cast<int>(getpid()));
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);  // until the measuring side closes our input
    port.releaseProtocol(channel);
    return 0;
}

// ---- measuring ------------------------------------------------------------------------

// One way to the far client: `send` sends one payload, `wait` waits for the next answer
// and returns its kind.
struct Path {
    std::function<void(const Bytes&)> send;
    std::function<std::uint8_t()> wait;
};

void WarmUp(Path& path) {
    for (int i = 0; i < 200; ++i) {
        path.send(Payload(kPing));
        path.wait();
    }
}

// `count` round trips one at a time; the median of their times, in seconds.
double Ping(Path& path, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        path.send(Payload(kPing));
        path.wait();
        times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return bench::SpreadOf(times).median;
}

// A stream of kStream messages, until the far client reports the last.
void Stream(Path& path) {
    for (int i = 0; i < kStream; ++i) path.send(Payload(kStreamed));
    while (path.wait() != kDone) {
    }
}

struct TravexSide {
    CXPort port;
    CXProtocol* channel = nullptr;
    CXConn* connection = nullptr;
    // Manual reset, looked at a while before sleeping (os::SpinThenWait). The remote-call
    // proxies do not look: they sleep on their reply event at once.
    os::Event arrived{true, false};
    os::SpinThenWait spin;
    ~TravexSide() {
        if (connection != nullptr) {
            connection->close();
            channel->destroyConnection(connection);
        }
        if (channel != nullptr)
            port.releaseProtocol(channel);
    }
};

// Connects to the far client through Travex; false when it cannot.
bool ConnectTravex(TravexSide& side, std::uint8_t echoId, Path& path) {
    std::uint8_t id = 0;
    if (XPortFailed(side.port.open(&id, 0, 6107, 100, 100)))
        return false;
    side.channel =
        side.port.createProtocol(9, 0xFFFF, nullptr, nullptr, true, 5000, 5000, 60000, 60000, 0);
    if (side.channel == nullptr)
        return false;
    CXConn* c = side.connection = side.channel->createConnection(0);
    c->setNotifyEvent(&side.arrived);
    c->connect(0, kEchoPort, echoId);
    for (int i = 0; i < 500 && !c->isConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!c->isConnected())
        return false;
    path.send = [c](const Bytes& b) { c->send(b.data(), kPayload); };
    path.wait = [c, &side]() -> std::uint8_t {
        Bytes b;
        for (;;) {
            side.arrived.Reset();  // before the look: a packet queued after it sets it again
            if (c->receive(b))
                break;
            side.spin.Wait([&] { return side.arrived.IsSet(); },
                           [&] { return side.arrived.Wait(100) == os::WaitResult::Signaled; });
        }
        return b[0];
    };
    return true;
}

Bytes Framed(const Bytes& payload) {
    Bytes m(XPORT_HEADER_LENGTH);
    XPortHeader h;
    h.protocol = 9;
    h.length = static_cast<std::uint32_t>(XPORT_HEADER_LENGTH + payload.size());
    h.Write(m.data());
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// Reads framed messages from a socket and gives each payload to `take`.
template <typename Take>
bool ReadMessages(int fd, mux::MuxTcpFramer& framer, Take take) {
    std::uint8_t buf[32768];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0)
        return false;
    std::span<const std::uint8_t> in(buf, static_cast<std::size_t>(n));
    while (framer.Feed(in) == mux::MuxTcpFramer::Status::Message) {
        mux::MuxEntry e = framer.Take();
        take(e.data() + mux::kMuxDescriptorSize + XPORT_HEADER_LENGTH);
    }
    return true;
}

void SendAll(int fd, const Bytes& m) {
    for (std::size_t at = 0; at < m.size();) {
        ssize_t n = send(fd, m.data() + at, m.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        at += static_cast<std::size_t>(n);
    }
}

// The far end of the baseline, in a process of its own as Travex's far client is:
// echoes pings and answers the stream. Started before any thread; returns the near end.
int StartDirectFarEnd(pid_t* far) {
    int c = bench::LoopbackConnectionToChild(
        [](int s) {
            mux::MuxTcpFramer framer;
            Responder responder;
            while (ReadMessages(s, framer, [&](const std::uint8_t* p) {
                Bytes answer = responder.Answer(p);
                if (!answer.empty())
                    SendAll(s, Framed(answer));
            })) {
            }
        },
        far);
    if (c >= 0)
        fcntl(c, F_SETFD, FD_CLOEXEC);
    return c;
}

Path DirectPath(int c) {
    auto framer = std::make_shared<mux::MuxTcpFramer>();
    auto kinds = std::make_shared<std::deque<std::uint8_t>>();
    return {[c](const Bytes& b) { SendAll(c, Framed(b)); },
            [c, framer, kinds]() -> std::uint8_t {
                while (kinds->empty())
                    ReadMessages(c, *framer,
                                 [&](const std::uint8_t* p) { kinds->push_back(p[0]); });
                std::uint8_t k = kinds->front();
                kinds->pop_front();
                return k;
            }};
}

// ---- the floor the thread layout sets ---------------------------------------------
// A message through Travex wakes a thread twice on its way at most: the receiving
// client's receive thread (from another process, through a named event), then, unless
// that thread hands it to a callback itself (the far client here), the user's thread
// (inside that process, through an event). A round trip is two such pairs at most.
// Measured here as round trips of bare wakes: between two processes through named
// events, and between two threads through events, in every round beside Travex's path,
// so that a round's added time is set against the floor of its own moment.

constexpr int kWakeRounds = 400;

// The far side of the cross-process wakes; started before any thread, it answers until
// it is killed.
pid_t StartWakeEcho() {
    pid_t child = fork();
    if (child != 0)
        return child;
    os::NamedEvent ping, pong;
    ping.Create("bench-wake-ping", false, false);
    pong.Create("bench-wake-pong", false, false);
    for (;;) {
        if (ping.Wait(os::kInfinite) != os::WaitResult::Signaled)
            break;
        pong.Set();
    }
    _exit(0);
}

double CrossProcessWakeRoundTrip() {
    os::NamedEvent ping, pong;
    ping.Create("bench-wake-ping", false, false);
    pong.Create("bench-wake-pong", false, false);
    std::vector<double> rtt;
    for (int i = 0; i < kWakeRounds + 100; ++i) {
        auto t0 = Clock::now();
        ping.Set();
        pong.Wait(5000);
        if (i >= 100)  // the first ones warm up
            rtt.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return bench::SpreadOf(rtt).median;
}

double InProcessWakeRoundTrip() {
    os::Event ping(true, false), pong(true, false);
    std::thread other([&] {
        for (int i = 0; i < kWakeRounds + 100; ++i) {
            ping.Wait(os::kInfinite);
            ping.Reset();
            pong.Set();
        }
    });
    std::vector<double> rtt;
    for (int i = 0; i < kWakeRounds + 100; ++i) {
        auto t0 = Clock::now();
        ping.Set();
        pong.Wait(os::kInfinite);
        pong.Reset();
        if (i >= 100)
            rtt.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    other.join();
    return bench::SpreadOf(rtt).median;
}

// ---- a busy neighbour -----------------------------------------------------------------

// A busy loop on every processor but two, in processes of their own; ended by the
// destructor.
class BusyNeighbour {
public:
    BusyNeighbour() {
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i + 2 < processors; ++i) {
            pid_t p = fork();
            if (p == 0) {
                for (;;) asm volatile("" ::: "memory");
            }
            if (p > 0)
                loops_.push_back(p);
        }
    }
    ~BusyNeighbour() {
        for (pid_t p : loops_) kill(p, SIGKILL);
        for (pid_t p : loops_) waitpid(p, nullptr, 0);
    }
    std::size_t Count() const { return loops_.size(); }

private:
    std::vector<pid_t> loops_;
};

// ---- measuring ------------------------------------------------------------------------

// What one condition (quiet or busy) gave, round by round.
struct Figures {
    bench::Sides stream;  // ours: Travex, base: direct
    bench::Sides ping;
    // Each round's wake round trips (empty when only one path runs).
    std::vector<double> crossWakes;
    std::vector<double> localWakes;
};

struct PathUnderTest {
    Path* path = nullptr;
    std::vector<pid_t> processes;  // charged with its CPU time
};

void MeasureRounds(PathUnderTest travex, PathUnderTest direct, int rounds, const std::string& phase,
                   bool wakes, Figures& f) {
    for (PathUnderTest* p : {&direct, &travex}) {
        if (p->path != nullptr)
            WarmUp(*p->path);
    }
    auto run = [&](PathUnderTest& p, bool ours) {
        if (p.path == nullptr)
            return;
        if (phase != "stream") {
            double median = 0;
            auto cost =
                bench::Measure([&] { median = Ping(*p.path, kPings); }, p.processes, kPings);
            // A round's wall figure is its median round trip: a preemption in the middle of
            // one round trip (a busy machine gives a few in every round) would otherwise set
            // the whole round's mean.
            cost.wall = median * kPings;
            (ours ? f.ping.ours : f.ping.base).push_back(cost);
        }
        if (phase != "ping") {
            auto cost = bench::Measure([&] { Stream(*p.path); }, p.processes, kStream);
            (ours ? f.stream.ours : f.stream.base).push_back(cost);
        }
    };
    bench::Alternate(
        rounds,
        [&] {
            if (wakes) {
                f.crossWakes.push_back(CrossProcessWakeRoundTrip());
                f.localWakes.push_back(InProcessWakeRoundTrip());
            }
            run(travex, true);
        },
        [&] { run(direct, false); });
}

void PrintRates(const char* name, const std::vector<bench::Cost>& costs, bool perSecond) {
    std::vector<double> v;
    for (const auto& c : costs)
        v.push_back(perSecond ? c.amount / c.wall : 1e6 * c.wall / c.amount);
    if (!v.empty())
        bench::PrintSpread(name, v, perSecond ? "%.0f" : "%.1f");
}

void Report(const char* condition, const Figures& f) {
    std::printf("\n%s:\n", condition);
    PrintRates("  stream, direct TCP, msg/s:", f.stream.base, true);
    PrintRates("  stream, through Travex, msg/s:", f.stream.ours, true);
    PrintRates("  round trip, direct TCP, us:", f.ping.base, false);
    PrintRates("  round trip, through Travex, us:", f.ping.ours, false);
    if (f.stream.ours.empty() || f.stream.base.empty() || f.ping.ours.empty() ||
        f.ping.base.empty())
        return;
    bench::PrintRatios("  stream Travex / direct (rate)", f.stream, bench::Per::Rate);
    bench::PrintRatios("  round trip direct / Travex (rate)", f.ping, bench::Per::Rate);
    // The round trip Travex adds, round by round, against that round's floor of four wakes.
    std::vector<double> added, floors, overFloor;
    for (std::size_t i = 0; i < f.ping.ours.size() && i < f.ping.base.size(); ++i) {
        const double a = 1e6 * (f.ping.ours[i].wall / f.ping.ours[i].amount -
                                f.ping.base[i].wall / f.ping.base[i].amount);
        added.push_back(a);
        if (i < f.crossWakes.size() && i < f.localWakes.size()) {
            floors.push_back(f.crossWakes[i] + f.localWakes[i]);
            overFloor.push_back(a / floors.back());
        }
    }
    bench::PrintSpread("  round trip added by Travex, us:", added, "%.1f");
    if (overFloor.empty())
        return;
    bench::PrintSpread("  wake round trip between processes, us:", f.crossWakes, "%.1f");
    bench::PrintSpread("  wake round trip between threads, us:", f.localWakes, "%.1f");
    bench::PrintSpread("  floor through Travex (4 wakes), us:", floors, "%.1f");
    bench::PrintSpread("  added round trip / floor:", overFloor, "%.2f");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "echo")
        return RunEcho();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string only = argc > 2 && std::string(argv[2]) != "both" ? argv[2] : "";
    const std::string phase = argc > 3 ? argv[3] : "";
    const std::string conditions = argc > 4 ? argv[4] : "both";
    // A Travex of the run's own, which the far client starts.
    ixo::testsupport::TravexTestEnv travexEnv("travex-bench", 200);
    pid_t wakeEcho = StartWakeEcho();
    pid_t far = 0;
    int direct = StartDirectFarEnd(&far);
    if (direct < 0) {
        std::fprintf(stderr, "no loopback connection for the baseline\n");
        return 1;
    }
    std::string command = (os::ProgramPath()).string() + " echo";
    int toChild[2];
    if (pipe(toChild) != 0)
        return 1;
    fcntl(toChild[1], F_SETFD, FD_CLOEXEC);  // only the far client's input end goes along
    FILE* child = nullptr;
    {
        // The far client reads its end of the pipe as input; its output is read here.
        std::string cmd = "exec " + command + " <&" + std::to_string(toChild[0]);
        child = popen(cmd.c_str(), "r");
        close(toChild[0]);
    }
    int echoId = 0, echoPid = 0;
    if (child == nullptr || std::fscanf(child, "ready %d %d", &echoId, &echoPid) != 2) {
        std::fprintf(stderr, "travex_bench: the far client did not start\n");
        return 1;
    }
    bench::PrintMachine();
    std::printf("messages of %u bytes; each round: a stream of %d and %d round trips per path\n",
                XPORT_HEADER_LENGTH + kPayload, kStream, kPings);
    {
        Path directPath = DirectPath(direct), travexPath;
        TravexSide side;
        if (!ConnectTravex(side, static_cast<std::uint8_t>(echoId), travexPath)) {
            std::fprintf(stderr, "travex_bench: no connection through Travex\n");
            return 1;
        }
        std::vector<pid_t> travexProcesses = {0, static_cast<pid_t>(echoPid)};
        if (const pid_t server = travexEnv.ServerPid())
            travexProcesses.push_back(server);
        PathUnderTest travex{only != "direct" ? &travexPath : nullptr, travexProcesses};
        PathUnderTest directUnder{only != "travex" ? &directPath : nullptr, {0, far}};
        auto measure = [&](const char* condition) {
            Figures f;
            // With one path alone (profiling), the wakes are not measured.
            MeasureRounds(travex, directUnder, rounds, phase, only.empty(), f);
            Report(condition, f);
        };
        if (conditions != "busy")
            measure("the other processors as they are");
        if (conditions != "quiet") {
            BusyNeighbour busy;
            char name[80];
            std::snprintf(name, sizeof name, "with a busy neighbour (%zu busy loops)",
                          busy.Count());
            measure(name);
        }
    }
    kill(wakeEcho, SIGKILL);
    waitpid(wakeEcho, nullptr, 0);
    close(direct);
    waitpid(far, nullptr, 0);
    close(toChild[1]);
    pclose(child);
    return 0;
}

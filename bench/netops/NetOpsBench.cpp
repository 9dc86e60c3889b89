// netops_bench: Send Config from the editor's document to N simulated nodes (default 50),
// each a nodesim process with its own Travex in a test host of its own, the editor on
// the hosts' bridge with its Travex. Each node is a Kolt 2 Port Node with a full channel
// patch of 8192 channels on its first input. Printed: the wall time of the send, the
// share of it spent inside remote calls (waiting on the network, the multiplexers and
// the nodes) and the share in the document's own code; beside it, as the baseline of the
// same run, the very calls the send made, made again one after another straight from a
// plain proxy. After a first round that is not counted, the two take turns over many rounds;
// printed are min / median / max of each round's ratio, by wall time and by the CPU time of every
// process that works for either (the editor, the nodes, every Travex). Runs itself in a private
// network namespace (root).
//
//   netops_bench [nodes] [rounds]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/Rounds.h"
#include "editor/document/ConfigData.h"
#include "editor/document/EditorHost.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/TessalyDoc.h"
#include "os/Paths.h"
#include "rcc/IOMProxy.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/NetHosts.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/CXPort.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ixo::testsupport::ChildProcess;
using ixo::testsupport::NetHosts;
using ixo::testsupport::TravexTestEnv;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One remote call the document made, kept so that the baseline can make it again: the
// node it went to and the call itself on a plain proxy.
struct RecordedCall {
    uint32_t address = 0;
    std::function<uint32_t(CIOMProxy&)> call;
};

// The document's proxy, timing every remote call it makes and keeping each for the replay.
class TimedProxy : public CIOMProxy {
public:
    using CIOMProxy::CIOMProxy;
    static inline std::atomic<int64_t> nanos{0};
    static inline std::atomic<int> calls{0};
    static inline std::mutex recordLock;
    static inline std::vector<RecordedCall> recorded;

    uint32_t getProp(const std::string& c, const CRccValue& i, const std::string& p,
                     CRccValue& v) override {
        return Time(
            [=](CIOMProxy& proxy) {
                CRccValue out;
                return proxy.CIOMProxy::getProp(c, i, p, out);
            },
            [&] { return CIOMProxy::getProp(c, i, p, v); });
    }
    uint32_t setProp(const std::string& c, const CRccValue& i, const std::string& p,
                     const CRccValue& v) override {
        return Time([=](CIOMProxy& proxy) { return proxy.CIOMProxy::setProp(c, i, p, v); },
                    [&] { return CIOMProxy::setProp(c, i, p, v); });
    }
    uint32_t getPropMulti(const std::string& c, const CRccValue& i,
                          const std::vector<std::string>& n, std::vector<CRccValue>& v) override {
        return Time(
            [=](CIOMProxy& proxy) {
                std::vector<CRccValue> out;
                return proxy.CIOMProxy::getPropMulti(c, i, n, out);
            },
            [&] { return CIOMProxy::getPropMulti(c, i, n, v); });
    }
    uint32_t setPropMulti(const std::string& c, const CRccValue& i,
                          const std::vector<std::string>& n, const std::vector<CRccValue>& v,
                          bool e, std::vector<int32_t>& r) override {
        return Time(
            [=](CIOMProxy& proxy) {
                std::vector<int32_t> out;
                return proxy.CIOMProxy::setPropMulti(c, i, n, v, e, out);
            },
            [&] { return CIOMProxy::setPropMulti(c, i, n, v, e, r); });
    }
    uint32_t getPropArray(const std::string& c, const CRccValue& i, const std::string& p,
                          uint32_t s, uint32_t n, CRccValue& v) override {
        return Time(
            [=](CIOMProxy& proxy) {
                CRccValue out;
                return proxy.CIOMProxy::getPropArray(c, i, p, s, n, out);
            },
            [&] { return CIOMProxy::getPropArray(c, i, p, s, n, v); });
    }
    uint32_t setPropArray(const std::string& c, const CRccValue& i, const std::string& p,
                          uint32_t s, uint32_t n, const CRccValue& v, bool e,
                          std::vector<int32_t>& r) override {
        return Time(
            [=](CIOMProxy& proxy) {
                std::vector<int32_t> out;
                return proxy.CIOMProxy::setPropArray(c, i, p, s, n, v, e, out);
            },
            [&] { return CIOMProxy::setPropArray(c, i, p, s, n, v, e, r); });
    }
    uint32_t invokeMethod(const std::string& c, const CRccValue& i, const std::string& m,
                          const std::vector<CRccValue>& a, std::vector<CRccValue>& r) override {
        return Time(
            [=](CIOMProxy& proxy) {
                std::vector<CRccValue> out;
                return proxy.CIOMProxy::invokeMethod(c, i, m, a, out);
            },
            [&] { return CIOMProxy::invokeMethod(c, i, m, a, r); });
    }

private:
    template <typename Call>
    uint32_t Time(std::function<uint32_t(CIOMProxy&)> replay, Call call) {
        RecordedCall record;
        uint8_t app = 0;
        uint16_t port = 0;
        getConnectionInfo(&record.address, &app, &port);
        record.call = std::move(replay);
        auto start = Clock::now();
        uint32_t status = call();
        nanos += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        ++calls;
        std::lock_guard guard(recordLock);
        recorded.push_back(std::move(record));
        return status;
    }
};

struct Node {
    std::unique_ptr<TravexTestEnv> env;
    std::unique_ptr<ChildProcess> process;
    VavMacAddress mac;
    uint32_t ip = 0;
};

std::string Patch() {
    std::string text;
    for (int i = 0; i < 8192; ++i) text += (i ? "," : "") + std::to_string(1 + i % 4096);
    return text;
}

// Starts `count` simulated nodes, each in a host of its own with its own Travex, and waits
// until each says it is ready.
bool StartNodes(NetHosts& hosts, int count, std::list<Node>& nodes) {
    auto started = Clock::now();
    for (int i = 0; i < count; ++i) {
        Node& n = nodes.emplace_back();
        n.env = std::make_unique<TravexTestEnv>("bnode" + std::to_string(i), 300, false);
        n.mac = VavMacAddress(hosts.Mac(i).c_str());
        n.ip = 0xC6120002u + static_cast<uint32_t>(i);
        std::vector<std::string> argv = hosts.Exec(i);
        argv.push_back("env");
        for (const std::string& v : n.env->Vars()) argv.push_back(v);
        argv.insert(argv.end(), {(os::ProgramDir() / "nodesim").string(), "--mac", hosts.Mac(i),
                                 "--name", "Node " + std::to_string(i)});
        n.process = std::make_unique<ChildProcess>(argv);
    }
    for (Node& n : nodes) {
        if (n.process->Expect("ready ", 30000).empty()) {
            std::fprintf(stderr, "netops_bench: a node did not start\n");
            return false;
        }
    }
    std::printf("%d nodes started in %.1f s\n", count, Seconds(Clock::now() - started));
    return true;
}

// A configuration with one 2-port node for each simulated one, at its address, with a full
// patch to send.
void AddNodes(CTessalyDoc& doc, std::list<Node>& nodes) {
    doc.OnNewDocument();
    const std::string patch = Patch();
    for (Node& n : nodes) {
        xmldom::Node added;
        doc.AddNode("Kolt_2_Port_Node", &added);
        doc.SetNodeAddress(added, n.mac, n.ip);
        xmldom::Node aip =
            doc.GetProperty(added, ".DMX_Port_Properties.DMX_Input_Port_Properties.AIP_Patch");
        doc.SetNodeText(doc.SkipTextNode(aip), patch);
    }
}

// Every process that does the work of either side: this one (the editor and the plain
// proxy), its Travex, and each node with its Travex.
std::vector<pid_t> ProcessesOfBothSides(const TravexTestEnv& pcEnv, const std::list<Node>& nodes) {
    std::vector<pid_t> processes = {0};
    if (const pid_t t = pcEnv.ServerPid())
        processes.push_back(t);
    for (const Node& n : nodes) {
        processes.push_back(n.process->Pid());
        if (const pid_t t = n.env->ServerPid())
            processes.push_back(t);
    }
    return processes;
}

// Times the document's Send Config against the same remote calls made from a plain proxy,
// alternated over `rounds`, and prints the figures; non-zero when a send did not go through.
int TimeSends(CTessalyDoc& doc, const std::vector<pid_t>& processes, int count, int rounds,
              HeadlessErrorSink& quiet) {
    int status = 0;
    bench::Sides s;
    std::vector<double> inCalls;  // the send's share inside remote calls
    std::vector<double> trips;    // the baseline's calls, seconds each
    std::size_t calls = 0;
    auto send = [&] {
        TimedProxy::recorded.clear();
        TimedProxy::nanos = 0;
        TimedProxy::calls = 0;
        bool sent = false;
        s.ours.push_back(bench::Measure([&] { sent = doc.SendConfig(); }, processes));
        inCalls.push_back(static_cast<double>(TimedProxy::nanos) / 1e9 / s.ours.back().wall);
        calls = TimedProxy::recorded.size();
        if (!sent || !quiet.Questions().empty()) {
            std::fprintf(stderr, "netops_bench: the send did not go through\n");
            status = 1;
        }
    };
    // Baseline: the very calls the latest send made, made again one after another straight
    // from a plain proxy (connected to each node in turn), with no document around them.
    CIOMProxy proxy(EditorHost::RccLink());
    proxy.setTimeout(10000);
    auto replay = [&] {
        s.base.push_back(bench::Measure(
            [&] {
                uint32_t connected = 0;
                for (const RecordedCall& r : TimedProxy::recorded) {
                    if (r.address != connected) {
                        proxy.connect(r.address, 1, 0);
                        connected = r.address;
                    }
                    auto t = Clock::now();
                    r.call(proxy);
                    trips.push_back(Seconds(Clock::now() - t));
                }
            },
            processes));
    };
    // A round first that is not counted: the first send opens every node's connections and
    // warms the nodes' tables, which the rounds after it do not pay.
    send();
    replay();
    s = {};
    inCalls.clear();
    trips.clear();
    bench::Alternate(rounds, send, replay);
    std::vector<double> sends, replays;
    for (const auto& c : s.ours) sends.push_back(c.wall);
    for (const auto& c : s.base) replays.push_back(c.wall);
    bench::PrintMachine();
    std::printf("Send Config to %d nodes, %zu remote calls, %d rounds:\n", count, calls, rounds);
    bench::PrintSpread("  the send, s:", sends);
    bench::PrintSpread("  its share inside remote calls:", inCalls, "%.2f");
    bench::PrintSpread("  baseline, the same calls from a plain proxy, s:", replays);
    std::printf("  baseline's calls: median %.2f ms\n", 1000 * bench::SpreadOf(trips).median);
    bench::PrintRatios("  ratio send / baseline (time)", s, bench::Per::Time);
    return status;
}

int Run(int count, int rounds) {
    std::string error;
    auto hosts = NetHosts::Create(count, &error);
    if (!hosts) {
        std::fprintf(stderr, "netops_bench: %s\n", error.c_str());
        return 1;
    }
    fs::path dir = fs::temp_directory_path() / ("netops-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::list<Node> nodes;
    if (!StartNodes(*hosts, count, nodes))
        return 1;

    TravexTestEnv pcEnv("bpc");
    std::ofstream(dir / "Tessaly.ini") << "[Network]\nRCCTimeout=10\nUpdateSoftwareDelay=0\n";
    CConfigData::CreateInstance(dir / "Tessaly.ini");
    CErrorHandler::SetLogPath(fs::path());
    HeadlessErrorSink quiet(nullptr);
    CErrorHandler::GetInstance()->SetSink(&quiet);
    CXPort port;
    uint8_t appId = 0;
    if (mux::MuxFailed(port.open(&appId, 1, 6107, 100, 100)))
        return 1;
    EditorHost::SetTransport(&port);
    EditorHost::SetProxyMaker([](RccTransport* link) {
        return std::make_unique<TimedProxy>(link, RCC_DEFAULT_PORT, RCC_PROTOCOL_ID, 50);
    });
    CKoltInterface* kolt = CKoltInterface::GetInstance();
    kolt->Connect();
    auto seen = Clock::now();
    while (kolt->GetOnlineNodeCount() < count && Clock::now() - seen < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::printf("%d nodes on line after %.1f s\n", kolt->GetOnlineNodeCount(),
                Seconds(Clock::now() - seen));

    int status = 0;
    {
        CTessalyDoc doc;
        AddNodes(doc, nodes);
        status = TimeSends(doc, ProcessesOfBothSides(pcEnv, nodes), count, rounds, quiet);
        if (status != 0)
            return status;
    }
    kolt->Disconnect();
    EditorHost::SetProxyMaker(nullptr);
    EditorHost::SetTransport(nullptr);
    port.close();
    nodes.clear();
    CKoltInterface::DeleteInstance();
    CErrorHandler::DeleteInstance();
    CConfigData::DeleteInstance();
    fs::remove_all(dir);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ixo::testsupport::InPrivateNetns()) {
        execl(NETNS_RUN, NETNS_RUN, argv[0], argc > 1 ? argv[1] : nullptr,
              argc > 2 ? argv[2] : nullptr, nullptr);
        std::perror("netns-run");
        return 1;
    }
    int count = argc > 1 ? std::atoi(argv[1]) : 50;
    // A round is a whole send and its replay, seconds long: enough of them that one
    // preemption or one slow node does not move the median.
    int rounds = argc > 2 ? std::atoi(argv[2]) : 16;
    return Run(std::clamp(count, 1, 64), std::max(rounds, 1));
}

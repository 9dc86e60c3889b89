// Node-status packets parsed and applied per second with 10 000 members in the table,
// beside the baseline of parsing the same packets into one loose record (no table, no
// timers, no lock). The ratio is what the table and the engine's bookkeeping cost.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/common/Rounds.h"
#include "nodestatus/CNS2.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kRounds = 200;

class BenchEngine : public CNS2 {
public:
    BenchEngine() : CNS2(0, NS2_PORT, NS2_GROUP, 0x3041, 1, "bench", true, 0, 50) {}
    void OnNodeOnline(CNS2Node&) override { ++reports; }
    void OnNodeOffline(CNS2Node&) override { ++reports; }
    using CNS2::HandlePacket;
    long reports = 0;
};

std::vector<std::vector<uint8_t>> Packets(uint32_t session) {
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < kNodes; ++i) {
        const uint8_t mac[6] = {
            0x02, 0x49, 0x58, 0x00, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
        CNS2Node n(VavMacAddress(mac, 6), 1);
        n.SetNodeType(0x2181);
        n.SetIpAddress(0x0A650000u + static_cast<uint32_t>(i));
        n.SetSessionId(session);
        n.SetReportInterval(1500);
        std::array<uint8_t, NS2_MAX_PACKET> b{};
        size_t len = NS2BuildPacket(n, NS2Form::Regular, 3, 1, b);
        packets.emplace_back(b.begin(), b.begin() + len);
    }
    return packets;
}

}  // namespace

// nodestatus_bench [rounds]: each round one pass over every member's packet by the engine
// and one by the baseline, in turn.
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    const auto packets = Packets(7);
    BenchEngine engine;
    uint32_t now = 1000;
    for (const auto& p : packets) engine.HandlePacket(p, now);  // every member on line
    CNS2Node loose;
    bool newSession = false;
    bench::Sides s;
    const double amount = kNodes;
    bench::Alternate(
        rounds,
        [&] {
            s.ours.push_back(bench::Measure(
                [&] {
                    for (const auto& p : packets) engine.HandlePacket(p, ++now);
                },
                {}, amount));
        },
        [&] {
            s.base.push_back(bench::Measure(
                [&] {
                    for (const auto& p : packets) NS2ParsePacket(loose, p, newSession);
                },
                {}, amount));
        });
    std::vector<double> ours, base;
    for (const auto& c : s.ours) ours.push_back(c.amount / c.wall);
    for (const auto& c : s.base) base.push_back(c.amount / c.wall);
    bench::PrintMachine();
    std::printf("node status, %d members on line, %d rounds of one packet from each:\n",
                engine.GetOnlineCount(), rounds);
    bench::PrintSpread("  parsed and applied by the engine, packets/s:", ours, "%.0f");
    bench::PrintSpread("  baseline, parsed into one record, packets/s:", base, "%.0f");
    bench::PrintRatios("  ratio applied / baseline (rate)", s, bench::Per::Rate);
    return engine.GetOnlineCount() == kNodes ? 0 : 1;
}

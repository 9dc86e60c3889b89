/*
 * Runs the time service: the stratum is read from the settings file, can be overridden by the
 * first start parameter, and is kept in an atomic for the worker to read. The main entry, the
 * control handler and the worker all reach the same lazily created CNtService through Service(),
 * which is guarded by one mutex. The worker builds a system clock at the stored stratum and runs
 * the NTP engine loop until stopped. In console mode the loop is ended by the console's stop check
 * and wakes on the stop and key descriptors; as a service it is ended by the wrapper's stop flag
 * and stop descriptor. The main entry has to store the stratum before Run starts the worker, and
 * it destroys the wrapper once Stop returns.
 */
#include "services/TimeService.h"

#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>

#include "os/IniFile.h"
#include "platform/NetAdapter.h"
#include "services/CNtService.h"
#include "services/CNtpEngine.h"
#include "services/CSystemClock.h"
#include "services/CommandLine.h"
#include "services/ConsoleControl.h"
#include "services/ServiceHost.h"

namespace {

std::atomic<uint8_t> g_stratum{kDefaultStratum};
std::mutex g_serviceLock;
std::unique_ptr<CNtService> g_service;

// Passes 1 to 15 through unchanged; anything else, for example 0 or 16, is reported through `warn`
// (if it is set) and gives kDefaultStratum.
uint8_t Checked(long value, const std::string& from, const StratumWarning& warn) {
    if (value >= 1 && value <= 15)
        return static_cast<uint8_t>(value);
    if (warn)
        warn("Stratum " + std::to_string(value) + " from " + from +
             " is not between 1 and 15; the time service uses stratum 10");
    return kDefaultStratum;
}

void PrintWarning(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// The first caller creates and initialises the wrapper, whether that is main, the handler or the
// worker; the lock keeps a race between them from building two.
CNtService* Service() {
    std::lock_guard g(g_serviceLock);
    if (!g_service) {
        g_service = std::make_unique<CNtService>();
        g_service->Init(ServiceHost::Get().Names().time, TimeServiceHandler, TimeServiceWorker);
    }
    return g_service.get();
}

}  // namespace

uint8_t ReadStratumSetting(const std::filesystem::path& file, const StratumWarning& warn) {
    // A missing key yields kDefaultStratum, which Checked accepts without a warning.
    const int value = os::IniFile(file).GetInt("IxoTimeService", "Stratum", kDefaultStratum);
    return Checked(value, file.filename().string(), warn);
}

uint8_t StratumFromStartParameter(const std::string& parameter, uint8_t current,
                                  const StratumWarning& warn) {
    // The number has to sit in the second piece; a parameter with no separator leaves `current`
    // untouched.
    const auto pieces = SplitAt(parameter, "-/=:");
    if (pieces.size() < 2)
        return current;
    long value = 0;
    // Digits are read up to the first non-digit, so "5x" gives 5 and "x" gives 0, which draws a
    // warning and stratum 10. Growth stops once the value passes 1000, which keeps `long` from
    // overflowing.
    for (char c : pieces[1]) {
        if (c < '0' || c > '9' || value > 1000)
            break;
        value = value * 10 + (c - '0');
    }
    return Checked(value, "the start parameter \"" + parameter + "\"", warn);
}

bool RunTimeEngine(CClock& clock, const std::function<bool()>& stop,
                   const std::function<StopWakeFds()>& wakeFds,
                   const std::function<void(CNtpEngine&)>& afterStep) {
    CNtpEngine engine(clock);
    // No socket means no step is taken, and the worker reports the port as taken.
    if (!engine.IsListening())
        return false;
    engine.SetServerMode(1);
    // A mask of 0 (no card found) leaves the engine's local-network setting as it is.
    if (const uint32_t mask = GetLocalSubnetMask(); mask != 0)
        engine.SetLocalNetwork(mask);
    while (!stop()) {
        engine.Step();
        if (afterStep)
            afterStep(engine);
        // Polls and announcements follow the clock, so a rest cut short by a datagram
        // changes none of them; it only answers sooner. Between them an idle engine
        // sleeps until the stop request wakes it.
        const StopWakeFds wake = wakeFds ? wakeFds() : StopWakeFds{-1, -1};
        engine.Rest(std::numeric_limits<int>::max(), wake);
    }
    return true;
}

uint32_t TimeServiceWorker(void* console) {
    if (GetLocalIpAddress() == 0) {
        PrintWarning("Time service: no IPv4 address on the network card");
        return 1;
    }
    // Both lines load g_stratum, which TimeServiceMain stored before Run.
    CSystemClock clock(g_stratum);
    clock.SetStratum(g_stratum);
    bool ran = false;
    if (console != nullptr) {
        ran = RunTimeEngine(
            clock, [] { return ConsoleStopRequested(); },
            [] {
                return StopWakeFds{StopSignalFd(), ConsoleKeyFd()};
            });
    } else {
        CNtService* service = Service();
        ran = RunTimeEngine(
            clock,
            [service] {
                // The wait is inside the stop check, so a paused service takes no step until it is
                // continued or stopped.
                service->WaitWhilePaused();
                return service->StopFlag();
            },
            [service] {
                return StopWakeFds{service->StopFd(), -1};
            });
    }
    if (!ran) {
        PrintWarning(
            "Time service: UDP port 123 is not to be had (another time server may "
            "hold it); the service cannot run");
        return 1;
    }
    return 0;
}

void TimeServiceHandler(uint32_t control) {
    Service()->HandleControl(control);
}

void TimeServiceMain(int argc, char** argv) {
    uint8_t stratum = ReadStratumSetting(ServiceHost::Get().SettingsFile(), PrintWarning);
    if (argc > 1)
        stratum = StratumFromStartParameter(argv[1], stratum, PrintWarning);
    // This has to come before Run, because the worker only reads the stratum once it starts.
    g_stratum = stratum;
    CNtService* service = Service();
    service->Run(argc, argv);
    service->Stop(0);
    // The wrapper is released under the same lock Service() creates it under.
    std::lock_guard g(g_serviceLock);
    g_service.reset();
}

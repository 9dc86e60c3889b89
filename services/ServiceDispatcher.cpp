/*
 * Runs a service entry point under systemd. Dispatch picks the table entry named in the
 * environment and runs its main on a thread. Meanwhile the calling thread waits in ControlLoop,
 * which passes a stop signal on once, as SERVICE_CONTROL_STOP, to the most recently registered
 * handler. SetStatus turns a status into a notify message to NOTIFY_SOCKET, or hands it to a test
 * sink when one is set.
 */
#include "services/ServiceDispatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "os/UniqueFd.h"
#include "services/ConsoleControl.h"

namespace {

const char* StateText(uint32_t state) {
    switch (state) {
        case SERVICE_STOPPED:
            return "stopped";
        case SERVICE_START_PENDING:
            return "start pending";
        case SERVICE_STOP_PENDING:
            return "stop pending";
        case SERVICE_RUNNING:
            return "running";
        case SERVICE_CONTINUE_PENDING:
            return "continue pending";
        case SERVICE_PAUSE_PENDING:
            return "pause pending";
        case SERVICE_PAUSED:
            return "paused";
        default:
            return "unknown";
    }
}

// Running adds READY=1, which a Type=notify unit waits for; stop pending adds STOPPING=1; and
// stopped with a nonzero exit code adds ERRNO.
bool ReportToSystemd(const std::string& name, const ServiceStatus& s) {
    std::string message = "STATUS=" + name + ": " + StateText(s.currentState);
    if (s.currentState == SERVICE_RUNNING)
        message += "\nREADY=1";
    if (s.currentState == SERVICE_STOP_PENDING)
        message += "\nSTOPPING=1";
    if (s.currentState == SERVICE_STOPPED && s.win32ExitCode != 0)
        message += "\nERRNO=" + std::to_string(s.win32ExitCode);
    return NotifyServiceManager(message);
}

}  // namespace

bool NotifyServiceManager(const std::string& message) {
    const char* path = std::getenv("NOTIFY_SOCKET");
    // Without NOTIFY_SOCKET no manager is listening, so the report is counted as a success.
    if (path == nullptr || path[0] == '\0')
        return true;
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    const size_t length = std::strlen(path);
    if (length >= sizeof to.sun_path)
        return false;
    std::memcpy(to.sun_path, path, length);
    // A leading '@' marks a Linux abstract-namespace socket, whose real address starts with a NUL
    // byte.
    if (to.sun_path[0] == '@')
        to.sun_path[0] = '\0';  // an abstract socket
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The length covers only the path bytes, with no terminating NUL, as abstract addresses need
    // because every byte counts.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    const bool sent =
        sendto(fd, message.data(), message.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
               size) == static_cast<ssize_t>(message.size());
    close(fd);
    return sent;
}

ServiceDispatcher& ServiceDispatcher::Instance() {
    static ServiceDispatcher dispatcher;
    return dispatcher;
}

bool ServiceDispatcher::Dispatch(const std::vector<ServiceTableEntry>& table,
                                 const std::vector<std::string>& startParameters) {
    const char* wanted = std::getenv(kServiceEnvironment);
    // Without the variable, no service entry is run and false is returned.
    if (wanted == nullptr)
        return false;
    // The unit of an earlier version names the service with that version; it is the same
    // service all the same, and the program put in the old one's place runs it.
    auto withoutVersion = [](std::string_view name) { return name.substr(0, name.find(" (Ver:")); };
    const ServiceTableEntry* entry = nullptr;
    // An exact name match wins first, and the last exact match in the table is the one kept.
    for (const auto& e : table)
        if (e.name == wanted)
            entry = &e;
    // Only when no exact match exists is the version suffix ignored: "Ixo Time Service (Ver:1)"
    // then selects the first entry that reduces to "Ixo Time Service".
    for (const auto& e : table)
        if (entry == nullptr && withoutVersion(e.name) == withoutVersion(wanted))
            entry = &e;
    if (entry == nullptr || !entry->main)
        return false;
    // Stop signals are set up before the entry's thread starts.
    InstallStopSignals();

    // The entry's arguments: its name, then the start parameters.
    std::vector<std::string> words{entry->name};
    words.insert(words.end(), startParameters.begin(), startParameters.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::atomic<bool> done{false};
    const os::UniqueFd doneFd(eventfd(0, EFD_CLOEXEC));
    std::thread service([&] {
        entry->main(static_cast<int>(words.size()), argv.data());
        done = true;
        const uint64_t one = 1;
        // The eventfd write wakes ControlLoop's poll; if eventfd failed, the loop falls back to
        // checking done every 50 ms.
        if (doneFd.get() >= 0) [[maybe_unused]]
            auto n = write(doneFd.get(), &one, sizeof one);
    });
    ControlLoop([&] { return done.load(); }, doneFd.get());
    // The join comes only after ControlLoop has seen the entry finish.
    service.join();
    return true;
}

void ServiceDispatcher::ControlLoop(const std::function<bool()>& entryDone, int entryDoneFd) {
    bool stopDelivered = false;
    while (!entryDone()) {
        // Asleep until the entry ends or a stop signal comes. A signal that came before the
        // entry registered its handler is tried again every 50 ms, as is everything where
        // there is no descriptor to sleep on.
        const bool pending = StopSignalled() && !stopDelivered;
        // While a stop waits to be delivered, or after delivery, the signal descriptor is left out
        // of the poll, since it would only wake the loop again for a stop already seen.
        const int signalFd = pending || stopDelivered ? -1 : StopSignalFd();
        pollfd wake[] = {{entryDoneFd, POLLIN, 0}, {signalFd, POLLIN, 0}};
        // Blind means nothing can wake the loop at the moment the state changes, so it polls every
        // 50 ms instead of sleeping; poll ignores entries with a negative descriptor.
        const bool blind = entryDoneFd < 0 || (signalFd < 0 && !stopDelivered);
        poll(wake, 2, blind ? 50 : -1);
        if (!StopSignalled() || stopDelivered)
            continue;
        // The stop goes to the handler once the entry has registered it.
        ServiceHandlerFunction handler;
        {
            std::lock_guard g(lock_);
            if (!handlers_.empty())
                handler = handlers_.back().second;
        }
        // With no handler registered yet, stopDelivered stays false and the stop is tried again on
        // the next 50 ms pass.
        if (handler) {
            handler(SERVICE_CONTROL_STOP);
            stopDelivered = true;
        }
    }
}

uintptr_t ServiceDispatcher::RegisterHandler(const std::string& name,
                                             ServiceHandlerFunction handler) {
    // A null handler gets 0, which SetStatus always rejects.
    if (!handler)
        return 0;
    std::lock_guard g(lock_);
    handlers_.emplace_back(name, std::move(handler));
    // The handle is the new entry's index plus one, so 0 is never a valid handle.
    return handlers_.size();
}

bool ServiceDispatcher::SetStatus(uintptr_t handle, const ServiceStatus& status) {
    std::string name;
    StatusSink sink;
    {
        std::lock_guard g(lock_);
        if (handle == 0 || handle > handlers_.size())
            return false;
        name = handlers_[handle - 1].first;
        sink = sink_;
    }
    // The sink is copied under the lock and called outside it, so a sink may call back into the
    // dispatcher.
    return sink ? sink(name, status) : ReportToSystemd(name, status);
}

void ServiceDispatcher::SetStatusSinkForTest(StatusSink sink) {
    std::lock_guard g(lock_);
    sink_ = std::move(sink);
}

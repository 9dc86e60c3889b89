/*
 * Installs, starts, stops and removes the services as systemd units. Unit files are written
 * straight into ServiceUnitDirectory, and auto-start is a symlink in multi-user.target.wants.
 * Start parameters go into a drop-in file as an environment variable that ExecStart expands.
 * systemctl runs as a child process only to reload, start, stop and query units. Each public
 * function prints its outcome and returns whether it succeeded.
 */
#include "services/ServiceControl.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

#include "os/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kWantsDirectory = "multi-user.target.wants";
constexpr const char* kNoSystemctl =
    "systemctl not found: no service manager to talk to on this machine";

// Both strings are always passed, and b is empty when the format has one %s, because printf
// ignores extra arguments. The flush makes progress dots show up at once.
void Print(const char* format, const std::string& a, const std::string& b = {}) {
    std::printf(format, a.c_str(), b.c_str());
    std::fflush(stdout);
}

// The systemctl program to use; empty when there is none.
std::string Systemctl() {
    // IXO_SYSTEMCTL overrides the program name; a value containing '/' is taken as a path and used
    // only if it is executable.
    const char* configured = std::getenv("IXO_SYSTEMCTL");
    std::string name = configured != nullptr && configured[0] != '\0' ? configured : "systemctl";
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    // With PATH unset, the search falls back to /usr/bin and then /bin.
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(at, end - at) + "/" + name;
        // end > at skips empty PATH entries, as in "a::b" or a trailing ':', rather than treating
        // them as the current directory.
        if (end > at && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return "";
}

struct CommandResult {
    bool ok = false;
    std::string output;  // standard output and error, trimmed
};

CommandResult RunSystemctl(const std::string& program, const std::vector<std::string>& args) {
    CommandResult r;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends from leaking into the exec'd program; dup2's copies do not
    // inherit the flag, so stdout and stderr stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {false, std::strerror(errno)};
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; 127 is a nonzero exit, so the result comes back not ok.
        _exit(127);
    }
    // The parent closes its write end, so read sees end-of-file once the child and its copies are
    // gone.
    close(pipeFds[1]);
    char buffer[512];
    // All output is drained before waitpid, so a child that fills the pipe cannot block while the
    // parent waits on it.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) r.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    // A failed fork is noticed only here; its read has already ended at once because the write end
    // was closed.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return {false, std::strerror(errno)};
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Trailing line ends are trimmed so the is-active output compares equal to words such as
    // "inactive".
    while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r'))
        r.output.pop_back();
    if (!r.ok && r.output.empty())
        r.output = "systemctl failed";
    return r;
}

// Unit files take "%" and "$" as specifiers.
std::string UnitEscape(const std::string& text) {
    // systemd reads "%%" and "$$" as literal characters, so doubling them keeps a name like "50%"
    // from being taken as a specifier.
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '$')
            out += c;
        out += c;
    }
    return out;
}

fs::path UnitPath(const std::string& name) {
    return ServiceUnitDirectory() / ServiceUnitName(name);
}
fs::path WantsLink(const std::string& name) {
    return ServiceUnitDirectory() / kWantsDirectory / ServiceUnitName(name);
}
fs::path DropInFile(const std::string& name) {
    return ServiceUnitDirectory() / (ServiceUnitName(name) + ".d") / "start-parameters.conf";
}

bool Installed(const std::string& name) {
    std::error_code e;
    // The error_code overload makes a missing or unreadable path count as not installed instead of
    // throwing.
    return fs::is_regular_file(UnitPath(name), e);
}

void DaemonReload(const std::string& systemctl) {
    if (!systemctl.empty())
        RunSystemctl(systemctl, {"daemon-reload"});
}

// systemd words for what a unit is doing now.
std::string ActiveState(const std::string& systemctl, const std::string& name) {
    return RunSystemctl(systemctl, {"is-active", ServiceUnitName(name)}).output;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sends the stop and reports as the free operations do; false when not stopped.
bool StopUnit(const std::string& systemctl, const std::string& name) {
    const CommandResult stop = RunSystemctl(systemctl, {"stop", ServiceUnitName(name)});
    if (!stop.ok) {
        Print("ControlService failed - %s\n", stop.output);
        return false;
    }
    Print("Stopping %s.", name);
    // After a 1 s pause, is-active is polled once a second for up to 120 more seconds while the
    // unit is still deactivating.
    Sleep(1000);
    std::string state = ActiveState(systemctl, name);
    for (int i = 0; i < 120 && state == "deactivating"; ++i) {
        std::printf(".");
        std::fflush(stdout);
        Sleep(1000);
        state = ActiveState(systemctl, name);
    }
    // "failed" also counts as stopped, because the unit is no longer running.
    const bool stopped = state == "inactive" || state == "failed";
    Print(stopped ? "\n%s stopped.\n" : "\n%s failed to stop.\n", name);
    return stopped;
}

bool WriteFile(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        error = path.string() + ": " + std::strerror(errno);
    return static_cast<bool>(out);
}

// The start parameters of this start, or none: they hold for one start, as parameters do.
bool WriteStartParameters(const std::string& name, const std::vector<std::string>& parameters,
                          std::string& error) {
    std::error_code e;
    const fs::path file = DropInFile(name);
    // With no parameters, the drop-in file and then its directory are removed, so an earlier
    // start's parameters do not apply to this one; the directory removal fails quietly if anything
    // else is in it.
    if (parameters.empty()) {
        fs::remove(file, e);
        fs::remove(file.parent_path(), e);
        return true;
    }
    std::string words;
    // Parameters are joined with single spaces, so {"x", "-stratum=3"} gives "x -stratum=3".
    // ExecStart's unquoted $IXO_START_PARAMETERS is split back into words at whitespace.
    for (const auto& p : parameters) words += (words.empty() ? "" : " ") + p;
    fs::create_directories(file.parent_path(), e);
    return WriteFile(
        file, "[Service]\nEnvironment=\"IXO_START_PARAMETERS=" + UnitEscape(words) + "\"\n", error);
}

}  // namespace

std::string ServiceUnitName(const std::string& serviceName) {
    // The version stays out of the unit's name, so an update finds and replaces the units
    // it installed before, and the names a user types do not change with each release.
    std::string_view base = serviceName;
    // Example: "Ixo Time Service (Ver:2)" keeps "Ixo Time Service", and the loop below turns it
    // into "ixo-time-service".
    if (std::size_t ver = base.find(" (Ver:"); ver != std::string_view::npos)
        base = base.substr(0, ver);
    std::string out;
    // Letters are lowercased, digits and '.' are kept, and each run of other characters becomes
    // one '-', with none at the start.
    for (unsigned char c : base) {
        if (std::isalnum(c) || c == '.')
            out += static_cast<char>(std::tolower(c));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
    // A name with no usable characters falls back to "stellan.service".
    return (out.empty() ? std::string("stellan") : out) + ".service";
}

fs::path ServiceUnitDirectory() {
    const char* dir = std::getenv("IXO_SERVICE_DIR");
    // An empty IXO_SERVICE_DIR counts as unset.
    return dir != nullptr && dir[0] != '\0' ? fs::path(dir) : fs::path("/etc/systemd/system");
}

std::string ServiceUnitText(const std::string& name, const fs::path& program) {
    const std::string n = UnitEscape(name);
    // Type=notify makes systemd wait for the READY=1 that the service's status reports send. The
    // service name reaches the program through the unit's environment, and every interpolated
    // value is escaped.
    return "# Written by \"stellan -install\"; \"stellan -remove\" deletes it.\n"
           "[Unit]\n"
           "Description=" +
           n +
           "\n"
           "After=network-online.target\n"
           "Wants=network-online.target\n"
           "\n"
           "[Service]\n"
           "Type=notify\n"
           "Environment=\"IXO_SERVICE=" +
           n +
           "\"\n"
           "ExecStart=\"" +
           UnitEscape(program.string()) +
           "\" $IXO_START_PARAMETERS\n"
           // bootp.cfg is read from the current folder: for a service, the system folder
           // beside bootpmac.cfg and ixokolt.cfg ("-": no failure when it is missing).
           "WorkingDirectory=-" +
           UnitEscape(os::SystemDir().string()) +
           "\n"
           "KillSignal=SIGTERM\n"
           "TimeoutStopSec=30\n"
           "AmbientCapabilities=CAP_NET_BIND_SERVICE CAP_SYS_TIME\n"
           "CapabilityBoundingSet=CAP_NET_BIND_SERVICE CAP_SYS_TIME\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

bool InstallService(const std::string& name, uint8_t autoStart) {
    const fs::path program = os::ProgramPath();
    if (program.empty()) {
        Print("Unable to install %s - %s\n", name, "the program's own path cannot be read");
        return false;
    }
    std::error_code e;
    const fs::path dir = ServiceUnitDirectory();
    // The unit directory must exist and be writable. The message uses is_directory's error when it
    // set one, otherwise errno, falling back to ENOTDIR when errno is zero.
    if (!fs::is_directory(dir, e) || access(dir.c_str(), W_OK) != 0) {
        Print("Unable to Open Service Control manager for installing %s - %s\n", name,
              dir.string() + ": " + (e ? e.message() : std::strerror(errno ? errno : ENOTDIR)));
        return false;
    }
    std::string error;
    // An existing unit is never overwritten; it has to be removed first.
    if (Installed(name)) {
        Print("Unable to Create Service %s - %s\n", name,
              "The service is already installed: " + UnitPath(name).string());
        return false;
    }
    if (!WriteFile(UnitPath(name), ServiceUnitText(name, program), error)) {
        Print("Unable to Create Service %s - %s\n", name, error);
        return false;
    }
    if (autoStart) {
        fs::create_directories(dir / kWantsDirectory, e);
        // Any old link is removed first, because create_symlink fails when its target name already
        // exists.
        fs::remove(WantsLink(name), e);
        fs::create_symlink(fs::absolute(UnitPath(name)), WantsLink(name), e);
        // e collects a failure from any of the three steps, since removing a missing link or
        // creating an existing directory sets no error.
        if (e) {
            Print("Unable to Create Service %s - %s\n", name,
                  "cannot enable it: " + WantsLink(name).string() + ": " + e.message());
            return false;
        }
    }
    // The reload result is ignored, and without systemctl nothing is reloaded, so installing still
    // works with no service manager present.
    DaemonReload(Systemctl());
    return true;
}

bool StopService(const std::string& name) {
    const std::string systemctl = Systemctl();
    if (systemctl.empty()) {
        Print("OpenSCManager failed - %s\n", kNoSystemctl);
        return false;
    }
    if (!Installed(name)) {
        Print("OpenService failed - %s\n",
              "The service is not installed: " + UnitPath(name).string());
        return false;
    }
    return StopUnit(systemctl, name);
}

bool RemoveService(const std::string& name) {
    if (!Installed(name)) {
        Print("OpenService failed - %s\n",
              "The service is not installed: " + UnitPath(name).string());
        return false;
    }
    // The stop is asked for and told; whatever its outcome, the unit goes. One the manager
    // cannot stop (never loaded, or no manager running the machine) runs nothing, and
    // without a service manager nothing runs the unit at all.
    const std::string systemctl = Systemctl();
    if (!systemctl.empty())
        StopUnit(systemctl, name);
    std::error_code e;
    fs::remove(WantsLink(name), e);
    // The whole drop-in directory goes, along with any start parameters written earlier.
    fs::remove_all(DropInFile(name).parent_path(), e);
    // fs::remove returns false both on an error and when the file is already gone; either way the
    // removal is reported as failed.
    if (!fs::remove(UnitPath(name), e)) {
        Print("DeleteService failed - %s\n", UnitPath(name).string() + ": " + e.message());
        return false;
    }
    DaemonReload(systemctl);
    Print("%s removed.\n", name);
    return true;
}

bool StartNamedService(const std::string& name, const std::vector<std::string>& parameters,
                       uint8_t autoStart) {
    const std::string systemctl = Systemctl();
    if (systemctl.empty()) {
        Print("OpenSCManager failed - %s\n", kNoSystemctl);
        return false;
    }
    if (!Installed(name)) {
        // Installs on demand. Its result is ignored and the check is repeated after one second,
        // which decides the outcome.
        InstallService(name, autoStart);
        Sleep(1000);
        if (!Installed(name)) {
            Print("OpenService failed - %s\n",
                  "The service is not installed: " + UnitPath(name).string());
            return false;
        }
    }
    std::string error;
    // The parameters are rewritten, or cleared, on every start, so each start runs with exactly
    // its own.
    if (!WriteStartParameters(name, parameters, error)) {
        Print("StartService failed - %s\n", error);
        return false;
    }
    // The reload makes systemd read the new drop-in before this start.
    DaemonReload(systemctl);
    const CommandResult start = RunSystemctl(systemctl, {"start", ServiceUnitName(name)});
    if (!start.ok) {
        Print("StartService failed - %s\n", start.output);
        return false;
    }
    return true;
}

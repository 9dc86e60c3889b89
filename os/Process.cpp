/*
 * Starts programs with posix_spawn or posix_spawnp and reports a failure to start as an errno in
 * StartResult. Ended children are collected in one of two ways: Reap polls waitpid with WNOHANG,
 * for IsProcessAlive and WaitForProcess, and WaitInBackground blocks in waitpid on a detached
 * thread, for OpenDocument and ReapInBackground. Every exit code is the exit status, or 128 plus
 * the signal that ended the process. A child can be collected only once, so a pid given to a
 * background reaper is no longer seen as ours by Reap, and WaitForProcess on it reports Failed.
 */
#include "os/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace os {
namespace {

// Spawn attributes: the child starts with no blocked and no ignored signals,
// whatever this process does with them.
class SpawnAttributes {
public:
    // The child gets an empty signal mask and the default action for every signal; setsigmask and
    // setsigdefault take effect only because the two flags below are set.
    SpawnAttributes() {
        posix_spawnattr_init(&attr_);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

StartResult Spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    SpawnAttributes attributes;
    StartResult result;
    // Only a name with no "/" is looked up in PATH, by posix_spawnp; "./tool" or "/usr/bin/tool"
    // is run exactly as given.
    const bool search = program.find('/') == std::string::npos;
    const int rc = search ? posix_spawnp(&result.pid, program.c_str(), nullptr, attributes.get(),
                                         argv.data(), environ)
                          : posix_spawn(&result.pid, program.c_str(), nullptr, attributes.get(),
                                        argv.data(), environ);
    // posix_spawn returns the error number instead of setting errno; pid is forced to -1 so that
    // Started() is false whatever was written to it.
    if (rc != 0) {
        result.pid = -1;
        result.error = rc;
    }
    return result;
}

// One look at the child: Exited (with its code), Timeout (still running) or Failed.
ProcessWait Reap(pid_t pid, int* exitCode) {
    int status = 0;
    pid_t rc;
    do {
        rc = waitpid(pid, &status, WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) {
        return ProcessWait::Timeout;
    }
    // A negative rc other than EINTR lands here, for example ECHILD for a pid that is not our
    // child or was already collected.
    if (rc != pid) {
        return ProcessWait::Failed;
    }
    if (exitCode != nullptr) {
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return ProcessWait::Exited;
}

}  // namespace

std::string StartResult::Message() const {
    return Started() ? "started" : std::string("cannot start: ") + std::strerror(error);
}

StartResult StartProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
    if (program.empty()) {
        return StartResult{-1, ENOENT};
    }
    return Spawn(program.string(), args);
}

namespace {

void WaitInBackground(pid_t pid, std::function<void(int)> done) {
    // The thread takes its own copies of pid and done and is detached, so the caller never joins
    // it; done runs only when waitpid collected this pid.
    std::thread([pid, done = std::move(done)] {
        int status = 0;
        pid_t rc;
        while ((rc = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done && rc == pid)
            done(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }).detach();
}

}  // namespace

StartResult OpenDocument(std::string_view target, std::function<void(int exitCode)> done) {
    const StartResult result = Spawn("xdg-open", {std::string(target)});
    if (result.Started())
        WaitInBackground(result.pid, std::move(done));
    return result;
}

void ReapInBackground(pid_t pid) {
    if (pid > 0)
        WaitInBackground(pid, {});
}

bool IsProcessAlive(pid_t pid) {
    if (pid <= 0) {
        return false;
    }
    // For our own child, Reap decides and collects it if it has ended; Failed means it is not our
    // child, so kill with signal 0 tests whether it exists, and EPERM still means it exists under
    // another user.
    const ProcessWait ours = Reap(pid, nullptr);
    if (ours != ProcessWait::Failed) {
        return ours == ProcessWait::Timeout;
    }
    return kill(pid, 0) == 0 || errno == EPERM;  // not our child
}

ProcessWait WaitForProcess(pid_t pid, uint32_t ms, int* exitCode) {
    if (pid <= 0) {
        return ProcessWait::Failed;
    }
    // With kInfinite the deadline is never compared, so the 0 passed here does not matter.
    const auto deadline = detail::DeadlineIn(ms == kInfinite ? 0 : ms);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const ProcessWait state = Reap(pid, exitCode);
        if (state != ProcessWait::Timeout) {
            return state;
        }
        if (ms != kInfinite && std::chrono::steady_clock::now() >= deadline) {
            return ProcessWait::Timeout;
        }
        std::this_thread::sleep_for(pause);
        // The pause doubles from 1 ms: 1, 2, 4, 8, 16, then 20 ms on every later look.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

}  // namespace os

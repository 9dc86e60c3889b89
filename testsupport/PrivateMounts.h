// Folders of a test's own: the test process moves into a mount namespace of its own and
// mounts fresh, empty tmpfs folders there (a small /dev/shm, a /tmp of its own). The
// programs it starts from then on see the same folders; nothing of it reaches the machine.
// The mounts go when the object does. A folder of the running program's below the mounted
// folder (a checkout under /tmp) stays in sight: it is bound back at its place, so the test's
// helper programs are found wherever the build lies.
//
//   ixo::testsupport::PrivateMounts mounts;
//   IXO_REQUIRE_MOUNT(mounts, mounts.Tmpfs("/dev/shm", "size=4m,mode=1777"));
//
// A test that cannot have them (it needs root) fails in CI (CI=true) and is skipped with a
// message elsewhere, as a test that needs a network namespace does.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ixo::testsupport {

class PrivateMounts {
public:
    PrivateMounts() = default;
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;
    ~PrivateMounts() {
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
    }

    // Mounts a new tmpfs with `options` ("size=4m,mode=1777") on `folder`; false with
    // Error() set when that cannot be done.
    bool Tmpfs(const std::string& folder, const std::string& options) {
        if (!Enter())
            return false;
        const std::string keep = ProgramFolderBelow(folder);
        const int kept = keep.empty() ? -1 : open(keep.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            if (kept >= 0)
                close(kept);
            return Failed("mount tmpfs on " + folder);
        }
        mounted_.push_back(folder);
        if (kept >= 0) {
            const std::string from = "/proc/self/fd/" + std::to_string(kept);
            const bool bound =
                mkdir(keep.c_str(), 0755) == 0 &&
                mount(from.c_str(), keep.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
            close(kept);
            if (!bound)
                return Failed("bind " + keep + " back");
            mounted_.push_back(keep);
        }
        return true;
    }
    const std::string& Error() const { return error_; }

private:
    // The namespace is the process's from the first call on; mounts made in it stay in it.
    bool Enter() {
        static bool entered = false;
        if (entered)
            return true;
        if (unshare(CLONE_NEWNS) != 0)
            return Failed("unshare a mount namespace");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Failed("make the mounts private");
        entered = true;
        return true;
    }
    // The first folder below `folder` on the way to the running program ("" when the
    // program lies elsewhere).
    static std::string ProgramFolderBelow(const std::string& folder) {
        char exe[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        const std::string path(exe, n > 0 ? static_cast<size_t>(n) : 0);
        const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
        if (!path.starts_with(prefix))
            return {};
        return prefix + path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size());
    }
    bool Failed(const std::string& what) {
        error_ = what + ": " + std::strerror(errno);
        return false;
    }

    std::vector<std::string> mounted_;
    std::string error_;
};

}  // namespace ixo::testsupport

// Fails in CI and skips elsewhere when `made` (a PrivateMounts call) did not succeed.
#define IXO_REQUIRE_MOUNT(mounts, made)                                                       \
    do {                                                                                      \
        if (!(made)) {                                                                        \
            const char* ci = std::getenv("CI");                                               \
            if (ci && std::string(ci) == "true")                                              \
                FAIL() << "needs folders of its own (" << (mounts).Error() << ")";            \
            GTEST_SKIP() << "needs folders of its own, as root (" << (mounts).Error() << ")"; \
        }                                                                                     \
    } while (0)

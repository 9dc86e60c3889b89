#include "os/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

namespace os {
namespace fs = std::filesystem;

namespace {

// The variable's value when set and not empty.
const char* EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

fs::path HomeDir() {
    if (const char* home = EnvValue("HOME")) {
        return home;
    }
    struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

constexpr const char* kTmp = "/tmp";

// The oldest folder in /tmp whose name starts with `prefix` and that is this user's own:
// a folder, not a link, owned by the user and closed to others. "" when there is none.
// Other users may make names with the prefix too; theirs never count.
fs::path OldestOwnTmpDir(const std::string& prefix) {
    DIR* tmp = opendir(kTmp);
    if (tmp == nullptr) {
        return {};
    }
    std::tuple<bool, int64_t, uint32_t, std::string> best{true, 0, 0, {}};
    bool found = false;
    while (const dirent* e = readdir(tmp)) {
        const std::string name = e->d_name;
        struct statx info {};
        if (!name.starts_with(prefix) ||
            statx(dirfd(tmp), e->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                  &info) != 0 ||
            !S_ISDIR(info.stx_mode) || info.stx_uid != getuid() || (info.stx_mode & 0077) != 0) {
            continue;
        }
        // Made first, then the first name: where the file system keeps no birth time, the
        // name alone decides.
        const bool born = (info.stx_mask & STATX_BTIME) != 0;
        std::tuple<bool, int64_t, uint32_t, std::string> key{
            !born, born ? info.stx_btime.tv_sec : 0, born ? info.stx_btime.tv_nsec : 0, name};
        if (!found || key < best) {
            best = key;
            found = true;
        }
    }
    closedir(tmp);
    return found ? fs::path(kTmp) / std::get<3>(best) : fs::path();
}

// A folder of the user's own in /tmp whose name no one knows beforehand
// ("ixo-<uid>-XXXXXX"), so no other user can make it first; the user's processes find it
// again as the oldest such folder of theirs.
fs::path RandomTmpDir(std::error_code& error) {
    const std::string prefix = "ixo-" + std::to_string(getuid()) + "-";
    if (fs::path dir = OldestOwnTmpDir(prefix); !dir.empty()) {
        error.clear();
        return dir;
    }
    std::string made = std::string(kTmp) + "/" + prefix + "XXXXXX";
    if (mkdtemp(made.data()) == nullptr) {
        error = {errno, std::generic_category()};
        return {};
    }
    // Two of the user's processes may each have made one at once: both take the oldest,
    // and the other goes.
    fs::path dir = OldestOwnTmpDir(prefix);
    if (dir != made) {
        rmdir(made.c_str());
    }
    error = dir.empty() ? std::make_error_code(std::errc::permission_denied) : std::error_code();
    return dir;
}

}  // namespace

std::error_code EnsurePrivateDir(const fs::path& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {errno, std::generic_category()};
    }
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0) {
        return {errno, std::generic_category()};
    }
    if (!S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (info.st_uid != getuid() || (info.st_mode & 0077) != 0) {
        return std::make_error_code(std::errc::permission_denied);
    }
    return {};
}

fs::path ProgramPath() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

fs::path ProgramDir() {
    return ProgramPath().parent_path();
}

fs::path SystemDir() {
    const char* dir = EnvValue("IXO_SYSTEM_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path("/etc/ixo");
}

fs::path RuntimeDir(std::error_code& error) {
    if (const char* base = EnvValue("XDG_RUNTIME_DIR")) {
        fs::path dir = fs::path(base) / "ixo";
        error = EnsurePrivateDir(dir);
        return error ? fs::path() : dir;
    }
    fs::path dir = fs::path("/tmp") / ("ixo-" + std::to_string(getuid()));
    error = EnsurePrivateDir(dir);
    if (!error)
        return dir;
    // Anyone may make that name in /tmp: when another user took it, the user's own cache
    // folder serves instead, one folder per machine since a home may be shared, and without
    // a home of its own (a service account) a folder of a name nobody can guess.
    fs::path home = HomeDir();
    const char* cache = EnvValue("XDG_CACHE_HOME");
    if (cache != nullptr || !home.empty()) {
        fs::path base = cache != nullptr ? fs::path(cache) : home / ".cache";
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
            std::snprintf(host, sizeof host, "localhost");
        mkdir(base.c_str(), 0700);
        std::error_code parent = EnsurePrivateDir(base / "ixo");
        dir = base / "ixo" / (std::string("run-") + host);
        error = parent ? parent : EnsurePrivateDir(dir);
        if (!error)
            return dir;
    }
    return RandomTmpDir(error);
}

std::string RuntimeDirProblem(const std::error_code& error) {
    return "no runtime folder (" + error.message() +
           "); set XDG_RUNTIME_DIR to a folder that only this user can use";
}

fs::path RuntimeDir() {
    std::error_code error;
    return RuntimeDir(error);
}

fs::path UserConfigDir() {
    if (const char* base = EnvValue("XDG_CONFIG_HOME")) {
        return fs::path(base) / "ixo";
    }
    fs::path home = HomeDir();
    return home.empty() ? fs::path() : home / ".config" / "ixo";
}

}  // namespace os

namespace os {

std::filesystem::path FindAnyCase(const std::filesystem::path& folder, std::string_view name) {
    const std::filesystem::path exact = folder / name;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec))
        return exact;
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(name);
    std::string best;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (lower(entry) == wanted && (best.empty() || entry < best))
            best = entry;
    }
    return best.empty() ? exact : folder / best;
}

}  // namespace os

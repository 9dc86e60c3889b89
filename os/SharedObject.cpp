#include "os/SharedObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "os/Paths.h"

namespace os {
namespace {

constexpr const char* kShmDir = kSharedObjectsFolder;
// The random word in every object's name, kept in the user's runtime folder.
constexpr const char* kKeyFile = "objects.key";
constexpr size_t kKeyLength = 32;
// Openers that keep finding the object removed under them give up after this.
constexpr int kOpenAttempts = 100;

bool LockShared(int fd) {
    while (flock(fd, LOCK_SH) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::string ErrnoText(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool ReadKey(const std::filesystem::path& file, std::string& key) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    char bytes[kKeyLength + 1];
    const ssize_t got = read(fd, bytes, sizeof bytes);
    close(fd);
    if (got != static_cast<ssize_t>(kKeyLength) ||
        !std::all_of(bytes, bytes + kKeyLength, [](char c) { return std::isxdigit(c) != 0; })) {
        return false;
    }
    key.assign(bytes, kKeyLength);
    return true;
}

// A new key under a name of its own in `dir`, then given the key file's name: the first
// process to get there wins, and nobody reads a key half written. A key file that is
// not one (cut short) is replaced.
bool WriteKey(const std::filesystem::path& dir, bool replace) {
    unsigned char random[kKeyLength / 2];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        return false;
    }
    std::string key;
    for (unsigned char b : random) {
        static constexpr char kHex[] = "0123456789abcdef";
        key += kHex[b >> 4];
        key += kHex[b & 15];
    }
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path made =
        dir /
        (std::string(kKeyFile) + "." + std::to_string(getpid()) + "." + std::to_string(counter++));
    const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    close(fd);
    const std::filesystem::path file = dir / kKeyFile;
    const bool named =
        written && (replace ? rename(made.c_str(), file.c_str()) == 0
                            : link(made.c_str(), file.c_str()) == 0 || errno == EEXIST);
    unlink(made.c_str());
    return named;
}

// The key of the user's runtime folder; "" when there is no such folder. `replacing`, when
// not empty, is a key whose objects folder another user took: unless another process of the
// user has replaced it already, a new key takes its place (under a lock on the runtime
// folder, so that all the user's processes move to the same new key).
std::string ObjectKey(const std::string& replacing = {}) {
    std::error_code error;
    const std::filesystem::path dir = RuntimeDir(error);
    if (error) {
        return {};
    }
    static std::mutex lock;
    static std::map<std::filesystem::path, std::string> known;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(dir); it != known.end() && it->second != replacing) {
        return it->second;
    }
    std::string key;
    if (!replacing.empty()) {
        const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            return {};
        }
        if (flock(dirFd, LOCK_EX) == 0 && (!ReadKey(dir / kKeyFile, key) || key == replacing)) {
            WriteKey(dir, true);
        }
        close(dirFd);
        key.clear();
    }
    for (int attempt = 0; attempt < 3 && !ReadKey(dir / kKeyFile, key); ++attempt) {
        if (!WriteKey(dir, attempt > 0)) {
            return {};
        }
    }
    if (!key.empty()) {
        known[dir] = key;
    }
    return key;
}

// The user's folder for the objects, "/dev/shm/ixo-<uid>-<key>", mode 0700. Anyone may make
// names in /dev/shm and list them, so the objects are not named there: in this folder no
// other user can list a name or make one first. A folder of that name that is not the
// user's own (another user saw the name and made it while the user's folder was gone, at a
// restart) is left alone and the user moves to a new key. Without a runtime folder to keep
// a key in, the folder is "/dev/shm/ixo-<uid>". "" when there is no usable folder.
std::string ObjectDir() {
    const std::string base = std::string(kShmDir) + "/ixo-" + std::to_string(geteuid());
    std::string key = ObjectKey();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string dir = key.empty() ? base : base + "-" + key;
        if (!EnsurePrivateDir(dir)) {
            return dir;
        }
        if (key.empty() || (key = ObjectKey(key)).empty()) {
            return {};
        }
    }
    return {};
}

// An unnamed file in the objects folder `dir`, or (where unnamed files are not
// supported) a uniquely named one that `tempPath` names.
int OpenBlankFile(const std::string& dir, std::string& tempPath) {
    tempPath.clear();
    const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    static std::atomic<unsigned> counter{0};
    tempPath = dir + "/new-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    return open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Gives the blank file its name; false with errno set (EEXIST: someone was first).
bool LinkBlankFile(int fd, const std::string& tempPath, const std::string& path) {
    if (!tempPath.empty()) {
        const bool linked = link(tempPath.c_str(), path.c_str()) == 0;
        const int saved = errno;
        unlink(tempPath.c_str());
        errno = saved;
        return linked;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

const char* ToString(OpenResult result) {
    switch (result) {
        case OpenResult::Created:
            return "created";
        case OpenResult::Opened:
            return "opened";
        case OpenResult::NotFound:
            return "no object of that name";
        case OpenResult::BadName:
            return "bad object name";
        case OpenResult::BadSize:
            return "bad size";
        case OpenResult::AccessDenied:
            return "the object belongs to another user";
        case OpenResult::WrongKind:
            return "the object is of another kind";
        case OpenResult::Failed:
            return "the system refused";
    }
    return "unknown result";
}

bool CheckObjectName(std::string_view name, std::string& cleaned) {
    for (std::string_view prefix : {"Global\\", "Local\\"}) {
        if (name.substr(0, prefix.size()) == prefix) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    const bool good = !name.empty() && name.size() <= kMaxObjectName &&
                      std::all_of(name.begin(), name.end(), [](char c) {
                          return c >= 0x20 && c <= 0x7E && c != '/' && c != '\\';
                      });
    cleaned = good ? std::string(name) : std::string();
    return good;
}

int RemoveAbandonedObjects() {
    const std::string folder = ObjectDir();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int dirFd = dirfd(dir);
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // A blank file of the fallback that is being made is not locked yet.
        if (name == "." || name == ".." || name.starts_with("new-")) {
            continue;
        }
        const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat held {
        }, named{};
        // Nobody holds it, and the name is still the file found locked (an opener that
        // meets the file removed under it starts again, see OpenOrCreate).
        if (fstat(fd, &held) == 0 && held.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
            unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
        close(fd);
    }
    closedir(dir);
    return removed;
}

namespace detail {

std::string ObjectFile(std::string_view kind, std::string_view name) {
    std::string cleaned;
    if (!CheckObjectName(name, cleaned)) {
        return {};
    }
    const std::string dir = ObjectDir();
    return dir.empty() ? std::string() : dir + "/" + std::string(kind) + "-" + cleaned;
}

OpenResult SharedObject::Fail(OpenResult result, std::string_view what) {
    error_ = errno != 0 ? ErrnoText(what) : std::string(what);
    return result;
}

OpenResult SharedObject::Open(std::string_view kind, std::string_view name, size_t createSize,
                              size_t existingSize, uint32_t magic,
                              const std::function<void(void*)>& init) {
    Close();
    error_.clear();
    std::string cleaned;
    if (!CheckObjectName(name, cleaned)) {
        error_ = "bad object name";
        return OpenResult::BadName;
    }
    if (createSize > kMaxSharedSize || existingSize > kMaxSharedSize) {
        error_ = "bad size";
        return OpenResult::BadSize;
    }
    path_ = ObjectFile(kind, cleaned);
    if (path_.empty()) {
        errno = 0;
        return Fail(OpenResult::Failed, "no folder of the user's own for shared objects");
    }
    OpenResult result = OpenOrCreate(createSize, existingSize, init);
    uint32_t head = 0;
    if (IsOpen() && magic != 0 &&
        (size_ < sizeof head || (std::memcpy(&head, data_, sizeof head), head != magic))) {
        Close();
        errno = 0;
        result = Fail(OpenResult::WrongKind, path_ + ": not an object of this kind");
    }
    existed_ = result == OpenResult::Opened;
    return result;
}

OpenResult SharedObject::OpenOrCreate(size_t createSize, size_t existingSize,
                                      const std::function<void(void*)>& init) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        errno = 0;
        const int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            const OpenResult result = AttachExisting(fd, existingSize);
            if (result != OpenResult::NotFound) {
                return result;
            }
            continue;  // removed by its last closer while we were opening it
        }
        if (errno == EACCES || errno == ELOOP) {
            return Fail(OpenResult::AccessDenied, path_);
        }
        if (errno != ENOENT) {
            return Fail(OpenResult::Failed, path_);
        }
        if (createSize == 0) {
            return Fail(OpenResult::NotFound, path_);
        }
        bool raced = false;
        const OpenResult result = CreateNew(createSize, init, raced);
        if (!raced) {
            return result;
        }
    }
    errno = 0;
    return Fail(OpenResult::Failed, "the object keeps vanishing while being opened");
}

// NotFound asks the caller to start again.
OpenResult SharedObject::AttachExisting(int fd, size_t size) {
    struct stat info {};
    if (!LockShared(fd) || fstat(fd, &info) != 0) {
        Fail(OpenResult::Failed, path_);
        close(fd);
        return OpenResult::Failed;
    }
    OpenResult result = OpenResult::Opened;
    if (info.st_nlink == 0) {
        result = OpenResult::NotFound;
    } else if (info.st_uid != geteuid()) {
        errno = 0;
        result = Fail(OpenResult::AccessDenied, path_);
    } else if (info.st_size <= 0 ||
               static_cast<unsigned long long>(info.st_size) > kMaxSharedSize ||
               (size != 0 && static_cast<size_t>(info.st_size) != size)) {
        errno = 0;
        result = Fail(OpenResult::WrongKind, path_ + ": unexpected size");
    }
    void* data = MAP_FAILED;
    if (result == OpenResult::Opened) {
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ | PROT_WRITE, MAP_SHARED,
                    fd, 0);
        if (data == MAP_FAILED) {
            result = Fail(OpenResult::Failed, "mmap");
        }
    }
    if (result != OpenResult::Opened) {
        close(fd);
        return result;
    }
    fd_ = fd;
    data_ = data;
    size_ = static_cast<size_t>(info.st_size);
    return result;
}

OpenResult SharedObject::CreateNew(size_t size, const std::function<void(void*)>& init,
                                   bool& raced) {
    std::string tempPath;
    const std::string dir = std::filesystem::path(path_).parent_path().string();
    const int fd = OpenBlankFile(dir, tempPath);
    if (fd < 0) {
        return Fail(errno == EACCES ? OpenResult::AccessDenied : OpenResult::Failed, dir);
    }
    // The space is taken before the memory is mapped: memory of a file that only has a
    // size is found missing at its first write, which a full folder (a small /dev/shm)
    // answers with SIGBUS instead of an error.
    void* data = MAP_FAILED;
    int reserved = fchmod(fd, 0600) != 0 ? errno : posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (reserved != 0 ||
        (data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) == MAP_FAILED) {
        if (reserved != 0)
            errno = reserved;
        Fail(OpenResult::Failed, "making the object");
        if (!tempPath.empty()) {
            unlink(tempPath.c_str());
        }
        close(fd);
        return OpenResult::Failed;
    }
    if (init) {
        init(data);
    }
    if (!LockShared(fd) || !LinkBlankFile(fd, tempPath, path_)) {
        raced = errno == EEXIST;
        Fail(OpenResult::Failed, path_);
        if (!tempPath.empty()) {
            unlink(tempPath.c_str());  // when linking was not reached
        }
        munmap(data, size);
        close(fd);
        return OpenResult::Failed;
    }
    fd_ = fd;
    data_ = data;
    size_ = size;
    return OpenResult::Created;
}

bool SharedObject::Remove(std::string_view kind, std::string_view name) {
    const std::string path = ObjectFile(kind, name);
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool SharedObject::DropHold() {
    return fd_ >= 0 && flock(fd_, LOCK_UN) == 0;
}

bool SharedObject::StillNamed() const {
    struct stat info {};
    return fd_ >= 0 && fstat(fd_, &info) == 0 && info.st_nlink > 0;
}

bool SharedObject::Held() const {
    if (fd_ < 0 || flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        if (fd_ >= 0) {
            flock(fd_, LOCK_UN);
        }
        return false;
    }
    return true;
}

void SharedObject::Close() {
    if (data_ != nullptr) {
        munmap(data_, size_);
        data_ = nullptr;
    }
    if (fd_ < 0) {
        return;
    }
    struct stat info {};
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && fstat(fd_, &info) == 0 && info.st_nlink > 0) {
        unlink(path_.c_str());  // the last handle anywhere
    }
    close(fd_);
    fd_ = -1;
    size_ = 0;
    existed_ = false;
}

}  // namespace detail
}  // namespace os

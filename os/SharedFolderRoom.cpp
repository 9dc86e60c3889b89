/*
 * Explains why kSharedObjectsFolder lacks room for `needed` bytes. It returns "" when statvfs
 * fails or enough space is free, and otherwise a message giving free and total bytes. The message
 * also names the largest regular file found by FindLargest, at the top level and one folder down,
 * together with its owner, whom UserName looks up.
 */
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

#include "os/SharedObject.h"

namespace os {
namespace {

struct Largest {
    std::string path;
    uint64_t bytes = 0;  // allocated: what counts against the folder's size
    uid_t owner = 0;
};

// Looks at the regular files of `dir` (and, with `depth` 1, of the folders in it that this
// user may read: other users' own folders are closed and stay unseen).
void FindLargest(const std::string& dir, int depth, Largest& largest) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        struct stat info {};
        if (name == "." || name == ".." ||
            fstatat(dirfd(d), e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        // st_blocks counts 512-byte units, so a file that is large in size but has few pages
        // written counts only what it actually holds.
        const uint64_t bytes = static_cast<uint64_t>(info.st_blocks) * 512;
        // The strict comparison keeps the first of equal files and never picks a file with nothing
        // allocated, so the path stays empty if no such file was seen.
        if (S_ISREG(info.st_mode) && bytes > largest.bytes) {
            largest = {dir + "/" + name, bytes, info.st_uid};
        } else if (S_ISDIR(info.st_mode) && depth > 0) {
            FindLargest(dir + "/" + name, depth - 1, largest);
        }
    }
    closedir(d);
}

std::string UserName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    // A lookup failure, including a buffer too small for the entry, gives "with id 1001", which
    // reads as "of user with id 1001".
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return "with id " + std::to_string(uid);
}

}  // namespace

std::string SharedFolderShortOfRoom(size_t needed) {
    struct statvfs room {};
    if (statvfs(kSharedObjectsFolder, &room) != 0) {
        return {};
    }
    // f_bavail is the free space available to unprivileged users: for example, 1000 blocks of 4096
    // bytes gives 4096000.
    const uint64_t free = static_cast<uint64_t>(room.f_bavail) * room.f_frsize;
    if (free >= needed) {
        return {};
    }
    std::string text =
        std::string(kSharedObjectsFolder) + " is full (" + std::to_string(free) + " of " +
        std::to_string(static_cast<uint64_t>(room.f_blocks) * room.f_frsize) + " bytes free)";
    Largest largest;
    FindLargest(kSharedObjectsFolder, 1, largest);
    if (largest.path.empty()) {
        return text + "; what fills it is in folders this user cannot look into";
    }
    return text + "; its largest file is " + largest.path + " (" + std::to_string(largest.bytes) +
           " bytes), of user " + UserName(largest.owner);
}

}  // namespace os

/*
 * Keeps file paths newest first, bounded by a capacity, and stores them as numbered entries in one
 * profile section. Add normalises and moves paths, MenuText formats one entry for a menu, and
 * ReadList and WriteList convert between the list and the profile entries.
 */
#include "framework/persist/RecentFileList.h"

#include <algorithm>

namespace fw {

// A capacity of at least 1 keeps Add's trimming from dropping the file just added.
RecentFileList::RecentFileList(std::size_t capacity, std::string section, std::string entryPrefix)
    : capacity_(std::max<std::size_t>(1, capacity)),
      section_(std::move(section)),
      prefix_(std::move(entryPrefix)) {}

bool RecentFileList::Add(const std::filesystem::path& file) {
    if (file.empty())
        return false;
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(file, ignored);
    // When absolute fails it yields an empty path, and the path as given is normalised instead;
    // entries then match only by exact string.
    std::string name = (full.empty() ? file : full).lexically_normal().string();
    if (!files_.empty() && files_.front() == name)
        return false;
    files_.erase(std::remove(files_.begin(), files_.end(), name), files_.end());
    files_.insert(files_.begin(), name);
    // With capacity 4 and four files listed, a new file makes five and the oldest is dropped.
    if (files_.size() > capacity_)
        files_.resize(capacity_);
    return true;
}

void RecentFileList::Remove(std::size_t index) {
    if (index < files_.size())
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string RecentFileList::MenuText(std::size_t index, std::size_t maxChars) const {
    if (index >= files_.size())
        return {};
    std::string path = files_[index];
    // With maxChars 10, "/home/u/report.txt" (18 characters) becomes "..." plus its last 7,
    // "...ort.txt"; a maxChars of 3 or less leaves the path whole.
    if (path.size() > maxChars && maxChars > 3) {
        // Keep the end: the file name matters most.
        path = "..." + path.substr(path.size() - (maxChars - 3));
    }
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : path) {
        if (c == '&')
            text += '&';
        text += c;
    }
    return text;
}

void RecentFileList::ReadList(const Profile& profile) {
    files_.clear();
    for (std::size_t i = 0; i < capacity_; ++i) {
        // Entries are numbered from 1; empty and repeated entries are skipped, so gaps in the
        // profile close up.
        std::string f = profile.GetProfileString(section_, prefix_ + std::to_string(i + 1));
        if (!f.empty() && std::find(files_.begin(), files_.end(), f) == files_.end())
            files_.push_back(f);
    }
}

bool RecentFileList::WriteList(Profile& profile) const {
    bool ok = true;
    // Every slot up to the capacity is written or deleted, so entries left over from a longer list
    // disappear; a single failure makes the result false, but the remaining slots are still tried.
    for (std::size_t i = 0; i < capacity_; ++i) {
        std::string entry = prefix_ + std::to_string(i + 1);
        ok &= i < files_.size() ? profile.WriteProfileString(section_, entry, files_[i])
                                : profile.DeleteEntry(section_, entry);
    }
    return ok;
}

}  // namespace fw

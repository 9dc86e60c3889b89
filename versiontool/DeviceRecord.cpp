/*
 * Stores a record's name, marking it changed only when the bytes differ, and inserts or replaces
 * its version records by id without marking, within the version bound.
 */
#include "versiontool/DeviceRecord.h"

#include <algorithm>
#include <cstring>

void CDeviceRecord::SetName(size_t length, const char* bytes) {
    if (length == 0 || bytes == nullptr)
        return;
    length = std::min(length, kMaxDeviceName);
    // The same length and bytes write nothing, so the changed flag stays as it was.
    if (length == nameLength_ && std::memcmp(name_.data(), bytes, length) == 0)
        return;
    std::memcpy(name_.data(), bytes, length);
    nameLength_ = static_cast<uint8_t>(length);
    changed_ = true;
}

void CDeviceRecord::SetVersion(const DeviceVersion& version) {
    if (auto it = versions_.find(version.id); it != versions_.end()) {
        it->second = version;
        return;
    }
    if (versions_.size() >= kMaxVersions && version.id != kNetworkVersionId)
        return;
    versions_.emplace(version.id, version);
}

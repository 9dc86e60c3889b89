/*
 * Tracks local TCP endpoints in two fixed tables of kEntries each. Points are ports with a hold
 * count per client id; pairs are ports with a source and a destination client. A handle encodes
 * its table index: a point is kPointBase plus the index, and a pair is kPairBase plus the index
 * shifted left by one. Allocation returns 0 when nothing can be allocated.
 */
#include "multiplexer/MuxLocalTcp.h"

namespace mux {

std::uint16_t MuxLocalTcp::FreePort() const {
    // Returns the lowest port in 49152..65535 that no point uses, or 0 when all are taken, which
    // AllocatePoint then refuses.
    for (std::uint32_t port = 49152; port <= 65535; ++port) {
        if (!HasPoint(static_cast<std::uint16_t>(port)))
            return static_cast<std::uint16_t>(port);
    }
    return 0;
}

bool MuxLocalTcp::HasPoint(std::uint16_t port) const {
    for (const auto& p : points_) {
        if (p && p->port == port)
            return true;
    }
    return false;
}

std::uint32_t MuxLocalTcp::AllocatePoint(std::uint8_t id, std::uint16_t port) {
    if (port == 0)
        port = FreePort();
    int free = -1;
    // One pass both finds an existing point on the port and remembers the first free entry.
    // Allocating the same port again shares the point and bumps that client's count, so each
    // allocation needs its own deallocate.
    for (int i = 0; i < kEntries; ++i) {
        if (points_[i] && points_[i]->port == port) {
            ++points_[i]->holders[id];
            return kPointBase + static_cast<std::uint32_t>(i);
        }
        if (!points_[i] && free < 0)
            free = i;
    }
    // port is still 0 here when FreePort found none.
    if (free < 0 || port == 0)
        return 0;
    points_[free] = Point{port, {{id, 1}}};
    return kPointBase + static_cast<std::uint32_t>(free);
}

bool MuxLocalTcp::DeallocatePoint(std::uint8_t id, std::uint32_t handle) {
    if (!IsPoint(handle))
        return false;
    auto& point = points_[handle - kPointBase];
    if (!point)
        return false;
    auto it = point->holders.find(id);
    if (it == point->holders.end())
        return false;
    // The count drops by one, and the point is freed once no client holds it.
    if (--it->second == 0)
        point->holders.erase(it);
    if (point->holders.empty())
        point.reset();
    return true;
}

std::optional<std::uint16_t> MuxLocalTcp::PointPort(std::uint32_t handle) const {
    if (!IsPoint(handle) || !points_[handle - kPointBase])
        return std::nullopt;
    return points_[handle - kPointBase]->port;
}

std::uint32_t MuxLocalTcp::OpenPair(std::uint16_t port, std::uint8_t src, std::uint8_t dst) {
    // The search starts after the last pair opened, so a just-closed index is not handed out again
    // at once. If kEntries were 4 and nextPair_ 3, the order would be 3, 0, 1, 2.
    for (int n = 0; n < kEntries; ++n) {
        const int i = (nextPair_ + n) % kEntries;
        if (!pairs_[i]) {
            nextPair_ = (i + 1) % kEntries;
            pairs_[i] = Pair{port, src, dst};
            return kPairBase + (static_cast<std::uint32_t>(i) << 1);
        }
    }
    return 0;
}

bool MuxLocalTcp::ClosePair(std::uint32_t handle) {
    if (!IsPair(handle))
        return false;
    auto& pair = pairs_[(handle - kPairBase) >> 1];
    bool was = pair.has_value();
    pair.reset();
    return was;
}

std::optional<MuxLocalTcp::Pair> MuxLocalTcp::ActivePair(std::uint32_t handle) const {
    if (!IsPair(handle))
        return std::nullopt;
    // Returns the entry as it stands, which is empty when the pair was closed.
    return pairs_[(handle - kPairBase) >> 1];
}

// Drops all of the client's holds on every point at once, whatever their counts, and closes each
// pair the client is either side of.
void MuxLocalTcp::ReleaseClient(std::uint8_t id) {
    for (auto& point : points_) {
        if (!point)
            continue;
        point->holders.erase(id);
        if (point->holders.empty())
            point.reset();
    }
    for (auto& pair : pairs_) {
        if (pair && (pair->src == id || pair->dst == id))
            pair.reset();
    }
}

}  // namespace mux

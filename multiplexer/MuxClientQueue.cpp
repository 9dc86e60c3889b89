/*
 * Keeps one client's bounded FIFO of entries in a MuxSharedQueue ring, which lives either in
 * private memory or in memory the caller hands in. Entries that fit a slot's inline bytes are
 * copied into the ring. Larger ones stay in the kept_ map under an id that their slot records, so
 * the ring and the map must change together under the ring's lock. Most methods first check that
 * the ring is valid and that the lock was taken, and return false, 0 or copyError when either
 * fails. Fetch reads the front, hands it to the caller's copy function and only then pops it.
 */
#include "multiplexer/MuxClientQueue.h"

#include <cstring>

namespace mux {

// Sizes the private buffer with MuxSharedQueue::BytesFor for the slot count, which the
// memory-taking constructor requires.
std::unique_ptr<MuxQueueMemory> MuxClientQueue::PrivateMemory(std::size_t capacity) {
    return MakePrivateQueueMemory(MuxSharedQueue::BytesFor(static_cast<std::uint32_t>(capacity)));
}

// A private queue gets local address 1, the same value the engine reports when no card address
// exists.
MuxClientQueue::MuxClientQueue(std::size_t capacity)
    : MuxClientQueue(PrivateMemory(capacity), capacity, 1) {}

MuxClientQueue::MuxClientQueue(std::unique_ptr<MuxQueueMemory> memory, std::size_t capacity,
                               std::uint32_t localAddress)
    : memory_(std::move(memory)) {
    auto slots = static_cast<std::uint32_t>(capacity);
    // The ring is attached only when the memory exists, the slot count is nonzero, the memory is
    // large enough and Init succeeds. Otherwise ring_ stays invalid and the methods below do
    // nothing or return their empty result.
    if (memory_ && slots > 0 && memory_->Size() >= MuxSharedQueue::BytesFor(slots) &&
        MuxSharedQueue::Init(memory_->Data(), slots, localAddress))
        ring_ = MuxSharedQueue(memory_->Data(), memory_->Size());
}

MuxClientQueue::~MuxClientQueue() {
    // Only a ring that was set up is closed; a queue whose construction failed has nothing to
    // mark.
    if (ring_.Valid())
        ring_.Close();
}

// The caller must hold the ring's lock. A kept slot's map entry is erased before its slot is
// popped, so the map never holds an entry that no slot names.
void MuxClientQueue::DropFrontLocked() {
    MuxSharedQueue::Slot front = ring_.Front();
    if (front.kept)
        kept_.erase(front.keptId);
    ring_.PopFront();
}

bool MuxClientQueue::Push(MuxEntry&& entry, bool dropOldest, bool* droppedOldest) {
    if (!ring_.Valid())
        return false;
    MuxSharedQueue::Lock lock(ring_);
    if (!lock.Held())
        return false;
    // When the queue is full and dropOldest is set, the front goes, with its kept entry if it has
    // one, to free one slot. Without dropOldest the new entry is refused and left untouched,
    // because it has not been moved from yet.
    if (ring_.Count() >= ring_.Capacity()) {
        if (!dropOldest)
            return false;
        DropFrontLocked();
        if (droppedOldest)
            *droppedOldest = true;
    }
    auto size = static_cast<std::uint32_t>(entry.size());
    // Entries up to kInlineBytes are copied into the back slot. Larger ones are moved into kept_,
    // and the slot records only their size and id.
    if (size <= MuxSharedQueue::kInlineBytes) {
        std::memcpy(ring_.Back().data(), entry.data(), size);
        ring_.CommitBack(size, false, 0);
    } else {
        // Ids start at 1 and only grow, so a reused slot never names an older kept entry.
        std::uint64_t id = nextKept_++;
        kept_[id] = std::move(entry);
        ring_.CommitBack(size, true, id);
    }
    return true;
}

std::uint32_t MuxClientQueue::NextSize() const {
    if (!ring_.Valid())
        return 0;
    MuxSharedQueue::Lock lock(ring_);
    // The count and the front are read under one lock, so the size returned belongs to the entry
    // that is really first.
    return lock.Held() && ring_.Count() > 0 ? ring_.Front().size : 0;
}

std::size_t MuxClientQueue::Room() const {
    if (!ring_.Valid())
        return 0;
    MuxSharedQueue::Lock lock(ring_);
    return lock.Held() ? ring_.Capacity() - ring_.Count() : 0;
}

std::size_t MuxClientQueue::Count() const {
    if (!ring_.Valid())
        return 0;
    MuxSharedQueue::Lock lock(ring_);
    return lock.Held() ? ring_.Count() : 0;
}

MuxStatus MuxClientQueue::Fetch(std::uint32_t* pLen, std::uint32_t* pNextLen,
                                const std::function<bool(std::span<const std::uint8_t>)>& deliver,
                                MuxStatus copyError) {
    if (!ring_.Valid())
        return copyError;
    MuxSharedQueue::Lock lock(ring_);
    if (!lock.Held())
        return copyError;
    if (ring_.Count() == 0)
        return MUX_E_QUEUE_EMPTY;
    MuxSharedQueue::Slot front = ring_.Front();
    // The offered room is compared with the front's full size, whether inline or kept. On too
    // little room *pLen is rewritten so the caller can retry with a larger buffer, and the entry
    // stays queued.
    if (*pLen < front.size) {
        *pLen = front.size;
        return MUX_E_BUFFER_TOO_SMALL;
    }
    std::span<const std::uint8_t> entry = front.bytes;
    if (front.kept) {
        auto it = kept_.find(front.keptId);
        if (it == kept_.end()) {  // cannot be: the slot is dropped as unreadable
            ring_.PopFront();
            return copyError;
        }
        entry = it->second;
    }
    // deliver runs while the lock is held, so no push or fetch can change the front during the
    // copy.
    if (!deliver(entry))
        return copyError;
    // front is a copy of the slot taken before the pop, so its size can still be read after
    // DropFrontLocked.
    DropFrontLocked();
    *pLen = front.size;
    *pNextLen = ring_.Count() == 0 ? 0 : ring_.Front().size;
    return MUX_S_OK;
}

void MuxClientQueue::SetPair(int index, std::uint16_t port, bool active) {
    if (!ring_.Valid())
        return;
    MuxSharedQueue::Lock lock(ring_);
    ring_.SetPair(index, port, active);
}

void MuxClientQueue::NoteDeparture() {
    if (ring_.Valid())
        ring_.NoteDeparture();
}

}  // namespace mux

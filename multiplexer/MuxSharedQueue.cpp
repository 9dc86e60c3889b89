/*
 * Implements the shared ring. Init builds a header in zeroed memory with a robust, process-shared
 * mutex, and the constructor adopts memory only when that header passes its checks. Entries are
 * addressed as head plus an offset, taken modulo the capacity read once at open. Under a Lock, a
 * producer fills Back() and then CommitBack raises count, while a consumer reads Front() and then
 * PopFront moves head. The closed flag and the departure counter are atomics used without the
 * lock, and the pair bitmap and ports sit in the same header.
 */
#include "multiplexer/MuxSharedQueue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace mux {

namespace {
constexpr std::uint32_t kQueueMagic = 0x51585854;  // "TXXQ"
}

struct MuxSharedQueue::Header {
    std::uint32_t magic;
    std::uint32_t capacity;
    std::uint32_t slotSize;
    std::atomic<std::uint32_t> closed;
    pthread_mutex_t mutex;
    std::uint32_t head;
    std::uint32_t count;
    std::uint32_t localAddress;
    std::atomic<std::uint32_t> departures;
    std::uint64_t pairs;  // bit i: pair i active
    std::uint16_t pairPort[kPairs];
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::size_t MuxSharedQueue::BytesFor(std::uint32_t capacity) {
    // Rounds the header up to a multiple of 64 so slot 0 starts on a 64-byte boundary: a 150-byte
    // header would take 192 bytes, and 4 slots would then need 192 + 4096. BytesFor(0) is
    // therefore the offset of the slot area.
    std::size_t head = (sizeof(Header) + 63) / 64 * 64;
    return head + std::size_t{capacity} * kSlotSize;
}

bool MuxSharedQueue::Init(void* memory, std::uint32_t capacity, std::uint32_t localAddress) {
    // Placement-new with {} value-initialises the header, so head, count, pairs, closed and
    // departures start at zero before the fields below are set.
    auto* h = new (memory) Header{};
    h->capacity = capacity;
    h->slotSize = kSlotSize;
    h->localAddress = localAddress;
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    // A robust mutex hands EOWNERDEAD to the next locker when its holder died, instead of blocking
    // it forever. Any failed step leaves the magic at 0, and the constructor then rejects the
    // memory.
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutex_init(&h->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    // Written last: a queue is a queue only once it is whole.
    h->magic = ok ? kQueueMagic : 0;
    return ok;
}

MuxSharedQueue::MuxSharedQueue(void* memory, std::size_t size) {
    auto* h = static_cast<Header*>(memory);
    // Each failed check leaves header_ null. A zero capacity is refused because SlotAt divides by
    // it, and a capacity whose slots would run past `size` is refused too.
    if (memory == nullptr || size < sizeof(Header) || h->magic != kQueueMagic ||
        h->slotSize != kSlotSize || h->capacity == 0 || BytesFor(h->capacity) > size)
        return;
    header_ = h;
    capacity_ = h->capacity;
}

MuxSharedQueue::Lock::Lock(const MuxSharedQueue& queue) : mutex_(&queue.header_->mutex) {
    // The lock is held even on EOWNERDEAD. Without pthread_mutex_consistent, unlocking would leave
    // the mutex unusable for every later taker.
    int r = pthread_mutex_lock(mutex_);
    if (r == EOWNERDEAD) {
        // Its holder died inside a change that it had not yet made visible.
        pthread_mutex_consistent(mutex_);
        r = 0;
    }
    // On any other error held_ stays false, so the destructor does not unlock; callers check
    // Held().
    held_ = r == 0;
}

MuxSharedQueue::Lock::~Lock() {
    if (held_)
        pthread_mutex_unlock(mutex_);
}

std::uint8_t* MuxSharedQueue::SlotAt(std::uint32_t index) const {
    auto* base = reinterpret_cast<std::uint8_t*>(header_) + BytesFor(0);
    // Wraps the ring: with capacity 8, head 6 and count 3, Back uses index 9, which is slot 1.
    return base + std::size_t{index % capacity_} * kSlotSize;
}

std::uint32_t MuxSharedQueue::Count() const {
    return header_->count;
}

std::uint32_t MuxSharedQueue::Capacity() const {
    return capacity_;
}

MuxSharedQueue::Slot MuxSharedQueue::Front() const {
    std::uint8_t* s = SlotAt(header_->head);
    Slot slot;
    std::uint32_t kept = 0;
    // Slot head layout: bytes 0-3 hold the size, 4-7 the kept flag and 8-15 the kept id.
    std::memcpy(&slot.size, s, 4);
    std::memcpy(&kept, s + 4, 4);
    std::memcpy(&slot.keptId, s + 8, 8);
    slot.kept = kept != 0;
    if (!slot.kept)
        slot.bytes = {s + kSlotHead, std::min(slot.size, kInlineBytes)};
    return slot;
}

void MuxSharedQueue::PopFront() {
    // Head moves first and count drops last, so the entry leaves only with the final store.
    header_->head = (header_->head + 1) % capacity_;
    --header_->count;
}

std::span<std::uint8_t> MuxSharedQueue::Back() const {
    return {SlotAt(header_->head + header_->count) + kSlotHead, kInlineBytes};
}

void MuxSharedQueue::CommitBack(std::uint32_t size, bool kept, std::uint64_t keptId) {
    std::uint8_t* s = SlotAt(header_->head + header_->count);
    std::uint32_t k = kept ? 1 : 0;
    std::memcpy(s, &size, 4);
    std::memcpy(s + 4, &k, 4);
    std::memcpy(s + 8, &keptId, 8);
    // Count rises only after the slot head is written, so Front never sees a half-written entry.
    ++header_->count;
}

bool MuxSharedQueue::Closed() const {
    return header_->closed.load() != 0;
}

void MuxSharedQueue::Close() {
    header_->closed.store(1);
}

void MuxSharedQueue::NoteDeparture() {
    header_->departures.fetch_add(1);
}

std::uint32_t MuxSharedQueue::Departures() const {
    return header_->departures.load();
}

std::uint32_t MuxSharedQueue::LocalAddress() const {
    return header_->localAddress;
}

void MuxSharedQueue::SetPair(int index, std::uint16_t port, bool active) {
    if (index < 0 || index >= kPairs)
        return;
    // A 64-bit one is shifted, so index 63 still fits. The port is stored even when the pair is
    // being cleared.
    std::uint64_t bit = std::uint64_t{1} << index;
    header_->pairPort[index] = port;
    header_->pairs = active ? header_->pairs | bit : header_->pairs & ~bit;
}

bool MuxSharedQueue::PairActive(int index, std::uint16_t* port) const {
    if (index < 0 || index >= kPairs || (header_->pairs & (std::uint64_t{1} << index)) == 0)
        return false;
    *port = header_->pairPort[index];
    return true;
}

}  // namespace mux

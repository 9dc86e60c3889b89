/*
 * Keeps up to kMuxMaxClients client slots. Each slot has a TCP and a multicast MuxClientQueue and
 * one arrival event per kind, and one processed event per kind is shared by all clients. A
 * shared_mutex guards the table: Register and the first half of Unregister take it exclusively,
 * while lookups, Push, Fetch and SetPair take it shared and rely on each queue's own lock. Push
 * queues an entry, resets the kind's processed event and sets the client's arrival event. Fetch
 * copies the front entry into a mapping the client names. Id 0 marks a free slot and is never
 * found.
 */
#include "multiplexer/MuxClientTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mux {

// Scans every slot. Id 0 returns null at once, so a free slot, whose id is 0, is never taken for a
// client.
const MuxClientTable::Slot* MuxClientTable::FindLocked(std::uint8_t id) const {
    if (id == 0)
        return nullptr;
    for (const Slot& s : slots_) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// Each kind's processed event is opened only if it is not open yet, so later registrations reuse
// the events the first one opened. Returns false when either cannot be opened.
bool MuxClientTable::OpenProcessedLocked() {
    for (MuxKind kind : {MuxKind::Tcp, MuxKind::Multicast}) {
        auto& event = processed_[Index(kind)];
        if (!event)
            event = objects_.OpenEvent(ProcessedEventName(kind));
        if (!event)
            return false;
    }
    return true;
}

MuxStatus MuxClientTable::Register(std::uint8_t id, bool wire, std::int32_t mcqSize,
                                   std::int32_t tcpqSize) {
    std::unique_lock lock(lock_);
    // The duplicate check comes before the free-slot check, so an id already in use gets
    // MUX_E_APPID_IN_USE even when the table is full.
    if (FindLocked(id) != nullptr)
        return MUX_E_APPID_IN_USE;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id == 0; });
    if (free == slots_.end())
        return MUX_E_ENGINE_BUSY;
    // Id 0 passes FindLocked as unknown and is refused here as a setup error. Both sizes must lie
    // in 1..kMuxMaxQueueSize.
    if (id == 0 || mcqSize < 1 || tcpqSize < 1 || mcqSize > kMuxMaxQueueSize ||
        tcpqSize > kMuxMaxQueueSize)
        return MUX_E_CLIENT_SETUP;
    // The slot is built aside and moved into the table only after every queue and event exists. An
    // early return destroys the partial slot and leaves slots_ unchanged.
    Slot slot;
    slot.id = id;
    slot.wire = wire;
    for (MuxKind kind : {MuxKind::Tcp, MuxKind::Multicast}) {
        // The TCP queue takes tcpqSize and the multicast queue takes mcqSize. Each gets its own
        // named memory, sized by BytesFor.
        auto capacity = static_cast<std::uint32_t>(kind == MuxKind::Tcp ? tcpqSize : mcqSize);
        auto memory =
            objects_.MakeQueueMemory(QueueMemoryName(kind, id), MuxSharedQueue::BytesFor(capacity));
        auto& queue = slot.queues[Index(kind)];
        queue = std::make_unique<MuxClientQueue>(std::move(memory), capacity, localAddress_.load());
        if (!queue->Valid())
            return MUX_E_CLIENT_SETUP;
    }
    for (MuxKind kind : {MuxKind::Tcp, MuxKind::Multicast}) {
        slot.arrived[Index(kind)] = objects_.OpenEvent(ArrivedEventName(kind, id));
        if (!slot.arrived[Index(kind)])
            return MUX_E_CLIENT_SETUP;
    }
    if (!OpenProcessedLocked())
        return MUX_E_CLIENT_SETUP;
    *free = std::move(slot);
    return MUX_S_OK;
}

bool MuxClientTable::Unregister(std::uint8_t id) {
    {
        // Declared before the lock, so by reverse destruction order the slot's queues and events
        // are torn down only after the exclusive lock is gone.
        Slot gone;  // destroyed after the lock is released
        std::unique_lock lock(lock_);
        auto it = std::find_if(slots_.begin(), slots_.end(),
                               [id](const Slot& s) { return id != 0 && s.id == id; });
        if (it == slots_.end())
            return false;
        gone = std::move(*it);
        *it = Slot{};
        // When the last client leaves, the shared processed events are dropped, and the next
        // Register opens them again. A WaitProcessed caller that already copied one keeps it
        // alive.
        bool empty =
            std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id == 0; });
        if (empty) {
            for (auto& event : processed_) event.reset();
        }
    }
    // Only now that its queues are marked closed: a client that maps them to push to this
    // one, and may never push to it again, is woken to let go of them and of its event.
    std::shared_lock lock(lock_);
    // For each remaining client only the TCP queue and the TCP arrival event are touched. A shared
    // lock suffices because the slots are only read.
    for (const Slot& s : slots_) {
        if (s.id == 0)
            continue;
        s.queues[Index(MuxKind::Tcp)]->NoteDeparture();
        s.arrived[Index(MuxKind::Tcp)]->Set();
    }
    return true;
}

bool MuxClientTable::Known(std::uint8_t id) const {
    std::shared_lock lock(lock_);
    return FindLocked(id) != nullptr;
}

bool MuxClientTable::UsesWire(std::uint8_t id) const {
    std::shared_lock lock(lock_);
    const Slot* s = FindLocked(id);
    return s != nullptr && s->wire;
}

int MuxClientTable::Count() const {
    std::shared_lock lock(lock_);
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id != 0; }));
}

std::vector<std::uint8_t> MuxClientTable::Ids() const {
    std::shared_lock lock(lock_);
    std::vector<std::uint8_t> ids;
    for (const Slot& s : slots_) {
        if (s.id != 0)
            ids.push_back(s.id);
    }
    return ids;
}

bool MuxClientTable::Push(std::uint8_t id, MuxKind kind, MuxEntry&& entry, bool dropOldest) {
    std::shared_lock lock(lock_);
    const Slot* s = FindLocked(id);
    if (s == nullptr) {
        // Each failure is counted by its reason. In both failure cases the entry is not moved
        // from.
        drops_.Count(MuxDrop::NoClient);
        return false;
    }
    bool droppedOldest = false;
    if (!s->queues[Index(kind)]->Push(std::move(entry), dropOldest, &droppedOldest)) {
        drops_.Count(MuxDrop::QueueFull);
        return false;
    }
    if (droppedOldest)
        drops_.Count(MuxDrop::OldestDropped);
    // The reset comes before the arrival event is set, so a processed report that a client makes
    // after reading this entry cannot be wiped out by this push.
    if (processed_[Index(kind)])
        processed_[Index(kind)]->Reset();
    s->arrived[Index(kind)]->Set();
    return true;
}

std::size_t MuxClientTable::Room(std::uint8_t id, MuxKind kind) const {
    std::shared_lock lock(lock_);
    const Slot* s = FindLocked(id);
    return s == nullptr ? 0 : s->queues[Index(kind)]->Room();
}

std::uint32_t MuxClientTable::NextSize(std::uint8_t id, MuxKind kind) const {
    std::shared_lock lock(lock_);
    const Slot* s = FindLocked(id);
    return s == nullptr ? 0 : s->queues[Index(kind)]->NextSize();
}

MuxStatus MuxClientTable::Fetch(std::uint8_t id, MuxKind kind, std::uint32_t* pLen,
                                std::uint32_t* pNextLen, std::string_view mappingName) {
    std::shared_lock lock(lock_);
    const Slot* s = FindLocked(id);
    if (s == nullptr)
        return MUX_E_UNKNOWN_APPID;
    const std::string name(mappingName);
    // copy opens the client's mapping sized to the entry and fills it. A mapping that cannot be
    // opened makes Fetch keep the entry and return the kind's copy error.
    auto copy = [&](std::span<const std::uint8_t> entry) {
        auto mapping = objects_.OpenMapping(name, entry.size());
        if (!mapping)
            return false;
        std::memcpy(mapping->Bytes().data(), entry.data(), entry.size());
        return true;
    };
    MuxStatus copyError = kind == MuxKind::Tcp ? MUX_E_TCP_COPY : MUX_E_MC_COPY;
    return s->queues[Index(kind)]->Fetch(pLen, pNextLen, copy, copyError);
}

void MuxClientTable::SetPair(std::uint8_t id, int index, std::uint16_t port, bool active) {
    std::shared_lock lock(lock_);
    // Only the TCP queue carries pair records.
    if (const Slot* s = FindLocked(id))
        s->queues[Index(MuxKind::Tcp)]->SetPair(index, port, active);
}

// The event pointer is copied under the shared lock and waited on outside it, so a long wait never
// blocks Register or Unregister. The shared_ptr keeps the event alive even if the last client
// leaves meanwhile.
bool MuxClientTable::WaitProcessed(MuxKind kind, std::uint32_t ms) {
    std::shared_ptr<MuxEvent> event;
    {
        std::shared_lock lock(lock_);
        event = processed_[Index(kind)];
    }
    if (!event)
        return false;
    if (!event->Wait(ms))
        return false;
    // A successful wait resets the event, so the next call waits for a fresh report.
    event->Reset();
    return true;
}

}  // namespace mux

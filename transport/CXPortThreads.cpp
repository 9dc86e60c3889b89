// The port's four threads. Each ends when it sees the port closed.
#include <algorithm>
#include <mutex>
#include <optional>

#include "os/Clock.h"
#include "os/Thread.h"
#include "os/Wait.h"
#include "transport/CXPort.h"

namespace {
// How long a refused packet waits before it is offered again.
constexpr std::uint32_t kRetryMs = 10;
}  // namespace

// Travex queues an entry first and sets the arrival event after it; the event is reset
// here, after the wait and before any fetch. An entry queued before the reset is found by
// that fetch, and the set that follows an entry queued after it leaves the event set for
// the next wait: no arrival is slept through. Close sets the events and `closing_`.
bool CXPort::waitFor(const std::shared_ptr<XPortSignal>& event, std::uint32_t ms) {
    if (!event) {
        os::WaitEvent(closing_, ms);  // a pause on the process's clock that a close ends
        return false;
    }
    bool set = event->Wait(ms);
    if (set)
        event->Reset();
    return set;
}

// Whether to fetch after a wait: the arrival event was set. A back end without one
// never has anything to fetch, so its threads wait only for the close. The wait has no
// end unless a refused packet is held for another offer.
bool CXPort::arrived(const std::shared_ptr<XPortSignal>& event, bool holding) {
    return waitFor(event, holding ? kRetryMs : os::kInfinite);
}

bool CXPort::tcpRound(bool here) {
    int taken = 0;
    bool more = true;  // the back end said another packet waits
    // The channels this round routed to, handed on at its end: one look at each channel
    // and one "processed" per round rather than per packet.
    std::uint8_t routedTo[kPerRound];
    int channels = 0;
    {
        std::lock_guard f(fetchLock_);
        while (taken < kPerRound && !closed_ && (fetchedNext_ != fetchedEnd_ || more)) {
            if (fetchedNext_ == fetchedEnd_) {
                // As many as the round still routes, in one look at the client's queue: a
                // look costs its locks whether it takes one packet or ten.
                fetchedNext_ = fetchedEnd_ = 0;
                std::size_t got = 0;
                const std::span<XPortPacket> room(fetched_.data(),
                                                  static_cast<std::size_t>(kPerRound - taken));
                more = false;
                const XPortStatus s = noted(backend_->tcpGetPackets(appId_, room, got, more));
                if (s != mux::MUX_S_OK && more) {
                    // An entry that could not be read is gone; those behind it are fetched
                    // now, as no new arrival may come to say that they wait. It counts
                    // towards the round, which keeps the round bounded.
                    ++taken;
                    continue;
                }
                if (s != mux::MUX_S_OK || got == 0) {
                    more = false;
                    break;
                }
                fetchedEnd_ = got;
                fetchedSinceProcessed_ += static_cast<std::uint32_t>(got);
            }
            XPortPacket& packet = fetched_[fetchedNext_];
            offering_ = true;
            const std::uint8_t protocolId = packet.data.empty() ? 0 : packet.data[0];
            if (route(packet, here) == CXConn::kLater) {
                more = false;
                break;
            }
            offering_ = false;
            packet = XPortPacket{};
            ++fetchedNext_;
            ++taken;
            if (std::find(routedTo, routedTo + channels, protocolId) == routedTo + channels)
                routedTo[channels++] = protocolId;
        }
        // Each fetch made room in the client's queue, which a sender waiting for room is
        // told of through the processed event, as a stream socket tells its writer: once
        // half the queue is free, or when it ran empty, so that a sender that filled it
        // wakes once per half a queue rather than once per packet, and then has room for
        // many.
        if (fetchedSinceProcessed_ != 0 &&
            (!more || fetchedSinceProcessed_ >= fetchesPerProcessed_)) {
            fetchedSinceProcessed_ = 0;
            if (events_.tcpProcessed)
                events_.tcpProcessed->Set();
        }
    }
    // Outside the fetching lock: a callback that takes long leaves the fetching to a
    // notify thread (helpReceive).
    if (here) {
        for (int i = 0; i < channels; ++i) deliverHere(routedTo[i]);
    }
    return taken >= kPerRound && more;
}

// The receiving thread hands each packet it routed to its user itself (deliverHere): a
// packet that went through the notify thread cost that thread's wake, which, where
// processors idle, is most of what a message's trip through the transport takes.
void CXPort::tcpReceiveLoop() {
    os::SetCurrentThreadName("XPortTcpRecv");
    bool fetch = true;  // the first round asks
    while (!closed_) {
        // A held packet is offered again every round; new ones are fetched only when
        // Travex says something came.
        bool holding;
        {
            std::lock_guard f(fetchLock_);
            holding = fetchedNext_ != fetchedEnd_;
        }
        if (!holding && !fetch) {
            fetch = arrived(events_.tcpArrived, false);
            continue;
        }
        // A full round leaves more waiting: go on at once.
        if (tcpRound(true)) {
            fetch = true;
            continue;
        }
        {
            std::lock_guard f(fetchLock_);
            holding = fetchedNext_ != fetchedEnd_;
        }
        fetch = arrived(events_.tcpArrived, holding);
    }
}

void CXPort::multicastReceiveLoop() {
    os::SetCurrentThreadName("XPortMcRecv");
    bool fetch = true;  // the first round asks
    while (!closed_) {
        if (!fetch) {
            fetch = arrived(events_.mcArrived, false);
            continue;
        }
        int taken = 0;
        bool more = true;
        for (; taken < kPerRound && more && !closed_; ++taken) {
            XPortPacket packet;
            more = false;
            if (noted(backend_->multicastGetPacket(appId_, packet, more)) != mux::MUX_S_OK) {
                // An entry that could not be read is gone; those behind it, if the back end
                // says some wait, are fetched now rather than at the next arrival.
                if (more)
                    continue;
                break;
            }
            route(packet);
        }
        fetch = taken < kPerRound || !more ? arrived(events_.mcArrived, false) : true;
    }
}

void CXPort::everyChannel(std::uint32_t periodMs, void (CXProtocol::*work)()) {
    while (!closed_) {
        // The period runs on the process's clock; a close ends the wait at once.
        if (os::WaitEvent(closing_, periodMs) == os::WaitResult::Signaled)
            return;
        std::shared_lock g(mapLock_);
        for (auto& [id, entry] : channels_) (entry.channel.get()->*work)();
    }
}

void CXPort::maintenanceLoop() {
    os::SetCurrentThreadName("XPortMaint");
    everyChannel(500, &CXProtocol::deleteReleasedConnections);
}

void CXPort::tickerLoop() {
    os::SetCurrentThreadName("XPortTicker");
    everyChannel(100, &CXProtocol::tick);
}

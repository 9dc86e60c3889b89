// A back end in memory for transport tests: it records what the transport sends and
// hands out the packets a test queues for it (PushTcp, PushMc), setting the arrival event
// with each as Travex does. The port's waits on these events run on the process's clock,
// so with a FakeClock their time-outs pass only when the test moves the time.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "os/Clock.h"
#include "os/Event.h"
#include "platform/XPortHeader.h"
#include "testsupport/Notice.h"
#include "transport/XPortBackend.h"

namespace xport::test {

// Wait reports true only when the event is signalled within `ms`; a time-out or any other wait
// result gives false. Set and Reset forward to the same event, so a subclass that overrides them
// must call through, as the test's watcher does.
class FakeSignal : public XPortSignal {
public:
    void Set() override { event_.Set(); }
    void Reset() override { event_.Reset(); }
    bool Wait(std::uint32_t ms) override {
        return os::WaitEvent(event_, ms) == os::WaitResult::Signaled;
    }

private:
    os::Event event_{true, false};
};

class FakeBackend : public XPortBackend {
public:
    struct Sent {
        std::uint32_t handle;
        std::vector<std::uint8_t> bytes;
    };
    // Guards the recorders and queues below; the backend's own methods take it, and code on
    // another thread reading them should take it too.
    std::mutex lock;
    // Each tcpSend and multicastSend appends one entry holding the gathered buffer chain;
    // multicast entries carry handle 0.
    std::vector<Sent> sent;
    std::vector<std::uint32_t> closedHandles;
    std::deque<XPortPacket> tcpIn, mcIn;
    // A multiset, so each subscribe adds an entry even for a pair already present and each
    // unsubscribe removes one: two joins of {group, 6107} count 2, one leave leaves 1.
    std::multiset<std::pair<std::uint32_t, std::uint16_t>> subscriptions;
    // tcpOpen hands this out and then steps it by 2, so the first connection gets 0x1100000 and
    // the second 0x1100002.
    std::uint32_t nextHandle = 0x1100000;
    // Counts every packet taken out of tcpIn by either fetch path; multicast fetches are not
    // counted.
    int tcpFetches = 0;
    // Set: tcpGetPackets hands out every waiting packet the port has room for in one look,
    // as the multiplexer client does; the most one look handed out.
    bool batches = false;
    std::size_t mostInOneLook = 0;
    ixo::testsupport::Notice fetched;  // after each TCP packet handed out

    // open copies these shared pointers into the port's struct, so a signal put in `events` before
    // open is the one the port waits on.
    XPortEvents events{std::make_shared<FakeSignal>(), std::make_shared<FakeSignal>(),
                       std::make_shared<FakeSignal>(), std::make_shared<FakeSignal>()};

    XPortStatus open(std::uint8_t* appId, int, int, int, XPortEvents* given) override {
        // An id of 0 becomes 128, the default destination app that TcpPacket writes; any other id
        // is left as given.
        if (*appId == 0)
            *appId = 128;
        if (given != nullptr)
            *given = events;
        return 0;
    }
    // Queues a packet for the port to fetch and tells it so.
    void PushTcp(XPortPacket packet) {
        {
            std::lock_guard g(lock);
            tcpIn.push_back(std::move(packet));
        }
        // Set only after the packet is queued and the lock released, so a thread woken by it finds
        // the packet.
        events.tcpArrived->Set();
    }
    void PushMc(XPortPacket packet) {
        {
            std::lock_guard g(lock);
            mcIn.push_back(std::move(packet));
        }
        events.mcArrived->Set();
    }
    XPortStatus close(std::uint8_t) override { return mux::MUX_S_OK; }
    XPortStatus subscribe(std::uint8_t, std::uint32_t a, std::uint16_t p) override {
        std::lock_guard g(lock);
        subscriptions.insert({a, p});
        return mux::MUX_S_OK;
    }
    XPortStatus unsubscribe(std::uint8_t, std::uint32_t a, std::uint16_t p) override {
        std::lock_guard g(lock);
        // find and erase by iterator remove a single entry; erasing by key would drop every join
        // of the pair.
        auto it = subscriptions.find({a, p});
        if (it == subscriptions.end())
            return mux::MUX_E_MC_UNSUBSCRIBE;
        subscriptions.erase(it);
        return mux::MUX_S_OK;
    }
    XPortStatus allocatePoint(std::uint8_t, std::uint16_t, std::uint32_t* h) override {
        *h = 0x1010000;
        return 0;
    }
    XPortStatus deallocatePoint(std::uint8_t, std::uint32_t h) override {
        std::lock_guard g(lock);
        // Records each released handle, so a test can check which handles were closed and how
        // often.
        closedHandles.push_back(h);
        return mux::MUX_S_OK;
    }
    XPortStatus getPort(std::uint8_t, std::uint32_t, std::uint16_t* p) override {
        *p = 5000;
        return 0;
    }
    XPortStatus tcpOpen(std::uint8_t, std::uint32_t, std::uint16_t, std::uint8_t, std::uint32_t,
                        std::uint32_t* h) override {
        std::lock_guard g(lock);
        *h = nextHandle;
        nextHandle += 2;
        return 0;
    }
    XPortStatus tcpSend(std::uint32_t h, std::uint32_t, const XPortBuffer* chain) override {
        std::lock_guard g(lock);
        sent.push_back({h, XPortGather(chain)});
        return mux::MUX_S_OK;
    }
    XPortStatus multicastSend(std::uint8_t, std::uint32_t, std::uint16_t,
                              const XPortBuffer* chain) override {
        std::lock_guard g(lock);
        sent.push_back({0, XPortGather(chain)});
        return mux::MUX_S_OK;
    }
    XPortStatus tcpGetPacket(std::uint8_t, XPortPacket& packet, bool& more) override {
        {
            std::lock_guard g(lock);
            if (tcpIn.empty())
                return mux::MUX_E_QUEUE_EMPTY;
            ++tcpFetches;
            packet = std::move(tcpIn.front());
            tcpIn.pop_front();
            // `more` tells the caller whether another packet still waits after this one.
            more = !tcpIn.empty();
        }
        // Notified outside the lock, and only when a packet was handed out.
        fetched.Notify();
        return mux::MUX_S_OK;
    }
    XPortStatus tcpGetPackets(std::uint8_t app, std::span<XPortPacket> packets, std::size_t& taken,
                              bool& more) override {
        // Without `batches`, the base class's tcpGetPackets does the fetching.
        if (!batches)
            return XPortBackend::tcpGetPackets(app, packets, taken, more);
        taken = 0;
        {
            std::lock_guard g(lock);
            // Stops at the span's size or an empty queue: five queued and a span of three give
            // taken 3 and more true.
            for (; taken < packets.size() && !tcpIn.empty(); ++taken) {
                ++tcpFetches;
                packets[taken] = std::move(tcpIn.front());
                tcpIn.pop_front();
            }
            more = !tcpIn.empty();
            mostInOneLook = std::max(mostInOneLook, taken);
        }
        // Nothing handed out returns MUX_E_QUEUE_EMPTY without notifying `fetched`.
        if (taken == 0)
            return mux::MUX_E_QUEUE_EMPTY;
        fetched.Notify();
        return mux::MUX_S_OK;
    }
    // Unlike the TCP path, this neither counts fetches nor notifies `fetched`.
    XPortStatus multicastGetPacket(std::uint8_t, XPortPacket& packet, bool& more) override {
        std::lock_guard g(lock);
        if (mcIn.empty())
            return mux::MUX_E_QUEUE_EMPTY;
        packet = std::move(mcIn.front());
        mcIn.pop_front();
        more = !mcIn.empty();
        return mux::MUX_S_OK;
    }
    XPortStatus getLocalIpAddress(std::uint32_t* a) override {
        *a = 0xC6120002;
        return mux::MUX_S_OK;
    }

    std::vector<Sent> TakeSent() {
        std::lock_guard g(lock);
        // Returns what was recorded and leaves `sent` empty, so the next call sees only later
        // sends.
        return std::exchange(sent, {});
    }
};

// A packet of the transport on a TCP connection: header of `type`, then `payload`.
inline XPortPacket TcpPacket(std::uint32_t handle, std::uint8_t type,
                             std::vector<std::uint8_t> payload = {}, std::uint8_t protocol = 9,
                             std::uint8_t src = 7, std::uint8_t dst = 128) {
    XPortPacket p;
    p.handle = handle;
    p.remoteAddress = 0xC6120003;
    p.remotePort = 40000;
    p.remoteAppId = src;
    XPortHeader h;
    h.protocol = protocol;
    h.type = type;
    h.srcApp = src;
    h.dstApp = dst;
    // The length counts the header as well as the payload: with the 12-byte header the tests
    // expect, a one-byte payload gives 13.
    h.length = static_cast<std::uint32_t>(XPORT_HEADER_LENGTH + payload.size());
    // The buffer is sized to the header first so Write has room, and the payload is appended after
    // it.
    p.data.resize(XPORT_HEADER_LENGTH);
    h.Write(p.data.data());
    p.data.insert(p.data.end(), payload.begin(), payload.end());
    return p;
}

}  // namespace xport::test

// The multiplexer client's calls: each reaches Travex through the process's connection,
// or fails with its own code when there is none.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "multiplexer/TravexEndpoint.h"
#include "os/SharedMemory.h"
#include "transport/MuxClient.h"
#include "transport/MuxClientReceive.h"

using namespace mux;
using namespace xport;
using namespace xport::detail;

namespace {

// A send mapping is never made smaller than this, so a mapping created for a short message can be
// reused for any later message up to a page.
constexpr std::size_t kSendMappingMinimum = 4096;  // a page: small messages share one size
// At most this many idle mappings are kept per SendMappings; any mapping given back beyond that is
// freed.
constexpr std::size_t kSendMappingsKept = 4;

// The next value of one of the process's send counters; it names a new send mapping.
long NextSendCount(long MuxClientProcess::*counter) {
    // The increment happens under the process lock, so two threads never get the same value and
    // send mapping names stay distinct within the process.
    MuxClientProcess& p = Process();
    std::lock_guard g(p.lock);
    return ++(p.*counter);
}

// An idle send mapping of at least `total` bytes, or a new one named by `newName`.
std::unique_ptr<SendMappings::Mapping> TakeSendMapping(
    SendMappings& kept, std::size_t total, const std::function<std::string()>& newName) {
    // Only the most recently returned idle mapping is tried. If it is too small it is dropped, not
    // kept, and a new one is made: with an idle 4096-byte mapping and total 10000, a fresh
    // 10000-byte mapping is created and the 4096 one is freed.
    std::unique_ptr<SendMappings::Mapping> m;
    {
        std::lock_guard g(kept.lock);
        if (!kept.idle.empty()) {
            m = std::move(kept.idle.back());
            kept.idle.pop_back();
        }
    }
    if (m && m->memory.Size() >= total)
        return m;
    m = std::make_unique<SendMappings::Mapping>();
    m->name = newName();
    // Anything other than Created, including a name that already exists, counts as failure and
    // yields no mapping.
    if (m->memory.Create(MuxObjectName(m->name), std::max(total, kSendMappingMinimum)) !=
        os::OpenResult::Created)
        return nullptr;
    return m;
}

void GiveBackSendMapping(SendMappings& kept, std::unique_ptr<SendMappings::Mapping> m) {
    std::lock_guard g(kept.lock);
    // When the idle list is full, m goes out of scope here and its mapping is freed.
    if (kept.idle.size() < kSendMappingsKept)
        kept.idle.push_back(std::move(m));
}

// Copies the chain into a send mapping, calls Travex with the mapping's name and the
// chain's length and keeps the mapping for the next send: Travex has copied the bytes
// by the time the call returns.
template <typename Call>
XPortStatus SendThroughMapping(SendMappings& kept, const std::function<std::string()>& newName,
                               const XPortBuffer* chain, XPortStatus noMapping, Call call) {
    std::uint64_t total = XPortChainLength(chain);
    // The length sent to Travex is 32-bit, so an empty chain or one over 4 GiB is refused before
    // any mapping is taken.
    if (total == 0 || total > 0xFFFFFFFFu)
        return MUX_E_MC_SEND;
    auto m = TakeSendMapping(kept, static_cast<std::size_t>(total), newName);
    if (!m)
        return noMapping;
    auto* out = static_cast<std::uint8_t*>(m->memory.Data());
    for (const XPortBuffer* b = chain; b != nullptr; b = b->next) {
        // Zero-length buffers are skipped, so the bytes land contiguously in the order of the
        // chain.
        if (b->length == 0)
            continue;
        std::memcpy(out, b->data, b->length);
        out += b->length;
    }
    XPortStatus s = call(static_cast<std::uint32_t>(total), m->name);
    // The mapping is kept whatever the call returned.
    GiveBackSendMapping(kept, std::move(m));
    return s;
}

}  // namespace

XPortStatus MuxClientSubscribe(std::uint8_t appId, std::uint32_t address, std::uint16_t port) {
    auto t = Connection();
    return t ? t->SubscribeToMulticast(appId, address, port) : MUX_E_MC_JOIN;
}

XPortStatus MuxClientUnsubscribe(std::uint8_t appId, std::uint32_t address, std::uint16_t port) {
    auto t = Connection();
    return t ? t->UnsubscribeFromMulticast(appId, address, port) : MUX_E_MC_UNSUBSCRIBE;
}

XPortStatus MuxClientAllocatePoint(std::uint8_t appId, std::uint16_t port, std::uint32_t* handle) {
    auto t = Connection();
    return t ? t->TCPAllocatePoint(appId, port, handle) : MUX_E_TCP_POINT;
}

XPortStatus MuxClientDeallocatePoint(std::uint8_t appId, std::uint32_t handle) {
    auto t = Connection();
    return t ? t->TCPDeallocatePoint(appId, handle) : MUX_E_TCP_CLOSE;
}

XPortStatus MuxClientGetPort(std::uint8_t appId, std::uint32_t handle, std::uint16_t* port) {
    auto t = Connection();
    return t ? t->TCPGetPort(appId, handle, port) : E_FAIL;
}

XPortStatus MuxClientTcpOpen(std::uint8_t appId, std::uint32_t address, std::uint16_t port,
                             std::uint8_t remoteAppId, std::uint32_t timeoutMs,
                             std::uint32_t* handle) {
    auto t = Connection();
    return t ? t->TCPOpen(appId, address, port, remoteAppId, timeoutMs, handle) : MUX_E_TCP_GETPORT;
}

// A TCP send first tries SendDirect, which writes straight into a peer's shared queue for pair
// handles; nullopt means Travex must carry it through a mapping. For example, handle 0x1a with
// counter 7 is named "TCPSend1a7".
XPortStatus MuxClientTcpSend(std::uint32_t handle, std::uint32_t timeoutMs,
                             const XPortBuffer* chain) {
    auto t = Connection();
    if (!t)
        return MUX_E_MC_SEND;
    if (auto sent = SendDirect(handle, timeoutMs, chain))
        return *sent;
    auto newName = [handle] {
        char name[64];
        std::snprintf(name, sizeof name, "TCPSend%lx%ld", static_cast<unsigned long>(handle),
                      NextSendCount(&MuxClientProcess::tcpSendCounter));
        return std::string(name);
    };
    return SendThroughMapping(Process().tcpSend, newName, chain, E_OUTOFMEMORY,
                              [&](std::uint32_t len, const std::string& n) {
                                  return t->TCPSendBuffer(handle, timeoutMs, len, n);
                              });
}

XPortStatus MuxClientMulticastSend(std::uint8_t appId, std::uint32_t address, std::uint16_t port,
                                   const XPortBuffer* chain) {
    auto t = Connection();
    auto r = Registration(appId);
    if (!t || !r)
        return MUX_E_MC_SEND;
    // Multicast sends from one registration are serialised by mcSendGuard, waited on for at most 5
    // seconds; MuxClientClose takes the same guard, so no send is in progress while it
    // unregisters.
    std::unique_lock guard(r->mcSendGuard, std::chrono::milliseconds(5000));
    if (!guard.owns_lock())
        return MUX_E_MC_SEND;
    // For example, appId 3 with counter 12 gives "MCSend312".
    auto newName = [appId] {
        char name[64];
        std::snprintf(name, sizeof name, "MCSend%d%ld", appId,
                      NextSendCount(&MuxClientProcess::mcSendCounter));
        return std::string(name);
    };
    return SendThroughMapping(Process().mcSend, newName, chain, MUX_E_MC_SEND,
                              [&](std::uint32_t len, const std::string& n) {
                                  return t->MulticastSendTo(appId, address, port, len, n);
                              });
}

XPortStatus MuxClientTcpGetPacket(std::uint8_t appId, XPortPacket& packet, bool* more) {
    auto t = Connection();
    // The registration shared_ptr keeps the registration alive for the whole fetch, even if it is
    // removed from the process map meanwhile.
    auto r = Registration(appId);
    return t && r ? FetchEntry(MuxKind::Tcp, *r, *t, packet, more) : MUX_E_TCP_COPY;
}

XPortStatus MuxClientTcpGetPackets(std::uint8_t appId, std::span<XPortPacket> packets,
                                   std::size_t* taken, bool* more) {
    *taken = 0;
    auto t = Connection();
    auto r = Registration(appId);
    return t && r ? FetchEntries(MuxKind::Tcp, *r, *t, packets, taken, more) : MUX_E_TCP_COPY;
}

XPortStatus MuxClientMulticastGetPacket(std::uint8_t appId, XPortPacket& packet, bool* more) {
    auto t = Connection();
    auto r = Registration(appId);
    return t && r ? FetchEntry(MuxKind::Multicast, *r, *t, packet, more) : MUX_E_MC_COPY;
}

XPortStatus MuxClientGetLocalIpAddress(std::uint32_t* address) {
    auto t = Connection();
    return t ? t->GetLocalIPAddress(address) : MUX_E_NO_LOCAL_IP;
}

bool MuxClientLost() {
    auto t = Connection();
    // No connection at all reports false, not lost.
    return t != nullptr && !t->Alive();
}

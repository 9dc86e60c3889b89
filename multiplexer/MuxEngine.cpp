/*
 * Implements ITravexInterface on top of a MuxClientTable and two managers, one for multicast and
 * one for TCP, that exist only while the engine runs. startup starts them for the first client and
 * shutdown stops them once no client is left; both run under lifeLock_, one at a time. The manager
 * pointers sit under managersLock_, and each call copies the shared_ptr it needs, so a concurrent
 * stop leaves a running call with a manager that is stopped but still alive. Sends first read the
 * client's data out of a named mapping, while fetches go straight to the client table.
 */
#include "multiplexer/MuxEngine.h"

#include <cstring>

namespace mux {

// clients_ is built from options_.objects after options_ is moved in, an order the member
// declarations guarantee. objects is dereferenced here, so it must be set.
MuxEngine::MuxEngine(MuxEngineOptions options)
    : options_(std::move(options)), clients_(*options_.objects) {}

MuxEngine::~MuxEngine() {
    // Stopping under lifeLock_ waits for any startup or shutdown in progress.
    std::lock_guard life(lifeLock_);
    StopLocked();
}

bool MuxEngine::Started() const {
    std::lock_guard lock(managersLock_);
    return started_;
}

std::shared_ptr<MuxMulticastManager> MuxEngine::Multicast() const {
    std::lock_guard lock(managersLock_);
    return multicast_;
}

std::shared_ptr<MuxTcpManager> MuxEngine::Tcp() const {
    std::lock_guard lock(managersLock_);
    return tcp_;
}

MuxStatus MuxEngine::StartLocked() {
    // No address means no wire use, and the address reported becomes 1, as in GetLocalIPAddress.
    // Example: localAddress() returning 0 gives wire false and reported 1.
    std::uint32_t address = options_.localAddress ? options_.localAddress() : 0;
    bool wire = options_.network && address != 0;
    std::uint32_t reported = address != 0 ? address : 1;
    // Set before the managers start, so queues made by later registrations carry this address.
    clients_.SetLocalAddress(reported);
    auto multicast = std::make_shared<MuxMulticastManager>(clients_, reported, wire);
    // On a failed start neither manager is published, so started_ stays false and the next startup
    // tries again.
    if (!multicast->Start())
        return MUX_E_START_MC_INIT;
    auto tcp = std::make_shared<MuxTcpManager>(clients_, reported, wire, options_.log);
    if (!tcp->Start())
        return MUX_E_START_TCP_INIT;
    // Both managers and both flags are published together under managersLock_, so Tcp() and
    // Multicast() see both managers or neither.
    std::lock_guard lock(managersLock_);
    multicast_ = std::move(multicast);
    tcp_ = std::move(tcp);
    wire_ = wire;
    started_ = true;
    return MUX_S_OK;
}

void MuxEngine::StopLocked() {
    std::shared_ptr<MuxMulticastManager> multicast;
    std::shared_ptr<MuxTcpManager> tcp;
    {
        std::lock_guard lock(managersLock_);
        // The pointers are swapped out under the lock and Stop runs outside it. Tcp() and
        // Multicast() return null at once, and calls that already copied a manager are not
        // blocked.
        multicast.swap(multicast_);
        tcp.swap(tcp_);
        started_ = false;
    }
    if (multicast)
        multicast->Stop();
    if (tcp)
        tcp->Stop();
}

std::uint8_t MuxEngine::NextAutoIdLocked() {
    // The counter runs on from 128 and wraps; it never hands out 0 or an id in use.
    for (int tries = 0; tries < 256; ++tries) {
        // Example: with nextAutoId_ at 255, the call returns 255 (if it is free) and the counter
        // wraps to 0, which is skipped on the next call in favour of 1. After 256 failed tries it
        // returns 0, which Register then refuses.
        std::uint8_t id = nextAutoId_++;
        if (id != 0 && !clients_.Known(id))
            return id;
    }
    return 0;
}

MuxStatus MuxEngine::startup(std::uint8_t* appid, std::int32_t use_wire, std::int32_t nmcqsize,
                             std::int32_t ntcpqsize) {
    std::lock_guard life(lifeLock_);
    // The first client starts the engine; a failed start returns before any registration.
    if (!Started()) {
        MuxStatus s = StartLocked();
        if (MuxFailed(s))
            return s;
    }
    std::uint8_t id = *appid;
    // A chosen id that is in use is refused here; id 0 asks for an automatic one.
    if (id != 0 && clients_.Known(id))
        return MUX_E_APPID_IN_USE;
    if (id == 0)
        id = NextAutoIdLocked();
    // The wire is used only when the client passes exactly 1 and the engine started with network
    // support and a card address.
    MuxStatus s = clients_.Register(id, use_wire == 1 && wire_, nmcqsize, ntcpqsize);
    if (MuxFailed(s)) {
        // A failed registration that leaves no client stops the engine, so no managers run without
        // clients.
        if (clients_.Count() == 0)
            StopLocked();
        return s;
    }
    *appid = id;
    return 0;
}

// Id 0, or an id that is not registered, releases nothing; the engine stops only once
// no client is left, so a stray call never pulls it from under the others.
MuxStatus MuxEngine::shutdown(std::uint8_t appid) {
    std::lock_guard life(lifeLock_);
    if (appid != 0 && clients_.Known(appid)) {
        // Both managers release the client before the table frees its slot and queues.
        if (auto m = Multicast())
            m->ReleaseClient(appid);
        if (auto t = Tcp())
            t->ReleaseClient(appid);
        clients_.Unregister(appid);
        options_.objects->ForgetClosedMappings();
    }
    // Checked even for an unknown id, so a shutdown when no client is left still stops a running
    // engine.
    if (clients_.Count() == 0)
        StopLocked();
    return MUX_S_OK;
}

bool MuxEngine::ReadMapping(std::string_view name, std::uint32_t length,
                            std::vector<std::uint8_t>& out) {
    // A zero length is refused before any mapping is opened; otherwise exactly length bytes are
    // copied out.
    if (length == 0)
        return false;
    auto mapping = options_.objects->OpenMapping(std::string(name), length);
    if (!mapping)
        return false;
    out.assign(mapping->Bytes().begin(), mapping->Bytes().begin() + length);
    return true;
}

MuxStatus MuxEngine::TCPAllocatePoint(std::uint8_t appid, std::uint16_t ipport,
                                      std::uint32_t* pn2conn) {
    auto tcp = Tcp();
    // The wire flag passed on is the one fixed when the client registered.
    if (!tcp || !clients_.Known(appid))
        return MUX_E_UNKNOWN_APPID;
    return tcp->AllocatePoint(appid, ipport, clients_.UsesWire(appid), pn2conn);
}

MuxStatus MuxEngine::TCPSendBuffer(std::uint32_t n2conn, std::uint32_t nTimeout,
                                   std::uint32_t nDataLen, std::string_view pvBuffName) {
    auto tcp = Tcp();
    if (!tcp)
        return MUX_E_TCP_GETPORT;
    std::vector<std::uint8_t> data;
    // An unreadable mapping reports MUX_E_MC_SEND on this TCP path too.
    if (!ReadMapping(pvBuffName, nDataLen, data))
        return MUX_E_MC_SEND;
    return tcp->Send(n2conn, nTimeout, data);
}

bool MuxEngine::TrySendBuffer(std::uint32_t n2conn, std::uint32_t nDataLen,
                              std::string_view pvBuffName, MuxStatus* status) {
    auto tcp = Tcp();
    // Only pair handles can finish without waiting. Every other handle, and a stopped engine, gets
    // false and goes to the waiting path.
    if (!tcp || !MuxLocalTcp::IsPair(n2conn))
        return false;
    std::vector<std::uint8_t> data;
    // A mapping that cannot be read ends the call here with true, because the result is already
    // known.
    if (!ReadMapping(pvBuffName, nDataLen, data)) {
        *status = MUX_E_MC_SEND;
        return true;
    }
    std::optional<MuxStatus> done = tcp->TrySend(n2conn, data);
    if (done)
        *status = *done;
    return done.has_value();
}

MuxStatus MuxEngine::TCPOpen(std::uint8_t srcappid, std::uint32_t ipaddr, std::uint16_t ipport,
                             std::uint8_t destappid, std::uint32_t timeout,
                             std::uint32_t* pn2conn) {
    auto tcp = Tcp();
    if (!tcp || !clients_.Known(srcappid))
        return MUX_E_UNKNOWN_APPID;
    // Open runs without lifeLock_, so a slow connect never holds up startup or shutdown.
    MuxStatus s = tcp->Open(srcappid, ipaddr, ipport, destappid, timeout,
                            clients_.UsesWire(srcappid), pn2conn);
    if (MuxFailed(s))
        return s;
    // A connect may take long. A client let go of meanwhile (or an engine stopped) has had
    // its connections closed already: this one would be left with nobody to close it. The
    // check runs under the lock of startup and shutdown, so a release is wholly before it
    // (the client is unknown) or wholly after it (the release finds the connection).
    std::lock_guard life(lifeLock_);
    // Tcp() != tcp catches an engine that was stopped (null) or restarted (a new manager) during
    // the connect.
    if (!clients_.Known(srcappid) || Tcp() != tcp) {
        tcp->Deallocate(srcappid, *pn2conn);
        *pn2conn = 0;
        return MUX_E_UNKNOWN_APPID;
    }
    return s;
}

MuxStatus MuxEngine::TCPDeallocatePoint(std::uint8_t appid, std::uint32_t n2conn) {
    auto tcp = Tcp();
    if (!tcp)
        return MUX_E_TCP_CLOSE;
    return tcp->Deallocate(appid, n2conn);
}

MuxStatus MuxEngine::TCPGetPort(std::uint8_t appid, std::uint32_t n2conn, std::uint16_t* piport) {
    auto tcp = Tcp();
    if (!tcp)
        return MUX_E_TCP_GETPORT;
    return tcp->GetPort(appid, n2conn, piport);
}

MuxStatus MuxEngine::SubscribeToMulticast(std::uint8_t appid, std::uint32_t ipaddr,
                                          std::uint16_t iport) {
    auto m = Multicast();
    if (!m || !clients_.Known(appid))
        return MUX_E_UNKNOWN_APPID;
    return m->Subscribe(appid, ipaddr, iport);
}

MuxStatus MuxEngine::UnsubscribeFromMulticast(std::uint8_t appid, std::uint32_t ipaddr,
                                              std::uint16_t iport) {
    auto m = Multicast();
    if (!m)
        return MUX_E_MC_UNSUBSCRIBE;
    return m->Unsubscribe(appid, ipaddr, iport);
}

MuxStatus MuxEngine::TCPGetPacket(std::uint8_t appid, std::uint32_t* pLen, std::uint32_t* pNextLen,
                                  std::string_view pvBuffName) {
    return clients_.Fetch(appid, MuxKind::Tcp, pLen, pNextLen, pvBuffName);
}

MuxStatus MuxEngine::MulticastSendTo(std::uint8_t appid, std::uint32_t ipaddr, std::uint16_t iport,
                                     std::uint32_t nLen, std::string_view pvBuffName) {
    // The length is checked before anything else, so an oversized send fails with MUX_E_TOO_LONG
    // even for an unknown client.
    if (nLen > kMuxMaxDatagram)
        return MUX_E_TOO_LONG;
    auto m = Multicast();
    if (!m || !clients_.Known(appid))
        return MUX_E_UNKNOWN_APPID;
    std::vector<std::uint8_t> data;
    if (!ReadMapping(pvBuffName, nLen, data))
        return MUX_E_MC_SEND;
    return m->Send(appid, ipaddr, iport, data, clients_.UsesWire(appid));
}

MuxStatus MuxEngine::MulticastGetPacket(std::uint8_t appid, std::uint32_t* pLen,
                                        std::uint32_t* pNextLen, std::string_view pvBuffName) {
    return clients_.Fetch(appid, MuxKind::Multicast, pLen, pNextLen, pvBuffName);
}

MuxStatus MuxEngine::GetLocalIPAddress(std::uint32_t* pipaddr) {
    // The address is asked afresh on each call, and 0 is reported as 1, as in StartLocked.
    std::uint32_t address = options_.localAddress ? options_.localAddress() : 0;
    *pipaddr = address != 0 ? address : 1;
    return MUX_S_OK;
}

MuxStatus MuxEngine::Spew(std::uint32_t, std::uint16_t) {
    return 0;
}

}  // namespace mux

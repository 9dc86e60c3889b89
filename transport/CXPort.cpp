/*
 * Manages a port's life and the routing of packets to its channels. open registers with the back
 * end and starts the TCP, multicast and maintenance threads; close wakes and joins them, deletes
 * the channels and unregisters. Channels live in a map keyed by protocol id with user counts:
 * route and deliverHere read it under the shared side of mapLock_, while creating and releasing
 * take the exclusive side. Every back end service goes through noted, which turns the first
 * failure caused by a lost back end into one call of the lost handler.
 */
#include "transport/CXPort.h"

#include <algorithm>

#include "platform/VavClock.h"
#include "transport/CXKeepAlive.h"
#include "transport/CXMcProtocol.h"
#include "transport/CXTcpProtocol.h"
#include "transport/MuxClient.h"

CXPort::CXPort(std::shared_ptr<XPortBackend> backend)
    : backend_(backend ? std::move(backend) : MakeMuxBackend()) {}

CXPort::~CXPort() {
    close();
}

XPortStatus CXPort::open(std::uint8_t* appId, int wire, std::uint16_t port, int mcQueueSize,
                         int tcpQueueSize) {
    // Opening a port that is already open fails without touching its state.
    if (!closed_)
        return mux::E_FAIL;
    port_ = port;
    XPortStatus status = backend_->open(appId, wire, mcQueueSize, tcpQueueSize, &events_);
    if (mux::MuxFailed(status))
        return status;
    appId_ = *appId;
    // Half the TCP queue, at least 1: 100 gives 50, while 1, 0 or a negative size gives 1.
    fetchesPerProcessed_ = static_cast<std::uint32_t>(std::max(1, tcpQueueSize / 2));
    std::uint32_t address = 0;
    localAddress_ = mux::MuxFailed(backend_->getLocalIpAddress(&address)) ? 0 : address;
    // Clearing the previous close's signal and the lost flag lets a reopened port run, and lets
    // the lost handler fire again once in this open.
    closing_.Reset();
    lost_ = false;
    closed_ = false;
    std::lock_guard g(threadsLock_);
    // If a thread cannot start, the ones already started are woken and joined, and the
    // registration is undone; the result is then E_FAIL, not the back end's status. threadsLock_
    // keeps createProtocol from starting the ticker meanwhile.
    if (!startThread(tcpThread_, &CXPort::tcpReceiveLoop) ||
        !startThread(mcThread_, &CXPort::multicastReceiveLoop) ||
        !startThread(maintenanceThread_, &CXPort::maintenanceLoop)) {
        closed_ = true;
        wakeThreads();
        for (std::thread* t : {&tcpThread_, &mcThread_, &maintenanceThread_}) {
            if (t->joinable())
                t->join();
        }
        backend_->close(appId_);
        return mux::E_FAIL;
    }
    return status;
}

XPortStatus CXPort::close() {
    // The exchange lets only the first call do the work: a second close, or one on a port never
    // opened (closed_ starts true), returns OK at once.
    if (closed_.exchange(true))
        return mux::MUX_S_OK;
    // The threads must be woken before they are joined, since an arrival wait has no end of its
    // own.
    wakeThreads();
    {
        std::lock_guard g(threadsLock_);
        for (std::thread* t : {&tcpThread_, &mcThread_, &maintenanceThread_, &tickerThread_}) {
            if (t->joinable())
                t->join();
        }
    }
    // The map is swapped out under the exclusive lock and emptied after it, so the channels are
    // destroyed without mapLock_ held.
    std::map<std::uint8_t, Entry> gone;
    {
        std::unique_lock g(mapLock_);
        gone.swap(channels_);
    }
    gone.clear();
    {
        // What was fetched for channels that are gone now goes with them.
        std::lock_guard f(fetchLock_);
        for (std::size_t i = fetchedNext_; i < fetchedEnd_; ++i) fetched_[i] = XPortPacket{};
        fetchedNext_ = fetchedEnd_ = 0;
        fetchedSinceProcessed_ = 0;
        offering_ = false;
    }
    XPortStatus status = backend_->close(appId_);
    // Cleared after the back end is closed; signalProcessed then finds no events to set.
    events_ = {};
    return status;
}

void CXPort::wakeThreads() {
    closing_.Set();
    for (const auto& e : {events_.tcpArrived, events_.mcArrived}) {
        if (e)
            e->Set();
    }
}

// std::thread throws system_error when no thread can be created; that becomes false.
bool CXPort::startThread(std::thread& thread, void (CXPort::*body)()) {
    try {
        thread = std::thread(body, this);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// An existing entry just counts one more user and make is not called. A new channel that make or
// start fails leaves the map unchanged, and the answer is null.
CXProtocol* CXPort::findOrMake(std::uint8_t protocolId,
                               const std::function<std::unique_ptr<CXProtocol>()>& make) {
    if (closed_)
        return nullptr;
    std::unique_lock g(mapLock_);
    auto it = channels_.find(protocolId);
    if (it != channels_.end()) {
        ++it->second.references;
        return it->second.channel.get();
    }
    std::unique_ptr<CXProtocol> channel = make();
    if (!channel || !channel->start())
        return nullptr;
    CXProtocol* raw = channel.get();
    channels_[protocolId] = Entry{std::move(channel), 1};
    return raw;
}

CXProtocol* CXPort::createMulticastProtocol(std::uint8_t protocolId, bool noNotifyThread) {
    return findOrMake(protocolId, [&] {
        return std::make_unique<CXMcProtocol>(*this, protocolId, noNotifyThread);
    });
}

CXProtocol* CXPort::createProtocol(std::uint8_t protocolId, std::uint16_t listenPort,
                                   CXAcceptor* acceptor, void* acceptorContext, bool noNotifyThread,
                                   std::uint32_t connectTimeout, std::uint32_t sendTimeout,
                                   std::uint32_t idleTime, std::uint32_t probeInterval,
                                   std::uint32_t queueLimit) {
    // Only a new channel uses these settings; for an existing one, the listen port and timeouts
    // are ignored. A failed listen setup makes make return null, so nothing is added.
    CXProtocol* channel = findOrMake(protocolId, [&]() -> std::unique_ptr<CXProtocol> {
        CXChannelSettings s{connectTimeout, sendTimeout, idleTime, probeInterval, queueLimit};
        auto c = std::make_unique<CXTcpProtocol>(*this, protocolId, noNotifyThread, s);
        if (listenPort != CXTcpProtocol::kNoListenPort &&
            mux::MuxFailed(c->setListenPort(listenPort, acceptor, acceptorContext, queueLimit)))
            return nullptr;
        return c;
    });
    // The ticker starts with the first TCP channel, once per open: close joins it, which makes it
    // startable again. The check of closed_ under threadsLock_ keeps it from starting after close
    // has joined the threads.
    if (channel != nullptr) {
        std::lock_guard g(threadsLock_);
        if (!tickerThread_.joinable() && !closed_)
            startThread(tickerThread_, &CXPort::tickerLoop);
    }
    return channel;
}

// An unknown pointer changes nothing. gone outlives the lock scope, so the last user's channel is
// destroyed after mapLock_ is let go.
void CXPort::releaseProtocol(CXProtocol* channel) {
    std::unique_ptr<CXProtocol> gone;
    {
        std::unique_lock g(mapLock_);
        for (auto it = channels_.begin(); it != channels_.end(); ++it) {
            if (it->second.channel.get() != channel)
                continue;
            if (--it->second.references == 0) {
                gone = std::move(it->second.channel);
                channels_.erase(it);
            }
            break;
        }
    }
}

// The first byte of the data selects the channel. The shared lock stays held across receive, so
// the channel cannot be deleted meanwhile. Example: here with kTaken skips notify; here with
// kRefused still wakes the notify thread.
int CXPort::route(XPortPacket& packet, bool here) {
    if (packet.data.empty())
        return CXConn::kRefused;
    std::shared_lock g(mapLock_);
    auto it = channels_.find(packet.data[0]);
    if (it == channels_.end())
        return CXConn::kRefused;
    int result = it->second.channel->receive(packet);
    if (!here || result != CXConn::kTaken)
        it->second.channel->notify();
    return result;
}

void CXPort::deliverHere(std::uint8_t protocolId) {
    CXProtocol* channel = nullptr;
    std::shared_lock<std::shared_mutex> connections;
    {
        // The channel's connection list is taken before the map is let go of: a channel
        // being released waits for it before it goes, and a callback may create or
        // release channels (the map's write side) as on the notify thread.
        std::shared_lock g(mapLock_);
        auto it = channels_.find(protocolId);
        if (it == channels_.end())
            return;
        channel = it->second.channel.get();
        connections = channel->holdConnections();
    }
    // The time is stored before the flag, so helpReceive never pairs a raised flag with an old
    // time.
    inCallbacksSince_ = GetMilliseconds();
    inCallbacks_ = true;
    channel->deliverHere(connections);
    inCallbacks_ = false;
}

void CXPort::helpReceive() {
    if (!inCallbacks_ || closed_ ||
        XPortElapsed(GetMilliseconds(), inCallbacksSince_) < kHelpAfterMs)
        return;
    // Rounds until nothing more waits, a full queue refused a packet, or the receiving
    // thread is back.
    for (int i = 0; i < 10 && inCallbacks_ && !closed_; ++i) {
        // Each round routes up to kPerRound packets, so one call handles at most 100. Routing
        // without here leaves the handing on to the notify threads.
        if (!tcpRound(false))
            return;
    }
}

// The compare-exchange loop keeps concurrent changes and clamps at zero: 1 with delta -3 gives 0.
void CXPort::countTcpUse(int delta) {
    int now = tcpUses_.load();
    while (!tcpUses_.compare_exchange_weak(now, std::max(0, now + delta))) {
    }
}

void CXPort::setLostHandler(std::function<void()> handler) {
    std::lock_guard g(lostLock_);
    lostHandler_ = std::move(handler);
}

bool CXPort::checkBackend() {
    if (closed_)
        return false;
    std::uint32_t address = 0;
    // The address itself is not used; the call only gives noted a chance to detect a lost back
    // end.
    noted(backend_->getLocalIpAddress(&address));
    return lost_;
}

XPortStatus CXPort::noted(XPortStatus status) {
    // lost_.exchange lets just one of two racing threads past, so the handler runs once per open.
    if (!mux::MuxFailed(status) || lost_ || closed_ || !backend_->lost() || lost_.exchange(true))
        return status;
    std::function<void()> handler;
    {
        std::lock_guard g(lostLock_);
        // The handler is copied under lostLock_ and called without it, so it may call
        // setLostHandler itself.
        handler = lostHandler_;
    }
    if (handler)
        handler();
    return status;
}

XPortStatus CXPort::multicastSend(std::uint32_t address, std::uint16_t port,
                                  const XPortBuffer* chain) {
    return noted(backend_->multicastSend(appId_, address, port, chain));
}
XPortStatus CXPort::subscribe(std::uint32_t address, std::uint16_t port) {
    return noted(backend_->subscribe(appId_, address, port));
}
XPortStatus CXPort::unsubscribe(std::uint32_t address, std::uint16_t port) {
    return noted(backend_->unsubscribe(appId_, address, port));
}
XPortStatus CXPort::allocatePoint(std::uint16_t port, std::uint32_t* handle) {
    return noted(backend_->allocatePoint(appId_, port, handle));
}
XPortStatus CXPort::deallocatePoint(std::uint32_t handle) {
    return noted(backend_->deallocatePoint(appId_, handle));
}
XPortStatus CXPort::openTcp(std::uint32_t address, std::uint16_t port, std::uint8_t remoteAppId,
                            std::uint32_t timeoutMs, std::uint32_t* handle) {
    return noted(backend_->tcpOpen(appId_, address, port, remoteAppId, timeoutMs, handle));
}
std::uint16_t CXPort::getPointPort(std::uint32_t handle) {
    std::uint16_t port = 0;
    return mux::MuxFailed(noted(backend_->getPort(appId_, handle, &port))) ? 0 : port;
}
XPortStatus CXPort::tcpSend(std::uint32_t handle, std::uint32_t timeoutMs,
                            const XPortBuffer* chain) {
    return noted(backend_->tcpSend(handle, timeoutMs, chain));
}
void CXPort::signalProcessed(bool tcp) {
    const auto& e = tcp ? events_.tcpProcessed : events_.mcProcessed;
    if (e)
        e->Set();
    // A held, refused packet is offered again now instead of after the 10 ms wait.
    if (tcp && offering_.load() && events_.tcpArrived)
        events_.tcpArrived->Set();
}

// Asks the multiplexer client directly, not any port's back end.
std::uint32_t XPortGetLocalIpAddress() {
    std::uint32_t address = 0;
    return mux::MuxFailed(MuxClientGetLocalIpAddress(&address)) ? 0 : address;
}

/*
 * Queues the packets a channel routes to a connection and hands them on, either to the callback
 * object through deliver or deliverSome or to the user's own receive calls. queueLock_ guards only
 * the deque, while callbackLock_ guards the callback and its context and stays held across each
 * user callback. Every way a packet leaves, except deliverSome, then tells the owning channel
 * through signalProcessed. The TCP and multicast operations here are defaults that fail, for the
 * kinds of connection to override.
 */
#include "transport/CXConn.h"

#include <algorithm>
#include <cstring>

#include "transport/CXProtocol.h"

CXConn::CXConn(CXProtocol& owner, std::uint32_t queueLimit, bool dropOldest)
    : owner_(owner), dropOldest_(dropOldest), queueLimit_(queueLimit) {}

CXConn::~CXConn() = default;

void CXConn::setCallback(void* userContext, CXConnCB* callback) {
    std::lock_guard g(callbackLock_);
    userContext_ = userContext;
    callback_ = callback;
}

// clear alone would keep the allocation; shrink_to_fit asks the vector to give its capacity back.
void CXConn::freeData(XPortPacket& packet) {
    packet.data.clear();
    packet.data.shrink_to_fit();
}

std::uint16_t CXConn::getLocalPort() {
    return owner_.getLocalPort();
}
std::uint32_t CXConn::getLocalAddress() {
    return owner_.getLocalAddress();
}
bool CXConn::isConnected() {
    return state_ == kConnected || state_ == kProbing;
}

// Never answers kLater. On a refusal enqueue has not moved from the packet, so the caller still
// holds its bytes.
int CXConn::onReceive(XPortPacket& packet) {
    return enqueue(std::move(packet)) ? kTaken : kRefused;
}

bool CXConn::deliver() {
    bool handed = false;
    {
        // Two threads may hand packets on (the channel's notify thread, and the receiving
        // thread right after routing); one that finds the other inside the callback leaves
        // the queue to it, so that a callback that blocks holds up no second thread.
        std::unique_lock g(callbackLock_, std::try_to_lock);
        if (!g.owns_lock())
            return false;
        XPortPacket packet;
        // One packet per call. With no callback set nothing is dequeued, so packets wait for the
        // receive calls.
        if (callback_ != nullptr && !released_ && dequeue(packet)) {
            callback_->onPacket(userContext_, packet);
            handed = true;
        }
    }
    // The channel is told after the lock scope has closed, so signalProcessed never runs with
    // callbackLock_ held.
    if (handed)
        notifyOwner();
    return handed;
}

int CXConn::deliverSome(int most) {
    int handed = 0;
    {
        std::unique_lock g(callbackLock_, std::try_to_lock);
        if (!g.owns_lock())
            return 0;
        XPortPacket packet;
        // callbackLock_ is recursive, so a callback may call setCallback or markReleased on its
        // own connection. Because the condition is checked again on each turn, such a change stops
        // the loop at once. Example: most 10 with 3 queued hands 3.
        while (handed < most && callback_ != nullptr && !released_ && dequeue(packet)) {
            callback_->onPacket(userContext_, packet);
            ++handed;
        }
    }
    return handed;
}

void CXConn::setRemoteAddress(std::uint32_t address) {
    remoteAddress_ = address != 0 ? address : owner_.getLocalAddress();
}
std::uint32_t CXConn::getRemoteAddress() {
    return remoteAddress_;
}
void CXConn::setRemotePort(std::uint16_t port) {
    remotePort_ = port != 0 ? port : owner_.getLocalPort();
}
std::uint16_t CXConn::getRemotePort() {
    return remotePort_;
}
void CXConn::setRemoteAppId(std::uint8_t appId) {
    remoteAppId_ = appId;
}
std::uint8_t CXConn::getRemoteAppId() {
    return remoteAppId_;
}
void CXConn::setState(std::uint32_t state) {
    state_ = state;
}
std::uint32_t CXConn::getState() {
    return state_;
}

XPortStatus CXConn::connect(std::uint32_t, std::uint16_t, std::uint8_t) {
    return mux::E_FAIL;
}
XPortStatus CXConn::close() {
    return mux::E_FAIL;
}
XPortStatus CXConn::send(const XPortBuffer*) {
    return mux::E_FAIL;
}
// Wraps the flat bytes in a one-link chain and goes through the virtual chain overload, so a kind
// that overrides only that overload serves both.
XPortStatus CXConn::send(const std::uint8_t* data, std::uint32_t length) {
    XPortBuffer one{data, length, nullptr};
    return send(&one);
}
void CXConn::tick() {}

bool CXConn::receive(XPortPacket& packet) {
    if (!dequeue(packet))
        return false;
    notifyOwner();
    return true;
}

// Only the bytes are moved out; the sender's address and port are dropped.
bool CXConn::receive(std::vector<std::uint8_t>& data) {
    XPortPacket packet;
    if (!receive(packet))
        return false;
    data = std::move(packet.data);
    return true;
}

bool CXConn::join(std::uint32_t, std::uint16_t) {
    return false;
}
bool CXConn::leave(std::uint32_t, std::uint16_t) {
    return false;
}
XPortStatus CXConn::send(std::uint32_t, std::uint16_t, const XPortBuffer*) {
    return mux::E_FAIL;
}
XPortStatus CXConn::send(std::uint32_t address, std::uint16_t port, const std::uint8_t* data,
                         std::uint32_t length) {
    XPortBuffer one{data, length, nullptr};
    return send(address, port, &one);
}

bool CXConn::receive(std::uint32_t* address, std::uint16_t* port, std::vector<std::uint8_t>& data) {
    XPortPacket packet;
    if (!receive(packet))
        return false;
    if (address)
        *address = packet.remoteAddress;
    if (port)
        *port = packet.remotePort;
    data = std::move(packet.data);
    return true;
}

// Does not use dequeue, because the front packet's size must be checked before it is removed.
bool CXConn::receive(std::uint32_t* address, std::uint16_t* port, std::uint8_t* buffer,
                     std::uint32_t* length) {
    XPortPacket packet;
    {
        std::lock_guard g(queueLock_);
        if (queue_.empty())
            return false;
        // Example: with *length 100 and a 150-byte datagram in front, *length becomes 150, the
        // answer is false and the datagram stays queued for a retry with a larger buffer.
        if (queue_.front().length() > *length) {
            *length = queue_.front().length();
            return false;
        }
        packet = std::move(queue_.front());
        queue_.pop_front();
    }
    // The channel is told outside the queue lock and before the copy.
    notifyOwner();
    if (address)
        *address = packet.remoteAddress;
    if (port)
        *port = packet.remotePort;
    *length = packet.length();
    std::memcpy(buffer, packet.data.data(), packet.data.size());
    return true;
}

bool CXConn::isSubscribed(std::uint32_t, std::uint16_t) {
    return false;
}

void CXConn::setNotifyEvent(os::Event* event) {
    notifyEvent_ = event;
}
void CXConn::setProtocolOption(std::uint32_t value) {
    protocolOption_ = value;
}

void CXConn::markReleased() {
    std::lock_guard g(callbackLock_);
    callback_ = nullptr;
    userContext_ = nullptr;
    released_ = true;
}

bool CXConn::queueEmpty() {
    std::lock_guard g(queueLock_);
    return queue_.empty();
}

// Example with limit 50 and 50 queued: drop-oldest pops the front and appends, so the size stays
// 50; without drop-oldest the answer is false and the queue is unchanged.
bool CXConn::enqueue(XPortPacket&& packet) {
    {
        std::lock_guard g(queueLock_);
        if (queueLimit_ != 0 && queue_.size() >= queueLimit_) {
            if (!dropOldest_)
                return false;
            queue_.pop_front();
        }
        queue_.push_back(std::move(packet));
    }
    // The atomic is loaded once, so a concurrent setNotifyEvent(nullptr) cannot clear it between
    // the test and Set. The event is set after the queue lock is let go.
    if (os::Event* e = notifyEvent_)
        e->Set();
    return true;
}

bool CXConn::dequeue(XPortPacket& packet) {
    std::lock_guard g(queueLock_);
    if (queue_.empty())
        return false;
    packet = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

// None tells the user nothing but still counts as consumed. Unknown returns before notifyOwner.
bool CXConn::tellControlEvent(CXKeepAlive::Event event) {
    switch (event) {
        case CXKeepAlive::Event::Connected:
            notifyConnected();
            break;
        case CXKeepAlive::Event::Disconnected:
            notifyDisconnected();
            break;
        case CXKeepAlive::Event::None:
            break;
        case CXKeepAlive::Event::Unknown:
            return false;
    }
    notifyOwner();
    return true;
}

// Runs under callbackLock_, so it never overlaps a packet delivery and never runs after
// markReleased has returned.
void CXConn::notifyConnected() {
    std::lock_guard g(callbackLock_);
    if (callback_ != nullptr && !released_)
        callback_->onConnected(userContext_);
}

void CXConn::notifyDisconnected() {
    std::lock_guard g(callbackLock_);
    if (callback_ != nullptr && !released_)
        callback_->onDisconnected(userContext_);
}

void CXConn::notifyOwner() {
    owner_.signalProcessed();
}

void CXConn::reset() {
    state_ = kClosed;
    clearQueue();
}

void CXConn::clearQueue() {
    std::lock_guard g(queueLock_);
    queue_.clear();
}

/*
 * Handles the TCP side of a protocol channel. It holds at most one listening point, which it
 * allocates through the port, and it sends each arriving packet either to accept (for a connect
 * request) or to the live connection whose handle matches. setListenPort, getLocalPort and accept
 * share the acceptor, its context and the point handle under listenLock_, while the connection
 * list is read under a shared hold of listLock_. A connect request is offered to the acceptor
 * along with a freshly made connection, and only a connection it takes joins the list. The
 * destructor shuts the channel and releases any listening point.
 */
#include "transport/CXTcpProtocol.h"

#include "platform/XPortHeader.h"
#include "transport/CXPort.h"

CXTcpProtocol::CXTcpProtocol(CXPort& port, std::uint8_t protocolId, bool noNotifyThread,
                             const CXChannelSettings& settings)
    : CXProtocol(port, protocolId, noNotifyThread, settings) {}

CXTcpProtocol::~CXTcpProtocol() {
    shutdownChannel();
    // Passing kNoListenPort releases any allocated point and undoes its TCP use count; queueLimit
    // is passed back unchanged so the setting stays as it was.
    setListenPort(kNoListenPort, nullptr, nullptr, settings_.queueLimit);
}

// A point handle of 0 means no listening point, so the port-wide port is reported instead; the
// handle is copied under the lock and queried outside it.
std::uint16_t CXTcpProtocol::getLocalPort() {
    std::uint32_t point;
    {
        std::lock_guard g(listenLock_);
        point = pointHandle_;
    }
    if (point == 0)
        return port_.getPort();
    return port_.getPointPort(point);
}

// The acceptor, context and queue limit are replaced on every call, even when the port is
// unchanged. A port change first releases the old point, then allocates the new one; if allocation
// fails, listenPort_ stays kNoListenPort and pointHandle_ stays 0, so the channel is left with no
// listener. The +1 use count follows only a successful allocation, matching the -1 on release.
XPortStatus CXTcpProtocol::setListenPort(std::uint16_t port, CXAcceptor* acceptor, void* context,
                                         std::uint32_t queueLimit) {
    std::lock_guard g(listenLock_);
    acceptor_ = acceptor;
    acceptorContext_ = context;
    settings_.queueLimit = queueLimit;
    if (port == listenPort_)
        return mux::MUX_S_OK;
    if (pointHandle_ != 0) {
        port_.deallocatePoint(pointHandle_);
        port_.countTcpUse(-1);
        pointHandle_ = 0;
    }
    listenPort_ = kNoListenPort;
    if (port == kNoListenPort)
        return mux::MUX_S_OK;
    std::uint32_t handle = 0;
    XPortStatus s = port_.allocatePoint(port, &handle);
    if (mux::MuxFailed(s))
        return s;
    pointHandle_ = handle;
    listenPort_ = port;
    port_.countTcpUse(+1);
    return s;
}

CXConn* CXTcpProtocol::createConnection(std::uint32_t queueLimit) {
    std::unique_ptr<CXConn> c = port_.backend().makeTcpConnection(*this, queueLimit);
    // The back end may yield no connection; adopt takes ownership and returns the pointer the
    // channel keeps.
    return c ? adopt(std::move(c)) : nullptr;
}

int CXTcpProtocol::receive(XPortPacket& packet) {
    // Only a packet holding at least a full header whose type is connect goes to accept; every
    // other packet is matched by handle against connections that are not released, and an
    // unmatched one is refused.
    if (packet.length() >= XPORT_HEADER_LENGTH &&
        XPortHdrGetType(packet.data.data()) == XPORT_TCP_CONNECT)
        return accept(packet);
    std::shared_lock g(listLock_);
    for (auto& c : connections_) {
        auto* tcp = dynamic_cast<CXTcpConn*>(c.get());
        if (tcp != nullptr && !c->isReleased() && tcp->handle() == packet.handle)
            return c->onReceive(packet);
    }
    return CXConn::kRefused;
}

int CXTcpProtocol::accept(XPortPacket& request) {
    CXAcceptor* acceptor;
    void* context;
    {
        // The acceptor and context are copied under the lock so that onAccept runs without
        // listenLock_ held; with no point or no acceptor the request is refused.
        std::lock_guard g(listenLock_);
        acceptor = acceptor_;
        context = acceptorContext_;
        if (pointHandle_ == 0 || acceptor == nullptr)
            return CXConn::kRefused;  // unanswered
    }
    // A request arrives on a handle only when a new stream starts on it: a connection
    // still holding that handle lost its own stream without hearing of it.
    if (request.handle != 0) {
        std::shared_lock g(listLock_);
        for (auto& c : connections_) {
            auto* tcp = dynamic_cast<CXTcpConn*>(c.get());
            if (tcp != nullptr && !c->isReleased() && tcp->handle() == request.handle)
                tcp->lostHandle();
        }
    }
    auto made = port_.backend().makeTcpConnection(*this, settings_.queueLimit);
    auto* conn = dynamic_cast<CXTcpConn*>(made.get());
    CXConnCB* callback = nullptr;
    void* userContext = nullptr;
    bool taken = false;
    // The connection is given the handle and the remote address, port and app id before onAccept,
    // so the acceptor sees them. A back end that makes something other than a CXTcpConn leaves
    // conn null and taken false.
    if (conn != nullptr) {
        conn->adopt(request.handle);
        conn->setRemoteAddress(request.remoteAddress);
        conn->setRemotePort(request.remotePort);
        conn->setRemoteAppId(request.remoteAppId);
        taken = acceptor->onAccept(context, request.remoteAddress, request.remotePort,
                                   request.remoteAppId, conn, &callback, &userContext);
    }
    if (!taken) {
        if (conn != nullptr)
            conn->sendControl(XPORT_TCP_CLOSE);
        return CXConn::kTaken;  // the refused connection goes, closing its stream
    }
    // The callback is set before adopt puts the connection into the list that receive searches,
    // and acceptPeer runs only after both.
    conn->setCallback(userContext, callback);
    adopt(std::move(made));
    conn->acceptPeer();
    signalProcessed();
    return CXConn::kTaken;
}

void CXTcpProtocol::tick() {
    std::shared_lock g(listLock_);
    // Released connections are skipped; the list is only read, so a shared hold is enough.
    for (auto& c : connections_) {
        if (!c->isReleased())
            c->tick();
    }
}

void CXTcpProtocol::signalProcessed() {
    port_.signalProcessed(true);
}

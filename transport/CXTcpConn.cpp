#include "transport/CXTcpConn.h"

#include <algorithm>

#include "platform/VavClock.h"
#include "platform/XPortHeader.h"
#include "transport/CXPort.h"
#include "transport/CXProtocol.h"

CXTcpConn::CXTcpConn(CXProtocol& channel, std::uint32_t queueLimit)
    : CXConn(channel, queueLimit, false),
      connectTimeout_(channel.settings().connectTimeout),
      sendTimeout_(channel.settings().sendTimeout),
      keepAlive_({channel.settings().connectTimeout, channel.settings().idleTime,
                  channel.settings().probeInterval}) {
    setState(kClosed);
    keepAlive_.heard(GetMilliseconds());
}

CXTcpConn::~CXTcpConn() {
    CXTcpConn::close();
}

void CXTcpConn::adopt(std::uint32_t handle) {
    std::lock_guard g(lock_);
    handle_ = handle;
    keepAlive_.heard(GetMilliseconds());
    channel().port().countTcpUse(+1);
}

// Read without the lock: the receiving thread asks every connection of its channel for
// each packet it routes.
std::uint32_t CXTcpConn::handle() const {
    return handle_.load();
}

int CXTcpConn::onReceive(XPortPacket& packet) {
    const bool whole = packet.length() >= XPORT_HEADER_LENGTH;
    const std::uint8_t type = whole ? XPortHdrGetType(packet.data.data()) : 0;
    {
        // One hold of the lock for what every data packet tells the keep-alive.
        std::lock_guard g(lock_);
        keepAlive_.heard(GetMilliseconds());
        if (whole && type == XPORT_TCP_DATA)
            keepAlive_.dataHeard(*this);
    }
    if (!whole)
        return kRefused;
    if (type == XPORT_TCP_DATA) {
        std::uint8_t header[XPORT_HEADER_LENGTH];
        std::copy_n(packet.data.begin(), XPORT_HEADER_LENGTH, header);
        packet.data.erase(packet.data.begin(), packet.data.begin() + XPORT_HEADER_LENGTH);
        if (enqueue(std::move(packet))) {
            fullSince_ = 0;
            return kTaken;
        }
        // Refused: the packet goes back as it came.
        packet.data.insert(packet.data.begin(), header, header + XPORT_HEADER_LENGTH);
        if (fullSince_ == 0)
            fullSince_ = GetMilliseconds() | 1;  // 0 means "not full"
        const bool tooLong = XPortElapsed(GetMilliseconds(), fullSince_) > kFullQueueMs;
        if (!tooLong)
            return kLater;
        fail();
        return kRefused;
    }
    CXKeepAlive::Event event;
    {
        std::lock_guard g(lock_);
        event = keepAlive_.onControl(*this, type);
    }
    return tellControlEvent(event) ? kTaken : kRefused;
}

XPortStatus CXTcpConn::connect(std::uint32_t address, std::uint16_t port, std::uint8_t appId) {
    close();
    {
        std::lock_guard g(lock_);
        keepAlive_.connecting(GetMilliseconds());
    }
    setRemoteAddress(address);
    setRemoteAppId(appId);
    setRemotePort(port);
    setState(kConnecting);
    std::uint32_t h = 0;
    CXPort& p = channel().port();
    XPortStatus s = p.openTcp(getRemoteAddress(), getRemotePort(), appId, connectTimeout_, &h);
    if (mux::MuxFailed(s)) {
        setState(kClosed);
        return s;
    }
    adopt(h);
    {
        std::lock_guard g(lock_);
        keepAlive_.connecting(GetMilliseconds());
    }
    // A new stream: what the earlier one left queued (a reply that came after its caller
    // gave up) must not be taken for an answer on this one. Nothing of the new stream can
    // have come yet: the peer sends only after our request.
    clearQueue();
    return sendControl(XPORT_TCP_CONNECT);
}

std::uint32_t CXTcpConn::dropHandle() {
    std::uint32_t h;
    {
        std::lock_guard g(lock_);
        keepAlive_.reset();
        h = handle_.exchange(0);
    }
    setState(kClosed);
    if (h != 0)
        channel().port().countTcpUse(-1);
    return h;
}

XPortStatus CXTcpConn::close() {
    if (std::uint32_t h = dropHandle())
        channel().port().deallocatePoint(h);
    return mux::MUX_S_OK;
}

void CXTcpConn::lostHandle() {
    dropHandle();
    notifyDisconnected();
}

void CXTcpConn::fail() {
    close();
    notifyDisconnected();
}

XPortStatus CXTcpConn::sendTyped(std::uint8_t type, const XPortBuffer* chain) {
    std::uint8_t header[XPORT_HEADER_LENGTH];
    XPortHeader h;
    h.protocol = channel().getProtocolId();
    h.type = type;
    h.srcApp = channel().port().getAppId();
    h.dstApp = getRemoteAppId();
    h.length = static_cast<std::uint32_t>(XPORT_HEADER_LENGTH + XPortChainLength(chain));
    h.Write(header);
    XPortBuffer first{header, XPORT_HEADER_LENGTH, chain};
    std::uint32_t handle = this->handle();
    if (handle == 0)
        return mux::E_FAIL;
    XPortStatus s = channel().port().tcpSend(handle, sendTimeout_, &first);
    // A send that found no memory for its bytes never reached the connection: that send
    // fails, the connection stays.
    if (mux::MuxFailed(s) && s != mux::E_OUTOFMEMORY)
        fail();
    return s;
}

XPortStatus CXTcpConn::send(const XPortBuffer* chain) {
    return sendTyped(XPORT_TCP_DATA, chain);
}

XPortStatus CXTcpConn::sendControl(std::uint8_t type) {
    return sendTyped(type, nullptr);
}

void CXTcpConn::acceptPeer() {
    setState(kConnected);
    if (!mux::MuxFailed(sendControl(XPORT_TCP_ACCEPTED)))
        notifyConnected();
}

void CXTcpConn::tick() {
    CXKeepAlive::Act act;
    {
        std::lock_guard g(lock_);
        act = keepAlive_.step(*this, GetMilliseconds(), protocolOption(), queueEmpty());
    }
    switch (act) {
        case CXKeepAlive::Act::None:
            break;
        case CXKeepAlive::Act::Reply:
            if (!mux::MuxFailed(sendControl(XPORT_TCP_PROBE_REPLY))) {
                std::lock_guard g(lock_);
                keepAlive_.replied(*this);
            }
            break;
        case CXKeepAlive::Act::Probe:
            sendControl(XPORT_TCP_PROBE);
            break;
        case CXKeepAlive::Act::Close:
            fail();
            break;
    }
}

/*
 * Carries one point-to-point session over a UDP socket. tick reads up to ten datagrams and drops
 * any that are not from the peer's address and port. It passes each remaining one to onReceive,
 * which checks the header, queues data payloads without their header, and hands control types to
 * the keep-alive state machine. Outgoing traffic goes through SendTyped, which puts an XPort
 * header in front and sends the bytes as one datagram. lock_ guards the socket, keepAlive_ and
 * firstRefusal_, while enqueue, reset and the state setters run outside it. A packet that a full
 * queue refuses is kept in held_ and offered again on later ticks.
 */
#include "services/CUdpSession.h"

#include <algorithm>

#include "platform/VavClock.h"
#include "platform/XPortHeader.h"
#include "transport/CXPort.h"
#include "transport/CXProtocol.h"

namespace {

// Caps the datagrams one tick takes in, so a busy socket cannot hold tick back from its keep-alive
// step.
constexpr int kReceivesPerTick = 10;

}  // namespace

CUdpSession::CUdpSession(CXProtocol& channel, std::uint32_t queueLimit)
    : CXConn(channel, queueLimit, false),
      keepAlive_({channel.settings().connectTimeout, channel.settings().idleTime,
                  channel.settings().probeInterval}) {
    // The keep-alive clock starts at construction; connect restarts it when a connection is
    // actually attempted.
    keepAlive_.connecting(GetMilliseconds());
    setState(kClosed);
}

int CUdpSession::onReceive(XPortPacket& packet) {
    {
        std::lock_guard g(lock_);
        // Any datagram from the peer counts as heard, even one whose header then fails the check,
        // because the timers are refreshed before validation.
        keepAlive_.heard(GetMilliseconds());
    }
    if (XPortHdrCheckPacket(packet.data) != XPortHdrError::None) {
        drops_.Count(UdpSessionDrop::BadHeader);
        return kRefused;
    }
    const std::uint8_t type = XPortHdrGetType(packet.data.data());
    if (type == XPORT_TCP_DATA) {
        {
            std::lock_guard g(lock_);
            keepAlive_.dataHeard(*this);
        }
        // The queue gets a copy, so when it refuses (kLater) the caller's packet keeps its header
        // and is checked again in full when offered next.
        XPortPacket payload = packet;
        payload.data.erase(payload.data.begin(), payload.data.begin() + XPORT_HEADER_LENGTH);
        if (enqueue(std::move(payload))) {
            std::lock_guard g(lock_);
            // A successful delivery ends any refusal period, so the next refusal opens a fresh
            // kRefusalMs window.
            firstRefusal_.reset();
            return kTaken;
        }
        bool expired;
        {
            std::lock_guard g(lock_);
            if (!firstRefusal_)
                firstRefusal_ = GetMilliseconds();
            // Example: first refusal at 1000 ms; a retry at 1400 gives 400, not over 500, so
            // kLater; one at 1501 gives 501, so the session fails. The mark is cleared on expiry
            // so nothing carries over.
            expired = XPortElapsed(GetMilliseconds(), *firstRefusal_) > kRefusalMs;
            if (expired)
                firstRefusal_.reset();
        }
        if (!expired)
            return kLater;  // the packet stays as it came, offered again later
        // The packet is reported as taken, so tick discards it instead of offering it to a session
        // that has just been torn down.
        Fail();
        return kTaken;
    }
    CXKeepAlive::Event event;
    {
        std::lock_guard g(lock_);
        // onControl works out what the control type means under the lock; tellControlEvent acts on
        // it outside the lock, and false marks a type the session does not know.
        event = keepAlive_.onControl(*this, type);
    }
    if (!tellControlEvent(event)) {
        drops_.Count(UdpSessionDrop::UnknownType);
        return kRefused;
    }
    return kTaken;
}

XPortStatus CUdpSession::connect(std::uint32_t address, std::uint16_t port, std::uint8_t appId) {
    setRemoteAddress(address);
    setRemotePort(port);
    setRemoteAppId(appId);
    {
        std::lock_guard g(lock_);
        keepAlive_.connecting(GetMilliseconds());
    }
    // The state says connecting before the request goes out; if the send fails, reset puts the
    // session back instead of leaving it waiting.
    setState(kConnecting);
    const XPortStatus s = SendTyped(XPORT_TCP_CONNECT, nullptr);
    if (XPortFailed(s))
        reset();  // nothing went out: no peer will answer, so do not wait for one
    return s;
}

XPortStatus CUdpSession::close() {
    // A close goes to the peer only from an open or pending session, its send result is ignored,
    // and close always reports success.
    if (getState() != kClosed)
        SendTyped(XPORT_TCP_CLOSE, nullptr);
    {
        std::lock_guard g(lock_);
        keepAlive_.reset();
    }
    reset();
    return mux::MUX_S_OK;
}

XPortStatus CUdpSession::send(const XPortBuffer* chain) {
    return SendTyped(XPORT_TCP_DATA, chain);
}

XPortStatus CUdpSession::SendTyped(std::uint8_t type, const XPortBuffer* chain) {
    // The length is summed in 64 bits, so a long chain cannot wrap around before it is compared
    // with the datagram limit.
    const std::uint64_t total = XPORT_HEADER_LENGTH + XPortChainLength(chain);
    if (total > UdpEndpoint::kMaxDatagram)
        return mux::MUX_E_TOO_LONG;
    XPortHeader h;
    h.protocol = channel().getProtocolId();
    h.type = type;
    h.srcApp = channel().port().getAppId();
    h.dstApp = getRemoteAppId();
    h.length = static_cast<std::uint32_t>(total);
    std::vector<std::uint8_t> bytes(XPORT_HEADER_LENGTH);
    h.Write(bytes.data());
    const std::vector<std::uint8_t> payload = XPortGather(chain);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    UdpStatus s;
    {
        std::lock_guard g(lock_);
        // Open is asked for before every SendTo, under the same lock that tick's ReceiveFrom
        // takes.
        s = socket_.Open(0);
        if (!UdpFailed(s))
            s = socket_.SendTo(getRemoteAddress(), bytes.data(),
                               static_cast<std::uint32_t>(bytes.size()), getRemotePort());
    }
    // Success means only that the datagram was handed to the socket; nothing here confirms that
    // the peer received it.
    return UdpFailed(s) ? mux::E_FAIL : mux::MUX_S_OK;
}

// Teardown order: keep-alive timers first, then the connection, and only then the disconnect
// notice.
void CUdpSession::Fail() {
    {
        std::lock_guard g(lock_);
        keepAlive_.reset();
    }
    reset();
    notifyDisconnected();
}

void CUdpSession::tick() {
    for (int i = 0; i < kReceivesPerTick; ++i) {
        // A held packet is offered again before any new datagram is read, so data keeps its
        // arrival order.
        if (!held_) {
            XPortPacket packet;
            UdpStatus s;
            {
                std::lock_guard g(lock_);
                s = socket_.ReceiveFrom(&packet.remoteAddress, &packet.remotePort, packet.data);
            }
            // A failed receive, such as nothing waiting, ends this tick's intake early.
            if (UdpFailed(s))
                break;
            // The socket takes whatever reaches its port: only the peer speaks for the
            // session (a stranger's close or data would end or corrupt it).
            if (packet.remoteAddress != getRemoteAddress() ||
                packet.remotePort != getRemotePort()) {
                drops_.Count(UdpSessionDrop::Stranger);
                continue;
            }
            held_ = std::move(packet);
        }
        // kLater leaves the packet in held_ and stops reading, so nothing later overtakes it; a
        // packet that is taken or refused is discarded.
        if (onReceive(*held_) == kLater)
            break;
        held_.reset();
    }
    // Runs on every tick, even when the intake loop stopped early.
    KeepAlive();
}

void CUdpSession::KeepAlive() {
    CXKeepAlive::Act act;
    {
        std::lock_guard g(lock_);
        // step decides from the time, the protocol option and whether the receive queue is empty;
        // the action it picks is carried out below, outside the lock.
        act = keepAlive_.step(*this, GetMilliseconds(), protocolOption(), queueEmpty());
    }
    switch (act) {
        case CXKeepAlive::Act::None:
            break;
        case CXKeepAlive::Act::Reply:
            // keepAlive_ learns of the reply only once it was really sent; a failed send ends the
            // session instead.
            if (XPortFailed(SendTyped(XPORT_TCP_PROBE_REPLY, nullptr)))
                return Fail();
            {
                std::lock_guard g(lock_);
                keepAlive_.replied(*this);
            }
            break;
        case CXKeepAlive::Act::Probe:
            if (XPortFailed(SendTyped(XPORT_TCP_PROBE, nullptr)))
                Fail();
            break;
        case CXKeepAlive::Act::Close:
            // Ends the session with the same teardown as a failed probe send.
            Fail();
            break;
    }
}

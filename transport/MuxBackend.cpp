// The transport's usual back end: every operation goes to Travex through the
// multiplexer client.
#include "transport/CXMcConn.h"
#include "transport/CXTcpConn.h"
#include "transport/MuxClient.h"
#include "transport/XPortBackend.h"

// Default factories: TCP gives a CXTcpConn and multicast a CXMcConn, each bound to the given
// channel; MuxBackend below keeps both defaults.
std::unique_ptr<CXConn> XPortBackend::makeTcpConnection(CXProtocol& channel,
                                                        std::uint32_t queueLimit) {
    return std::make_unique<CXTcpConn>(channel, queueLimit);
}

std::unique_ptr<CXConn> XPortBackend::makeMulticastConnection(CXProtocol& channel,
                                                              std::uint32_t queueLimit) {
    return std::make_unique<CXMcConn>(channel, queueLimit);
}

// Default batch fetch: it takes at most one packet through tcpGetPacket, and taken is 1 only on
// MUX_S_OK. An empty span returns MUX_E_QUEUE_EMPTY without any call and leaves more unwritten.
// MuxBackend overrides this with MuxClientTcpGetPackets, which can take many packets at once.
XPortStatus XPortBackend::tcpGetPackets(std::uint8_t appId, std::span<XPortPacket> packets,
                                        std::size_t& taken, bool& more) {
    taken = 0;
    if (packets.empty())
        return mux::MUX_E_QUEUE_EMPTY;
    const XPortStatus s = tcpGetPacket(appId, packets[0], more);
    taken = s == mux::MUX_S_OK ? 1 : 0;
    return s;
}

namespace {

// Each override forwards to the MuxClient function for the same operation with its arguments
// unchanged and returns that status as is; reference out-parameters are passed as pointers,
// because the MuxClient functions take optional pointers.
class MuxBackend final : public XPortBackend {
public:
    // mc and tcp are passed as MuxClientOpen's multicast and TCP queue sizes.
    XPortStatus open(std::uint8_t* appId, int wire, int mc, int tcp, XPortEvents* events) override {
        return MuxClientOpen(appId, wire, mc, tcp, events);
    }
    XPortStatus close(std::uint8_t appId) override { return MuxClientClose(appId); }
    XPortStatus subscribe(std::uint8_t appId, std::uint32_t a, std::uint16_t p) override {
        return MuxClientSubscribe(appId, a, p);
    }
    XPortStatus unsubscribe(std::uint8_t appId, std::uint32_t a, std::uint16_t p) override {
        return MuxClientUnsubscribe(appId, a, p);
    }
    XPortStatus allocatePoint(std::uint8_t appId, std::uint16_t p, std::uint32_t* h) override {
        return MuxClientAllocatePoint(appId, p, h);
    }
    XPortStatus deallocatePoint(std::uint8_t appId, std::uint32_t h) override {
        return MuxClientDeallocatePoint(appId, h);
    }
    XPortStatus getPort(std::uint8_t appId, std::uint32_t h, std::uint16_t* p) override {
        return MuxClientGetPort(appId, h, p);
    }
    XPortStatus tcpOpen(std::uint8_t appId, std::uint32_t a, std::uint16_t p, std::uint8_t remote,
                        std::uint32_t timeoutMs, std::uint32_t* h) override {
        return MuxClientTcpOpen(appId, a, p, remote, timeoutMs, h);
    }
    XPortStatus tcpSend(std::uint32_t h, std::uint32_t timeoutMs, const XPortBuffer* c) override {
        return MuxClientTcpSend(h, timeoutMs, c);
    }
    XPortStatus multicastSend(std::uint8_t appId, std::uint32_t a, std::uint16_t p,
                              const XPortBuffer* c) override {
        return MuxClientMulticastSend(appId, a, p, c);
    }
    XPortStatus tcpGetPacket(std::uint8_t appId, XPortPacket& packet, bool& more) override {
        return MuxClientTcpGetPacket(appId, packet, &more);
    }
    XPortStatus tcpGetPackets(std::uint8_t appId, std::span<XPortPacket> packets,
                              std::size_t& taken, bool& more) override {
        return MuxClientTcpGetPackets(appId, packets, &taken, &more);
    }
    XPortStatus multicastGetPacket(std::uint8_t appId, XPortPacket& packet, bool& more) override {
        return MuxClientMulticastGetPacket(appId, packet, &more);
    }
    XPortStatus getLocalIpAddress(std::uint32_t* address) override {
        return MuxClientGetLocalIpAddress(address);
    }
    // True only when a Travex connection exists and is no longer alive; before any open, or after
    // the last close, it reports false.
    bool lost() override { return MuxClientLost(); }
};

}  // namespace

// Each call makes a new back-end object, but every one of them works on the same process-wide
// MuxClient state.
std::shared_ptr<XPortBackend> MakeMuxBackend() {
    return std::make_shared<MuxBackend>();
}

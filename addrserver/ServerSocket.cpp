/*
 * Wraps one IPv4 UDP socket for the address server's threads. Open binds it on every local
 * interface. Serve then receives datagrams into the caller's buffer and hands each one to a
 * callback, until Closing() reports true or a receive fails. Addresses and ports cross this
 * interface in host byte order and are converted only where a sockaddr_in is filled or read.
 */
#include "addrserver/ServerSocket.h"

namespace addrserver {

bool ServerSocket::Open(uint16_t port, bool broadcast) {
    // Reopening first drops any socket this object still holds, so a second Open does not leak the
    // first.
    Close();
    // Clears the stop flag so that Serve's loop runs again after an earlier stop.
    closing_ = false;
    socket_ = SocketOpen(AF_INET, SOCK_DGRAM, 0);
    if (socket_ == VAV_INVALID_SOCKET)
        return false;
    // 0xFFFF asks for 65535-byte send and receive buffers; the results of these option calls are
    // not checked.
    int size = 0xFFFF, one = 1;
    SocketSetOption(socket_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    SocketSetOption(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (broadcast)
        SocketSetOption(socket_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    // Zero-initialised, so sin_addr is 0, the any-address, and the bind covers every interface.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = HostToNetShort(port);
    if (!SocketBind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local)) {
        // On a failed bind socket_ goes back to invalid and port_ keeps its earlier value.
        Close();
        return false;
    }
    port_ = port;
    return true;
}

void ServerSocket::Close() {
    if (socket_ != VAV_INVALID_SOCKET)
        SocketClose(socket_);
    socket_ = VAV_INVALID_SOCKET;
}

bool ServerSocket::WaitReadable(int ms) const {
    VavPollList list{{socket_, VAV_POLL_READ}}, ready;
    return SocketPoll(list, ready, ms) > 0;
}

int ServerSocket::Receive(std::span<uint8_t> buffer, size_t& received, uint32_t& address,
                          uint16_t& port) const {
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    int result = SocketRecvFrom(socket_, buffer.data(), buffer.size(), 0,
                                reinterpret_cast<sockaddr*>(&from), &fromLength, &received);
    // If the receive fails, `from` stays zeroed and the caller sees address 0 and port 0.
    address = NetToHostLong(from.sin_addr.s_addr);
    port = ntohs(from.sin_port);
    return result;
}

bool ServerSocket::SendTo(uint32_t address, uint16_t port, std::span<const uint8_t> data) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = HostToNetShort(port);
    to.sin_addr.s_addr = HostToNetLong(address);
    size_t sent = 0;
    // True only when the send succeeded and every byte of `data` went out.
    return SocketSendTo(socket_, data.data(), data.size(), 0,
                        reinterpret_cast<const sockaddr*>(&to), sizeof to, &sent) == VAV_SOCK_OK &&
           sent == data.size();
}

int ServerSocket::Serve(std::span<uint8_t> buffer, int waitMs,
                        const std::function<void(const Datagram&)>& handle) const {
    // The receive itself waits, up to waitMs: one system call for each datagram instead
    // of a poll and a receive (a transfer's every block waits for its acknowledgement).
    timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
    // 500 ms becomes {0 s, 500000 us}; if the timeout cannot be set, each pass polls for up to
    // waitMs before receiving instead.
    const bool timed = SocketSetOption(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    while (!Closing()) {
        if (!timed && !WaitReadable(waitMs))
            continue;
        size_t n = 0;
        Datagram d{};
        int result = Receive(buffer, n, d.address, d.port);
        // A stop requested while the receive waited ends the loop before that datagram is handled.
        if (Closing())
            break;
        if (result == VAV_SOCK_WOULD_BLOCK)
            continue;
        if (result != VAV_SOCK_OK)
            return result;
        // The datagram's bytes point into the caller's buffer and are overwritten by the next
        // receive, so a handler must not keep the span.
        d.bytes = buffer.first(n);
        handle(d);
    }
    return VAV_SOCK_OK;
}

}  // namespace addrserver

/*
 * Wraps POSIX sockets behind the Socket* calls, turning errno into VAV_SOCK result codes. When a
 * card is selected (GetLocalIpAddress non-zero), SocketBind ties sockets bound to the unspecified
 * address to it. Stream sockets are bound to the card's address. Datagram sockets stay bound to
 * the unspecified address and are pinned in the socket table, and that pin drives the rest.
 * SocketSendTo sends limited broadcasts out through the card. SocketRecvFrom and
 * SocketMessageFromCard drop datagrams that neither came through the card nor were addressed to
 * it, counting them in g_foreignDrops. SocketPoll gives poll results the readiness meaning that
 * select has.
 */
#include "platform/VavSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/NetAdapter.h"
#include "platform/SocketTable.h"

namespace {

bool IsWouldBlock(int error) {
    // EINTR and EINPROGRESS are treated like EAGAIN, so an interrupted or pending call reports
    // would-block rather than an error.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == EINPROGRESS;
}

int SocketType(VavSocket socket) {
    int type = 0;
    socklen_t length = sizeof type;
    // 0 on failure, which matches no socket type, so SocketBind then treats the socket as not a
    // datagram one.
    return getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 ? type : 0;
}

// One count for all sockets, updated from any thread that receives.
std::atomic<uint64_t> g_foreignDrops{0};

// Pins a datagram socket bound to the unspecified address to the selected card.
void PinToCard(VavSocket socket, uint32_t cardAddress) {
    in_addr local{htonl(cardAddress)};
    // Multicast sent from this socket leaves from the card's address, and IP_PKTINFO makes each
    // received datagram carry its arrival interface and destination address for CameThroughCard.
    setsockopt(socket, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local);
    int on = 1;
    setsockopt(socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // The table keeps both the interface index and the address; SocketSendTo and SocketRecvFrom
    // look them up for every call.
    SocketTableSetPinnedCard(socket, GetSelectedInterface(), cardAddress);
}

// Whether a received message came through the card or was addressed to it; true without
// the information, as there is nothing to filter by.
bool CameThroughCard(const msghdr& message, uint32_t card, uint32_t cardAddress) {
    bool fromCard = true;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr;
         c = CMSG_NXTHDR(const_cast<msghdr*>(&message), c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        // A later IP_PKTINFO message overrides an earlier one. Arrival through the card's
        // interface index, or a destination equal to its address, both count as from the card.
        fromCard = static_cast<uint32_t>(info.ipi_ifindex) == card ||
                   (cardAddress != 0 && info.ipi_addr.s_addr == htonl(cardAddress));
    }
    return fromCard;
}

// One datagram on a pinned socket; *fromCard false when it arrived through another
// interface and was not addressed to the card (a datagram from this PC to the card's
// own address arrives through the loopback interface).
ssize_t ReceiveOnCard(VavSocket socket, void* buffer, size_t size, int flags, sockaddr* from,
                      socklen_t* fromLength, uint32_t card, uint32_t cardAddress, bool* fromCard) {
    iovec io{buffer, size};
    // Room for the packet information plus 64 bytes for any other control messages; when control
    // data does not fit, it is cut short.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo)) + 64] = {};
    msghdr message{};
    message.msg_name = from;
    // recvmsg treats this as the room in `from` and overwrites it with the length actually filled,
    // which is copied back below.
    message.msg_namelen = fromLength != nullptr ? *fromLength : 0;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(socket, &message, flags);
    if (n < 0)
        return n;
    if (fromLength != nullptr)
        *fromLength = message.msg_namelen;
    *fromCard = CameThroughCard(message, card, cardAddress);
    return n;
}

bool IsLimitedBroadcast(const sockaddr* to, socklen_t length) {
    if (to == nullptr || length < static_cast<socklen_t>(sizeof(sockaddr_in)) ||
        to->sa_family != AF_INET)
        return false;
    return reinterpret_cast<const sockaddr_in*>(to)->sin_addr.s_addr == htonl(INADDR_BROADCAST);
}

// A limited broadcast through the given card, whatever the routes say.
ssize_t SendThroughCard(VavSocket socket, const void* data, size_t length, int flags,
                        const sockaddr* to, socklen_t toLength, uint32_t card) {
    iovec io{const_cast<void*>(data), length};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = const_cast<sockaddr*>(to);
    message.msg_namelen = toLength;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // Only the interface index is set; the zeroed source leaves the source address to the kernel.
    info.ipi_ifindex = static_cast<int>(card);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    return ::sendmsg(socket, &message, flags);
}

}  // namespace

bool SocketStartup() {
    return true;
}

void SocketCleanup() {}

VavSocket SocketOpen(int family, int type, int protocol) {
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started with exec.
    VavSocket s = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (s < 0)
        return VAV_INVALID_SOCKET;
    if (family == AF_INET && type == SOCK_DGRAM) {
        int off = 0;
        // With IP_MULTICAST_ALL off, the socket receives multicast only for groups it joined
        // itself, not for groups joined by other sockets on the host.
        setsockopt(s, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
    }
    SocketTableAdd(s);
    return s;
}

bool SocketClose(VavSocket socket) {
    SocketTableRemove(socket);
    return ::close(socket) == 0;
}

bool SocketBind(VavSocket socket, const sockaddr* address, socklen_t length) {
    // Anything but a full IPv4 address is passed to bind unchanged, and so is a specific IPv4
    // address below.
    if (address == nullptr || address->sa_family != AF_INET ||
        length < static_cast<socklen_t>(sizeof(sockaddr_in)))
        return ::bind(socket, address, length) == 0;
    sockaddr_in copy;
    std::memcpy(&copy, address, sizeof copy);
    if (copy.sin_addr.s_addr != htonl(INADDR_ANY))
        return ::bind(socket, reinterpret_cast<sockaddr*>(&copy), sizeof copy) == 0;

    const uint32_t card = GetLocalIpAddress();
    const bool datagram = SocketType(socket) == SOCK_DGRAM;
    if (card != 0 && !datagram)
        copy.sin_addr.s_addr = htonl(card);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&copy), sizeof copy) != 0)
        return false;
    // Pinning follows a successful bind, so a failed bind leaves no pin in the table.
    if (card != 0 && datagram)
        PinToCard(socket, card);
    return true;
}

bool SocketSetOption(VavSocket socket, int level, int option, const void* value, socklen_t length) {
    return setsockopt(socket, level, option, value, length) == 0;
}

int SocketSendTo(VavSocket socket, const void* data, size_t length, int flags, const sockaddr* to,
                 socklen_t toLength, size_t* sent) {
    // On a stream whose peer has gone, the send then fails with EPIPE and raises no SIGPIPE.
    flags |= MSG_NOSIGNAL;
    uint32_t card = IsLimitedBroadcast(to, toLength) ? SocketTableGetPinnedCard(socket) : 0;
    ssize_t n = card != 0 ? SendThroughCard(socket, data, length, flags, to, toLength, card)
                          : ::sendto(socket, data, length, flags, to, toLength);
    if (n >= 0) {
        if (sent != nullptr)
            *sent = static_cast<size_t>(n);
        return VAV_SOCK_OK;
    }
    if (IsWouldBlock(errno)) {
        // Marking the socket not ready to send lets the table's user wait for writability before
        // trying again.
        SocketTableSetReadyToSend(socket, false);
        return VAV_SOCK_WOULD_BLOCK;
    }
    return VAV_SOCK_SEND_ERROR;
}

uint64_t SocketForeignDrops() {
    return g_foreignDrops.load();
}

int SocketRecvFrom(VavSocket socket, void* buffer, size_t size, int flags, sockaddr* from,
                   socklen_t* fromLength, size_t* received) {
    uint32_t cardAddress = 0;
    const uint32_t card = SocketTableGetPinnedCard(socket, &cardAddress);
    ssize_t n;
    if (card == 0) {
        n = ::recvfrom(socket, buffer, size, flags, from, fromLength);
    } else {
        // recvmsg shrinks *fromLength to what it filled, so the caller's room is restored before
        // each retry.
        const socklen_t room = fromLength != nullptr ? *fromLength : 0;
        bool fromCard = false;
        // After a dropped datagram the next one is only taken when it is already there:
        // the caller asked for one datagram, and may have polled for it.
        int f = flags;
        for (;;) {
            if (fromLength != nullptr)
                *fromLength = room;
            n = ReceiveOnCard(socket, buffer, size, f, from, fromLength, card, cardAddress,
                              &fromCard);
            if (n < 0 || fromCard)
                break;
            g_foreignDrops.fetch_add(1);
            // A look (MSG_PEEK) leaves the datagram queued: take it off, or the next
            // look would find the same one again, for ever.
            if ((flags & MSG_PEEK) != 0) {
                char discard;
                ::recv(socket, &discard, sizeof discard, MSG_DONTWAIT);
            }
            f = flags | MSG_DONTWAIT;
        }
    }
    if (n >= 0) {
        if (received != nullptr)
            *received = static_cast<size_t>(n);
        return VAV_SOCK_OK;
    }
    // A drop followed by an empty queue ends here as would-block, because of the MSG_DONTWAIT
    // retry.
    return IsWouldBlock(errno) ? VAV_SOCK_WOULD_BLOCK : VAV_SOCK_RECV_ERROR;
}

// For callers that run recvmsg themselves; the message has to carry its control data for the
// filter to see the packet information.
bool SocketMessageFromCard(VavSocket socket, const msghdr& message) {
    uint32_t cardAddress = 0;
    const uint32_t card = SocketTableGetPinnedCard(socket, &cardAddress);
    if (card == 0 || CameThroughCard(message, card, cardAddress))
        return true;
    g_foreignDrops.fetch_add(1);
    return false;
}

namespace {
bool Membership(VavSocket socket, uint32_t group, int option) {
    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group);
    // The group is joined on the card's address; with no card this is 0, INADDR_ANY, and the
    // kernel picks the interface.
    request.imr_interface.s_addr = htonl(GetLocalIpAddress());
    return setsockopt(socket, IPPROTO_IP, option, &request, sizeof request) == 0;
}
}  // namespace

bool SocketJoinGroup(VavSocket socket, uint32_t group) {
    return Membership(socket, group, IP_ADD_MEMBERSHIP);
}

bool SocketLeaveGroup(VavSocket socket, uint32_t group) {
    return Membership(socket, group, IP_DROP_MEMBERSHIP);
}

int SocketPoll(const VavPollList& list, VavPollList& result, int ms) {
    result.clear();
    // One pollfd per socket, asking for everything any of its entries asks for.
    std::vector<pollfd> fds;
    std::map<VavSocket, size_t> slot;
    for (const VavPollEntry& e : list) {
        // A socket listed twice, once for reading and once for writing, shares one pollfd that
        // asks for POLLIN and POLLOUT.
        auto [it, added] = slot.emplace(e.socket, fds.size());
        if (added)
            fds.push_back(pollfd{e.socket, 0, 0});
        pollfd& p = fds[it->second];
        if (e.flags & VAV_POLL_READ)
            p.events |= POLLIN;
        if (e.flags & VAV_POLL_WRITE)
            p.events |= POLLOUT;
        if (e.flags & VAV_POLL_EXCEPT)
            p.events |= POLLPRI;
    }
    // Any negative time-out waits without end. A time-out and a poll failure both give 0 with an
    // empty result.
    if (::poll(fds.data(), fds.size(), ms < 0 ? -1 : ms) <= 0)
        return 0;
    // Results follow the list's order, one per listed entry that is ready, so a socket listed
    // twice can appear twice; each entry gets only the flags it asked for.
    for (const VavPollEntry& e : list) {
        const short r = fds[slot[e.socket]].revents;
        uint32_t ready = 0;
        // As select reports them: end of stream and errors make a socket readable,
        // errors also writable; errors and urgent data are the exception condition.
        if ((e.flags & VAV_POLL_READ) && (r & (POLLIN | POLLHUP | POLLERR)))
            ready |= VAV_POLL_READ;
        if ((e.flags & VAV_POLL_WRITE) && (r & (POLLOUT | POLLERR)))
            ready |= VAV_POLL_WRITE;
        if ((e.flags & VAV_POLL_EXCEPT) && (r & (POLLPRI | POLLERR)))
            ready |= VAV_POLL_EXCEPT;
        if (ready != 0)
            result.push_back(VavPollEntry{e.socket, ready});
    }
    return static_cast<int>(result.size());
}

uint32_t TextToIpAddress(const char* text) {
    return text != nullptr ? inet_addr(text) : INADDR_NONE;
}
uint32_t HostToNetLong(uint32_t value) {
    return htonl(value);
}
uint32_t NetToHostLong(uint32_t value) {
    return ntohl(value);
}
uint16_t HostToNetShort(uint16_t value) {
    return htons(value);
}

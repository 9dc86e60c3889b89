/*
 * Runs Travex's TCP side. Listen points and network connections live in two fixed tables of
 * kEntries, each under its own shared mutex, while local points and pairs go to a MuxLocalTcp
 * under localLock_. The handle's range picks the path: local point and pair ranges go to
 * MuxLocalTcp, kPointBase plus an index goes to the point table, and kConnectionBase with an index
 * goes to the connection table. Accept and receive threads run only with wire_, and eventfd wakes
 * tell them the tables changed. When the connection table is full, a new connection may take the
 * entry of the least active network connection, and a host that loses many is logged.
 */
#include "multiplexer/MuxTcpManager.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "os/Clock.h"

namespace mux {
namespace {

constexpr int kBacklog = 20;

bool IsNetworkPoint(std::uint32_t h) {
    return h >= MuxTcpManager::kPointBase &&
           h < MuxTcpManager::kPointBase + MuxTcpManager::kEntries;
}
bool IsConnection(std::uint32_t h) {
    // Clears the low six bits, where AddConnection puts the entry index, and compares the rest
    // with kConnectionBase.
    return (h & ~0x3Fu) == MuxTcpManager::kConnectionBase;
}

// TCP no-delay, keep-alive, non-blocking, linger off: on every TCP socket Travex opens.
bool SetConnectionOptions(MuxSocket& s) {
    int on = 1;
    // Linger off means close returns at once, with unsent data left for the system to finish.
    linger off{0, 0};
    return s.SetInt(IPPROTO_TCP, TCP_NODELAY, 1) && s.SetInt(SOL_SOCKET, SO_KEEPALIVE, 1) &&
           SocketIoctl(s.Fd(), FIONBIO, &on) &&
           setsockopt(s.Fd(), SOL_SOCKET, SO_LINGER, &off, sizeof off) == 0;
}

std::uint16_t BoundPort(int fd, std::uint32_t* address = nullptr) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // Returns 0 when the socket name cannot be read. The address is converted to host order.
    if (!SocketGetName(fd, reinterpret_cast<sockaddr*>(&a), &len))
        return 0;
    if (address)
        *address = ntohl(a.sin_addr.s_addr);
    return ntohs(a.sin_port);
}

}  // namespace

MuxTcpManager::MuxTcpManager(MuxClientTable& clients, std::uint32_t localAddress, bool wire,
                             Log log)
    : clients_(clients), localAddress_(localAddress), wire_(wire), log_(std::move(log)) {}

MuxTcpManager::~MuxTcpManager() {
    Stop();
    // The eventfds are closed only after Stop has joined the threads that poll them.
    for (int fd : {wakeAccept_, wakeReceive_}) {
        if (fd >= 0)
            close(fd);
    }
}

bool MuxTcpManager::Start() {
    // Without wire nothing starts and Start succeeds: every point and pair is then local.
    if (!wire_ || running_)
        return true;
    wakeAccept_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    wakeReceive_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeAccept_ < 0 || wakeReceive_ < 0)
        return false;
    running_ = true;
    try {
        acceptThread_ = std::thread([this] { AcceptLoop(); });
        receiveThread_ = std::thread([this] { ReceiveLoop(); });
    } catch (const std::system_error&) {
        // Stop clears running_ again and joins whichever thread was created.
        Stop();
        return false;
    }
    return true;
}

void MuxTcpManager::Stop() {
    running_ = false;
    Wake(wakeAccept_);
    Wake(wakeReceive_);
    if (acceptThread_.joinable())
        acceptThread_.join();
    if (receiveThread_.joinable())
        receiveThread_.join();
    // The tables are swapped into locals, so sockets close and connections drain only after the
    // locks are released.
    std::array<ConnectionPtr, kEntries> connections;
    std::array<std::unique_ptr<Point>, kEntries> points;
    {
        std::unique_lock lock(connectionLock_);
        connections.swap(connections_);
    }
    {
        std::unique_lock lock(pointLock_);
        points.swap(points_);
    }
}  // each connection closes gracefully as it is destroyed here

void MuxTcpManager::Wake(int fd) {
    if (fd < 0)
        return;
    std::uint64_t one = 1;
    // A failed write is ignored: the counter can only refuse when it is already nonzero, which
    // keeps the fd readable.
    [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

bool MuxTcpManager::HasPointOn(std::uint16_t port) const {
    {
        // Local points are checked first, then network points. The two locks are taken one after
        // the other, never together.
        std::lock_guard lock(localLock_);
        if (local_.HasPoint(port))
            return true;
    }
    std::shared_lock lock(pointLock_);
    for (const auto& p : points_) {
        if (p && p->port == port)
            return true;
    }
    return false;
}

MuxStatus MuxTcpManager::AllocatePoint(std::uint8_t id, std::uint16_t port, bool wire,
                                       std::uint32_t* handle) {
    // A real listening socket is made only when the caller asks for wire and the manager runs with
    // it.
    if (wire && wire_)
        return AllocateNetworkPoint(id, port, handle);
    std::lock_guard lock(localLock_);
    std::uint32_t h = local_.AllocatePoint(id, port);
    if (h == 0)
        return MUX_E_TCP_POINT;
    *handle = h;
    return 0;
}

MuxStatus MuxTcpManager::AllocateNetworkPoint(std::uint8_t id, std::uint16_t port,
                                              std::uint32_t* handle) {
    std::unique_lock lock(pointLock_);
    int free = -1;
    for (int i = 0; i < kEntries; ++i) {
        Point* p = points_[i].get();
        // Port 0 never matches an existing point, so each request for port 0 binds a new one.
        if (p && port != 0 && p->port == port) {
            // insert reports second == false when `id` already held the point, and that repeat
            // call succeeds. Another client asking for the same port gets MUX_E_PORT_IN_USE with
            // the handle set.
            bool mine = !p->holders.insert(id).second;
            *handle = kPointBase + static_cast<std::uint32_t>(i);
            return mine ? 0 : MUX_E_PORT_IN_USE;
        }
        // The first free entry is remembered in the same pass, so a matching port found later in
        // the table still wins.
        if (!p && free < 0)
            free = i;
    }
    if (free < 0)
        return MUX_E_TCP_POINT;
    MuxSocket s = MuxSocket::Open(SOCK_STREAM);
    int on = 1;
    // Port 0 is bound as it stands: the system picks a free port, read back below.
    sockaddr_in a = SocketAddress(localAddress_, port);
    if (!s.Valid() || !s.SetInt(SOL_SOCKET, SO_REUSEADDR, 1) ||
        bind(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        !SocketListen(s.Fd(), kBacklog) || !SocketIoctl(s.Fd(), FIONBIO, &on))
        return MUX_E_TCP_POINT;
    std::uint16_t bound = BoundPort(s.Fd());
    if (bound == 0)
        return MUX_E_TCP_POINT;
    // The point starts with the allocating client as its only holder.
    points_[free] = std::make_unique<Point>(Point{std::move(s), bound, {id}});
    *handle = kPointBase + static_cast<std::uint32_t>(free);
    Wake(wakeAccept_);
    return 0;
}

MuxStatus MuxTcpManager::Deallocate(std::uint8_t id, std::uint32_t handle) {
    if (MuxLocalTcp::IsPoint(handle) || MuxLocalTcp::IsPair(handle)) {
        std::lock_guard lock(localLock_);
        // The pair is published as inactive before it is closed, because PublishPair finds it
        // through ActivePair, which fails once the pair is closed.
        if (MuxLocalTcp::IsPair(handle))
            PublishPair(handle, false);
        bool done = MuxLocalTcp::IsPoint(handle) ? local_.DeallocatePoint(id, handle)
                                                 : local_.ClosePair(handle);
        return done ? MUX_S_OK : MUX_E_TCP_CLOSE;
    }
    if (IsNetworkPoint(handle)) {
        // Declared before the lock, so a point with no holders left is destroyed, and its socket
        // closed, after the lock is released.
        std::unique_ptr<Point> gone;
        std::unique_lock lock(pointLock_);
        auto& p = points_[handle - kPointBase];
        if (!p || p->holders.erase(id) == 0)
            return MUX_E_TCP_CLOSE;
        if (p->holders.empty())
            gone = std::move(p);
        Wake(wakeAccept_);
        return MUX_S_OK;
    }
    if (IsConnection(handle) && FindConnection(handle)) {
        CloseConnection(handle);
        return MUX_S_OK;
    }
    return MUX_E_TCP_CLOSE;
}

// The client id is not used: any client may read the port of any point.
MuxStatus MuxTcpManager::GetPort(std::uint8_t, std::uint32_t handle, std::uint16_t* port) {
    if (MuxLocalTcp::IsPoint(handle)) {
        std::lock_guard lock(localLock_);
        auto p = local_.PointPort(handle);
        if (!p)
            return MUX_E_TCP_GETPORT;
        *port = *p;
        return 0;
    }
    if (!IsNetworkPoint(handle))
        return MUX_E_TCP_GETPORT;
    std::shared_lock lock(pointLock_);
    const auto& p = points_[handle - kPointBase];
    if (!p)
        return MUX_E_TCP_GETPORT;
    *port = p->port;
    return 0;
}

MuxStatus MuxTcpManager::Open(std::uint8_t src, std::uint32_t address, std::uint16_t port,
                              std::uint8_t dst, std::uint32_t timeoutMs, bool wire,
                              std::uint32_t* handle) {
    // Falls back to a local pair when either side lacks wire or the address is this PC's own.
    if (!wire || !wire_ || address == localAddress_)
        return OpenLocalPair(src, port, dst, handle);
    return OpenNetwork(src, address, port, timeoutMs, handle);
}

MuxStatus MuxTcpManager::OpenLocalPair(std::uint8_t src, std::uint16_t port, std::uint8_t dst,
                                       std::uint32_t* handle) {
    // A local pair needs a point on that port, local or network. A full pair table gets the same
    // status.
    if (!HasPointOn(port))
        return MUX_E_UNKNOWN_APPID;
    std::lock_guard lock(localLock_);
    std::uint32_t h = local_.OpenPair(port, src, dst);
    if (h == 0)
        return MUX_E_UNKNOWN_APPID;
    PublishPair(h, true);
    *handle = h;
    return 0;
}

MuxStatus MuxTcpManager::OpenNetwork(std::uint8_t src, std::uint32_t address, std::uint16_t port,
                                     std::uint32_t timeoutMs, std::uint32_t* handle) {
    MuxSocket s = MuxSocket::Open(SOCK_STREAM);
    if (!s.Valid())
        return MUX_E_TCP_GETPORT;
    sockaddr_in local = SocketAddress(localAddress_, 0);
    sockaddr_in remote = SocketAddress(address, port);
    // Binding to localAddress_ with port 0 makes the connection leave from that address on a port
    // the system picks.
    if (!SetConnectionOptions(s) ||
        bind(s.Fd(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return MUX_E_TCP_OPEN;
    int r = SocketConnect(s.Fd(), reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    // A result of 1 is waited for: the socket becomes writable when the connect ends, and SO_ERROR
    // says whether it succeeded. A timeout or error leaves r at 1.
    if (r == 1) {
        pollfd p{s.Fd(), POLLOUT, 0};
        // Timeouts above INT_MAX, such as 0xFFFFFFFF, wait without limit.
        int wait = timeoutMs > 0x7FFFFFFF ? -1 : static_cast<int>(timeoutMs);
        int error = 0;
        socklen_t len = sizeof error;
        if (poll(&p, 1, wait) == 1 && getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &len) == 0 &&
            error == 0)
            r = 0;
    }
    if (r != 0)
        return MUX_E_TCP_OPEN;
    MuxTcpEndpoints ends{address, port, 0, 0};
    ends.localPort = BoundPort(s.Fd(), &ends.localAddress);
    std::uint32_t h = AddConnection(std::move(s), ends, src);
    if (h == 0)
        return MUX_E_TCP_OPEN;
    *handle = h;
    return 0;
}

std::uint32_t MuxTcpManager::AddConnection(MuxSocket socket, const MuxTcpEndpoints& endpoints,
                                           std::uint8_t opener) {
    // Outlives the lock and NoteFreed, so the displaced connection drains without holding the
    // table.
    ConnectionPtr freed;  // closed gracefully outside the lock
    int held = 0;
    const std::uint32_t now = os::TickCount();
    std::uint32_t h = 0;
    {
        std::unique_lock lock(connectionLock_);
        int entry = -1;
        // The search starts at nextConnection_ and wraps: from 62 it tries 62, 63, 0, 1, and so
        // on.
        for (int n = 0; n < kEntries && entry < 0; ++n) {
            const int i = (nextConnection_ + n) % kEntries;
            if (!connections_[i])
                entry = i;
        }
        if (entry < 0 && (entry = GivableEntryLocked(now)) >= 0) {
            freed = std::move(connections_[entry]);
            freed->Retire();  // before its handle is the new connection's
            // The freed connection is already out of its entry, so it is added back by hand. A
            // host holding 5 entries counts 4 in the loop plus 1.
            for (const auto& c : connections_)
                held += c && c->RemoteAddress() == freed->RemoteAddress() ? 1 : 0;
            held += 1;  // the one freed
        }
        if (entry < 0)
            return 0;
        nextConnection_ = (entry + 1) % kEntries;
        h = kConnectionBase | static_cast<std::uint32_t>(entry);
        connections_[entry] =
            std::make_shared<MuxTcpConnection>(std::move(socket), h, endpoints, opener);
        // The creation counter breaks ties in LessActive in favour of giving up the older
        // connection.
        made_[entry] = ++madeCount_;
    }
    Wake(wakeReceive_);
    // NoteFreed logs outside the connection lock.
    if (freed)
        NoteFreed(freed->RemoteAddress(), held, now);
    return h;
}

int MuxTcpManager::GivableEntryLocked(std::uint32_t now) const {
    // Only connections from the network count: one a client opened is the client's to keep.
    std::map<std::uint32_t, int> held;
    // Counts each remote host's entries, but only connections that came in from the network
    // (opener 0).
    for (const ConnectionPtr& c : connections_) {
        if (c && c->Opener() == 0)
            ++held[c->RemoteAddress()];
    }
    int most = 0;
    for (const auto& [host, count] : held) most = std::max(most, count);
    int given = -1;
    for (int i = 0; i < kEntries; ++i) {
        const ConnectionPtr& c = connections_[i];
        if (!c || c->Opener() != 0)
            continue;
        // A connection silent beyond the limit is given up whoever holds it; a live one only
        // by the host that holds the most entries, and never by a host with a single one.
        const bool silent = os::TickReached(now, c->LastMessage() + kSilentLimitMs + 1);
        // If host A holds 3 and host B holds 1, A's live entries are candidates and B's only when
        // silent. When every host holds one, only silent entries qualify.
        const bool candidate = silent || (most > 1 && held[c->RemoteAddress()] == most);
        if (candidate && (given < 0 || LessActive(i, given, now)))
            given = i;
    }
    return given;
}

bool MuxTcpManager::LessActive(int a, int b, std::uint32_t now) const {
    // Unsigned subtraction gives the elapsed time even when the tick counter wraps. The longer
    // quiet connection is the less active one, and on a tie the earlier made one is.
    const std::uint32_t quietA = now - connections_[a]->LastMessage();
    const std::uint32_t quietB = now - connections_[b]->LastMessage();
    if (quietA != quietB)
        return quietA > quietB;
    return made_[a] < made_[b];
}

bool MuxTcpManager::AnyGivable() const {
    std::shared_lock lock(connectionLock_);
    // The shared lock is what GivableEntryLocked expects its caller to hold.
    return GivableEntryLocked(os::TickCount()) >= 0;
}

void MuxTcpManager::NoteFreed(std::uint32_t host, int held, std::uint32_t now) {
    if (held < kManyFromOneHost)
        return;
    {
        std::lock_guard lock(heldLogLock_);
        // Entries older than the interval expire first, so emplace fails only for a host already
        // logged within the interval: at most one line per host per interval.
        for (auto it = heldLogged_.begin(); it != heldLogged_.end();) {
            if (os::TickReached(now, it->second + kHeldLogIntervalMs))
                it = heldLogged_.erase(it);
            else
                ++it;
        }
        if (!heldLogged_.emplace(host, now).second)
            return;
    }
    // The host is in host order, so it is turned back for inet_ntop; if that fails the text stays
    // "?".
    in_addr a{htonl(host)};
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &a, text, sizeof text);
    const std::string line = std::string(text) + " holds " + std::to_string(held) + " of the " +
                             std::to_string(kEntries) +
                             " TCP connections; the one it used least lately was closed for a "
                             "new caller";
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "travex: %s\n", line.c_str());
}

MuxTcpManager::ConnectionPtr MuxTcpManager::FindConnection(std::uint32_t handle) const {
    if (!IsConnection(handle))
        return nullptr;
    std::shared_lock lock(connectionLock_);
    // The entry may be empty. The returned pointer keeps a connection alive even if it is closed
    // after the lock is released.
    return connections_[handle - kConnectionBase];
}

void MuxTcpManager::CloseConnection(std::uint32_t handle) {
    ConnectionPtr gone;  // closed gracefully outside the lock
    {
        std::unique_lock lock(connectionLock_);
        gone = std::move(connections_[handle - kConnectionBase]);
        if (gone)
            gone->Retire();  // the entry may be given again before the receive thread lets go
    }
    // Wakes the receive thread so it lets go of the removed connection; its drain happens when the
    // last pointer to it drops.
    Wake(wakeReceive_);
}

void MuxTcpManager::CloseIf(const ConnectionPtr& connection) {
    ConnectionPtr gone;
    {
        std::unique_lock lock(connectionLock_);
        auto& slot = connections_[connection->Handle() - kConnectionBase];
        // Removes the entry only if it still holds this very connection; a newer connection given
        // the same entry is left alone.
        if (slot == connection) {
            gone = std::move(slot);
            gone->Retire();
        }
    }
    Wake(wakeReceive_);
}

std::vector<MuxTcpManager::ConnectionPtr> MuxTcpManager::Connections() const {
    std::shared_lock lock(connectionLock_);
    std::vector<ConnectionPtr> out;
    for (const auto& c : connections_) {
        if (c)
            out.push_back(c);
    }
    return out;
}

MuxStatus MuxTcpManager::Send(std::uint32_t handle, std::uint32_t timeoutMs,
                              std::span<const std::uint8_t> data) {
    if (MuxLocalTcp::IsPair(handle))
        return SendLocal(handle, timeoutMs, data);
    ConnectionPtr c = FindConnection(handle);
    if (!c)
        return MUX_E_TCP_GETPORT;
    // Sent without any manager lock; `c` keeps the connection alive through a long wait.
    MuxStatus status = c->Send(data, timeoutMs);
    // A send that failed part-way leaves the stream out of step: it cannot go on. Its entry
    // may have gone to a new connection while the send waited; that one is not touched.
    if (MuxFailed(status))
        CloseIf(c);
    return status;
}

std::optional<MuxStatus> MuxTcpManager::PushLocal(std::uint32_t handle,
                                                  std::span<const std::uint8_t> data) {
    std::optional<MuxLocalTcp::Pair> pair;
    {
        std::lock_guard lock(localLock_);
        pair = local_.ActivePair(handle);
    }
    // Inside the PC a send is one whole message, no larger than any framed one.
    if (!pair || data.size() < kXPortHeaderSize || data.size() > kMuxMaxTcpMessage)
        return MUX_E_TCP_CONNECT;
    // The destination comes from the message's own header and only has to be a known client.
    const std::uint8_t dst = XPortHdrGetDstApp(data.data());
    if (!clients_.Known(dst))
        return MUX_E_TCP_CONNECT;
    MuxEntry entry =
        MakeTcpEntry({localAddress_, pair->port, localAddress_, pair->port, handle ^ 1u}, data);
    if (clients_.Push(dst, MuxKind::Tcp, std::move(entry), false))
        return MUX_S_OK;
    // nullopt means the destination's queue refused the entry, and the caller may try again.
    return std::nullopt;
}

MuxStatus MuxTcpManager::SendLocal(std::uint32_t handle, std::uint32_t timeoutMs,
                                   std::span<const std::uint8_t> data) {
    const std::uint32_t start = os::TickCount();
    for (;;) {
        if (auto done = PushLocal(handle, data))
            return *done;
        // A timeout of 0 waits without limit. Each retry looks the pair up again, so closing the
        // pair ends the wait with MUX_E_TCP_CONNECT.
        if (timeoutMs != 0 && os::TickCount() - start >= timeoutMs)
            return MUX_E_TCP_CONNECT_FULL;
        clients_.WaitProcessed(MuxKind::Tcp, 5);
    }
}

std::optional<MuxStatus> MuxTcpManager::TrySend(std::uint32_t handle,
                                                std::span<const std::uint8_t> data) {
    // Returns nullopt for any handle that is not a local pair. For a pair, nullopt also means the
    // queue was full, and nothing waits here.
    if (!MuxLocalTcp::IsPair(handle))
        return std::nullopt;
    return PushLocal(handle, data);
}

void MuxTcpManager::PublishPair(std::uint32_t handle, bool active) {
    // Every shown caller holds localLock_ here.
    auto pair = local_.ActivePair(handle);
    if (!pair)
        return;
    // Both sides of a pair map to one index: 0x1100006 and 0x1100007 both give 3.
    int index = static_cast<int>((handle - MuxLocalTcp::kPairBase) >> 1);
    clients_.SetPair(pair->src, index, pair->port, active);
    clients_.SetPair(pair->dst, index, pair->port, active);
}

void MuxTcpManager::ReleaseClient(std::uint8_t id) {
    {
        std::lock_guard lock(localLock_);
        // Every pair this client is a side of is published as inactive while it can still be
        // found, before local_.ReleaseClient drops it.
        for (int i = 0; i < MuxLocalTcp::kEntries; ++i) {
            std::uint32_t h = MuxLocalTcp::kPairBase + (static_cast<std::uint32_t>(i) << 1);
            auto pair = local_.ActivePair(h);
            if (pair && (pair->src == id || pair->dst == id))
                PublishPair(h, false);
        }
        local_.ReleaseClient(id);
    }
    std::vector<std::unique_ptr<Point>> gone;
    {
        std::unique_lock lock(pointLock_);
        for (auto& p : points_) {
            // Points lose this holder, and those left with none are destroyed after the lock, when
            // `gone` goes out of scope.
            if (p && p->holders.erase(id) > 0 && p->holders.empty())
                gone.push_back(std::move(p));
        }
    }
    Wake(wakeAccept_);
    // Works on a snapshot, because CloseIf takes the connection lock exclusively. It closes the
    // connections the client opened as well as those whose messages it receives.
    for (const ConnectionPtr& c : Connections()) {
        if (c->Opener() == id || c->Owner() == id)
            CloseIf(c);
    }
}

int MuxTcpManager::PointCount() const {
    std::shared_lock lock(pointLock_);
    int n = 0;
    for (const auto& p : points_) n += p ? 1 : 0;
    return n;
}

int MuxTcpManager::ConnectionCount() const {
    // Counts through a snapshot taken under the shared lock.
    return static_cast<int>(Connections().size());
}

}  // namespace mux

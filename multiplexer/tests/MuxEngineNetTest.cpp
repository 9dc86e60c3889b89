// The engine on real sockets, inside a private network namespace, with 127.0.0.1 as
// the selected card's address: multicast fan-out and TCP points, connections, framing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "multiplexer/MuxEngine.h"
#include "multiplexer/tests/FakeNamedObjects.h"
#include "os/ByteOrder.h"
#include "os/FakeClock.h"
#include "testsupport/NetHosts.h"

namespace mux {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
constexpr std::uint32_t kLocal = 0x7F000001;  // 127.0.0.1
constexpr std::uint32_t kPeer = 0x7F000002;   // another "host" on the loopback
constexpr std::uint32_t kGroup = 0xEC010002;
constexpr std::uint16_t kPort = 46107;

Bytes Packet(std::uint8_t dst, std::uint32_t total, std::uint8_t major = 3) {
    Bytes p(total, 0x5A);
    p[0] = 9, p[1] = 0, p[2] = major, p[3] = 0, p[4] = 1, p[5] = dst, p[6] = 0, p[7] = 0;
    os::PutLe32(p.data() + 8, total);
    return p;
}

MuxSocket Udp(std::uint32_t from) {
    MuxSocket s = MuxSocket::Open(SOCK_DGRAM);
    sockaddr_in a = SocketAddress(from, 0);
    bind(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    in_addr out{htonl(kLocal)};
    setsockopt(s.Fd(), IPPROTO_IP, IP_MULTICAST_IF, &out, sizeof out);
    return s;
}

// An outside listener on the group: a socket of the network's, not the engine's; invalid when
// it cannot be bound or joined.
MuxSocket GroupListener() {
    MuxSocket rx = MuxSocket::Open(SOCK_DGRAM);
    rx.SetInt(SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in any = SocketAddress(kGroup, kPort);
    if (bind(rx.Fd(), reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        !SocketJoinGroup(rx.Fd(), kGroup) || !rx.SetInt(IPPROTO_IP, IP_RECVTTL, 1))
        return MuxSocket();
    return rx;
}

// The next datagram the listener hears within 2 s, and the time-to-live in its IP header
// (0 when none was reported); empty when none comes.
Bytes Heard(const MuxSocket& rx, int* ttl = nullptr) {
    pollfd pf{rx.Fd(), POLLIN, 0};
    if (poll(&pf, 1, 2000) != 1)
        return {};
    Bytes got(100);
    iovec part{got.data(), got.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr m{};
    m.msg_iov = &part;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(rx.Fd(), &m, 0);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (ttl != nullptr) {
        *ttl = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL)
                std::memcpy(ttl, CMSG_DATA(c), sizeof *ttl);
        }
    }
    return got;
}

void SendTo(const MuxSocket& s, const Bytes& d, std::uint32_t to = kGroup,
            std::uint16_t port = kPort) {
    sockaddr_in a = SocketAddress(to, port);
    ASSERT_EQ(sendto(s.Fd(), d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(d.size()));
}

MuxSocket Tcp(std::uint32_t to, std::uint16_t port) {
    MuxSocket s = MuxSocket::Open(SOCK_STREAM);
    sockaddr_in a = SocketAddress(to, port);
    EXPECT_EQ(connect(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return s;
}

void Write(const MuxSocket& s, const Bytes& d) {
    ASSERT_EQ(send(s.Fd(), d.data(), d.size(), MSG_NOSIGNAL), static_cast<ssize_t>(d.size()));
}

// A connection from `from` to the point on `port`, waiting up to `ms` for its handshake
// (0: not at all, it may be under way still); invalid when it did not come about in time.
MuxSocket TcpFrom(std::uint32_t from, std::uint16_t port, int ms) {
    MuxSocket s = MuxSocket::Open(SOCK_STREAM);
    sockaddr_in here = SocketAddress(from, 0);
    sockaddr_in there = SocketAddress(kLocal, port);
    int on = 1, off = 0;
    if (bind(s.Fd(), reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 ||
        ioctl(s.Fd(), FIONBIO, &on) != 0)
        return {};
    if (connect(s.Fd(), reinterpret_cast<sockaddr*>(&there), sizeof there) != 0) {
        if (errno != EINPROGRESS)
            return {};
        if (ms == 0)
            return s;
        pollfd p{s.Fd(), POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        if (poll(&p, 1, ms) != 1 || getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &len) != 0 ||
            error != 0)
            return {};
    }
    ioctl(s.Fd(), FIONBIO, &off);
    return s;
}

// A socket of the network's listening on `address` with `backlog`; *port the port it got.
MuxSocket Listener(std::uint32_t address, int backlog, std::uint16_t* port) {
    MuxSocket l = MuxSocket::Open(SOCK_STREAM);
    sockaddr_in at = SocketAddress(address, 0);
    EXPECT_EQ(bind(l.Fd(), reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    EXPECT_EQ(listen(l.Fd(), backlog), 0);
    socklen_t len = sizeof at;
    getsockname(l.Fd(), reinterpret_cast<sockaddr*>(&at), &len);
    *port = ntohs(at.sin_port);
    return l;
}

// True when the peer closed the connection within `ms`.
bool ClosedByPeer(const MuxSocket& s, int ms) {
    pollfd p{s.Fd(), POLLIN, 0};
    char c;
    return poll(&p, 1, ms) == 1 && recv(s.Fd(), &c, 1, 0) <= 0;
}

class MuxEngineNetTest : public ::testing::Test {
protected:
    void SetUp() override { IXO_REQUIRE_NETNS(); }
    test::FakeNamedObjects objects;
    std::mutex logLock;
    std::vector<std::string> logged;
    MuxEngine engine{{&objects, [] { return kLocal; }, true,
                      [this](const std::string& line) {
                          std::lock_guard g(logLock);
                          logged.push_back(line);
                      }}};
    int names = 0;

    std::uint8_t Start(std::uint8_t want = 0, int tcpq = 100) {
        EXPECT_EQ(engine.startup(&want, 1, 100, tcpq), 0);
        return want;
    }
    // A TCP point of client `id` on a port the engine picks; that port.
    std::uint16_t PointPort(std::uint8_t id) {
        std::uint32_t point = 0;
        std::uint16_t port = 0;
        EXPECT_EQ(engine.TCPAllocatePoint(id, 0, &point), 0);
        EXPECT_EQ(engine.TCPGetPort(id, point, &port), 0);
        return port;
    }
    std::string Fill(const Bytes& data) {
        std::string name = "Send" + std::to_string(++names);
        objects.CreateMapping(name, data.size()) = data;
        return name;
    }
    // Takes the client's next entry, waiting up to 2 s for the engine's arrival event as
    // a client does: the event is cleared before each look, so an entry queued after the
    // look sets it again.
    bool Fetch(MuxKind kind, std::uint8_t id, Bytes& entry) {
        const std::string arrived = ArrivedEventName(kind, id);
        const auto until = std::chrono::steady_clock::now() + 2s;
        for (;;) {
            objects.ResetEvent(arrived);
            std::uint32_t len = 0, next = 0;
            auto get = [&](std::string_view name) {
                return kind == MuxKind::Tcp ? engine.TCPGetPacket(id, &len, &next, name)
                                            : engine.MulticastGetPacket(id, &len, &next, name);
            };
            if (get(" ") == MUX_E_BUFFER_TOO_SMALL) {
                std::string name = "Get" + std::to_string(++names);
                objects.CreateMapping(name, len);
                if (get(name) != MUX_S_OK)
                    return false;
                entry = objects.MappingBytes(name);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 ||
                !objects.AwaitSet(arrived, static_cast<std::uint32_t>(left.count())))
                return false;
        }
    }
    // Sends a message on `s` for client `id` and takes it from the client's queue: the
    // engine's receiving thread has then gone once more round all its connections, so
    // whatever was readable before the send has been read.
    void RoundTrip(const MuxSocket& s, std::uint8_t id) {
        Bytes marker = Packet(id, 16);
        Write(s, marker);
        Bytes e;
        ASSERT_TRUE(Fetch(MuxKind::Tcp, id, e));
        EXPECT_EQ(Message(e), marker);
    }
    // `count` connections to client `id`'s point on `port`, the i-th from `from(i)`, each
    // accepted by the engine, in the order they were opened. They go in batches that the
    // point's backlog of 20 holds, and the last of each batch carries a message that is
    // taken from the client's queue: the accept queue is first come first served, so every
    // one before it was accepted too. Opened back to back faster than the engine accepts,
    // a connection beyond the backlog has its handshake dropped and sent again a second
    // later (or not in time for `TcpFrom`), and is accepted out of its order.
    template <typename From>
    std::vector<MuxSocket> Accepted(int count, std::uint16_t port, std::uint8_t id, From from) {
        constexpr int kBatch = 16;
        std::vector<MuxSocket> opened;
        for (int i = 0; i < count; ++i) {
            opened.push_back(TcpFrom(from(i), port, 2000));
            if (!opened.back().Valid()) {
                ADD_FAILURE() << "connection " << i << " was not made";
                return {};
            }
            if (i % kBatch == kBatch - 1 || i == count - 1)
                RoundTrip(opened.back(), id);
        }
        return opened;
    }
    Bytes Message(const Bytes& entry) {
        return Bytes(entry.begin() + kMuxDescriptorSize, entry.end());
    }
};

TEST_F(MuxEngineNetTest, DatagramsFromTheNetworkReachEverySubscriberOnce) {
    std::uint8_t a = Start(), b = Start();
    ASSERT_EQ(engine.SubscribeToMulticast(a, kGroup, kPort), MUX_S_OK);
    ASSERT_EQ(engine.SubscribeToMulticast(b, kGroup, kPort), MUX_S_OK);
    EXPECT_EQ(engine.Multicast()->RecordCount(), 1);  // one socket for both

    MuxSocket peer = Udp(kPeer), self = Udp(kLocal);
    SendTo(self, Packet(0, 20));     // from the local address: own traffic, dropped
    SendTo(peer, Packet(0, 21, 2));  // another generation: dropped
    SendTo(peer, Packet(0, 23, 4));  // a newer one too
    SendTo(peer, Bytes(40000, 3));   // larger than any datagram we carry: dropped
    SendTo(peer, Bytes{9, 0, 3});    // no whole header: dropped
    Bytes good = Packet(0, 22);
    SendTo(peer, good);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(peer.Fd(), reinterpret_cast<sockaddr*>(&bound), &len);
    for (std::uint8_t id : {a, b}) {
        Bytes entry;
        ASSERT_TRUE(Fetch(MuxKind::Multicast, id, entry));
        EXPECT_EQ(Message(entry), good);
        EXPECT_EQ(os::GetLe32(entry.data()), kPeer);
        EXPECT_EQ(os::GetLe16(entry.data() + 4), ntohs(bound.sin_port));
        EXPECT_EQ(os::GetLe32(entry.data() + 8), kGroup);
        EXPECT_EQ(os::GetLe16(entry.data() + 12), kPort);
        EXPECT_EQ(os::GetLe32(entry.data() + 20), 22u);
    }
    std::uint32_t l = 0, n = 0;
    EXPECT_EQ(engine.MulticastGetPacket(a, &l, &n, " "), MUX_E_QUEUE_EMPTY);
    // Each stranger counted once, by its reason; our own datagram is not a drop.
    EXPECT_EQ(engine.Drops().Of(MuxDrop::OtherVersion), 2u);
    EXPECT_EQ(engine.Drops().Of(MuxDrop::DatagramTooLarge), 1u);
    EXPECT_EQ(engine.Drops().Of(MuxDrop::DatagramTooShort), 1u);
    EXPECT_EQ(engine.Drops().Total(), 4u);
}

TEST_F(MuxEngineNetTest, ClientSendGoesOnTheNetwork) {
    std::uint8_t a = Start();
    Bytes p = Packet(0, 30);
    EXPECT_EQ(engine.MulticastSendTo(a, kGroup, kPort, 30, Fill(p)), MUX_E_MC_SEND_NO_RECORD);
    ASSERT_EQ(engine.SubscribeToMulticast(a, kGroup, kPort), MUX_S_OK);
    MuxSocket rx = GroupListener();
    ASSERT_TRUE(rx.Valid());
    ASSERT_EQ(engine.MulticastSendTo(a, kGroup, kPort, 30, Fill(p)), MUX_S_OK);
    int ttl = 0;
    EXPECT_EQ(Heard(rx, &ttl), p);
    EXPECT_EQ(ttl, 8) << "the multicast time-to-live of Travex's sockets";
    Bytes entry;  // the sender itself is subscribed: it gets the local copy, not the echo
    ASSERT_TRUE(Fetch(MuxKind::Multicast, a, entry));
    EXPECT_EQ(Message(entry), p);
    // A stranger's datagram sent after the echo reaches the engine's socket behind it:
    // once that is queued, the echo has been read, and it was not queued before it.
    MuxSocket peer = Udp(kPeer);
    Bytes after = Packet(0, 31);
    SendTo(peer, after);
    ASSERT_TRUE(Fetch(MuxKind::Multicast, a, entry));
    EXPECT_EQ(Message(entry), after);
    std::uint32_t l = 0, n = 0;
    EXPECT_EQ(engine.MulticastGetPacket(a, &l, &n, " "), MUX_E_QUEUE_EMPTY);
}

// A client registered without the wire reaches the PC's own subscribers only: nothing of
// its datagram goes out on the network.
TEST_F(MuxEngineNetTest, ClientWithoutTheWireReachesLocalSubscribersOnly) {
    std::uint8_t local = 0;
    ASSERT_EQ(engine.startup(&local, 0, 100, 100), 0);
    std::uint8_t wired = Start();
    ASSERT_EQ(engine.SubscribeToMulticast(local, kGroup, kPort), MUX_S_OK);
    ASSERT_EQ(engine.SubscribeToMulticast(wired, kGroup, kPort), MUX_S_OK);
    MuxSocket rx = GroupListener();
    ASSERT_TRUE(rx.Valid());
    const Bytes quiet = Packet(0, 30), loud = Packet(0, 31);
    EXPECT_EQ(engine.MulticastSendTo(local, kGroup, kPort, 30, Fill(quiet)), MUX_S_OK);
    Bytes entry;
    ASSERT_TRUE(Fetch(MuxKind::Multicast, wired, entry));
    EXPECT_EQ(Message(entry), quiet);
    // The wired client's datagram leaves by the same socket after it: the outside listener
    // hears it first.
    ASSERT_EQ(engine.MulticastSendTo(wired, kGroup, kPort, 31, Fill(loud)), MUX_S_OK);
    EXPECT_EQ(Heard(rx), loud);
}

TEST_F(MuxEngineNetTest, PointAcceptsAndFramesMessagesForTheNamedClient) {
    std::uint8_t a = Start(), b = Start();
    std::uint32_t point = 0;
    ASSERT_EQ(engine.TCPAllocatePoint(a, 0, &point), 0);
    EXPECT_EQ(point, 0x10000u);
    std::uint16_t port = 0;
    ASSERT_EQ(engine.TCPGetPort(a, point, &port), 0);
    std::uint32_t other = 0;
    EXPECT_EQ(engine.TCPAllocatePoint(b, port, &other), MUX_E_PORT_IN_USE);
    EXPECT_EQ(other, point);

    MuxSocket toA = Tcp(kLocal, port), toB = Tcp(kLocal, port);
    Bytes m1 = Packet(a, 12), m2 = Packet(a, 300), m3 = Packet(b, 5000);
    Bytes both = m1;
    both.insert(both.end(), m2.begin(), m2.end());
    // One split inside its header: its first bytes are read before the rest is sent.
    // A round trip on toB first shows the engine reads toB; of the two round trips on
    // toA after the first bytes, the round that read the first marker also read them,
    // and the second marker comes in a later round.
    RoundTrip(toB, b);
    Write(toB, Bytes(m3.begin(), m3.begin() + 7));
    RoundTrip(toA, a);
    RoundTrip(toA, a);
    Write(toB, Bytes(m3.begin() + 7, m3.end()));
    Write(toA, both);  // two messages in one write
    Bytes e1, e2, e3;
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e1));
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e2));
    ASSERT_TRUE(Fetch(MuxKind::Tcp, b, e3));
    EXPECT_EQ(Message(e1), m1);
    EXPECT_EQ(Message(e2), m2);
    EXPECT_EQ(Message(e3), m3);
    EXPECT_EQ(os::GetLe32(e1.data()), kLocal);
    EXPECT_EQ(os::GetLe32(e1.data() + 8), kLocal);
    EXPECT_EQ(os::GetBe16(e1.data() + 12), port);
    EXPECT_EQ(os::GetLe32(e1.data() + 16) & 0xFFF00000u, 0x100000u);
    EXPECT_NE(os::GetLe32(e1.data() + 16), os::GetLe32(e3.data() + 16));

    // The client answers on the connection's handle.
    Bytes reply = Packet(1, 40);
    ASSERT_EQ(engine.TCPSendBuffer(os::GetLe32(e1.data() + 16), 1000, 40, Fill(reply)), MUX_S_OK);
    Bytes got(40);
    ASSERT_EQ(recv(toA.Fd(), got.data(), got.size(), MSG_WAITALL), 40);
    EXPECT_EQ(got, reply);
}

// A connection comes to a client's point while the process has no descriptor left for it:
// it waits in the point's queue, and is taken once a descriptor is free again. The point
// listens on; the engine pauses instead of asking for the connection again at once.
TEST_F(MuxEngineNetTest, APointOutOfDescriptorsListensOnAndTakesTheConnectionLater) {
    os::FakeClock clock(1000);
    std::uint8_t a = Start();
    const std::uint16_t port = PointPort(a);
    MuxSocket s = MuxSocket::Open(SOCK_STREAM);  // made while descriptors are left
    // The clock is used once before: the undefined-behaviour sanitizer's first look at its
    // type needs descriptors of its own.
    os::TickCount();
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
    const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);  // every one below is in use
    ASSERT_GE(lowest, 0);
    close(lowest);
    rlimit none = was;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    sockaddr_in there = SocketAddress(kLocal, port);
    const int connected = connect(s.Fd(), reinterpret_cast<sockaddr*>(&there), sizeof there);
    const bool paused = connected == 0 && clock.AwaitSleepers(1, 2s);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &was), 0);
    ASSERT_EQ(connected, 0);
    EXPECT_TRUE(paused) << "the engine did not wait after the connection it could not take";
    clock.Advance(100);
    std::uint16_t still = 0;
    EXPECT_EQ(engine.TCPGetPort(a, 0x10000, &still), 0);
    EXPECT_EQ(still, port);
    RoundTrip(s, a);
}

// A point asked for by a second client is held by both: it listens until the last of them
// lets it go.
TEST_F(MuxEngineNetTest, APointSharedByTwoClientsListensUntilBothLetItGo) {
    std::uint8_t a = Start(), b = Start();
    std::uint32_t point = 0, other = 0;
    std::uint16_t port = 0;
    ASSERT_EQ(engine.TCPAllocatePoint(a, 0, &point), 0);
    ASSERT_EQ(engine.TCPGetPort(a, point, &port), 0);
    ASSERT_EQ(engine.TCPAllocatePoint(b, port, &other), MUX_E_PORT_IN_USE);
    ASSERT_EQ(engine.TCPDeallocatePoint(b, other), MUX_S_OK);
    MuxSocket s = TcpFrom(kPeer, port, 2000);
    ASSERT_TRUE(s.Valid()) << "the point closed with the first client to let it go";
    RoundTrip(s, a);
    EXPECT_EQ(engine.TCPDeallocatePoint(b, other), MUX_E_TCP_CLOSE);  // b holds it no more
    ASSERT_EQ(engine.TCPDeallocatePoint(a, point), MUX_S_OK);
    EXPECT_EQ(engine.TCPGetPort(a, point, &port), MUX_E_TCP_GETPORT);  // gone with the last
}

TEST_F(MuxEngineNetTest, BadStreamsLoseTheirConnection) {
    std::uint8_t a = Start();
    std::uint32_t point = 0;
    std::uint16_t port = 0;
    engine.TCPAllocatePoint(a, 0, &point);
    engine.TCPGetPort(a, point, &port);
    Bytes shortLength = Packet(a, 12);
    shortLength[8] = 11;
    Bytes hugeLength = Packet(a, 12);
    os::PutLe32(hugeLength.data() + 8, (1u << 20) + 1);
    for (const Bytes& bad : {shortLength, hugeLength, Packet(99, 12)}) {  // 99: no such client
        MuxSocket s = Tcp(kLocal, port);
        Write(s, bad);
        EXPECT_TRUE(ClosedByPeer(s, 2000));
    }
    // Messages of another network generation, older or newer, are dropped, and the stream
    // goes on.
    MuxSocket s = Tcp(kLocal, port);
    Bytes stream = Packet(a, 20, 2), v4 = Packet(a, 22, 4), v3 = Packet(a, 21);
    stream.insert(stream.end(), v4.begin(), v4.end());
    stream.insert(stream.end(), v3.begin(), v3.end());
    Write(s, stream);
    Bytes e;
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    EXPECT_EQ(Message(e), Packet(a, 21));
}

TEST_F(MuxEngineNetTest, ClientThatDoesNotFetchLosesTheConnection) {
    std::uint8_t a = Start(0, 1);
    std::uint32_t point = 0;
    std::uint16_t port = 0;
    engine.TCPAllocatePoint(a, 0, &point);
    engine.TCPGetPort(a, point, &port);
    MuxSocket s = Tcp(kLocal, port);
    Bytes three;
    for (int i = 0; i < 3; ++i) {
        Bytes m = Packet(a, 100);
        three.insert(three.end(), m.begin(), m.end());
    }
    // The first message fills the queue of one; the engine waits 50 times 10 ms for the
    // client to fetch, on a clock the test moves, then drops the connection.
    os::FakeClock clock(1000);
    Write(s, three);
    for (int wait = 1; wait <= 50; ++wait) {
        ASSERT_TRUE(clock.AwaitSleepers(1)) << wait;
        EXPECT_FALSE(ClosedByPeer(s, 0)) << "closed before wait " << wait << " ended";
        clock.Advance(10);
    }
    EXPECT_TRUE(ClosedByPeer(s, 3000));
}

// One host opens more connections than the table has entries and sends nothing once they
// are accepted (a few carry the message that shows they were). Once they have been silent for the
// limit, on the engine's clock, a new caller takes the entry of one of them and is answered (it
// need not wait that long: the host holds the most); the one connection of another host, which
// keeps talking, keeps its entry, and the host is logged once.
TEST_F(MuxEngineNetTest, HeldConnectionsGiveTheirEntriesToANewCallerOnceSilent) {
    os::FakeClock clock(1000);
    std::uint8_t a = Start();
    const std::uint16_t port = PointPort(a);
    constexpr std::uint32_t kHolder = kPeer, kCaller = 0x7F000003;
    MuxSocket talker = TcpFrom(kLocal, port, 2000);
    RoundTrip(talker, a);
    std::vector<MuxSocket> held =
        Accepted(MuxTcpManager::kEntries - 1, port, a, [&](int) { return kHolder; });
    ASSERT_EQ(engine.Tcp()->ConnectionCount(), MuxTcpManager::kEntries);
    // More of them wait to be accepted, filling the point's backlog.
    std::vector<MuxSocket> waiting;
    for (int i = 0; i < 22; ++i) waiting.push_back(TcpFrom(kHolder, port, 0));

    clock.Advance(MuxTcpManager::kSilentLimitMs / 2);
    RoundTrip(talker, a);
    clock.Advance(MuxTcpManager::kSilentLimitMs / 2 + 1);
    // The caller may have to send its request to connect again, as TCP does, while the
    // backlog is being taken in.
    MuxSocket caller = TcpFrom(kCaller, port, 10000);
    ASSERT_TRUE(caller.Valid());
    Bytes request = Packet(a, 48);
    Write(caller, request);
    Bytes e;
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    ASSERT_EQ(Message(e), request);
    EXPECT_EQ(os::GetLe32(e.data()), kCaller);
    Bytes reply = Packet(1, 40);
    ASSERT_EQ(engine.TCPSendBuffer(os::GetLe32(e.data() + 16), 1000, 40, Fill(reply)), MUX_S_OK);
    Bytes got(40);
    ASSERT_EQ(recv(caller.Fd(), got.data(), got.size(), MSG_WAITALL), 40);
    EXPECT_EQ(got, reply);

    RoundTrip(talker, a);
    EXPECT_FALSE(ClosedByPeer(talker, 0));
    EXPECT_EQ(engine.Tcp()->ConnectionCount(), MuxTcpManager::kEntries);
    std::lock_guard g(logLock);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("127.0.0.2 holds 63 of the 64 TCP connections", 0), 0u) << logged[0];
}

// A connection sends two messages at once while its client's queue of one is full: the
// engine reads both and waits for room with the first. Meanwhile its entry, and so its
// handle, goes to a connection the client opens to another node on a full table: the entry
// of the connection once it has been silent for the limit, or, when the client closed it,
// the one entry free. What the engine read from the closed connection is never queued: the
// client, which answers on the handle a message carries, would take it for the new node's.
struct Freeing {
    const char* what;
    bool byClient;  // false: given up as silent
};

void PrintTo(const Freeing& freeing, std::ostream* out) {
    *out << freeing.what;
}

class MuxStaleReadTest : public MuxEngineNetTest, public ::testing::WithParamInterface<Freeing> {};

TEST_P(MuxStaleReadTest, WhatWasReadFromAClosedConnectionIsNotQueuedUnderItsHandle) {
    os::FakeClock clock(1000);
    std::uint8_t a = Start(0, 1);
    const std::uint16_t port = PointPort(a);
    MuxSocket old = TcpFrom(kPeer, port, 2000);
    ASSERT_TRUE(old.Valid());
    Bytes e;
    Write(old, Packet(a, 16));
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    const std::uint32_t oldHandle = os::GetLe32(e.data() + 16);

    // Every other entry is a connection the client opened itself, never given up.
    constexpr std::uint32_t kOpened = 0x7F000004, kNode = 0x7F000005;
    std::uint16_t openedPort = 0, nodePort = 0;
    MuxSocket opened = Listener(kOpened, MuxTcpManager::kEntries, &openedPort);
    MuxSocket node = Listener(kNode, 1, &nodePort);
    for (int i = 1; i < MuxTcpManager::kEntries; ++i) {
        std::uint32_t h = 0;
        ASSERT_EQ(engine.TCPOpen(a, kOpened, openedPort, 9, 2000, &h), 0) << i;
    }
    ASSERT_EQ(engine.Tcp()->ConnectionCount(), MuxTcpManager::kEntries);

    const Bytes filler = Packet(a, 20), stale1 = Packet(a, 30), stale2 = Packet(a, 40);
    Write(old, filler);
    ASSERT_TRUE(objects.AwaitSet(ArrivedEventName(MuxKind::Tcp, a), 2000));
    if (!GetParam().byClient)
        clock.Advance(MuxTcpManager::kSilentLimitMs + 1);
    Bytes both = stale1;
    both.insert(both.end(), stale2.begin(), stale2.end());
    Write(old, both);
    ASSERT_TRUE(clock.AwaitSleepers(1));  // the engine waits for room with stale1
    if (GetParam().byClient) {
        ASSERT_EQ(engine.TCPDeallocatePoint(a, oldHandle), MUX_S_OK);
    }

    std::uint32_t fresh = 0;
    ASSERT_EQ(engine.TCPOpen(a, kNode, nodePort, 9, 2000, &fresh), 0);
    ASSERT_EQ(fresh, oldHandle);
    MuxSocket nodeSide(accept(node.Fd(), nullptr, nullptr));
    ASSERT_TRUE(nodeSide.Valid());

    // The client takes the filler and says so, as a client does; the engine may go on.
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    EXPECT_EQ(Message(e), filler);
    objects.SetEvent(ProcessedEventName(MuxKind::Tcp));
    EXPECT_TRUE(ClosedByPeer(old, 2000));

    const Bytes answer = Packet(a, 33);
    Write(nodeSide, answer);
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    EXPECT_EQ(Message(e), answer);
    EXPECT_EQ(os::GetLe32(e.data()), kNode);
    EXPECT_EQ(os::GetLe32(e.data() + 16), fresh);
    std::uint32_t len = 0, next = 0;
    EXPECT_EQ(engine.TCPGetPacket(a, &len, &next, " "), MUX_E_QUEUE_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Entries, MuxStaleReadTest,
                         ::testing::Values(Freeing{"GivenUpAsSilent", false},
                                           Freeing{"ClosedByTheClient", true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A client's send to a peer that reads nothing is under way when that connection, silent
// for the limit on a full table, gives its entry, and so its handle, to a new caller. The
// peer then resets its connection and the send fails: the failure ends the connection the
// send was on, not the caller's, which holds the handle now.
TEST_F(MuxEngineNetTest, ASendFailingOnAGivenUpConnectionLeavesTheNewCallerConnected) {
    os::FakeClock clock(1000);
    std::uint8_t a = Start();
    const std::uint16_t port = PointPort(a);
    MuxSocket stalled = MuxSocket::Open(SOCK_STREAM);
    stalled.SetInt(SOL_SOCKET, SO_RCVBUF, 4096);
    sockaddr_in here = SocketAddress(kPeer, 0), there = SocketAddress(kLocal, port);
    ASSERT_EQ(bind(stalled.Fd(), reinterpret_cast<sockaddr*>(&here), sizeof here), 0);
    ASSERT_EQ(connect(stalled.Fd(), reinterpret_cast<sockaddr*>(&there), sizeof there), 0);
    Bytes e;
    Write(stalled, Packet(a, 16));
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    const std::uint32_t handle = os::GetLe32(e.data() + 16);
    // Every other entry is a connection the client opened itself, never given up.
    std::uint16_t openedPort = 0;
    MuxSocket opened = Listener(0x7F000004, MuxTcpManager::kEntries, &openedPort);
    for (int i = 1; i < MuxTcpManager::kEntries; ++i) {
        std::uint32_t h = 0;
        ASSERT_EQ(engine.TCPOpen(a, 0x7F000004, openedPort, 9, 2000, &h), 0) << i;
    }
    ASSERT_EQ(engine.Tcp()->ConnectionCount(), MuxTcpManager::kEntries);

    // More than the largest send buffer the system grows (4 MiB here) and the peer's window:
    // the send waits for the peer, which is seen to have its first bytes.
    const std::string answer = Fill(Packet(9, 8u << 20));
    MuxStatus sent = MUX_S_OK;
    std::thread sender([&] { sent = engine.TCPSendBuffer(handle, 60000, 8u << 20, answer); });
    pollfd arrived{stalled.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&arrived, 1, 2000), 1);

    clock.Advance(MuxTcpManager::kSilentLimitMs + 1);
    MuxSocket caller = TcpFrom(0x7F000003, port, 2000);
    ASSERT_TRUE(caller.Valid());
    const Bytes request = Packet(a, 48);
    Write(caller, request);
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    ASSERT_EQ(Message(e), request);
    ASSERT_EQ(os::GetLe32(e.data() + 16), handle);

    linger reset{1, 0};
    setsockopt(stalled.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    stalled.Close();
    sender.join();
    EXPECT_TRUE(MuxFailed(sent));
    const Bytes reply = Packet(1, 40);
    ASSERT_EQ(engine.TCPSendBuffer(handle, 1000, 40, Fill(reply)), MUX_S_OK);
    Bytes got(40);
    ASSERT_EQ(recv(caller.Fd(), got.data(), got.size(), MSG_WAITALL), 40);
    EXPECT_EQ(got, reply);
    RoundTrip(caller, a);
}

// 64 connections each send one 12-byte header every 3 s of the engine's clock (moved by the
// test): a header the engine drops (another network generation) or a request it delivers,
// all from one host or each from a host of its own. A caller from another host is then
// served: a host that holds the table loses the entry it used least lately whatever it
// sends, and headers that are dropped keep no connection alive.
struct Drip {
    const char* what;
    bool oneHost;
    std::uint8_t major;
};

void PrintTo(const Drip& drip, std::ostream* out) {
    *out << drip.what;
}

class MuxDripTest : public MuxEngineNetTest, public ::testing::WithParamInterface<Drip> {
protected:
    // Takes the client's entries until one carries `message`.
    bool FetchMessage(std::uint8_t id, const Bytes& message, Bytes& entry) {
        while (Fetch(MuxKind::Tcp, id, entry)) {
            if (Message(entry) == message)
                return true;
        }
        return false;
    }
};

TEST_P(MuxDripTest, ACallerIsServedWhileHeldConnectionsDrip) {
    const Drip drip = GetParam();
    os::FakeClock clock(1000);
    std::uint8_t a = Start();
    const std::uint16_t port = PointPort(a);
    std::vector<MuxSocket> held = Accepted(MuxTcpManager::kEntries, port, a, [&](int i) {
        return drip.oneHost ? kPeer : kPeer + static_cast<std::uint32_t>(i);
    });
    // The engine has read what was sent before a message of the last connection reaches
    // the client: each round of drips was read on the clock's time of that round.
    const Bytes marker = Packet(a, 16);
    Bytes e;
    auto sync = [&] {
        Write(held.back(), marker);
        ASSERT_TRUE(FetchMessage(a, marker, e));
    };
    ASSERT_EQ(engine.Tcp()->ConnectionCount(), MuxTcpManager::kEntries);
    for (int round = 0; round < 4; ++round) {
        for (const MuxSocket& s : held) Write(s, Packet(a, 12, drip.major));
        sync();
        clock.Advance(3000);
    }

    constexpr std::uint32_t kCaller = 0x7F0000C8;  // 127.0.0.200
    MuxSocket caller = TcpFrom(kCaller, port, 2000);
    ASSERT_TRUE(caller.Valid());
    const Bytes request = Packet(a, 48);
    Write(caller, request);
    ASSERT_TRUE(FetchMessage(a, request, e));
    EXPECT_EQ(os::GetLe32(e.data()), kCaller);
    const Bytes reply = Packet(1, 40);
    ASSERT_EQ(engine.TCPSendBuffer(os::GetLe32(e.data() + 16), 1000, 40, Fill(reply)), MUX_S_OK);
    Bytes got(40);
    ASSERT_EQ(recv(caller.Fd(), got.data(), got.size(), MSG_WAITALL), 40);
    EXPECT_EQ(got, reply);
    // All delivered as lately (or nothing at all): the first to come is the one to go.
    EXPECT_TRUE(ClosedByPeer(held[0], 2000));
    EXPECT_FALSE(ClosedByPeer(held[1], 0));
    std::lock_guard g(logLock);
    if (drip.oneHost) {
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("127.0.0.2 holds 64 of the 64 TCP connections", 0), 0u)
            << logged[0];
    } else {
        EXPECT_TRUE(logged.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drips, MuxDripTest,
                         ::testing::Values(Drip{"OneHostDroppedHeaders", true, 2},
                                           Drip{"OneHostRequests", true, 3},
                                           Drip{"EachHostOneDroppedHeaders", false, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MuxEngineNetTest, OpenedConnectionCarriesBothWaysAndClosesWithItsClient) {
    std::uint8_t a = Start();
    MuxSocket listener = MuxSocket::Open(SOCK_STREAM);
    sockaddr_in at = SocketAddress(kPeer, 0);
    ASSERT_EQ(bind(listener.Fd(), reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    listen(listener.Fd(), 1);
    socklen_t len = sizeof at;
    getsockname(listener.Fd(), reinterpret_cast<sockaddr*>(&at), &len);
    std::uint32_t conn = 0;
    EXPECT_EQ(engine.TCPOpen(a, kPeer, 1, 9, 500, &conn), MUX_E_TCP_OPEN);  // nobody there
    ASSERT_EQ(engine.TCPOpen(a, kPeer, ntohs(at.sin_port), 9, 2000, &conn), 0);
    EXPECT_EQ(conn & 0xFFF00000u, 0x100000u);
    MuxSocket peer(accept(listener.Fd(), nullptr, nullptr));
    Bytes request = Packet(9, 64);
    ASSERT_EQ(engine.TCPSendBuffer(conn, 1000, 64, Fill(request)), MUX_S_OK);
    Bytes got(64);
    ASSERT_EQ(recv(peer.Fd(), got.data(), 64, MSG_WAITALL), 64);
    EXPECT_EQ(got, request);
    Write(peer, Packet(a, 33));
    Bytes e;
    ASSERT_TRUE(Fetch(MuxKind::Tcp, a, e));
    EXPECT_EQ(os::GetLe32(e.data() + 16), conn);
    EXPECT_EQ(os::GetLe32(e.data()), kPeer);
    EXPECT_EQ(os::GetBe16(e.data() + 4), ntohs(at.sin_port));
    engine.shutdown(a);  // the client goes: its connection is closed
    EXPECT_TRUE(ClosedByPeer(peer, 2000));
}

// Messages of the largest size, back to back to a peer with a small receive window, fill
// the socket's send buffer: each send reports success only once every byte of its message
// is on its way, and the peer gets the stream whole and in order.
TEST_F(MuxEngineNetTest, LargestMessagesBackToBackGoOutWhole) {
    std::uint8_t a = Start();
    MuxSocket listener = MuxSocket::Open(SOCK_STREAM);
    sockaddr_in at = SocketAddress(kPeer, 0);
    listener.SetInt(SOL_SOCKET, SO_RCVBUF, 4096);  // inherited by the accepted connection
    ASSERT_EQ(bind(listener.Fd(), reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    listen(listener.Fd(), 1);
    socklen_t len = sizeof at;
    getsockname(listener.Fd(), reinterpret_cast<sockaddr*>(&at), &len);
    std::uint32_t conn = 0;
    ASSERT_EQ(engine.TCPOpen(a, kPeer, ntohs(at.sin_port), 9, 2000, &conn), 0);
    MuxSocket peer(accept(listener.Fd(), nullptr, nullptr));
    Bytes stream;
    std::vector<Bytes> messages;
    for (std::uint8_t m = 0; m < 12; ++m) {  // beyond the largest send buffer the system grows
        Bytes big = Packet(9, kMuxMaxTcpMessage);
        for (std::size_t i = 12; i < big.size(); ++i)
            big[i] = static_cast<std::uint8_t>(m * 61 + (i >> 9));
        stream.insert(stream.end(), big.begin(), big.end());
        messages.push_back(std::move(big));
    }
    // The first message waits in the engine's socket, unread; the peer then reads while the
    // engine writes the others behind it, until it has the whole stream or the stream has
    // been silent for 2 s.
    EXPECT_EQ(engine.TCPSendBuffer(conn, 5000, kMuxMaxTcpMessage, Fill(messages[0])), MUX_S_OK);
    Bytes got;
    std::thread reader([&] {
        Bytes chunk(1 << 16);
        pollfd p{peer.Fd(), POLLIN, 0};
        while (got.size() < stream.size() && poll(&p, 1, 2000) == 1) {
            const ssize_t n = recv(peer.Fd(), chunk.data(), chunk.size(), 0);
            if (n <= 0)
                break;
            got.insert(got.end(), chunk.begin(), chunk.begin() + n);
        }
    });
    for (std::size_t m = 1; m < messages.size(); ++m)
        EXPECT_EQ(engine.TCPSendBuffer(conn, 5000, kMuxMaxTcpMessage, Fill(messages[m])), MUX_S_OK);
    reader.join();
    EXPECT_EQ(got.size(), stream.size());
    EXPECT_TRUE(got == stream);
}

// True once a connection of this namespace waits for its handshake with `port`, within 2 s.
bool Connecting(std::uint16_t port) {
    char remote[16];
    std::snprintf(remote, sizeof remote, ":%04X 02 ", port);  // the port, state SYN-SENT
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);) {
            if (line.find(remote) != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// A client goes while its connect waits for the node, whose full accept queue drops the
// request until TCP sends it again a second later. The connection that then comes about
// would have nobody to close it: it is closed at once, and the open fails.
TEST_F(MuxEngineNetTest, AConnectionMadeAfterItsClientWentIsClosed) {
    std::uint8_t a = Start();
    Start();  // another client keeps the engine running
    std::uint16_t nodePort = 0;
    MuxSocket node = Listener(kPeer, 0, &nodePort);
    MuxSocket first = Tcp(kPeer, nodePort);  // fills the node's accept queue
    std::uint32_t conn = 0;
    MuxStatus opened = 0;
    std::thread opener([&] { opened = engine.TCPOpen(a, kPeer, nodePort, 9, 10000, &conn); });
    ASSERT_TRUE(Connecting(nodePort));
    engine.shutdown(a);
    MuxSocket taken(accept(node.Fd(), nullptr, nullptr));  // room for the request sent again
    opener.join();
    EXPECT_EQ(opened, MUX_E_UNKNOWN_APPID);
    EXPECT_EQ(engine.Tcp()->ConnectionCount(), 0);
    MuxSocket late(accept(node.Fd(), nullptr, nullptr));
    ASSERT_TRUE(late.Valid());
    EXPECT_TRUE(ClosedByPeer(late, 2000));
}

TEST_F(MuxEngineNetTest, AClosedConnectionsHandleIsNotGivenToTheNextConnection) {
    std::uint8_t a = Start();
    MuxSocket listener = MuxSocket::Open(SOCK_STREAM);
    sockaddr_in at = SocketAddress(kPeer, 0);
    ASSERT_EQ(bind(listener.Fd(), reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    listen(listener.Fd(), 4);
    socklen_t len = sizeof at;
    getsockname(listener.Fd(), reinterpret_cast<sockaddr*>(&at), &len);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    ASSERT_EQ(engine.TCPOpen(a, kPeer, ntohs(at.sin_port), 9, 2000, &first), 0);
    ASSERT_EQ(engine.TCPDeallocatePoint(a, first), MUX_S_OK);
    ASSERT_EQ(engine.TCPOpen(a, kPeer, ntohs(at.sin_port), 9, 2000, &second), 0);
    EXPECT_NE(second, first);
    // A client still holding the old handle cannot write into the new connection.
    Bytes stale = Packet(9, 64);
    EXPECT_NE(engine.TCPSendBuffer(first, 1000, 64, Fill(stale)), MUX_S_OK);
}

}  // namespace
}  // namespace mux

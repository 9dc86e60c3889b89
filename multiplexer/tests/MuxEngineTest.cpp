// The engine without the network: registration and ids, fetching through mappings,
// local multicast, TCP between clients of one PC, and the release of a client.
#include "multiplexer/MuxEngine.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "multiplexer/tests/FakeNamedObjects.h"
#include "os/ByteOrder.h"
#include "os/FakeClock.h"

namespace mux {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kGroup = 0xEC010002;  // 236.1.0.2
constexpr std::uint16_t kPort = 6107;

// A packet of `total` bytes with the 12-byte header: protocol 8, type 0, version 3.0.
Bytes Packet(std::uint8_t src, std::uint8_t dst, std::uint32_t total, std::uint8_t major = 3) {
    Bytes p(total, 0xAB);
    p[0] = 8, p[1] = 0, p[2] = major, p[3] = 0, p[4] = src, p[5] = dst, p[6] = 0, p[7] = 0;
    os::PutLe32(p.data() + 8, total);
    return p;
}

class MuxEngineTest : public ::testing::Test {
protected:
    test::FakeNamedObjects objects;
    std::uint32_t address = 0;  // no card: nothing goes on the network
    // The address lambda reads the fixture's `address` on each call, so a test can change it after
    // the engine is built and see the engine report the new value.
    MuxEngine engine{{&objects, [this] { return address; }, true, {}}};
    int names = 0;

    // Passing 0 asks the engine to pick an id; mcq and tcpq bound the client's multicast and TCP
    // queues, as the tests with limits of 3 and 1 show.
    std::uint8_t Start(std::uint8_t want = 0, int mcq = 100, int tcpq = 100) {
        std::uint8_t id = want;
        EXPECT_EQ(engine.startup(&id, 1, mcq, tcpq), 0);
        return id;
    }
    // Each call makes a mapping under a fresh name ("Send1", "Send2", ...) holding exactly the
    // data, so later sends never reuse an earlier buffer; the last name is "Send" plus the current
    // `names`.
    std::string Fill(const Bytes& data) {
        std::string name = "Send" + std::to_string(++names);
        objects.CreateMapping(name, data.size()) = data;
        return name;
    }
    MuxStatus McSend(std::uint8_t id, const Bytes& data, std::uint32_t group = kGroup) {
        return engine.MulticastSendTo(id, group, kPort, static_cast<std::uint32_t>(data.size()),
                                      Fill(data));
    }
    // Fetches one entry as the client does: probe, then a mapping of the size asked for.
    MuxStatus Fetch(MuxKind kind, std::uint8_t id, Bytes& entry, std::uint32_t* next = nullptr) {
        // Both getters share one signature, so the same probe-then-copy steps serve TCP and
        // multicast queues.
        auto get = [&](std::uint32_t* len, std::uint32_t* nx, std::string_view name) {
            return kind == MuxKind::Tcp ? engine.TCPGetPacket(id, len, nx, name)
                                        : engine.MulticastGetPacket(id, len, nx, name);
        };
        std::uint32_t len = 0, nextLen = 0;
        // The name " " is never created as a mapping, so this call can only report the size; it
        // returns MUX_E_BUFFER_TOO_SMALL with len set to the head entry's full length, or another
        // status such as MUX_E_QUEUE_EMPTY, which is passed straight back.
        MuxStatus s = get(&len, &nextLen, " ");
        if (s != MUX_E_BUFFER_TOO_SMALL)
            return s;
        std::string name = "Get" + std::to_string(++names);
        // The mapping is exactly as long as the probe reported, which the engine accepts as enough
        // room.
        objects.CreateMapping(name, len);
        s = get(&len, &nextLen, name);
        // `entry` is left untouched on any failure, so callers can reuse one buffer across
        // fetches.
        if (s == MUX_S_OK)
            entry = objects.MappingBytes(name);
        if (next)
            *next = nextLen;
        return s;
    }
};

TEST_F(MuxEngineTest, AssignsIdsFrom128AndRefusesOneInUse) {
    // Ids picked by the engine start at 128 and rise by one; a requested id is granted as is.
    EXPECT_EQ(Start(), 128);
    EXPECT_EQ(Start(), 129);
    EXPECT_EQ(Start(9), 9);
    std::uint8_t again = 9;
    // The duplicate request fails without registering a fourth client.
    EXPECT_EQ(engine.startup(&again, 1, 100, 100), MUX_E_APPID_IN_USE);
    EXPECT_EQ(engine.ClientCount(), 3);
}

TEST_F(MuxEngineTest, AutomaticIdsWrapPastZeroAndSkipIdsInUse) {
    // Id 5 stays taken through the loop, while each automatic id from 128 to 255 is shut down
    // again at once.
    Start(5);
    for (int i = 128; i <= 255; ++i) {
        std::uint8_t id = Start();
        ASSERT_EQ(id, i);
        engine.shutdown(id);
    }
    std::vector<int> next;
    for (int i = 0; i < 5; ++i) next.push_back(Start());
    // After 255 the automatic ids wrap to 1, not 0, since 0 is the request for an automatic id,
    // and 5 is skipped because its client still runs.
    EXPECT_EQ(next, (std::vector<int>{1, 2, 3, 4, 6}));
}

TEST_F(MuxEngineTest, RegistrationLimits) {
    std::uint8_t id = 0;
    // A multicast queue limit of 0 is refused, as is a TCP limit one past kMuxMaxQueueSize.
    EXPECT_EQ(engine.startup(&id, 1, 0, 100), MUX_E_CLIENT_SETUP);
    EXPECT_EQ(engine.startup(&id, 1, 100, kMuxMaxQueueSize + 1), MUX_E_CLIENT_SETUP);
    for (int i = 0; i < kMuxMaxClients; ++i) Start();
    // Reset so the refused call asks for an automatic id rather than a particular one.
    id = 0;
    EXPECT_EQ(engine.startup(&id, 1, 100, 100), MUX_E_ENGINE_BUSY);
}

TEST_F(MuxEngineTest, ShutdownOfZeroOrAStrangerLeavesTheOthersRunning) {
    std::uint8_t a = Start();
    // Shutting down 0 or an unregistered id reports success and changes nothing.
    EXPECT_EQ(engine.shutdown(0), MUX_S_OK);
    EXPECT_EQ(engine.shutdown(77), MUX_S_OK);
    EXPECT_TRUE(engine.Started());
    // The client still works after the stray shutdowns.
    EXPECT_EQ(engine.SubscribeToMulticast(a, kGroup, kPort), MUX_S_OK);
    EXPECT_EQ(engine.shutdown(a), MUX_S_OK);
    // The engine stops when its last client shuts down.
    EXPECT_FALSE(engine.Started());
}

TEST_F(MuxEngineTest, MulticastReachesEverySubscriberWithItsDescriptor) {
    std::uint8_t a = Start(), b = Start(), c = Start();
    ASSERT_EQ(engine.SubscribeToMulticast(a, kGroup, kPort), MUX_S_OK);
    ASSERT_EQ(engine.SubscribeToMulticast(b, kGroup, kPort), MUX_S_OK);
    Bytes p = Packet(a, 0, 20);
    ASSERT_EQ(McSend(a, p), MUX_S_OK);
    // The subscriber is signalled through an event whose name ends in its id.
    EXPECT_TRUE(objects.IsSet("MCPacketArrived" + std::to_string(b)));
    // Local sender: {local address (1: no card), group port, group, group port, 0, 0}.
    Bytes want{1,    0,    0, 0, 0xDB, 0x17, 0, 0, 2, 0, 1, 0xEC,
               0xDB, 0x17, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0};
    want.insert(want.end(), p.begin(), p.end());
    // The sender is subscribed too, so it receives its own datagram; each entry is the 24-byte
    // descriptor followed by the packet.
    for (std::uint8_t id : {a, b}) {
        Bytes entry;
        ASSERT_EQ(Fetch(MuxKind::Multicast, id, entry), MUX_S_OK);
        EXPECT_EQ(entry, want);
    }
    Bytes none;
    // A client that never subscribed gets nothing, and an unregistered id is refused outright.
    EXPECT_EQ(Fetch(MuxKind::Multicast, c, none), MUX_E_QUEUE_EMPTY);
    EXPECT_EQ(Fetch(MuxKind::Multicast, 200, none), MUX_E_UNKNOWN_APPID);
}

TEST_F(MuxEngineTest, FetchNeedsRoomForTheWholeEntryAndReportsTheNext) {
    std::uint8_t a = Start();
    engine.SubscribeToMulticast(a, kGroup, kPort);
    McSend(a, Packet(a, 0, 100));
    McSend(a, Packet(a, 0, 40));
    std::uint32_t len = 0, next = 0;
    ASSERT_EQ(engine.MulticastGetPacket(a, &len, &next, " "), MUX_E_BUFFER_TOO_SMALL);
    // 100 bytes of packet plus the 24-byte descriptor gives 124.
    ASSERT_EQ(len, 124u);
    objects.CreateMapping("Get", 124);
    len = 123;  // one byte short
    // The length passed in is the room offered, so 123 fails and len is set back to 124.
    EXPECT_EQ(engine.MulticastGetPacket(a, &len, &next, "Get"), MUX_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(len, 124u);
    EXPECT_EQ(engine.MulticastGetPacket(a, &len, &next, "Get"), MUX_S_OK);
    // The next entry is the 40-byte packet plus 24 bytes of descriptor, 64.
    EXPECT_EQ(next, 64u);
}

TEST_F(MuxEngineTest, EntryStaysQueuedWhenTheClientsMappingCannotBeOpened) {
    std::uint8_t a = Start();
    engine.SubscribeToMulticast(a, kGroup, kPort);
    McSend(a, Packet(a, 0, 30));
    // 30 bytes of packet plus the descriptor is 54.
    std::uint32_t len = 54, next = 0;
    // A copy that fails, because the mapping does not exist or is one byte short, leaves the entry
    // at the head of the queue.
    EXPECT_EQ(engine.MulticastGetPacket(a, &len, &next, "NoSuchMapping"), MUX_E_MC_COPY);
    objects.CreateMapping("Short", 53);
    EXPECT_EQ(engine.MulticastGetPacket(a, &len, &next, "Short"), MUX_E_MC_COPY);
    Bytes entry;
    EXPECT_EQ(Fetch(MuxKind::Multicast, a, entry), MUX_S_OK);
    EXPECT_EQ(entry.size(), 54u);
}

TEST_F(MuxEngineTest, DatagramLengthLimitAndMissingMapping) {
    std::uint8_t a = Start();
    engine.SubscribeToMulticast(a, kGroup, kPort);
    // 32768 bytes is the largest datagram accepted; one more byte is refused.
    EXPECT_EQ(McSend(a, Packet(a, 0, 32768)), MUX_S_OK);
    EXPECT_EQ(McSend(a, Packet(a, 0, 32769)), MUX_E_TOO_LONG);
    // A mapping name that was never created fails the send.
    EXPECT_EQ(engine.MulticastSendTo(a, kGroup, kPort, 20, "Nothing"), MUX_E_MC_SEND);
    Fill(Packet(a, 0, 20));
    EXPECT_EQ(engine.MulticastSendTo(a, kGroup, kPort, 21, "Send" + std::to_string(names)),
              MUX_E_MC_SEND);  // the mapping is shorter than the length claimed
}

TEST_F(MuxEngineTest, FullMulticastQueueKeepsTheNewest) {
    // The multicast queue holds 3 entries.
    std::uint8_t a = Start(0, 3);
    engine.SubscribeToMulticast(a, kGroup, kPort);
    // Packets of 13 to 17 bytes are sent; the two oldest, 13 and 14, are pushed out as the queue
    // overflows.
    for (std::uint32_t n = 1; n <= 5; ++n) McSend(a, Packet(a, 0, 12 + n));
    for (std::uint32_t n = 3; n <= 5; ++n) {
        Bytes entry;
        ASSERT_EQ(Fetch(MuxKind::Multicast, a, entry), MUX_S_OK);
        // The three left come out oldest first: 15, 16 and 17 bytes plus the descriptor.
        EXPECT_EQ(entry.size(), kMuxDescriptorSize + 12 + n);
    }
    // Each push-out is counted under OldestDropped, and nothing else was dropped.
    EXPECT_EQ(engine.Drops().Of(MuxDrop::OldestDropped), 2u);
    EXPECT_EQ(engine.Drops().Total(), 2u);
}

TEST_F(MuxEngineTest, LocalAddressIsOneWithoutACard) {
    Start();
    std::uint32_t ip = 0;
    EXPECT_EQ(engine.GetLocalIPAddress(&ip), MUX_S_OK);
    EXPECT_EQ(ip, 1u);
    // The engine reads the address anew, so a card appearing later is reported.
    address = 0xC6120002;
    EXPECT_EQ(engine.GetLocalIPAddress(&ip), MUX_S_OK);
    EXPECT_EQ(ip, 0xC6120002u);
    EXPECT_EQ(engine.Spew(1, 2), 0);
}

TEST_F(MuxEngineTest, LocalPairCarriesMessagesBothWaysWithPartnerHandles) {
    std::uint8_t server = Start(), client = Start();
    std::uint32_t point = 0, conn = 0;
    // The point is bound to port 36507 and its handle reports that port back.
    ASSERT_EQ(engine.TCPAllocatePoint(server, 36507, &point), 0);
    EXPECT_EQ(point, 0x1010000u);
    std::uint16_t port = 0;
    EXPECT_EQ(engine.TCPGetPort(server, point, &port), 0);
    EXPECT_EQ(port, 36507);
    // Opening a port no point listens on fails with MUX_E_UNKNOWN_APPID.
    EXPECT_EQ(engine.TCPOpen(client, 0x0A000001, 36508, server, 1000, &conn), MUX_E_UNKNOWN_APPID);
    ASSERT_EQ(engine.TCPOpen(client, 0x0A000001, 36507, server, 1000, &conn), 0);
    EXPECT_EQ(conn, 0x1100000u);

    Bytes request = Packet(client, server, 28);
    ASSERT_EQ(engine.TCPSendBuffer(conn, 1000, 28, Fill(request)), MUX_S_OK);
    Bytes entry;
    ASSERT_EQ(Fetch(MuxKind::Tcp, server, entry), MUX_S_OK);
    // {local address 1, port big-endian, local address, port, partner handle, 0}
    Bytes want{1,    0,    0, 0, 0x8E, 0x9B, 0,    0,    1, 0, 0, 0,
               0x8E, 0x9B, 0, 0, 1,    0,    0x10, 0x01, 0, 0, 0, 0};
    want.insert(want.end(), request.begin(), request.end());
    EXPECT_EQ(entry, want);

    Bytes reply = Packet(server, client, 12);
    // The server answers on 0x1100001; the client's entry carries at offset 16 the handle
    // 0x1100000 it sent on, so each side finds in its entry the handle to reply on.
    ASSERT_EQ(engine.TCPSendBuffer(0x1100001, 1000, 12, Fill(reply)), MUX_S_OK);
    ASSERT_EQ(Fetch(MuxKind::Tcp, client, entry), MUX_S_OK);
    EXPECT_EQ(os::GetLe32(entry.data() + 16), 0x1100000u);
}

// Without the wire a point is shared the same way: it stays until the last of the clients
// that asked for it lets it go.
TEST_F(MuxEngineTest, ALocalPointSharedByTwoClientsStaysUntilBothLetItGo) {
    std::uint8_t a = Start(), b = Start(), c = Start();
    std::uint32_t mine = 0, theirs = 0, conn = 0;
    ASSERT_EQ(engine.TCPAllocatePoint(a, 4100, &mine), 0);
    // A second client allocating the same port shares the point instead of failing.
    engine.TCPAllocatePoint(b, 4100, &theirs);
    ASSERT_EQ(engine.TCPDeallocatePoint(b, theirs), MUX_S_OK);
    EXPECT_EQ(engine.TCPOpen(c, 0, 4100, a, 0, &conn), 0)
        << "the point went with the first client to let it go";
    ASSERT_EQ(engine.TCPDeallocatePoint(a, mine), MUX_S_OK);
    // Only after both have released it does an open to that port fail.
    EXPECT_EQ(engine.TCPOpen(c, 0, 4100, a, 0, &conn), MUX_E_UNKNOWN_APPID);
}

TEST_F(MuxEngineTest, LocalSendWaitsForRoomThenGivesUp) {
    // The server's TCP queue holds a single entry, so the second send finds it full.
    std::uint8_t server = Start(0, 10, 1), client = Start();
    std::uint32_t point = 0, conn = 0;
    engine.TCPAllocatePoint(server, 4000, &point);
    engine.TCPOpen(client, 0, 4000, server, 0, &conn);
    Bytes m = Packet(client, server, 12);
    // This send fills the queue; the server never fetches it before the timed send.
    ASSERT_EQ(engine.TCPSendBuffer(conn, 50, 12, Fill(m)), MUX_S_OK);
    {
        // Its pauses move this clock on: the limit passes without wall time.
        os::FakeClock clock(1000, true);
        // With a 50-unit limit the sender waits for room until the limit passes, then gives up
        // with MUX_E_TCP_CONNECT_FULL.
        EXPECT_EQ(engine.TCPSendBuffer(conn, 50, 12, Fill(m)), MUX_E_TCP_CONNECT_FULL);
        EXPECT_GE(clock.Now(), 1050u) << "not before its limit";
        EXPECT_LE(clock.Now(), 1060u) << "nor long after it";
    }
    // With no limit, the send goes through as soon as the server fetches: the server
    // fetches once the sender waits, and the sender wakes on the server's notice alone.
    os::FakeClock clock(5000);
    std::thread fetcher([&] {
        // The fetch happens only once the sender is asleep, so the wake-up must come from the
        // event set after it.
        EXPECT_TRUE(clock.AwaitSleepers(1));
        Bytes e;
        Fetch(MuxKind::Tcp, server, e);
        objects.SetEvent("TravexTCPPacketProcessed");
    });
    // A limit of 0 means the sender waits with no deadline.
    EXPECT_EQ(engine.TCPSendBuffer(conn, 0, 12, Fill(m)), MUX_S_OK);
    fetcher.join();
    EXPECT_EQ(clock.Now(), 5000u);
    // Five bytes cannot hold the 12-byte header, so the send is refused.
    EXPECT_EQ(engine.TCPSendBuffer(conn, 0, 5, Fill(Bytes(5))), MUX_E_TCP_CONNECT);  // no header
}

TEST_F(MuxEngineTest, ReleasedClientLosesSubscriptionsPointsAndPairs) {
    std::uint8_t a = Start(), b = Start();
    std::uint32_t point = 0, conn = 0;
    engine.SubscribeToMulticast(a, kGroup, kPort);
    engine.SubscribeToMulticast(a, kGroup + 1, kPort);
    engine.SubscribeToMulticast(b, kGroup, kPort);
    engine.TCPAllocatePoint(a, 5000, &point);
    engine.TCPOpen(b, 0, 5000, a, 0, &conn);
    // Records are counted per group and port, not per subscriber: a and b share one record and a's
    // second group makes the other.
    EXPECT_EQ(engine.Multicast()->RecordCount(), 2);
    engine.shutdown(a);
    // Releasing a removes its second group's record, while the shared one remains for b.
    EXPECT_EQ(engine.Multicast()->RecordCount(), 1);
    // The pair with the released client is gone, so sending on it fails.
    EXPECT_EQ(engine.TCPSendBuffer(conn, 0, 12, Fill(Packet(b, a, 12))), MUX_E_TCP_CONNECT);
    EXPECT_EQ(engine.TCPOpen(b, 0, 5000, a, 0, &conn), MUX_E_UNKNOWN_APPID);  // point gone
    EXPECT_EQ(engine.UnsubscribeFromMulticast(b, kGroup, kPort), MUX_S_OK);
    // A second unsubscribe from the same group is refused.
    EXPECT_EQ(engine.UnsubscribeFromMulticast(b, kGroup, kPort), MUX_E_MC_UNSUBSCRIBE);
    EXPECT_EQ(engine.Multicast()->RecordCount(), 0);
}

// Leaving a group takes the client's own subscription only: a client that never joined
// it, or has left it already, is refused, and a client that shares the group goes on
// getting its datagrams until it leaves too.
TEST_F(MuxEngineTest, LeavingAGroupTakesOnlyTheClientsOwnSubscription) {
    std::uint8_t a = Start(), b = Start(), stranger = Start();
    ASSERT_EQ(engine.SubscribeToMulticast(a, kGroup, kPort), MUX_S_OK);
    ASSERT_EQ(engine.SubscribeToMulticast(b, kGroup, kPort), MUX_S_OK);
    // A client with no subscription to the group is refused.
    EXPECT_EQ(engine.UnsubscribeFromMulticast(stranger, kGroup, kPort), MUX_E_MC_UNSUBSCRIBE);
    ASSERT_EQ(engine.UnsubscribeFromMulticast(a, kGroup, kPort), MUX_S_OK);
    EXPECT_EQ(engine.UnsubscribeFromMulticast(a, kGroup, kPort), MUX_E_MC_UNSUBSCRIBE);
    // The record remains while b still holds it.
    EXPECT_EQ(engine.Multicast()->RecordCount(), 1);
    const Bytes p = Packet(stranger, 0, 20);
    // A client need not be subscribed to send to a group.
    ASSERT_EQ(McSend(stranger, p), MUX_S_OK);
    Bytes entry;
    ASSERT_EQ(Fetch(MuxKind::Multicast, b, entry), MUX_S_OK);
    // Past the descriptor the entry is the packet sent.
    EXPECT_EQ(Bytes(entry.begin() + kMuxDescriptorSize, entry.end()), p);
    EXPECT_EQ(Fetch(MuxKind::Multicast, a, entry), MUX_E_QUEUE_EMPTY);
    ASSERT_EQ(engine.UnsubscribeFromMulticast(b, kGroup, kPort), MUX_S_OK);
    EXPECT_EQ(engine.Multicast()->RecordCount(), 0);
}

TEST_F(MuxEngineTest, SixtyFifthGroupIsRefused) {
    std::uint8_t a = Start();
    // Each port makes a distinct group and port pair, 64 in all.
    for (std::uint16_t i = 0; i < 64; ++i)
        ASSERT_EQ(engine.SubscribeToMulticast(a, kGroup, static_cast<std::uint16_t>(7000 + i)),
                  MUX_S_OK);
    // A 65th pair is refused with MUX_E_MC_TABLE_FULL.
    EXPECT_EQ(engine.SubscribeToMulticast(a, kGroup, 8000), MUX_E_MC_TABLE_FULL);
    EXPECT_EQ(engine.SubscribeToMulticast(a, kGroup, 7000),
              MUX_S_OK);  // an existing one still counts up
}

}  // namespace
}  // namespace mux

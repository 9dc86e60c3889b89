// A connection that connects again starts a new stream: what its earlier stream left in
// its queue (a late reply to a call that gave up) is never handed out on the new one.
#include <gtest/gtest.h>

#include "os/FakeClock.h"
#include "testsupport/NetHosts.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/CXPort.h"
#include "transport/tests/RecordedEvents.h"

namespace cx_reconnect {

using transport_test::Bytes;
using Side = transport_test::Events;

TEST(CXReconnectTest, ANewStreamGivesNothingTheEarlierOneLeftQueued) {
    IXO_REQUIRE_NETNS();
    os::FakeClock now{100000};
    auto env = std::make_unique<ixo::testsupport::TravexTestEnv>("xreconnect");
    CXPort server, client;
    std::uint8_t serverId = 0, clientId = 0;
    ASSERT_EQ(server.open(&serverId, 1, 6107, 100, 100), 0);
    ASSERT_EQ(client.open(&clientId, 1, 6107, 100, 100), 0);

    // The calling side polls its connection, as the remote-call proxy does.
    Side node, caller;
    CXProtocol* listening =
        server.createProtocol(9, 36507, &node, nullptr, false, 2000, 2000, ~0u, ~0u, 10);
    CXProtocol* channel =
        client.createProtocol(9, 0xFFFF, nullptr, nullptr, true, 2000, 2000, ~0u, ~0u, 10);
    ASSERT_TRUE(listening != nullptr && channel != nullptr);
    CXConn* c = channel->createConnection(10);
    c->setCallback(nullptr, &caller);

    // A second link, whose messages travel behind everything sent before them, shows when
    // the first link's messages have reached the caller's queue.
    Side syncServer, syncClient;
    CXProtocol* syncListening =
        server.createProtocol(10, 36508, &syncServer, nullptr, false, 2000, 2000, ~0u, ~0u, 0);
    CXProtocol* syncChannel =
        client.createProtocol(10, 0xFFFF, nullptr, nullptr, false, 2000, 2000, ~0u, ~0u, 0);
    CXConn* sync = syncChannel->createConnection(0);
    sync->setCallback(nullptr, &syncClient);
    ASSERT_EQ(sync->connect(0, 36508, serverId), mux::MUX_S_OK);
    ASSERT_TRUE(syncClient.changed.Await([&] { return syncClient.connected == 1; }));
    ASSERT_TRUE(syncServer.changed.Await([&] { return syncServer.connected == 1; }));
    std::size_t synced = 0;
    auto roundTrip = [&] {
        const std::uint8_t mark = 's';
        ++synced;
        ASSERT_EQ(sync->send(&mark, 1), mux::MUX_S_OK);
        ASSERT_TRUE(syncServer.AwaitCount(synced));
        ASSERT_EQ(syncServer.Accepted()->send(&mark, 1), mux::MUX_S_OK);
        ASSERT_TRUE(syncClient.AwaitCount(synced));
    };

    const Bytes late{'o', 'l', 'd'}, fresh{'n', 'e', 'w'};
    for (int stream = 1; stream <= 2; ++stream) {
        ASSERT_EQ(c->connect(0, 36507, serverId), mux::MUX_S_OK) << stream;
        ASSERT_TRUE(caller.changed.Await([&] { return caller.connected == stream; })) << stream;
        ASSERT_TRUE(node.changed.Await([&] { return node.connected == stream; })) << stream;
        const Bytes& sent = stream == 1 ? late : fresh;
        ASSERT_EQ(node.Accepted()->send(sent.data(), 3), mux::MUX_S_OK);
        roundTrip();
    }
    Bytes got;
    ASSERT_TRUE(c->receive(got));
    EXPECT_EQ(got, fresh);
    EXPECT_FALSE(c->receive(got));

    syncChannel->destroyConnection(sync);
    client.releaseProtocol(syncChannel);
    server.releaseProtocol(syncListening);
    channel->destroyConnection(c);
    client.releaseProtocol(channel);
    server.releaseProtocol(listening);
}

}  // namespace cx_reconnect

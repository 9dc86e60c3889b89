// What a sender on the network can make an engine keep is bounded: the members it
// records and the version records of each member.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "nodestatus/CNS2.h"
#include "nodestatus/fakes/UdpTestTransport.h"
#include "testsupport/NetHosts.h"
#include "testsupport/Notice.h"

namespace ns2_member_bounds {

using ixo::testsupport::NetHosts;
using Bytes = std::vector<uint8_t>;

uint32_t HostOrder(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

class Listener : public CNS2 {
public:
    explicit Listener(ixo::testsupport::Notice& stepped)
        : CNS2(0, NS2_PORT, NS2_GROUP, 0x3041, 1, "listener", true, NS2_MODE_MEMBER, 50),
          stepped_(stepped) {}
    ~Listener() override { Stop(); }
    void OnNodeOnline(CNS2Node&) override { ++reports; }
    void OnNodeOffline(CNS2Node&) override {}
    void OnWorkStep() override { stepped_.Notify(); }
    std::atomic<int> reports{0};

private:
    ixo::testsupport::Notice& stepped_;
};

// A status packet worked out from the layout: header (protocol 8, form, version 3.1,
// source application 0x81), node type 0x2181, hardware address 00 C0 16 and the three
// bytes of `device`, address 10.1.0.1, session 7, report interval 600000 (C0 27 09 00
// little-endian), status word 0.
Bytes Status(uint32_t device, uint8_t form) {
    Bytes b = {
        0x08, form, 0x03, 0x01, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // header
        0x81, 0x21, 0x00, 0xC0, 0x16, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x0A,
        0x07, 0x00, 0x00, 0x00, 0xC0, 0x27, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    b[17] = static_cast<uint8_t>(device >> 16);
    b[18] = static_cast<uint8_t>(device >> 8);
    b[19] = static_cast<uint8_t>(device);
    return b;
}

void SetLength(Bytes& b) {
    const auto n = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<uint8_t>(n >> (8 * i));
}

// The long form of member `device` with component records of ids first .. first + count - 1,
// each version 1.2.3.0.0 build 4, no protocol records and the name "n".
Bytes LongStatus(uint32_t device, uint16_t first, uint8_t count) {
    Bytes b = Status(device, 1);
    b.insert(b.end(), 16, 0);  // data words
    b.push_back(count);
    b.push_back(0);
    for (uint16_t id = first; id < first + count; ++id)
        b.insert(b.end(),
                 {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 1, 2, 3, 0, 0, 4, 0});
    b.insert(b.end(), {1, 'n'});
    SetLength(b);
    return b;
}

class CNS2MemberBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        std::string error;
        hosts = NetHosts::Create(2, &error);
        ASSERT_TRUE(hosts) << error;
        ip = HostOrder(hosts->Address(0));
        transport = std::make_unique<UdpTestTransport>(ip, NS2_PORT);
        engine = std::make_unique<Listener>(stepped);
        uint32_t result = 0;
        ASSERT_TRUE(hosts->RunIn(0, [&] { result = engine->CreateWorkThread(transport.get()); }));
        ASSERT_EQ(result, NS2_S_OK);
    }
    void TearDown() override { engine.reset(); }

    // Sends the packets from the other host, one by one.
    void Send(const std::vector<Bytes>& packets) {
        ASSERT_TRUE(hosts->RunIn(1, [&] {
            UdpTestTransport raw(HostOrder(hosts->Address(1)), NS2_PORT);
            ASSERT_TRUE(raw.Attach(0, nullptr));
            for (const Bytes& p : packets) ASSERT_TRUE(raw.Send(ip, NS2_PORT, p));
        }));
    }
    bool WaitFor(const std::function<bool()>& done) { return stepped.Await(done, 5000); }

    ixo::testsupport::Notice stepped;  // outlives the engine
    std::unique_ptr<NetHosts> hosts;
    uint32_t ip = 0;
    std::unique_ptr<UdpTestTransport> transport;
    std::unique_ptr<Listener> engine;
};

TEST_F(CNS2MemberBoundsTest, MembersBeyondTheLimitMakeNoRecord) {
    constexpr uint32_t kBatch = 128;
    constexpr uint32_t kSent = NS2_MAX_MEMBERS + kBatch;
    for (uint32_t device = 0; device < kSent; device += kBatch) {
        std::vector<Bytes> batch;
        for (uint32_t d = device; d < device + kBatch; ++d) {
            batch.push_back(Status(d, 0));
            SetLength(batch.back());
        }
        Send(batch);
        const uint64_t expected = std::min<uint64_t>(device + kBatch, NS2_MAX_MEMBERS);
        ASSERT_TRUE(WaitFor([&] {
            return uint64_t(engine->GetOnlineCount()) + engine->RefusedMembers() == device + kBatch;
        })) << "after "
            << device + kBatch << " members";
        ASSERT_EQ(engine->GetOnlineCount(), expected);
    }
    EXPECT_EQ(engine->RefusedMembers(), kBatch);
    // A member the engine knows is still heard: its new form is a change it reports.
    const int before = engine->reports;
    Send({LongStatus(0, 2, 1)});
    EXPECT_TRUE(WaitFor([&] { return engine->reports == before + 1; }));
    EXPECT_EQ(engine->RefusedMembers(), kBatch);
}

TEST_F(CNS2MemberBoundsTest, VersionRecordsOfAMemberStopAtWhatOneCountByteHolds) {
    // Two long forms of 150 new ids each, then one that changes a known id.
    Bytes changed = LongStatus(1, 5, 1);
    changed[54 + 2] = 9;  // id 5 now 9.2.3.0.0 build 4
    Send({LongStatus(1, 0, 150), LongStatus(1, 150, 150)});
    ASSERT_TRUE(WaitFor([&] { return engine->reports == 2; }));
    Send({changed});
    ASSERT_TRUE(WaitFor([&] { return engine->reports == 3; }));
    const std::vector<CNS2Node> nodes = engine->CopyNodes();
    ASSERT_EQ(nodes.size(), 1u);
    const auto& versions = nodes[0].GetVersionMap();
    EXPECT_EQ(versions.size(), 255u);
    EXPECT_TRUE(versions.contains(254));
    EXPECT_FALSE(versions.contains(255));
    ASSERT_TRUE(versions.contains(5));
    EXPECT_EQ(versions.at(5).major, 9);
}

}  // namespace ns2_member_bounds

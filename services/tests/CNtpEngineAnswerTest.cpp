// The time engine on a real socket takes one answer per poll of its own: an answer that
// comes before any poll (its originate all zero) elects nobody, and a poll answered twice
// (a network that duplicates datagrams) still steps the clock on three agreeing answers.
// A server at 127.0.0.2 answers with bytes worked out by hand; the engine's clock is
// frozen at whole seconds and the millisecond clock is the test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "os/Clock.h"
#include "os/FakeClock.h"
#include "os/UniqueFd.h"
#include "services/CNtpEngine.h"
#include "services/FakeClock.h"
#include "testsupport/NetHosts.h"

namespace ntp_engine_answer {
namespace {

constexpr uint32_t kT0 = 1704067200;       // 2024-01-01 00:00 UTC, seconds since 1970
constexpr uint32_t kTo1900 = 2208988800u;  // seconds from 1900 to 1970
constexpr uint32_t kServer = 0x7F000002;   // 127.0.0.2
constexpr uint32_t kEngine = 0x7F000001;   // where the engine listens

using Packet = std::array<uint8_t, 48>;

void PutBe32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// A stratum-5 server's answer (leap 0, version 3, mode 4: byte 0 is 0x1C) to a poll sent
// at `polled` (seconds since 1970; 0: an all-zero originate), received 100 s ahead of
// it and sent back half a second after that.
Packet Answer(uint32_t polled) {
    Packet b{};
    b[0] = 0x1C;
    b[1] = 5;
    if (polled != 0)
        PutBe32(&b[24], polled + kTo1900);
    const uint32_t received = (polled != 0 ? polled : kT0) + kTo1900 + 100;
    PutBe32(&b[32], received);
    PutBe32(&b[40], received);
    PutBe32(&b[44], 0x80000000u);
    return b;
}

class CNtpEngineAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        IXO_REQUIRE_NETNS();
        clock.Freeze(kT0);
        engine = std::make_unique<CNtpEngine>(clock, nullptr, [](const std::string&) {});
        ASSERT_TRUE(engine->IsListening());
        engine->SetServerMode(1);
        // With loopback alone the namespace has no card: every address counts as the
        // card's network, so that the server's answers may step the clock.
        engine->SetLocalNetwork(0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kServer);
        ASSERT_EQ(bind(server.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    void ServerSends(const Packet& b) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(kEngine);
        to.sin_port = htons(123);
        ASSERT_EQ(sendto(server.get(), b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to),
                  48);
    }
    // The engine's clock at kT0 + `second`, the millisecond clock past any hold-off, a step.
    void StepAt(uint32_t second) {
        clock.Freeze(kT0 + second);
        ticks += 2001;
        engine->Step();
    }

    os::FakeClock ticks{5000};
    FakeClock clock{10};
    std::unique_ptr<CNtpEngine> engine;
    os::UniqueFd server{socket(AF_INET, SOCK_DGRAM, 0)};
};

TEST_F(CNtpEngineAnswerTest, AnAnswerBeforeAnyPollElectsNobody) {
    ServerSends(Answer(0));
    StepAt(0);  // takes the answer in, then polls for the first time
    EXPECT_FALSE(engine->IsSynced());
    EXPECT_EQ(engine->GetSourceAddress(), 0u);
}

TEST_F(CNtpEngineAnswerTest, EachPollAnsweredTwiceStillStepsOnTheThirdAnswer) {
    // Ten seconds apart, each round is past the engine's next poll whatever its interval.
    for (uint32_t second : {0u, 10u, 20u}) {
        StepAt(second);  // the engine polls
        EXPECT_EQ(clock.Steps(), 0) << second;
        ServerSends(Answer(kT0 + second));
        ServerSends(Answer(kT0 + second));
        engine->Step();
        EXPECT_TRUE(engine->IsSynced()) << second;
        EXPECT_EQ(engine->GetSourceAddress(), kServer);
    }
    // ((T2 - T1) + (T3 - T4)) / 2 with T2 = T1 + 100, T3 = T2 + 0.5 and T4 = T1 (the
    // frozen clock; the datagram's few microseconds in the system come off T4).
    ASSERT_EQ(clock.Steps(), 1);
    EXPECT_NEAR(clock.LastStep(), 100.25, 0.01);
}

}  // namespace
}  // namespace ntp_engine_answer

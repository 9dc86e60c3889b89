// The NTP engine on a frozen fake clock and a fake socket: polls, replies, the choice
// of a source and the steps of the clock, with the millisecond clock moved by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "os/Clock.h"
#include "os/FakeClock.h"
#include "platform/FakeUdpEndpoint.h"
#include "services/CNtpEngine.h"
#include "services/FakeClock.h"

namespace {

constexpr double kStart = 1704067200.0;  // 2024-01-01, seconds since 1970
constexpr uint32_t kSelf = 0xC6120005;   // 198.18.0.5
constexpr uint32_t kGroup = 0xE0000101;
constexpr uint32_t kSource = 0xC6120002;  // 198.18.0.2, on our network

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { clock_.Freeze(start_); }

    void Make(uint8_t stratum) {
        clock_.SetStratum(stratum);
        auto fake = std::make_unique<FakeUdpEndpoint>(kSelf);
        net_ = fake.get();
        engine_ = std::make_unique<CNtpEngine>(
            clock_, std::move(fake), [this](const std::string& l) { traces_.push_back(l); });
        engine_->SetServerMode(1);
    }
    // Moves the fake time (both clocks) and runs one step.
    void Advance(double seconds) {
        now_ += seconds;
        clock_.Freeze(start_ + now_ + stepped_);
        ticks_ += static_cast<uint32_t>(seconds * 1000);
        const int before = clock_.Steps();
        engine_->Step();
        if (clock_.Steps() != before)
            stepped_ = clock_.Now() - start_ - now_;
    }
    // Three polls: 0, 1 and 3 s; the engine then serves.
    void Settle() {
        Advance(0);
        Advance(1);
        Advance(2);
        ASSERT_TRUE(engine_->IsServing());
        net_->sent.clear();
    }
    double Ntp() const { return start_ + now_ + stepped_ + NTP_UNIX_OFFSET; }

    std::vector<uint8_t> Packet(const NtpPacketFields& p, bool raw = false) {
        auto b = NtpEncode(p, raw);
        return {b.begin(), b.end()};
    }
    void Deliver(uint32_t from, uint16_t port, const std::vector<uint8_t>& bytes) {
        net_->incoming.push_back({from, port, bytes});
    }
    // `from` answers the last poll at once, `ahead` seconds ahead of us.
    void Answer(uint32_t from, uint8_t stratum, double ahead) {
        Deliver(from, 123, ReplyToLastPoll(stratum, ahead));
        Advance(0);
    }
    // On to the engine's next poll.
    void NextPoll() {
        const size_t sent = net_->sent.size();
        Advance(engine_->GetPollInterval());
        EXPECT_EQ(net_->sent.size(), sent + 1);
    }
    // A client's request (transmit time 12345.678) from 198.18.0.9, port 40000, with nothing
    // sent before it kept.
    void AskAsClient(uint8_t version, uint8_t poll = 0) {
        NtpPacketFields request;
        request.version = version;
        request.mode = NTP_MODE_CLIENT;
        request.poll = poll;
        request.transmitTime = 12345.678;
        net_->sent.clear();
        Deliver(0xC6120009, 40000, Packet(request));
    }
    // The transmit times of the polls (mode 3) sent so far, seconds since 1900.
    std::vector<double> PollTimes() const {
        std::vector<double> times;
        for (const auto& d : net_->sent) {
            NtpPacketFields p;
            if (NtpDecode(d.bytes, Ntp(), p) == NtpPacketError::None && p.mode == NTP_MODE_CLIENT)
                times.push_back(p.transmitTime);
        }
        return times;
    }
    // A server's reply to the engine's last poll, `ahead` seconds ahead of us.
    std::vector<uint8_t> ReplyToLastPoll(uint8_t stratum, double ahead, uint8_t leap = 0) {
        NtpPacketFields poll;
        EXPECT_EQ(NtpDecode(net_->sent.back().bytes, Ntp(), poll), NtpPacketError::None);
        NtpPacketFields r;
        r.leap = leap;
        r.version = 3;
        r.mode = NTP_MODE_SERVER;
        r.stratum = stratum;
        r.originateRaw = poll.transmitRaw;
        r.receiveTime = poll.transmitTime + ahead + 0.01;
        r.transmitTime = r.receiveTime + 0.001;
        return Packet(r, true);
    }

    double start_ = kStart;  // the clock's reading at the test's time 0
    FakeClock clock_{10};
    FakeUdpEndpoint* net_ = nullptr;
    std::unique_ptr<CNtpEngine> engine_;
    std::vector<std::string> traces_;
    os::FakeClock ticks_{5000};
    double now_ = 0;
    double stepped_ = 0;
};

TEST_F(EngineTest, PollsTheGroupThenServesClientsWithAnEchoedOriginate) {
    Make(10);
    EXPECT_EQ(net_->groups, std::vector<uint32_t>{kGroup});
    EXPECT_EQ(net_->GetPort(), 123);
    Advance(0);
    ASSERT_EQ(net_->sent.size(), 1u);
    EXPECT_EQ(net_->sent[0].address, kGroup);
    EXPECT_EQ(net_->sent[0].port, 123);
    EXPECT_EQ(net_->sent[0].bytes[0], 0x1B);  // version 3, client
    EXPECT_EQ(net_->sent[0].bytes[1], 0);     // not serving yet: stratum 0
    Advance(0.99);
    EXPECT_EQ(net_->sent.size(), 1u);
    Advance(0.01);
    Advance(2);
    ASSERT_EQ(net_->sent.size(), 3u);
    EXPECT_EQ(net_->sent[2].bytes[1], 10);  // the third poll makes it serve
    EXPECT_TRUE(engine_->IsServing());

    AskAsClient(4, 6);
    Advance(0);
    ASSERT_EQ(net_->sent.size(), 1u);
    const auto& reply = net_->sent[0];
    EXPECT_EQ(reply.address, 0xC6120009u);
    EXPECT_EQ(reply.port, 40000);
    const auto& b = reply.bytes;
    ASSERT_EQ(b.size(), 48u);
    EXPECT_EQ(b[0], 0x1C);  // leap 0, version 3, server
    EXPECT_EQ(b[1], 10);
    EXPECT_EQ(b[2], 6);
    EXPECT_EQ(b[3], 0xEC);  // 2^-20 s
    const auto echoed = NtpEncodeTimestamp(12345.678);
    EXPECT_TRUE(std::equal(echoed.begin(), echoed.end(), b.begin() + 24));
    // Receive and transmit time: 2024-01-01 00:00:03 UTC counted from 1900 (1704067203 s
    // since 1970 plus the 70 years to 1970, 2208988800 s), whole seconds on the frozen clock.
    const std::vector<uint8_t> at2024 = {0xE9, 0x3C, 0x7F, 0x03, 0, 0, 0, 0};
    // The reference timestamp is the time of the answer as well.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 16, b.begin() + 24), at2024);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 32, b.begin() + 40), at2024);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 40, b.begin() + 48), at2024);
    NtpPacketFields decoded;
    ASSERT_EQ(NtpDecode(b, Ntp(), decoded), NtpPacketError::None);
    EXPECT_DOUBLE_EQ(decoded.transmitTime, Ntp());
    EXPECT_DOUBLE_EQ(decoded.receiveTime, Ntp());
    EXPECT_EQ(decoded.refId, 0u);
}

// Once it follows a source, its answers name that source as their reference (most
// significant byte first), as NTP clients expect for their loop detection.
TEST_F(EngineTest, AnswersNameTheSourceAsTheirReference) {
    Make(10);
    Settle();
    NextPoll();
    Answer(kSource, 5, -0.0105);
    ASSERT_TRUE(engine_->IsSynced());
    AskAsClient(3);
    Advance(0);
    ASSERT_EQ(net_->sent.size(), 1u);
    EXPECT_EQ(
        std::vector<uint8_t>(net_->sent[0].bytes.begin() + 12, net_->sent[0].bytes.begin() + 16),
        (std::vector<uint8_t>{0xC6, 0x12, 0x00, 0x02}));
}

TEST_F(EngineTest, WhomItAnswers) {
    Make(10);
    Advance(0);
    NtpPacketFields request;
    request.mode = NTP_MODE_CLIENT;
    Deliver(0xC6120009, 123, Packet(request));
    Advance(0);
    EXPECT_EQ(net_->sent.size(), 1u) << "not serving: no answer";
    Advance(1);
    Advance(2);
    struct Case {
        uint32_t from;
        uint8_t stratum;
        bool answered;
    } cases[] = {
        {0xC6120009, 0, true},  {0xC6120001, 12, true},  {0xC6120009, 9, false},
        {0xC6120009, 10, true}, {0xC6120001, 10, false}, {kSelf, 0, false},
    };
    for (const Case& c : cases) {
        net_->sent.clear();
        request.stratum = c.stratum;
        Deliver(c.from, 123, Packet(request));
        Advance(0);
        EXPECT_EQ(net_->sent.size(), c.answered ? 1u : 0u)
            << c.from << " stratum " << int(c.stratum);
    }
}

TEST_F(EngineTest, StepsOnThreeAgreeingAnswersOfItsSourceAndSaysSo) {
    Make(10);
    Advance(0);
    auto reply = ReplyToLastPoll(5, 100);
    // The same answer with another originate is not ours: ignored.
    auto forged = reply;
    forged[31] ^= 1;
    Deliver(kSource, 123, forged);
    Advance(0.02);
    EXPECT_FALSE(engine_->IsSynced());

    // ((T2 - T1) + (T3 - T4)) / 2 with T2 = T1 + ahead + 0.01, T3 = T2 + 0.001, T4 = T1.
    for (double ahead : {100.0, 100.1, 100.05}) {
        EXPECT_EQ(clock_.Steps(), 0) << ahead;
        Answer(kSource, 5, ahead);
        EXPECT_TRUE(engine_->IsSynced());
        NextPoll();
    }
    ASSERT_EQ(clock_.Steps(), 1);
    EXPECT_NEAR(clock_.LastStep(), 100.05 + 0.0105, 1e-6);  // the latest answer's offset
    EXPECT_EQ(engine_->GetSourceAddress(), kSource);
    EXPECT_EQ(engine_->GetSourceStratum(), 5);
    EXPECT_EQ(traces_, std::vector<std::string>{
                           "NTP: clock stepped by +100.061 s, source 198.18.0.2 (stratum 5)"});
}

// The clock moves by the agreed offset to the microsecond, forwards and backwards, also
// where the offset's fraction of a second is larger than the clock's own.
TEST_F(EngineTest, StepMovesTheClockByTheOffsetInBothDirections) {
    for (double ahead : {100.05, -100.05, -1.7, 2.5}) {
        now_ = stepped_ = 0;  // each case from a whole second
        Make(10);
        const int before = clock_.Steps();
        Advance(0);
        for (int i = 0; i < 3; ++i) {
            Answer(kSource, 5, ahead);
            NextPoll();
        }
        ASSERT_EQ(clock_.Steps() - before, 1) << ahead;
        // ((T2 - T1) + (T3 - T4)) / 2 with T2 = T1 + ahead + 0.01, T3 = T2 + 0.001, T4 = T1.
        EXPECT_NEAR(clock_.LastStep(), ahead + 0.0105, 1e-6) << ahead;
    }
}

// A clock that stands at .75 of a second and is stepped forwards by 2.5105 s ends at .2605
// of the third second after: the fractions' sum carries one whole second. Backwards from
// .25 by 1.5105 s borrows one.
TEST_F(EngineTest, StepCarriesAndBorrowsAcrossTheWholeSecond) {
    struct Case {
        double clockFraction, ahead;
    } cases[] = {{0.75, 2.5}, {0.6, 1.5}, {0.25, -1.5}};
    for (const Case& c : cases) {
        start_ = kStart + c.clockFraction;
        now_ = stepped_ = 0;
        clock_.Freeze(start_);
        Make(10);
        const int before = clock_.Steps();
        Advance(0);
        for (int i = 0; i < 3; ++i) {
            Answer(kSource, 5, c.ahead);
            NextPoll();
        }
        ASSERT_EQ(clock_.Steps() - before, 1) << c.ahead;
        // ((T2 - T1) + (T3 - T4)) / 2 with T2 = T1 + ahead + 0.01, T3 = T2 + 0.001, T4 = T1.
        EXPECT_NEAR(clock_.LastStep(), c.ahead + 0.0105, 1e-6) << c.clockFraction;
    }
}

// One datagram from a stranger, or answers that do not agree, move no clock.
// A source that answers no more is asked twice again; the third poll without its answer
// drops it and goes to the group, so that another server can be found.
TEST_F(EngineTest, SourceSilentForThreePollsIsDroppedForTheGroup) {
    Make(10);
    Settle();
    NextPoll();
    Answer(kSource, 5, -0.0105);  // the same time as ours: no step
    ASSERT_TRUE(engine_->IsSynced());
    ASSERT_EQ(engine_->GetSourceAddress(), kSource);
    NextPoll();
    EXPECT_EQ(net_->sent.back().address, kSource);
    NextPoll();
    EXPECT_EQ(net_->sent.back().address, kSource);
    NextPoll();
    EXPECT_EQ(net_->sent.back().address, kGroup);
    EXPECT_FALSE(engine_->IsSynced());
    EXPECT_EQ(engine_->GetSourceStratum(), 15);
    EXPECT_EQ(clock_.Steps(), 0);
}

TEST_F(EngineTest, NoStepWithoutTheAgreementOfTheSource) {
    struct Case {
        const char* what;
        std::vector<double> aheads;  // the source's answers to consecutive polls (NAN: none)
        uint32_t source = kSource;
        bool steps = false;
    } cases[] = {
        {"two answers", {100, 100}},
        {"spread over 128 ms", {100, 100.2, 100.4, 100.6}},
        {"a poll unanswered", {100, 100, NAN, 100, 100}},
        {"spread within 128 ms", {100, 100.12, 100.06}, kSource, true},
        {"after a spread, three that agree", {100, 100.2, 100.2, 100.2}, kSource, true},
        {"off the lighting network", {100, 100, 100, 100}, 0xC6130002},
    };
    for (const Case& c : cases) {
        Make(10);
        const int before = clock_.Steps();
        Advance(0);
        for (double ahead : c.aheads) {
            if (!std::isnan(ahead))
                Answer(c.source, 5, ahead);
            NextPoll();
        }
        EXPECT_EQ(clock_.Steps() - before, c.steps ? 1 : 0) << c.what;
    }
}

TEST_F(EngineTest, StrangersNeverStepTheClock) {
    Make(15);
    Advance(0);
    Answer(kSource, 5, 0);
    ASSERT_EQ(engine_->GetSourceAddress(), kSource);
    EXPECT_EQ(engine_->GetStratum(), 14);  // a source below 15: one better than 15

    // Broadcasts (mode 5) of the best strata, and a stratum-1 answer of another server,
    // three times over: the election would accept them, the clock does not move.
    for (int i = 0; i < 3; ++i) {
        for (uint32_t from : {0xC6120007u, kSource}) {
            NtpPacketFields b;
            b.version = 3;
            b.mode = NTP_MODE_BROADCAST;
            b.stratum = 1;
            b.transmitTime = Ntp() + 50;
            Deliver(from, 123, Packet(b));
        }
        Deliver(0xC6120008, 123, ReplyToLastPoll(1, 50));
        Advance(0);
        NextPoll();
        Answer(kSource, 5, 0);
    }
    EXPECT_EQ(clock_.Steps(), 0);
    EXPECT_EQ(engine_->GetSourceAddress(), kSource);
    EXPECT_TRUE(traces_.empty());
}

TEST_F(EngineTest, ALargeStepWaitsUntilTheSourceKeepsItForAMinute) {
    Make(10);
    Advance(0);
    // Every poll answered 5000 s ahead: no step in the first minute.
    while (now_ < 60) {
        Answer(kSource, 5, 5000);
        EXPECT_EQ(clock_.Steps(), 0) << now_;
        NextPoll();
    }
    EXPECT_EQ(traces_, std::vector<std::string>{
                           "NTP: refused a step of +5000.011 s from 198.18.0.2 (stratum 5): "
                           "more than 1000 s, taken only once the source has kept it for 60 s"});
    Answer(kSource, 5, 5000);  // a minute after the first answer
    ASSERT_EQ(clock_.Steps(), 1);
    EXPECT_NEAR(clock_.LastStep(), 5000.0105, 1e-6);
}

TEST_F(EngineTest, UnsynchronisedServersNeverStepTheClock) {
    struct Case {
        uint8_t stratum, leap;
    } cases[] = {{0, 0}, {16, 0}, {255, 0}, {5, 3}};
    for (const Case& c : cases) {
        Make(10);
        Advance(0);
        Deliver(0xC6120002, 123, ReplyToLastPoll(c.stratum, 100, c.leap));
        NtpPacketFields b;
        b.leap = c.leap;
        b.version = 3;
        b.mode = NTP_MODE_BROADCAST;
        b.stratum = c.stratum;
        b.transmitTime = Ntp() + 50;
        Deliver(0xC6120002, 123, Packet(b));
        Advance(0);
        EXPECT_EQ(clock_.Steps(), 0) << int(c.stratum) << "/" << int(c.leap);
        EXPECT_FALSE(engine_->IsSynced());
    }
}

TEST_F(EngineTest, ElectionAmongServingPeers) {
    // A serving engine without a source takes a better stratum, or an equal one from a
    // lower address; stratum 1 and 2 always.
    struct Case {
        uint32_t from;
        uint8_t stratum;
        bool taken;
    } cases[] = {
        {0xC6120009, 9, true},   {0xC6120002, 10, true}, {0xC6120009, 10, false},
        {0xC6120002, 11, false}, {0xC6120009, 2, true},
    };
    for (const Case& c : cases) {
        Make(10);
        Settle();
        Advance(4);  // the next poll, to the group
        Deliver(c.from, 123, ReplyToLastPoll(c.stratum, 0.0));
        Advance(0);
        EXPECT_EQ(engine_->IsSynced(), c.taken) << c.from << " stratum " << int(c.stratum);
    }
}

// While it settles (its first three polls) the engine takes any answer of a stratum not
// worse than its own, whatever the address; an engine of stratum 15 then serves at 14, but
// only when that source is better than 15. Its answers to a client tell which.
TEST_F(EngineTest, ASettlingEngineTakesAnyStratumNotWorseThanItsOwn) {
    struct Case {
        uint8_t own, source;
        bool taken;
        uint8_t serves;
    } cases[] = {
        {10, 10, true, 10}, {10, 9, true, 10},  {10, 11, false, 10},
        {15, 15, true, 15}, {15, 14, true, 14},
    };
    for (const Case& c : cases) {
        now_ = 0;
        Make(c.own);
        Advance(0);
        Deliver(0xC6120009, 123, ReplyToLastPoll(c.source, 0));  // a higher address than ours
        Advance(0);
        EXPECT_EQ(engine_->IsSynced(), c.taken) << int(c.own) << "/" << int(c.source);
        Advance(1);
        Advance(2);
        AskAsClient(3);
        Advance(0);
        ASSERT_EQ(net_->sent.size(), 1u);
        EXPECT_EQ(net_->sent[0].bytes[1], c.serves) << int(c.own) << "/" << int(c.source);
    }
}

TEST_F(EngineTest, SendFailuresAreToldOnce) {
    Make(10);
    net_->failSends = true;
    Advance(0);
    Advance(1);
    ASSERT_EQ(traces_.size(), 1u);
    EXPECT_EQ(traces_[0], "NTP: sending failed, code 83FC007A");
}

// A symmetric-active peer (mode 1) gets the answer a client gets, in the passive mode (2).
TEST_F(EngineTest, ASymmetricActivePeerGetsAPassiveAnswer) {
    Make(10);
    Settle();
    NtpPacketFields request;
    request.version = 3;
    request.mode = NTP_MODE_SYMMETRIC_ACTIVE;
    request.poll = 6;
    request.transmitTime = 12345.678;
    Deliver(0xC6120009, 123, Packet(request));
    Advance(0);
    ASSERT_EQ(net_->sent.size(), 1u);
    EXPECT_EQ(net_->sent[0].address, 0xC6120009u);
    EXPECT_EQ(net_->sent[0].port, 123);
    const auto& b = net_->sent[0].bytes;
    EXPECT_EQ(b[0], 0x1A);  // leap 0, version 3, symmetric passive
    EXPECT_EQ(b[1], 10);
    EXPECT_EQ(b[2], 6);
    const auto echoed = NtpEncodeTimestamp(12345.678);
    EXPECT_TRUE(std::equal(echoed.begin(), echoed.end(), b.begin() + 24));
}

// After construction the gaps between polls run 1, 2, 4 ... 256 s, then 300 s for good;
// after a restart of the cycle (the first answer of a source that wants a step, once the
// 2 s hold after construction is over) the next poll goes out at once, and the gaps after
// it run from 0.25 s.
TEST_F(EngineTest, PollGapsDoubleUpToFiveMinutes) {
    auto gaps = [&] {
        const std::vector<double> times = PollTimes();
        std::vector<double> out;
        for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
        return out;
    };
    auto expectGaps = [&](const std::vector<double>& expected) {
        const std::vector<double> got = gaps();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
    };
    Make(10);
    Advance(0);
    for (int s = 0; s < 1200; ++s) Advance(1);
    expectGaps({1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300});

    now_ = 0;
    Make(10);
    Advance(0);
    while (now_ < 3) Advance(0.125);
    Answer(kSource, 5, 100);  // to the poll at 3 s, past the hold: asked again at 3.125 s
    while (now_ < 7.5) Advance(0.125);
    expectGaps({1, 2, 0.125, 0.25, 0.5, 1, 2});
}

// A PC clock set back by someone else (by hand, or by another time program) leaves the
// last poll's time in the future. The engine polls on the next step rather than waiting
// for the clock to catch up with it, and rests no longer than its interval meanwhile.
TEST_F(EngineTest, AClockSetBackBySomeoneElseDelaysNoPoll) {
    Make(10);
    Settle();  // polls at 0, 1 and 3 s; the next is due 4 s after the last
    const size_t polls = PollTimes().size();
    start_ -= 86400;  // one day back
    Advance(0);
    EXPECT_EQ(PollTimes().size(), polls + 1);
    engine_->Rest(1000000000);
    EXPECT_LE(net_->waits.back(), 8000);  // the next poll comes after the doubled interval
    Advance(8);
    EXPECT_EQ(PollTimes().size(), polls + 2);
}

// A server that leaves its transmit timestamp at zero is counted by the outward half
// alone: offset (T2 - T1) / 2. A round trip of more than a second does not hide an
// offset of more than a second: the bound the offset must pass is at most 1 s.
TEST_F(EngineTest, AnAnswerWithoutTransmitTimeCountsItsOutwardHalf) {
    Make(10);
    Advance(0);
    for (int i = 0; i < 3; ++i) {
        NtpPacketFields poll;
        ASSERT_EQ(NtpDecode(net_->sent.back().bytes, Ntp(), poll), NtpPacketError::None);
        NtpPacketFields r;
        r.version = 3;
        r.mode = NTP_MODE_SERVER;
        r.stratum = 5;
        r.originateRaw = poll.transmitRaw;
        r.receiveTime = poll.transmitTime + 4.5;  // T2 - T1 = 4.5 s, T3 = 0: delay 4.5 s
        Deliver(kSource, 123, Packet(r, true));
        Advance(0);
        NextPoll();
    }
    ASSERT_EQ(clock_.Steps(), 1) << (traces_.empty() ? "" : traces_[0]);
    EXPECT_NEAR(clock_.LastStep(), 2.25, 1e-6);
}

// A source past the 2036 roll-over of the 32-bit seconds while our clock is not: its
// timestamps start again from 0 on the wire, and are read in the era nearest our time:
// an offset of 20 s, not of minus 136 years.
TEST_F(EngineTest, FollowsASourceAcrossThe2036RollOver) {
    start_ = 2085978496.0 - 10;  // 2036-02-07 06:28:06 UTC, seconds since 1970
    clock_.Freeze(start_);
    Make(10);
    Advance(0);
    for (int i = 0; i < 3; ++i) {
        Answer(kSource, 5, 20);
        NextPoll();
    }
    ASSERT_EQ(clock_.Steps(), 1) << (traces_.empty() ? "" : traces_[0]);
    // ((T2 - T1) + (T3 - T4)) / 2 with T2 = T1 + 20.01, T3 = T2 + 0.001, T4 = T1.
    EXPECT_NEAR(clock_.LastStep(), 20.0105, 1e-6);
}

// Between steps the engine rests until its next poll or announcement is due, at most as
// long as its owner allows; a datagram that ends the rest is answered by the next step.
TEST_F(EngineTest, RestsUntilItsNextDeadline) {
    ticks_.Set(5000);  // an even reading: the hold timer starts a millisecond on, and lasts its 2 s
    Make(10);
    auto rest = [&](int ms) {
        engine_->Rest(ms);
        return net_->waits.back();
    };
    Advance(0);  // the first poll; the next one is due in 1 s
    EXPECT_NEAR(rest(100000), 1000, 1);
    EXPECT_EQ(rest(250), 250);
    Advance(1);  // the second poll; the start announcement's hold ends first, after 2 s
    EXPECT_EQ(rest(100000), 1002);
    Advance(1.5);  // the hold is over; the third poll is due at 3 s
    EXPECT_NEAR(rest(100000), 500, 1);
    Advance(0.5);
    ASSERT_TRUE(engine_->IsServing());
    EXPECT_NEAR(rest(100000), 4000, 1);

    AskAsClient(3);
    engine_->Rest(100000);
    EXPECT_TRUE(net_->incoming.empty());
    EXPECT_TRUE(net_->sent.empty());
    const size_t waits = net_->waits.size();
    engine_->Rest(100000);  // the next step has work: no second rest
    EXPECT_EQ(net_->waits.size(), waits);
    Advance(0);
    ASSERT_EQ(net_->sent.size(), 1u);
    EXPECT_EQ(net_->sent[0].address, 0xC6120009u);
    // After a step with requests the rest is short; the one after it lasts again.
    EXPECT_EQ(rest(100000), 100);
    EXPECT_NEAR(rest(100000), 4000, 1);
}

}  // namespace

/*
 * Exercises the platform's locking, timing and string helpers through the calls a program makes.
 * The contending side of each concurrent case runs on std::async or a detached thread. The test
 * checks that side is still blocked with a short look, and only then releases what it waits on.
 * For the reader-writer lock, the tests check that readers enter together and that the number of
 * readers is capped. They also check that a timed-out writer leaves the lock usable and that a
 * waiting writer keeps new readers out. The gate tests check that a close waits for every worker
 * inside and that the gate can be closed and opened again and again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "os/FakeClock.h"
#include "platform/CCriticalSectionGuard.h"
#include "platform/SafeStrCopy.h"
#include "platform/VavClock.h"
#include "platform/VavGateLock.h"
#include "platform/VavRWLock.h"

using namespace std::chrono_literals;

namespace {

// True when the future is still waiting after a short look.
template <typename T>
bool StillWaiting(std::future<T>& f) {
    // A call that would return after more than 30 ms still counts as waiting here, so callers use
    // this only where the call must stay blocked until the test itself acts.
    return f.wait_for(30ms) == std::future_status::timeout;
}

// True once a writer holds the entry (new readers are kept out), false when none has
// within a few seconds. The writer is already on its way; this only waits for it to
// take the entry, so the test's next step finds it waiting.
bool WriterHoldsTheEntry(VavRWLock& lock) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    // A zero-timeout read entry succeeds while no writer has claimed the lock. Each success is
    // undone at once, so the probe never leaves behind a reader that the writer would have to wait
    // for.
    while (lock.ReadLock(0)) {
        lock.ReadUnlock();
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Each reader holds its read lock while it waits up to 2 s for all 16 to be counted inside. sawAll
// can reach 16 only if every reader was inside at the same moment.
TEST(VavRWLock, ManyReadersAreInsideAtOnce) {
    VavRWLock lock;
    constexpr int kReaders = 16;
    std::atomic<int> inside{0};
    std::atomic<int> sawAll{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i)
        threads.emplace_back([&] {
            if (!lock.ReadLock(1000))
                return;
            ++inside;
            auto until = std::chrono::steady_clock::now() + 2s;
            while (inside.load() < kReaders && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            if (inside.load() == kReaders)
                ++sawAll;
            lock.ReadUnlock();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(sawAll.load(), kReaders) << "every reader saw all the others inside";
    EXPECT_EQ(lock.ReaderCount(), 0);
}

TEST(VavRWLock, ReaderLimitAndUnderflow) {
    VavRWLock lock;
    // The lock is filled to kMaxReaders with zero-timeout entries, so the next entry must fail at
    // once instead of waiting.
    for (long i = 0; i < VavRWLock::kMaxReaders; ++i) ASSERT_TRUE(lock.ReadLock(0));
    EXPECT_FALSE(lock.ReadLock(0)) << "reader 20001";
    // Init sets the count back to zero, so the unlock that follows takes it below zero and prints
    // the underflow line, ending in CRLF.
    lock.Init();

    ::testing::internal::CaptureStdout();
    lock.ReadUnlock();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ReadUnlock: Got underflow in readcount!\r\n");
    // The test expects the count to be left at -1, with a writer still admitted at once.
    EXPECT_EQ(lock.ReaderCount(), -1);
    EXPECT_TRUE(lock.WriteLock(0));
}

TEST(VavRWLock, WriterTimesOutAndLeavesTheLockFree) {
    VavRWLock lock;
    ASSERT_TRUE(lock.ReadLock());
    EXPECT_FALSE(lock.WriteLock(0)) << "fails at once with a reader inside";
    // The failed WriteLock(0) leaves no claim behind, because another reader still gets in with no
    // wait.
    EXPECT_TRUE(lock.ReadLock(0));
    lock.ReadUnlock();

    // A reader that arrives while the writer waits gets in once the writer gives up.
    auto start = std::chrono::steady_clock::now();
    auto writer = std::async(std::launch::async, [&] { return lock.WriteLock(150); });
    // The writer must hold the entry before the reader starts. Otherwise the reader could slip in
    // first and would not be waiting on the writer's 150 ms timeout.
    ASSERT_TRUE(WriterHoldsTheEntry(lock));
    auto reader = std::async(std::launch::async, [&] { return lock.ReadLock(VAV_INFINITE); });
    EXPECT_TRUE(StillWaiting(reader));
    EXPECT_FALSE(writer.get());
    // The check uses a margin just under the writer's 150 ms timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
    EXPECT_TRUE(reader.get());
    // The first reader was never released, and the reader that waited is now inside too, so the
    // count is 2.
    EXPECT_EQ(lock.ReaderCount(), 2);
}

TEST(VavRWLock, WaitingWriterKeepsNewReadersOut) {
    VavRWLock lock;
    ASSERT_TRUE(lock.ReadLock());
    auto writer = std::async(std::launch::async, [&] { return lock.WriteLock(VAV_INFINITE); });
    ASSERT_TRUE(StillWaiting(writer));
    // Only a reader is inside, yet with a writer waiting a new reader fails after 20 ms.
    EXPECT_FALSE(lock.ReadLock(20)) << "writer preference";
    auto reader = std::async(std::launch::async, [&] { return lock.ReadLock(VAV_INFINITE); });
    // Releasing the only reader lets the waiting writer in ahead of the reader that queued after
    // it.
    lock.ReadUnlock();
    EXPECT_TRUE(writer.get());
    EXPECT_TRUE(StillWaiting(reader)) << "the writer is inside";
    EXPECT_FALSE(lock.WriteLock(10)) << "one writer at a time";
    lock.WriteUnlock();
    EXPECT_TRUE(reader.get());
}

TEST(VavGateLock, CloseWaitsForEveryWorkerAndKeepsNewOnesOut) {
    VavGateLock gate;
    gate.Enter();
    gate.Enter();
    // Close runs on its own thread because it blocks while two workers are inside. The first Leave
    // is not enough; only the second lets it return.
    auto closer = std::async(std::launch::async, [&] { gate.Close(); });
    EXPECT_TRUE(StillWaiting(closer));
    gate.Leave();
    EXPECT_TRUE(StillWaiting(closer));
    gate.Leave();
    closer.get();
    EXPECT_EQ(gate.Inside(), 0);

    auto worker = std::async(std::launch::async, [&] { gate.Enter(); });
    EXPECT_TRUE(StillWaiting(worker)) << "the gate is closed";
    gate.Open();
    worker.get();
    EXPECT_EQ(gate.Inside(), 1);
    gate.Leave();
}

// Node status stops its workers at every pass: the owner closes and opens the gate again and
// again, and each close returns once no worker is inside.
TEST(VavGateLock, TheOwnerClosesAndOpensTheGateTimeAfterTime) {
    // Kept on the heap and left when a close hangs, for the thread still waiting on it.
    auto* gate = new VavGateLock;
    // Each close runs on a detached thread, so a close that hangs fails the assert after 5 s
    // instead of hanging the whole test.
    for (int round = 0; round < 3; ++round) {
        auto closed = std::make_shared<std::promise<void>>();
        std::future<void> done = closed->get_future();
        std::thread([gate, closed] {
            gate->Close();
            closed->set_value();
        }).detach();
        ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "close number " << round + 1 << " never returned";
        // The gate is opened and one worker enters and leaves, so the next round's close starts
        // with an open gate and nobody inside.
        gate->Open();
        gate->Enter();
        gate->Leave();
    }
    delete gate;
}

TEST(CCriticalSectionGuard, HoldsTheSectionForItsScope) {
    os::CriticalSection section;
    // The probe runs on another thread, so it tests exclusion against the guard's holder rather
    // than against the holder's own thread. get() waits, so each probe ends before the next step.
    auto tryFromOtherThread = [&] {
        return std::async(std::launch::async,
                          [&] {
                              bool got = section.TryLock();
                              if (got)
                                  section.Unlock();
                              return got;
                          })
            .get();
    };
    {
        CCriticalSectionGuard guard(&section);
        EXPECT_FALSE(tryFromOtherThread());
    }
    EXPECT_TRUE(tryFromOtherThread());
    // A guard over nullptr must be built and destroyed without touching any section.
    CCriticalSectionGuard none(nullptr);
}

TEST(VavClock, DeadlinesSurviveTheWrapOfTheCounter) {
    os::FakeClock now(0xFFFFFFF0);
    EXPECT_EQ(GetMilliseconds(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 wraps modulo 2^32 to 0x10.
    uint32_t deadline = DeadlineFromNow(0x20);
    EXPECT_EQ(deadline, 0x10u);
    EXPECT_FALSE(DeadlinePassed(deadline));
    now = 0x0F;
    // At 0x0F the counter has wrapped but has not reached 0x10, so the deadline has not yet
    // passed. A plain comparison against the start value 0xFFFFFFF0 would not give this answer.
    EXPECT_FALSE(DeadlinePassed(deadline));
    now = 0x10;
    EXPECT_TRUE(DeadlinePassed(deadline));
    // The test also expects the deadline to count as passed long after it, at 0x7000.
    now = 0x7000;
    EXPECT_TRUE(DeadlinePassed(deadline));
}

TEST(SafeStrCopy, AlwaysTerminatesWithinTheSize) {
    char buffer[6] = "xxxxx";
    // A size of 0 writes nothing, not even a terminator.
    SafeStrCopy(buffer, "abc", 0);
    EXPECT_STREQ(buffer, "xxxxx");
    // A size of 1 leaves room only for the terminator.
    SafeStrCopy(buffer, "abc", 1);
    EXPECT_STREQ(buffer, "");
    // The text is cut to size-1 = 5 characters plus the terminator.
    SafeStrCopy(buffer, "abcdefgh", sizeof buffer);
    EXPECT_STREQ(buffer, "abcde");
    // A null source gives an empty string.
    SafeStrCopy(buffer, nullptr, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

}  // namespace

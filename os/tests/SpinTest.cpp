// The look before a sleep: what ends it, when there is none, and how its length follows
// the waits it saw. The time source is the test's own (each reading moves it on by a
// microsecond), and so is the answer whether a processor is to spare.
#include <gtest/gtest.h>

#include "os/Spin.h"

namespace {

using Nanos = os::SpinThenWait::Nanos;
using std::chrono::microseconds;

struct Ticking {
    Nanos at{0};
    bool spare = true;
    os::SpinThenWait spin{[this] { return at += microseconds(1); }, [this] { return spare; }};
};

TEST(SpinThenWait, WhatComesDuringTheLookIsTakenWithoutSleeping) {
    for (int comesAtLook : {1, 2, 40, 500}) {
        Ticking t;
        int looks = 0, sleeps = 0;
        const bool came = t.spin.Wait([&] { return ++looks >= comesAtLook; },
                                      [&] {
                                          ++sleeps;
                                          return false;
                                      });
        EXPECT_TRUE(came) << comesAtLook;
        EXPECT_EQ(sleeps, 0) << comesAtLook;
        EXPECT_EQ(looks, comesAtLook);
    }
}

TEST(SpinThenWait, AfterTheLongestLookItSleepsAndAnswersWhatTheSleepSaw) {
    for (bool sleepSees : {true, false}) {
        Ticking t;
        int sleeps = 0;
        const Nanos before = t.at;
        const bool came = t.spin.Wait([] { return false; },
                                      [&] {
                                          ++sleeps;
                                          return sleepSees;
                                      });
        EXPECT_EQ(came, sleepSees);
        EXPECT_EQ(sleeps, 1);
        // It looked for the whole first budget (the longest), on the test's time.
        EXPECT_GE(t.at - before, os::SpinThenWait::kLongest);
        EXPECT_LT(t.at - before, os::SpinThenWait::kLongest + microseconds(5));
    }
}

TEST(SpinThenWait, WithNoProcessorToSpareItLooksOnceAndSleeps) {
    Ticking t;
    t.spare = false;
    int looks = 0, sleeps = 0;
    EXPECT_TRUE(t.spin.Wait([&] { return ++looks > 1; },
                            [&] {
                                ++sleeps;
                                return true;
                            }));
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(t.spin.Budget(), os::SpinThenWait::kLongest);  // nothing learnt
}

TEST(SpinThenWait, ALookGrowsAfterShortSleepsAndShrinksAfterLongOnes) {
    // One thread's waits in turn, each with the look it leaves for the next (microseconds;
    // the first look is the longest, 100).
    struct Step {
        double waited;
        bool came;
        double lookAfter;
    };
    const Step steps[] = {
        {150, true, 50},     // slept past the longest look: halved
        {80, true, 100},     // woken soon after a look too short: doubled
        {60, true, 100},     // woken within the look it had: nothing to learn
        {50, false, 50},     // ran out: halved
        {1000, true, 25},    //
        {1000, true, 12.5},  //
        {1000, true, 6.25},  //
        {1000, true, 0},     // below half the first look: no look at all
        {30, true, 10},      // short again: it starts with the first look
        {30, true, 20},      //
        {30, true, 40},      //
        {45, true, 80},      //
        {90, true, 100},     // never beyond the longest
        {500, false, 50},    //
    };
    os::SpinThenWait spin([] { return Nanos(0); }, [] { return true; });
    EXPECT_EQ(spin.Budget(), os::SpinThenWait::kLongest);
    for (const Step& s : steps) {
        spin.Learn(
            std::chrono::duration_cast<Nanos>(std::chrono::duration<double, std::micro>(s.waited)),
            s.came);
        EXPECT_EQ(spin.Budget(), std::chrono::duration_cast<Nanos>(
                                     std::chrono::duration<double, std::micro>(s.lookAfter)))
            << s.waited << " " << s.came;
    }
}

}  // namespace

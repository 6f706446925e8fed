// An end asked for by a signal is acted on by main: the clock never ends the
// process, a sleep returns early, and the process then ends by the first
// signal asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "time/clock.h"
#include "time/ending.h"

TEST(EndingDeathTest, TheClockGoesOnAndTheEndComesByTheFirstSignalAsked) {
  EXPECT_EXIT(
      {
        SystemClock clock;
        RequestEnd(SIGTERM);
        RequestEnd(SIGHUP);  // the first one counts
        clock.NowMicros();
        clock.SleepMicros(10'000'000);
        std::fprintf(stderr, "went on\n");
        EndBySignal(RequestedEnd());
      },
      ::testing::KilledBySignal(SIGTERM), "^went on\n$");
}

extern "C" void AskForTheEnd(int) {
  RequestEnd(SIGHUP);
}

TEST(EndingDeathTest, ASignalCutsASleepShort) {
  EXPECT_EXIT(
      {
        struct sigaction action {};
        action.sa_handler = AskForTheEnd;
        sigaction(SIGALRM, &action, nullptr);
        itimerval in50ms{};
        in50ms.it_value.tv_usec = 50'000;
        setitimer(ITIMER_REAL, &in50ms, nullptr);
        const auto start = std::chrono::steady_clock::now();
        SystemClock().SleepMicros(30'000'000);
        const bool shortened = std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
        std::fprintf(stderr, "slept %s\n", shortened ? "short" : "on");
        EndBySignal(RequestedEnd());
      },
      ::testing::KilledBySignal(SIGHUP), "^slept short\n$");
}

// An end asked for by a signal is acted on at the program's next wait: its
// steps run once, then the process ends by that signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>

#include "time/clock.h"
#include "time/ending.h"

namespace {
int gStepRuns = 0;

void CountingSteps() {
  ++gStepRuns;
  SystemClock().NowMicros();  // a wait inside the steps does not start them again
  std::fprintf(stderr, "steps ran %d\n", gStepRuns);
}

TEST(EndingDeathTest, TheNextClockReadRunsTheStepsAndEndsByTheSignal) {
  EXPECT_EXIT(
      {
        SetEndSteps(CountingSteps);
        SystemClock clock;
        clock.NowMicros();  // nothing asked yet
        RequestEnd(SIGTERM);
        RequestEnd(SIGHUP);  // the first one counts
        clock.NowMicros();
        std::fprintf(stderr, "went on\n");
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "^steps ran 1\n$");
}

extern "C" void AskForTheEnd(int) {
  RequestEnd(SIGHUP);
}

TEST(EndingDeathTest, ASignalCutsASleepShort) {
  EXPECT_EXIT(
      {
        SetEndSteps(CountingSteps);
        struct sigaction action {};
        action.sa_handler = AskForTheEnd;
        sigaction(SIGALRM, &action, nullptr);
        itimerval in50ms{};
        in50ms.it_value.tv_usec = 50'000;
        setitimer(ITIMER_REAL, &in50ms, nullptr);
        SystemClock().SleepMicros(30'000'000);
        std::fprintf(stderr, "slept on\n");
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGHUP), "^steps ran 1\n$");
}
}  // namespace

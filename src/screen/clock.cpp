#include "screen/clock.h"

#include <time.h>

#include <cerrno>
#include <chrono>

#include "screen/ending.h"

int64_t SystemClock::NowMicros() {
  EndIfRequested();
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMicros(int64_t micros) {
  EndIfRequested();
  if (micros <= 0) return;
  timespec left{static_cast<time_t>(micros / 1'000'000),
                static_cast<long>(micros % 1'000'000 * 1000)};
  // A signal cuts the sleep short; one that ends the program ends it here.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) EndIfRequested();
}

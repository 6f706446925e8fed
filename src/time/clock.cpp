#include "time/clock.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "time/ending.h"

int64_t SystemClock::NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Long sleeps go in slices: an ending signal taken by another thread (RtMidi's,
// JACK's) leaves this one's sleep running. An end asked for cuts it short.
void SystemClock::SleepMicros(int64_t micros) {
  constexpr int64_t Slice = 50'000;
  while (micros > 0 && RequestedEnd() == 0) {
    const int64_t slice = std::min(micros, Slice);
    micros -= slice;
    timespec left{0, static_cast<long>(slice * 1000)};
    while (nanosleep(&left, &left) != 0 && errno == EINTR && RequestedEnd() == 0) {
    }
  }
}

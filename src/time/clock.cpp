#include "time/clock.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "time/ending.h"

int64_t SystemClock::NowMicros() {
  EndIfRequested();
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Long sleeps go in slices: an ending signal taken by another thread (RtMidi's,
// JACK's) leaves this one's sleep running.
void SystemClock::SleepMicros(int64_t micros) {
  constexpr int64_t kSlice = 50'000;
  for (;;) {
    EndIfRequested();
    if (micros <= 0) return;
    const int64_t slice = std::min(micros, kSlice);
    micros -= slice;
    timespec left{0, static_cast<long>(slice * 1000)};
    // A signal cuts the sleep short; one that ends the program ends it here.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) EndIfRequested();
  }
}

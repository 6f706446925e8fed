#pragma once
// Time for pauses and bounded waits; tests swap in a clock that jumps.
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMicros() = 0;
  virtual void SleepMicros(int64_t micros) = 0;
};

// Every wait of the program reads or sleeps on the clock, so the system clock
// is where an end asked for by a signal is acted on (time/ending.h).
class SystemClock final : public Clock {
 public:
  int64_t NowMicros() override;
  void SleepMicros(int64_t micros) override;
};

#pragma once
// Time for pauses and bounded waits; tests swap in a clock that jumps.
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMicros() = 0;
  virtual void SleepMicros(int64_t micros) = 0;
};

// A sleep on the system clock ends early when an end has been asked for
// (time/ending.h); reading it never ends anything.
class SystemClock final : public Clock {
 public:
  int64_t NowMicros() override;
  void SleepMicros(int64_t micros) override;
};

#pragma once
// A program wired to the real receive and send path: the software MPU-401 over
// a MIDI link, the port driver, and a scripted terminal that answers the
// questions. The clock is real time, or real time that skips every pause.
#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/windows.h"
#include "fakes.h"
#include "midi/soft_mpu.h"

// Real time in which sleeping costs nothing: pauses and idle polls pass at
// once, the work between them is measured as it is.
class SkippingClock final : public Clock {
 public:
  int64_t NowMicros() override { return system_.NowMicros() + skipped_; }
  void SleepMicros(int64_t micros) override { skipped_ += micros > 0 ? micros : 0; }

 private:
  SystemClock system_;
  int64_t skipped_ = 0;
};

struct BankRig {
  BankRig(MidiLink& link, Clock& clock) : mpu(link, clock) {
    p.screen.Term = &terminal;
    p.screen.Time = &clock;
    p.mpu.Device = &mpu;
    p.mpu.Time = &clock;
    CreateWindows(p);
    ShowWindow(p.screen, p.shell.BankMenuWindow);
  }
  Program p;
  ScriptedTerminal terminal;
  SoftMpu mpu;
};

// Resident memory of this process, in kilobytes.
long ResidentKilobytes();

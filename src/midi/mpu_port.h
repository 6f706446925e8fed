#pragma once
// The only code that touches the MPU-401: reset, commands with their
// acknowledge, data bytes, and the status test and reads that receive loops poll.
#include <cstdint>

#include "midi/mpu_device.h"
#include "time/clock.h"

struct MpuPort {
  MpuDevice* Device = nullptr;
  Clock* Time = nullptr;
  // Processor interrupts as the driver brackets them; nothing here is served
  // by an interrupt, but the brackets are kept and checked.
  bool InterruptsMasked = false;
  // Bound on every wait the interface could otherwise hold forever: a status
  // that never lets a byte through, an acknowledge or a byte that never comes.
  int64_t WaitBoundMicros = 2'000'000;
};

constexpr int MpuResetPolls = 5000;
constexpr int MpuResetTries = 3;

// False when the interface did not take the byte within the bound.
[[nodiscard]] bool MpuWriteData(MpuPort& port, uint8_t byte);
// False when the command was not taken or not acknowledged within the bound.
[[nodiscard]] bool MpuWriteCommand(MpuPort& port, uint8_t command);
bool MpuDataWaiting(MpuPort& port);
// The port behind the interface has gone away (its server stopped, its cable
// was pulled out); every wait above then ends at once, as it does once an end
// of the program has been asked for (time/ending.h).
bool MpuGone(MpuPort& port);
// Waits for the next byte; false when none came within the bound.
[[nodiscard]] bool MpuReadByte(MpuPort& port, uint8_t& byte);
// True once the interface has acknowledged the reset.
[[nodiscard]] bool MpuReset(MpuPort& port);

void MaskInterrupts(MpuPort& port);
void UnmaskInterrupts(MpuPort& port);

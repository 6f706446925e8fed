#include "midi/mpu_port.h"

#include "time/ending.h"

namespace {
// Polls the status port until the given bit is clear, the bound has passed,
// the port behind the interface has gone or the program is to end.
bool WaitForClear(MpuPort& port, uint8_t bit) {
  if ((port.Device->ReadStatus() & bit) == 0) return true;
  const int64_t start = port.Time->NowMicros();
  while ((port.Device->ReadStatus() & bit) != 0)
    if (port.Device->Gone() || RequestedEnd() != 0 ||
        port.Time->NowMicros() - start > port.WaitBoundMicros)
      return false;
  return true;
}
}  // namespace

bool MpuWriteData(MpuPort& port, uint8_t byte) {
  if (!WaitForClear(port, MpuStatus::CannotTake)) return false;
  port.Device->WriteData(byte);
  return true;
}

bool MpuWriteCommand(MpuPort& port, uint8_t command) {
  if (!WaitForClear(port, MpuStatus::CannotTake)) return false;
  const bool wasMasked = port.InterruptsMasked;
  MaskInterrupts(port);
  port.Device->WriteCommand(command);
  // Whatever arrives before the acknowledge is discarded; a stream of other
  // bytes cannot hold the wait beyond the bound either.
  bool acknowledged = false;
  const int64_t start = port.Time->NowMicros();
  while (!acknowledged && port.Time->NowMicros() - start <= port.WaitBoundMicros) {
    if ((port.Device->ReadStatus() & MpuStatus::NoData) == 0)
      acknowledged = port.Device->ReadData() == MpuAcknowledge;
    else if (port.Device->Gone() || RequestedEnd() != 0)
      break;
  }
  if (!wasMasked) UnmaskInterrupts(port);
  return acknowledged;
}

bool MpuDataWaiting(MpuPort& port) {
  return (port.Device->ReadStatus() & MpuStatus::NoData) == 0;
}

bool MpuGone(MpuPort& port) {
  return port.Device != nullptr && port.Device->Gone();
}

bool MpuReadByte(MpuPort& port, uint8_t& byte) {
  if (!WaitForClear(port, MpuStatus::NoData)) return false;
  byte = port.Device->ReadData();
  return true;
}

bool MpuReset(MpuPort& port) {
  MpuDevice& device = *port.Device;
  if ((device.ReadStatus() & MpuStatus::NoData) == 0) device.ReadData();  // one stale byte only
  bool ready = false;
  for (int poll = 0; poll < MpuResetPolls && !ready; ++poll)
    ready = (device.ReadStatus() & MpuStatus::CannotTake) == 0;
  if (!ready) return false;
  device.WriteCommand(MpuCommands::Reset);
  for (int attempt = 0; attempt < MpuResetTries; ++attempt) {
    bool arrived = false;
    for (int poll = 0; poll < MpuResetPolls && !arrived; ++poll)
      arrived = (device.ReadStatus() & MpuStatus::NoData) == 0;
    if (arrived && device.ReadData() == MpuAcknowledge) return true;
  }
  return false;
}

void MaskInterrupts(MpuPort& port) {
  port.InterruptsMasked = true;
}
void UnmaskInterrupts(MpuPort& port) {
  port.InterruptsMasked = false;
}

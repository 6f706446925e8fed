#include "midi/exclusive.h"

#include "midi/midi_bytes.h"
#include "time/ending.h"

SendStatus SendExclusive(MpuPort& port, const D50::Message& message) {
  // Checked whole before the first byte, so that no part of it goes out.
  if (message.Length < 2 ||
      !Midi::AllData(message.Bytes.data() + 1, static_cast<size_t>(message.Length - 2)))
    return SendStatus::NotSevenBit;
  if (!MpuWriteCommand(port, MpuCommands::SendSystemMessage)) return SendStatus::NotResponding;
  for (int i = 0; i < message.Length; ++i)
    if (!MpuWriteData(port, message.Bytes[static_cast<size_t>(i)]))
      return SendStatus::NotResponding;
  return SendStatus::Sent;
}

bool OpenExclusiveInput(MpuPort& port) {
  const bool acknowledged = MpuWriteCommand(port, MpuCommands::ExclusiveIn);
  MaskInterrupts(port);
  return acknowledged;
}

bool CloseExclusiveInput(MpuPort& port) {
  UnmaskInterrupts(port);
  return MpuWriteCommand(port, MpuCommands::ExclusiveOff);
}

bool AwaitFirstByte(MpuPort& port, int polls, int pauseMs, const IdleHook& idle) {
  if (port.Device->CanAwaitData()) {
    // The counted polls become one blocking wait as long as they would take,
    // which the first byte ends at once and which costs no CPU. It wakes a
    // few times a second for the idle hook (a screen keeps itself presented).
    constexpr int64_t IdleEvery = 100'000;
    const int64_t each = pauseMs > 0 ? int64_t{pauseMs} * 1000 : MpuPollMicros;
    const int64_t deadline = port.Time->NowMicros() + polls * each;
    for (int64_t left = polls * each; left > 0; left = deadline - port.Time->NowMicros()) {
      if (idle) idle();
      if (port.Device->AwaitData(left < IdleEvery ? left : IdleEvery)) return true;
      if (MpuGone(port) || RequestedEnd() != 0) return false;
    }
    return false;
  }
  for (int poll = 0; poll < polls; ++poll) {
    if (MpuDataWaiting(port)) return true;
    if (MpuGone(port) || RequestedEnd() != 0) return false;
    if (pauseMs > 0) {
      if (idle) idle();
      port.Time->SleepMicros(int64_t{pauseMs} * 1000);
    }
  }
  return false;
}

Incoming ReadMessage(MpuPort& port, IncomingMessage& message) {
  uint8_t byte = 0;
  message.Length = 0;
  // Anything before a marker belongs to no message handed in.
  while (!message.MarkerRead) {
    if (!MpuReadByte(port, byte)) return Incoming::TimedOut;
    message.MarkerRead = byte == MpuExclusiveMarker;
  }
  message.MarkerRead = false;
  bool tooLong = false;
  for (;;) {
    if (!MpuReadByte(port, byte)) return Incoming::TimedOut;
    if (byte == MpuExclusiveMarker) {
      message.MarkerRead = true;
      return Incoming::CutShort;
    }
    if (message.Length < message.Bytes.size())
      message.Bytes[message.Length++] = byte;
    else
      tooLong = true;
    if (byte == D50::ExclusiveEnd) return tooLong ? Incoming::TooLong : Incoming::Whole;
  }
}

SendStatus SendPatchBlock(MpuPort& port, uint8_t device, const PatchImage& editBuffer,
                          PatchBlock block) {
  return SendExclusive(port, D50::DataSetMessage(device, D50::AddressOfPosition(BlockStart(block)),
                                                 editBuffer.Block(block), BlockSize));
}

#include "midi/soft_mpu.h"

#include <utility>

#include "d50/d50_sysex.h"
#include "midi/midi_bytes.h"
#include "time/ending.h"

namespace {
using Midi::EndOfExclusive, Midi::FirstRealTime, Midi::SysEx;
}  // namespace

SoftMpu::SoftMpu(MidiLink& link, Clock& clock, WirePacing pacing)
    : link_(link), clock_(clock), pacing_(pacing) {}

uint8_t SoftMpu::ReadStatus() {
  // A byte already waiting answers at once: no clock, no link (the receive
  // path reads status before every byte).
  if (!toComputer_.Empty()) {
    polling_ = true;
    return link_.Gone() ? MpuStatus::CannotTake : 0;
  }
  // Only a tight poll waits: not the status read before each byte written, and
  // not a poll whose caller paused since the last one (it paces itself).
  const int64_t now = clock_.NowMicros();
  const bool tight = polling_ && now - lastStatusRead_ < IdleSliceMicros;
  polling_ = true;
  if (!tight) {
    Pump(0);
  } else {
    Pump(IdleSliceMicros);
    // A link that comes back early must not turn counted polls into a spin.
    const int64_t spent = clock_.NowMicros() - now;
    if (toComputer_.Empty() && spent < IdleSliceMicros) clock_.SleepMicros(IdleSliceMicros - spent);
  }
  lastStatusRead_ = clock_.NowMicros();
  const uint8_t taking = link_.Gone() ? MpuStatus::CannotTake : 0;
  return toComputer_.Empty() ? (MpuStatus::NoData | taking) : taking;
}

bool SoftMpu::AwaitData(int64_t micros) {
  polling_ = false;
  const int64_t deadline = clock_.NowMicros() + micros;
  for (int64_t left = micros; toComputer_.Empty() && left > 0 && RequestedEnd() == 0;
       left = deadline - clock_.NowMicros()) {
    // A link gone blocks no more, but what it had before still comes through.
    if (link_.Gone()) {
      Pump(0);
      break;
    }
    Pump(left);
  }
  return !toComputer_.Empty();
}

uint8_t SoftMpu::ReadData() {
  polling_ = false;
  if (toComputer_.Empty()) Pump(0);
  // Like the chip, an empty data port repeats the last byte read.
  if (!toComputer_.Empty()) lastRead_ = toComputer_.Pop();
  return lastRead_;
}

void SoftMpu::WriteData(uint8_t byte) {
  polling_ = false;
  if (collectingChannel_) {
    // One whole channel message, status first and data bytes below 0x80;
    // anything else is dropped.
    if (outgoingCount_ == 0 ? byte < 0x80 || byte >= Midi::SysEx : byte >= 0x80) {
      collectingChannel_ = false;
      return;
    }
    outgoing_[outgoingCount_++] = byte;
    if (outgoingCount_ < 1 + static_cast<size_t>(Midi::DataBytes(outgoing_[0]))) return;
    collectingChannel_ = false;
    SendPaced(outgoing_.data(), outgoingCount_);
    return;
  }
  if (!collecting_) return;  // data without a command to carry it means nothing here
  if (outgoingCount_ < outgoing_.size())
    outgoing_[outgoingCount_++] = byte;
  else
    collectOverflow_ = true;
  if (byte != EndOfExclusive) return;
  collecting_ = false;
  if (collectOverflow_) {
    ++overlong_;
    answersAcknowledge_ = false;
  } else {
    SendPaced(outgoing_.data(), outgoingCount_);
  }
}

void SoftMpu::SendPaced(const uint8_t* bytes, size_t count) {
  const bool answers = std::exchange(answersAcknowledge_, false);
  if (pacing_ == WirePacing::Off) {
    link_.Send(bytes, count);
    return;
  }
  // A message starts at once, unless the last one ended on the wire less than
  // the gap ago; its end is reckoned at wire speed from when it was handed
  // over (a sleep that ran long starts it late on the cable too), whatever
  // the link does with it.
  const int64_t now = clock_.NowMicros();
  const int64_t gap = answers ? 0 : MessageGapMicros;
  if (sentBefore_ && wireFree_ + gap > now) clock_.SleepMicros(wireFree_ + gap - now);
  const int64_t handed = clock_.NowMicros();
  link_.Send(bytes, count);
  sentBefore_ = true;
  wireFree_ = handed + D50::WireMicros(static_cast<int64_t>(count));
  const int64_t sent = clock_.NowMicros();
  if (wireFree_ > sent) clock_.SleepMicros(wireFree_ - sent);
}

void SoftMpu::WriteCommand(uint8_t command) {
  polling_ = false;
  // Everything that came in before the command is taken under the old state,
  // however much piled up while the computer was not looking.
  while (Pump(0) > 0) {
  }
  collecting_ = collectingChannel_ = false;  // a command ends an unfinished outgoing message
  switch (command) {
    case MpuCommands::Reset:
      channelIn_ = false;
      SetExclusiveIn(false);
      SetThru(false);
      toComputer_.Clear();
      ResetInputParser();
      break;
    case MpuCommands::ThruOff:
      SetThru(false);
      break;
    case MpuCommands::ThruOn:
      SetThru(true);
      break;
    case MpuCommands::SendSystemMessage:
      collecting_ = true;
      collectOverflow_ = false;
      outgoingCount_ = 0;
      break;
    case MpuCommands::SendChannelMessage:
      collectingChannel_ = true;
      outgoingCount_ = 0;
      break;
    case MpuCommands::ExclusiveIn:
      SetExclusiveIn(true);
      break;
    case MpuCommands::ExclusiveOff:
      SetExclusiveIn(false);
      break;
    case MpuCommands::ChannelIn:
    case MpuCommands::ChannelOff:
      channelIn_ = command == MpuCommands::ChannelIn;
      break;
    default:
      break;  // acknowledged, with no effect the program relies on
  }
  // The acknowledge must get through even to a computer that stopped reading.
  if (toComputer_.Free() == 0) {
    toComputer_.Pop();
    ++lost_;
  }
  toComputer_.Push(MpuAcknowledge);
}

void SoftMpu::SetExclusiveIn(bool on) {
  if (!on) handing_ = false;  // a message being handed over is cut off here
  if (on == exclusiveIn_) return;
  exclusiveIn_ = on;
  link_.ExclusiveInputChanged(on);
}

void SoftMpu::SetThru(bool on) {
  thru_ = on;
  linkForwardsThru_ = link_.ForwardThru(on) && on;
}

void SoftMpu::ResetInputParser() {
  inExclusive_ = handing_ = false;
  runningStatus_ = 0;
  channelCount_ = 0;
  commonRemaining_ = 0;
}

size_t SoftMpu::Pump(int64_t timeoutMicros) {
  std::array<uint8_t, 2048> chunk;
  // Each byte taken in may put two out (marker and 0xF0); leave room for them.
  const size_t room = toComputer_.Free() / 2;
  if (room == 0) return 0;
  const size_t max = room < chunk.size() ? room : chunk.size();
  const size_t got = link_.Receive(chunk.data(), max, timeoutMicros);
  for (size_t i = 0; i < got; ++i) Take(chunk[i]);
  return got;
}

void SoftMpu::ToComputer(uint8_t byte) {
  const bool lost = !toComputer_.Push(byte);
  if (lost && !losing_) ++lost_;
  losing_ = lost;
}

void SoftMpu::Take(uint8_t byte) {
  if (byte >= FirstRealTime) return;  // real-time bytes pass nowhere, not even mid-message
  if (byte == SysEx) {
    inExclusive_ = true;
    handing_ = exclusiveIn_;
    runningStatus_ = 0;
    channelCount_ = 0;
    commonRemaining_ = 0;
    if (handing_) {
      ToComputer(MpuExclusiveMarker);
      ToComputer(SysEx);
    }
    return;
  }
  if (byte >= 0x80) {
    // Any status byte ends an exclusive message; one cut short this way is not closed.
    if (inExclusive_ && handing_ && byte == EndOfExclusive) ToComputer(EndOfExclusive);
    inExclusive_ = handing_ = false;
    channelCount_ = 0;
    if (byte < SysEx) {
      runningStatus_ = byte;
      channel_[0] = byte;
      channelCount_ = 1;
    } else {
      runningStatus_ = 0;
      commonRemaining_ = Midi::DataBytes(byte);
    }
    return;
  }
  if (inExclusive_) {
    if (handing_) ToComputer(byte);
    return;
  }
  if (commonRemaining_ > 0) {
    --commonRemaining_;
    return;
  }
  if (runningStatus_ == 0) return;  // stray data byte
  if (channelCount_ == 0) channel_[channelCount_++] = runningStatus_;
  channel_[channelCount_++] = byte;
  if (channelCount_ < 1 + static_cast<size_t>(Midi::DataBytes(runningStatus_))) return;
  // Channel messages go to the computer only when it asked; with Thru on they
  // go back out.
  if (channelIn_)
    for (size_t i = 0; i < channelCount_; ++i) ToComputer(channel_[i]);
  if (thru_ && !linkForwardsThru_) link_.Send(channel_.data(), channelCount_);
  channelCount_ = 0;
}

#pragma once
// An MPU-401 as the port driver sees it: a status port, a data port and a
// command port. The software MPU-401 and the tests' fake device implement it.
#include <cstddef>
#include <cstdint>

namespace MpuStatus {
constexpr uint8_t CannotTake = 0x40;  // set: the interface cannot take a byte now
constexpr uint8_t NoData = 0x80;      // set: no byte is waiting to be read
}  // namespace MpuStatus

namespace MpuCommands {
constexpr uint8_t Reset = 0xFF, SwitchOn32 = 0x32, ThruOff = 0x88, ThruOn = 0x89,
                  SendSystemMessage = 0xDF, ExclusiveIn = 0x97, ExclusiveOff = 0x96,
                  // Want To Send Data on track 0: the next bytes are one channel message.
    SendChannelMessage = 0xD0,
                  // Channel messages from MIDI In passed to the computer while
                  // nothing plays (data in stop mode), and no longer.
    ChannelIn = 0x8B, ChannelOff = 0x8A;
}  // namespace MpuCommands

constexpr uint8_t MpuAcknowledge = 0xFE;
constexpr uint8_t MpuExclusiveMarker = 0xFF;  // precedes each exclusive message handed in

// What one status poll of an idle interface takes.
constexpr int64_t MpuPollMicros = 100;

class MpuDevice {
 public:
  virtual ~MpuDevice() = default;
  // A read that finds nothing waiting may block for a short slice, so that
  // counted polls take real time and an idle wait costs no CPU.
  virtual uint8_t ReadStatus() = 0;
  virtual uint8_t ReadData() = 0;
  virtual void WriteData(uint8_t byte) = 0;
  virtual void WriteCommand(uint8_t command) = 0;
  // A device that can block until a byte is waiting says so; a wait for an
  // answer or a dump then costs no CPU. Other devices are polled.
  virtual bool CanAwaitData() const { return false; }
  // Blocks up to micros; true as soon as a byte is waiting.
  virtual bool AwaitData(int64_t /*micros*/) { return false; }
  // The port behind the interface has gone away: no byte will come, and the
  // driver's waits end at once instead of running out their bounds.
  virtual bool Gone() { return false; }
  // Whole messages the port behind the interface had to drop (its buffer
  // full), so far; a transfer counts those that fell inside it.
  virtual size_t DroppedMessages() { return 0; }
  // Whole messages that did not go out, so far, counted alike.
  virtual size_t UnsentMessages() { return 0; }
  // The next exclusive message answers the synthesizer's acknowledgement: it
  // said it is ready, so the message may follow the one before as soon as
  // that has left the cable, with no gap kept for it.
  virtual void NextAnswersAcknowledge() {}
};

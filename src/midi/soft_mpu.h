#pragma once
// A software MPU-401 over a MIDI link: the part of the intelligent mode the
// program uses (acknowledges, outgoing exclusive messages after 0xDF, incoming
// exclusive messages with their marker while 0x97 is in force, a channel
// message after 0xD0 while 0x97 is, channel messages while 0x8B is, MIDI
// Thru, reset).
#include <array>
#include <cstddef>
#include <cstdint>

#include "midi/byte_ring.h"
#include "midi/midi_link.h"
#include "midi/mpu_device.h"
#include "time/clock.h"

// The card sent at MIDI speed: a message counted as sent once its last byte
// had left the cable. Off only for tests and soaks that need speed.
enum class WirePacing { On, Off };

class SoftMpu final : public MpuDevice {
 public:
  SoftMpu(MidiLink& link, Clock& clock, WirePacing pacing = WirePacing::On);

  uint8_t ReadStatus() override;
  uint8_t ReadData() override;
  void WriteData(uint8_t byte) override;
  void WriteCommand(uint8_t command) override;
  bool CanAwaitData() const override { return true; }
  bool AwaitData(int64_t micros) override;
  // A link gone leaves an interface that takes no byte and hands over only
  // what had come before.
  bool Gone() override { return link_.Gone(); }
  // What the link dropped, and what the interface lost for the computer
  // that stopped reading.
  size_t DroppedMessages() override { return link_.DroppedMessages() + lost_; }
  // What the link could not send, and what was too long to send at all.
  size_t UnsentMessages() override { return link_.UnsentMessages() + overlong_; }
  void NextAnswersAcknowledge() override { answersAcknowledge_ = true; }

  // What a status read that finds nothing waiting costs, when it repeats one.
  static constexpr int64_t IdleSliceMicros = MpuPollMicros;
  // The synthesizer needs this much silence between two messages it receives
  // (but not before one that answers its acknowledgement).
  static constexpr int64_t MessageGapMicros = 20'000;
  // Room for a whole bank (36,048 bytes and 136 markers) arriving at once.
  static constexpr size_t InputCapacity = 65536;
  static constexpr size_t OutgoingCapacity = 1024;

 private:
  // Takes in what the link has; returns how many bytes that was.
  size_t Pump(int64_t timeoutMicros);
  void Take(uint8_t byte);
  void ToComputer(uint8_t byte);
  void SetExclusiveIn(bool on);
  void SetThru(bool on);
  void ResetInputParser();
  // Hands an outgoing exclusive message to the link when the wire lets it
  // start, and returns when its last byte would have left the cable.
  void SendPaced(const uint8_t* bytes, size_t count);

  MidiLink& link_;
  Clock& clock_;
  WirePacing pacing_;
  bool sentBefore_ = false;
  bool answersAcknowledge_ = false;  // the next message sent keeps no gap
  int64_t wireFree_ = 0;             // when the last message sent has left the cable
  ByteRing<InputCapacity> toComputer_;
  uint8_t lastRead_ = 0;
  bool polling_ = false;  // the last thing done was a status read
  int64_t lastStatusRead_ = 0;
  // Messages for the computer cut by a full queue: a run of bytes that found
  // no room counts once. Pump leaves room for what it takes, so only a
  // change there could make any.
  size_t lost_ = 0;
  bool losing_ = false;

  bool thru_ = false;
  bool linkForwardsThru_ = false;  // the link passes channel messages on itself
  bool exclusiveIn_ = false;
  bool channelIn_ = false;  // channel messages go to the computer too

  // MIDI In parser.
  bool inExclusive_ = false;
  bool handing_ = false;  // the exclusive message now arriving goes to the computer
  uint8_t runningStatus_ = 0;
  std::array<uint8_t, 3> channel_{};
  size_t channelCount_ = 0;
  int commonRemaining_ = 0;  // data bytes of a system common message still to skip

  // The exclusive message being written after 0xDF, or the channel message after 0xD0.
  bool collecting_ = false;
  bool collectingChannel_ = false;
  bool collectOverflow_ = false;
  std::array<uint8_t, OutgoingCapacity> outgoing_{};
  size_t outgoingCount_ = 0;
  size_t overlong_ = 0;  // outgoing exclusive messages longer than the buffer, not sent
};

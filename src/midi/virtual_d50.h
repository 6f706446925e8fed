#pragma once
// The built-in virtual D-50: the synthesizer as it behaves at its MIDI plugs.
// It runs in the program's thread, driven by the clock: what it sends becomes
// readable when the wire would have delivered it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "d50/d50_sysex.h"
#include "midi/byte_ring.h"
#include "midi/midi_link.h"
#include "patch/patch_image.h"
#include "time/clock.h"

struct VirtualD50Options {
  bool Paced = true;  // 31,250 baud in both directions
  // Its basic channel less one: it takes only messages for this device, and
  // sends its own with it.
  uint8_t Device = D50::DefaultDevice;
  // Fault knobs for tests.
  int DumpPackets = 136;                // a dump stops after this many packets (the cable pulled)
  bool AnswerFirstRequestOnly = false;  // answers one RQ1, then stays silent
  bool HandshakeDump = false;           // offers a handshake transfer (WSD) instead of a dump
  int DamagedPacket = 0;  // this packet of a dump (1-136) goes out with a wrong checksum
};

// What the synthesizer made of the messages it was sent.
struct VirtualD50Counts {
  int DataSets = 0;      // DT1 messages written
  int Requests = 0;      // RQ1 messages received
  int Answers = 0;       // DT1 messages sent in answer
  int BadChecksums = 0;  // DT1 or RQ1 skipped for their checksum
  int Ignored = 0;       // other devices, other makers, malformed
  int Rejections = 0;    // RJC messages received
  int DumpsStarted = 0;
};

class VirtualD50 final : public MidiLink {
 public:
  VirtualD50(Clock& clock, VirtualD50Options options);

  // Replaces the memory from its start (the patches, then the reverb data)
  // with as many bytes as given, at most MemorySize.
  void LoadMemory(std::span<const uint8_t> bytes);

  void Send(const uint8_t* bytes, size_t count) override;
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override;
  void ExclusiveInputChanged(bool on) override;

  // The user pressing the dump button.
  void StartDump();

  static constexpr int TemporarySize = D50::TemporaryAreaSize;
  static constexpr int MemorySize = D50::MemorySize;
  static constexpr int MemoryAddress = D50::MemoryAddress;
  static constexpr int64_t SensingMicros = 300'000;
  static constexpr int64_t DumpDelayMicros = 1'000'000;
  static constexpr int64_t AnswerDelayMicros = 5'000;

  const std::array<uint8_t, TemporarySize>& TemporaryArea() const { return temporary_; }
  const std::array<uint8_t, MemorySize>& Memory() const { return memory_; }
  const VirtualD50Counts& Counts() const { return counts_; }

 private:
  void Handle(const uint8_t* bytes, size_t count);
  void Write(int address, const uint8_t* data, size_t count);
  void Answer(int address, int size);
  void QueueMessage(const uint8_t* bytes, size_t count, int64_t readyAt);
  void QueueDataSet(int address, const uint8_t* data, size_t count, int64_t readyAt,
                    bool damaged = false);
  void NextDumpPacket();
  size_t Advance(int64_t now, uint8_t* out, size_t max);

  Clock& clock_;
  VirtualD50Options options_;
  VirtualD50Counts counts_;
  std::array<uint8_t, TemporarySize> temporary_{};
  std::array<uint8_t, MemorySize> memory_{};

  // MIDI Out: queued messages, their start time, and the wire.
  ByteRing<4096> out_;
  int64_t outReadyAt_ = 0;
  int64_t outWireFree_ = 0;  // when the last byte sent has left the wire
  int64_t sensingDue_ = 0;
  int64_t nextEvent_ = 0;  // when the next byte will have arrived
  // MIDI In.
  int64_t inWireFree_ = 0;

  bool exclusiveIn_ = false;
  bool requestSeen_ = false;  // an RQ1 came since exclusive input last went on
  bool dumping_ = false;
  int64_t dumpStartAt_ = 0;
  int dumpNext_ = 0;
};

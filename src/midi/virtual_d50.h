#pragma once
// The built-in virtual D-50: the synthesizer as it behaves at its MIDI plugs.
// It runs in the program's thread, driven by the clock: what it sends becomes
// readable when the wire would have delivered it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "d50/d50_sysex.h"
#include "d50/exclusive_codec.h"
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
  // (sent again good when a handshake receiver answers it with an error).
  // Handshake faults as the receiver, each for one DAT (1-based) of a transfer:
  int RejectPacket = 0;      // answered with RJC: the transfer ends there
  int UnansweredPacket = 0;  // taken, never acknowledged
  int ErrorPacket = 0;       // answered with ERR, ErrorTimes times, as if it came damaged
  int ErrorTimes = 1;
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
  // The handshake: DAT taken into memory and sent, acknowledgements and
  // errors received, transfers closed with EOD.
  int PacketsTaken = 0;
  int PacketsSent = 0;
  int Acknowledges = 0;
  int ErrorsReceived = 0;
  int EndsOfData = 0;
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
  // A handshake reply (ACK, the next DAT) after what it answers has arrived.
  static constexpr int64_t HandshakeReplyMicros = 1'000;

  const std::array<uint8_t, TemporarySize>& TemporaryArea() const { return temporary_; }
  const std::array<uint8_t, MemorySize>& Memory() const { return memory_; }
  const VirtualD50Counts& Counts() const { return counts_; }

 private:
  void Handle(const uint8_t* bytes, size_t count);
  void Write(int address, const uint8_t* data, size_t count);
  void Answer(int address, int size);
  void QueueMessage(const uint8_t* bytes, size_t count, int64_t readyAt);
  void QueueDataSet(int address, const uint8_t* data, size_t count, int64_t readyAt,
                    bool damaged = false, uint8_t command = D50::DataSet);
  // The handshake, as the synthesizer in its Bulk Load (taking) and Bulk
  // Dump (giving) modes.
  bool HandleHandshake(const D50::ParsedMessage& parsed);
  void TakePacket(const D50::ParsedMessage& parsed);
  void StartGiving(int address, int size);
  void GiveNext();
  void Signal(uint8_t command);
  bool InMemory(int address, int size) const;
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

  // Taking a handshake transfer: where the next DAT goes, how many came.
  bool taking_ = false;
  int takingEnd_ = 0;
  int packetsTaken_ = 0;
  int errorsLeft_ = 0;
  // Giving one: the range, the next packet, whether it waits on the offer.
  bool giving_ = false;
  bool offered_ = false;  // the WSD is out, not yet answered
  int givingAddress_ = 0, givingSize_ = 0;
  int givingNext_ = 0;  // the packet that goes out at the next ACK
  bool damagedOnce_ = false;
};

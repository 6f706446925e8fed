#pragma once
// The D-50's handshake transfer (its DATA TRANSFER mode): the sender offers
// a range with WSD or is asked for one with RQD, and every DAT packet is
// answered with ACK (or ERR, to have it again) before the next goes; EOD
// closes it, RJC ends it from either side. Built and read here with the
// model's exclusive codec.
#include <array>
#include <cstdint>
#include <span>

#include "d50/d50_sysex.h"
#include "d50/exclusive_codec.h"

namespace D50 {
// WantToSend (0x40) and Rejection (0x4F) are the framing header's.
constexpr uint8_t RequestData = 0x41, Data = 0x42, Acknowledge = 0x43, EndOfData = 0x45,
                  CommunicationError = 0x4E;

// A stretch of the synthesizer's address space, as linear numbers.
struct MemoryRange {
  int Address = MemoryAddress;
  int Size = MemorySize;
  friend bool operator==(const MemoryRange&, const MemoryRange&) = default;
};
// The whole memory, the 64 patches and the reverb types after them, as a
// one-way dump covers it.
constexpr MemoryRange WholeMemory{MemoryAddress, MemorySize};
// One patch of the memory, slot 0-63 (patch 11 is slot 0).
constexpr MemoryRange PatchMemory(int slot) {
  return {MemoryAddress + slot * PatchSize, PatchSize};
}
// A range travels in packets of 256 data bytes from its start, the last one
// shorter: 136 for the whole memory (the one-way dump's packets), 2 for a patch.
constexpr int HandshakePacketData = DumpPacketData;
constexpr int HandshakePackets(const MemoryRange& range) {
  return (range.Size + HandshakePacketData - 1) / HandshakePacketData;
}
constexpr int HandshakePacketSize(const MemoryRange& range, int packet) {
  const int left = range.Size - packet * HandshakePacketData;
  return left < HandshakePacketData ? left : HandshakePacketData;
}
static_assert(HandshakePackets(WholeMemory) == DumpPackets);
static_assert(HandshakePacketSize(WholeMemory, DumpPackets - 1) == DumpLastPacketData);

// WSD or RQD for a range: address and size, three bytes each, checksummed.
Message RangeMessage(uint8_t command, uint8_t device, const MemoryRange& range);
// DAT: the address and up to 256 data bytes, checksummed.
Message DataMessage(uint8_t device, int address, const uint8_t* data, int count);
// ACK, EOD, ERR or RJC: the command alone.
Message SignalMessage(uint8_t command, uint8_t device);

enum class HandshakeKind {
  WantToSend,
  RequestData,
  Data,
  Acknowledge,
  EndOfData,
  Error,
  Rejection,
  Other,  // not a handshake message of a D-50: another maker, model or command, or malformed
};

struct HandshakeRead {
  HandshakeKind Kind = HandshakeKind::Other;
  uint8_t Device = 0;
  MemoryRange Range{0, 0};           // WSD and RQD: the range; DAT: its address and data count
  std::span<const uint8_t> Payload;  // DAT: the data bytes, inside the message read
  bool ChecksumGood = true;          // WSD, RQD and DAT
};
// Takes one whole message, F0 to F7. A message with a byte of 0x80 or more
// inside it, or of the wrong length for its command, is Other.
HandshakeRead ReadHandshake(std::span<const uint8_t> message);
}  // namespace D50

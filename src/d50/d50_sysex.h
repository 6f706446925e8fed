#pragma once
// What the D-50 says on the wire and where its data lies: the Roland
// exclusive framing, its commands, the checksum, the temporary area and the
// geometry of a one-way bulk dump. The one home of these facts: the MIDI
// protocol, the virtual D-50 and the file layouts all take them from here.
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "patch/patch_image.h"

namespace D50 {
constexpr uint8_t ExclusiveStart = 0xF0, ExclusiveEnd = 0xF7;
constexpr uint8_t Roland = 0x41, Model = 0x14;
// The device number is the synthesizer's basic channel less one (00-0F).
constexpr uint8_t DefaultDevice = 0x00, MaxDevice = 0x0F;
constexpr uint8_t WantToSend = 0x40, Request = 0x11, DataSet = 0x12, Rejection = 0x4F;

// F0 41 dev 14 cmd: then the address, the body, the checksum and F7.
constexpr int HeaderBytes = 5;
constexpr int AddressBytes = 3;
constexpr int MessageOverhead = HeaderBytes + AddressBytes + 2;  // 10
constexpr int MaxData = 256;                                     // the largest body of one DT1

// The wire: 31,250 baud, ten bits a byte.
constexpr int64_t ByteMicros = 320;
constexpr int64_t WireMicros(int64_t bytes) {
  return bytes * ByteMicros;
}

// Addresses are three 7-bit bytes, most significant first; inside the
// synthesizer they are one number.
using Address = std::array<uint8_t, AddressBytes>;
constexpr int LinearAddress(const uint8_t* bytes) {
  return bytes[0] * 16384 + bytes[1] * 128 + bytes[2];
}
constexpr int LinearAddress(const Address& address) {
  return LinearAddress(address.data());
}
constexpr Address SevenBitAddress(int linear) {
  return {static_cast<uint8_t>((linear / 16384) & 0x7F),
          static_cast<uint8_t>((linear / 128) & 0x7F), static_cast<uint8_t>(linear & 0x7F)};
}

// The value that makes address, body and checksum a multiple of 128.
constexpr uint8_t Checksum(unsigned sum) {
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}
constexpr uint8_t Checksum(const uint8_t* bytes, int count) {
  unsigned sum = 0;
  int i = 0;
  if (!std::is_constant_evaluated()) {
    // Eight bytes at a time into four 16-bit sums (a scan checks every packet
    // of a collection); 32 words at most between flushes, so that neither the
    // sums nor their addition by the multiplication carry into the top one.
    constexpr uint64_t Even = 0x00FF00FF00FF00FFu;
    while (i + 8 <= count) {
      uint64_t lanes = 0;
      for (int words = 0; words < 32 && i + 8 <= count; ++words, i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        lanes += (word & Even) + ((word >> 8) & Even);
      }
      sum += static_cast<unsigned>((lanes * 0x0001000100010001u) >> 48);
    }
  }
  for (; i < count; ++i) sum += bytes[i];
  return Checksum(sum);
}

// The temporary area holds the patch being played, from address 0 on, in
// the order of a PatchImage; position p (1-448) lies at address p - 1.
constexpr int TemporaryAreaSize = PatchSize;
constexpr Address AddressOfPosition(int position) {
  return SevenBitAddress(position - 1);
}
// A whole patch travels as two DT1: 256 bytes, then the other 192.
constexpr int WholePatchFirstHalf = 256;
constexpr int WholePatchSecondHalf = PatchSize - WholePatchFirstHalf;

// The patch memory: 64 patches, then the reverb types 17-32, from 02-00-00.
constexpr int MemoryAddress = 2 * 16384;
constexpr int MemorySize = PatchAreaSize + ReverbAreaSize;  // 34,688

// A one-way bulk dump: the memory in 136 DT1, 135 of 256 data bytes and a
// last one of 128.
constexpr int DumpPacketData = 256;
constexpr int DumpLastPacketData = 128;
constexpr int DumpPackets = PacketCount;
constexpr int DumpPatchPackets = PatchAreaSize / DumpPacketData;  // 112
constexpr int DumpBytes = (DumpPackets - 1) * (DumpPacketData + MessageOverhead) +
                          DumpLastPacketData + MessageOverhead;  // 36,048
constexpr int DumpPacketSize(int packet) {
  return packet == DumpPackets - 1 ? DumpLastPacketData : DumpPacketData;
}
static_assert(DumpPatchPackets * DumpPacketData == PatchAreaSize);
static_assert((DumpPackets - DumpPatchPackets - 1) * DumpPacketData + DumpLastPacketData ==
              ReverbAreaSize);
static_assert(DumpPackets * AddressBytes <= PacketAddressTableSize);
static_assert(DumpBytes == 36048);
}  // namespace D50

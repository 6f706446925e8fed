// The handshake messages against bytes worked out by hand.
#include "d50/handshake.h"

#include <gtest/gtest.h>

#include "messages.h"

namespace {
Bytes Of(const D50::Message& message) {
  return Bytes(message.Bytes.begin(), message.Bytes.begin() + message.Length);
}

TEST(Handshake, BuildsEachMessageOnTheRolandFraming) {
  const uint8_t data[3] = {0x10, 0x7F, 0x00};
  struct Case {
    const char* name;
    D50::Message built;
    Bytes expected;
  } cases[] = {
      // The whole memory: 02-00-00, 34,688 bytes (02-0F-00).
      {"WSD of the memory", D50::RangeMessage(0x40, 0x00, D50::WholeMemory),
       RolandMessage(0x40, {0x02, 0x00, 0x00}, {0x02, 0x0F, 0x00})},
      // Patch 88 (slot 63) lies 63 x 448 bytes on: 02-00-00 + 01-5C-40.
      {"RQD of the last patch, device 5", D50::RangeMessage(0x41, 0x05, D50::PatchMemory(63)),
       RolandMessage(0x41, {0x03, 0x5C, 0x40}, {0x00, 0x03, 0x40}, 0x05)},
      {"DAT", D50::DataMessage(0x00, D50::MemoryAddress + 256, data, 3),
       RolandMessage(0x42, {0x02, 0x02, 0x00}, {0x10, 0x7F, 0x00})},
      {"ACK", D50::SignalMessage(0x43, 0x00), {0xF0, 0x41, 0x00, 0x14, 0x43, 0xF7}},
      {"EOD", D50::SignalMessage(0x45, 0x0F), {0xF0, 0x41, 0x0F, 0x14, 0x45, 0xF7}},
      {"ERR", D50::SignalMessage(0x4E, 0x00), {0xF0, 0x41, 0x00, 0x14, 0x4E, 0xF7}},
      {"RJC", D50::SignalMessage(0x4F, 0x00), {0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Of(c.built), c.expected);
  }
}

TEST(Handshake, ReadsWhatItBuildsAndWhatADamagedLineGives) {
  const Bytes good = RolandMessage(0x42, {0x02, 0x02, 0x00}, {1, 2, 3, 4});
  Bytes badSum = good;
  badSum[badSum.size() - 2] ^= 0x01;
  const Bytes wsd = RolandMessage(0x40, {0x03, 0x5C, 0x40}, {0x00, 0x03, 0x40}, 0x03);
  Bytes statusInside = good;
  statusInside[6] = 0x90;
  Bytes otherModel = good;
  otherModel[3] = 0x16;
  struct Case {
    const char* name;
    Bytes message;
    D50::HandshakeKind kind;
    bool checksumGood;
    D50::MemoryRange range;
  } cases[] = {
      {"DAT", good, D50::HandshakeKind::Data, true, {D50::MemoryAddress + 256, 4}},
      {"DAT with a wrong checksum",
       badSum,
       D50::HandshakeKind::Data,
       false,
       {D50::MemoryAddress + 256, 4}},
      {"WSD", wsd, D50::HandshakeKind::WantToSend, true, D50::PatchMemory(63)},
      {"ACK", {0xF0, 0x41, 0x00, 0x14, 0x43, 0xF7}, D50::HandshakeKind::Acknowledge, true, {0, 0}},
      {"ERR", {0xF0, 0x41, 0x00, 0x14, 0x4E, 0xF7}, D50::HandshakeKind::Error, true, {0, 0}},
      {"RJC", {0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7}, D50::HandshakeKind::Rejection, true, {0, 0}},
      {"EOD", {0xF0, 0x41, 0x00, 0x14, 0x45, 0xF7}, D50::HandshakeKind::EndOfData, true, {0, 0}},
      // Not handshake messages, or not whole ones.
      {"DT1", RolandMessage(0x12, {0, 0, 0}, {1}), D50::HandshakeKind::Other, true, {0, 0}},
      {"ACK with a byte more",
       {0xF0, 0x41, 0x00, 0x14, 0x43, 0x00, 0xF7},
       D50::HandshakeKind::Other,
       true,
       {0, 0}},
      {"WSD without its size",
       {0xF0, 0x41, 0x00, 0x14, 0x40, 0x02, 0x00, 0x00, 0x7E, 0xF7},
       D50::HandshakeKind::Other,
       true,
       {0, 0}},
      {"DAT without data",
       RolandMessage(0x42, {0x02, 0x00, 0x00}, {}),
       D50::HandshakeKind::Other,
       true,
       {0, 0}},
      {"a status byte inside", statusInside, D50::HandshakeKind::Other, true, {0, 0}},
      {"another model", otherModel, D50::HandshakeKind::Other, true, {0, 0}},
      {"no end", {0xF0, 0x41, 0x00, 0x14, 0x43, 0x00}, D50::HandshakeKind::Other, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const D50::HandshakeRead read = D50::ReadHandshake(c.message);
    EXPECT_EQ(read.Kind, c.kind);
    if (c.kind == D50::HandshakeKind::Other) continue;
    EXPECT_EQ(read.ChecksumGood, c.checksumGood);
    EXPECT_EQ(read.Device, c.message[2]);
    if (c.kind == D50::HandshakeKind::Data || c.kind == D50::HandshakeKind::WantToSend) {
      EXPECT_EQ(read.Range, c.range);
    }
  }
  const D50::HandshakeRead dat = D50::ReadHandshake(good);
  EXPECT_EQ(Bytes(dat.Payload.begin(), dat.Payload.end()), (Bytes{1, 2, 3, 4}));
}

TEST(Handshake, ARangeGoesInPacketsOf256WithTheRestLast) {
  struct Case {
    D50::MemoryRange range;
    int packets, last;
  } cases[] = {
      {D50::WholeMemory, 136, 128},
      {D50::PatchMemory(0), 2, 192},
      {{D50::MemoryAddress, 256}, 1, 256},
      {{D50::MemoryAddress, 257}, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D50::HandshakePackets(c.range), c.packets);
    EXPECT_EQ(D50::HandshakePacketSize(c.range, c.packets - 1), c.last);
    EXPECT_EQ(D50::HandshakePacketSize(c.range, 0), c.range.Size < 256 ? c.range.Size : 256);
  }
}
}  // namespace

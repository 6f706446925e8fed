#pragma once
// The plan of a one-way bulk dump: packet number, the synthesizer's memory
// address it goes to, and the place of its data in a bank (the patch area,
// then the reverb area). Every reader and writer of a dump takes it from here.
#include <cstddef>
#include <cstdint>

#include "d50/d50_sysex.h"
#include "patch/patch_image.h"

namespace D50 {
// Packet 0-135 carries the memory from its address on: 256 bytes apart from 02-00-00.
constexpr int DumpPacketAddress(int packet) {
  return MemoryAddress + packet * DumpPacketData;
}
// The packet whose data starts at the address, or -1 where none does.
constexpr int DumpPacketOfAddress(int linear) {
  const int offset = linear - MemoryAddress;
  if (offset < 0 || offset % DumpPacketData != 0 || offset / DumpPacketData >= DumpPackets)
    return -1;
  return offset / DumpPacketData;
}
static_assert(DumpPacketOfAddress(DumpPacketAddress(DumpPackets - 1)) == DumpPackets - 1);
static_assert(DumpPacketOfAddress(DumpPacketAddress(DumpPackets)) == -1);

// Where the packet's data lies in the bank (const or not).
template <typename Bank>
constexpr auto* DumpPacketStart(Bank& bank, int packet) {
  return packet < DumpPatchPackets
             ? bank.PatchArea.data() + packet * DumpPacketData
             : bank.ReverbArea.data() + (packet - DumpPatchPackets) * DumpPacketData;
}

// A bank keeps the addresses its dump came with in its packet address table.
int KeptPacketAddress(const PatchBank& bank, int packet);
// The plan's addresses into the table, and zeros behind them.
void SetDumpAddresses(PatchBank& bank);
// The first packet whose kept address is not the plan's, or -1.
int FirstMisplacedPacket(const PatchBank& bank);
}  // namespace D50

#include "d50/dump_plan.h"

#include <algorithm>

namespace D50 {
namespace {
size_t TableAt(int packet) {
  return static_cast<size_t>(packet * AddressBytes);
}
}  // namespace

int KeptPacketAddress(const PatchBank& bank, int packet) {
  return LinearAddress(&bank.PacketAddressTable[TableAt(packet)]);
}

void SetDumpAddresses(PatchBank& bank) {
  bank.PacketAddressTable.fill(0);
  for (int packet = 0; packet < DumpPackets; ++packet) {
    const Address address = SevenBitAddress(DumpPacketAddress(packet));
    std::copy(address.begin(), address.end(), &bank.PacketAddressTable[TableAt(packet)]);
  }
}

int FirstMisplacedPacket(const PatchBank& bank) {
  for (int packet = 0; packet < DumpPackets; ++packet)
    if (KeptPacketAddress(bank, packet) != DumpPacketAddress(packet)) return packet;
  return -1;
}
}  // namespace D50

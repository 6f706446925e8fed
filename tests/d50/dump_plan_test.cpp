#include "d50/dump_plan.h"

#include <gtest/gtest.h>

TEST(DumpPlan, PacketsAddressesAndBankAreasAgree) {
  struct Case {
    int packet, address;
    long patchAreaOffset, reverbAreaOffset;  // -1: not in that area
    int size;
  } cases[] = {
      {0, 0x8000, 0, -1, 256},    // 02-00-00
      {1, 0x8100, 256, -1, 256},  // 02-02-00
      {111, 0x8000 + 111 * 256, 28416, -1, 256},
      {112, 0x8000 + 28672, -1, 0, 256},  // the reverb data: 03-60-00
      {135, 0x8000 + 135 * 256, -1, 5888, 128},
  };
  PatchBank bank;
  for (const Case& c : cases) {
    EXPECT_EQ(D50::DumpPacketAddress(c.packet), c.address) << c.packet;
    EXPECT_EQ(D50::DumpPacketOfAddress(c.address), c.packet) << c.packet;
    EXPECT_EQ(D50::DumpPacketSize(c.packet), c.size) << c.packet;
    const uint8_t* start = D50::DumpPacketStart(bank, c.packet);
    if (c.patchAreaOffset >= 0) {
      EXPECT_EQ(start - bank.PatchArea.data(), c.patchAreaOffset) << c.packet;
    } else {
      EXPECT_EQ(start - bank.ReverbArea.data(), c.reverbAreaOffset) << c.packet;
    }
  }
  for (int address : {0, 0x7FFF, 0x8001, 0x8080, 0x8000 + 136 * 256})
    EXPECT_EQ(D50::DumpPacketOfAddress(address), -1) << address;
}

TEST(DumpPlan, TheTableOfAddressesIsSetAndChecked) {
  PatchBank bank;
  bank.PacketAddressTable.fill(0x55);
  D50::SetDumpAddresses(bank);
  EXPECT_EQ(D50::FirstMisplacedPacket(bank), -1);
  EXPECT_EQ(bank.PacketAddressTable[0], 0x02);
  EXPECT_EQ(bank.PacketAddressTable[3 * 135 + 1], 0x0E);  // 04-0E-00, the last packet
  EXPECT_EQ(bank.PacketAddressTable[3 * 136], 0);         // zeros behind the 136
  EXPECT_EQ(D50::KeptPacketAddress(bank, 135), 0x8000 + 135 * 256);
  bank.PacketAddressTable[3 * 40 + 2] = 0x01;
  EXPECT_EQ(D50::FirstMisplacedPacket(bank), 40);
  PatchBank zeros;
  EXPECT_EQ(D50::FirstMisplacedPacket(zeros), 0);
}

#include <gtest/gtest.h>

#include "cli/check.h"
#include "cli/output_files.h"
#include "d50/dump_plan.h"

namespace {
PatchBank Bank() {
  PatchBank bank;
  bank.ReverbArea.fill(1);
  D50::SetDumpAddresses(bank);
  return bank;
}

std::vector<uint8_t> Bulk(const PatchBank& bank) {
  const WriteResult result = BulkBytes(bank);
  EXPECT_TRUE(result.Ok()) << result.Error;
  return result.Bytes;
}

// The checksum of a packet of a bulk dump, which ends two bytes before the next.
uint8_t& BulkChecksum(std::vector<uint8_t>& dump, int packet) {
  return dump[static_cast<size_t>((packet + 1) * (D50::DumpPacketData + D50::MessageOverhead) - 2)];
}

constexpr int PatchNameAt = BlockStart(PatchBlock::PatchCommon) - 1;
constexpr int KeyModeAt = PatchNameAt + 18;
}  // namespace

TEST(Check, ValuesNamesAndChecksumsOfASoundLayout) {
  PatchBank bank = Bank();
  const CheckReport sound = CheckBytes("a.syx", Bulk(bank), false);
  EXPECT_FALSE(sound.Damaged()) << CheckText(sound);
  EXPECT_EQ(sound.Read.Device, 0);

  bank.PatchArea[static_cast<size_t>(5 * PatchSize + KeyModeAt)] = 9;          // 0-8, in patch 16
  bank.PatchArea[static_cast<size_t>(63 * PatchSize + PatchNameAt + 3)] = 64;  // in patch 88
  std::vector<uint8_t> dump = Bulk(bank);
  BulkChecksum(dump, 4) ^= 1;
  const CheckReport bad = CheckBytes("b.syx", dump, false);
  EXPECT_TRUE(bad.Damaged());
  ASSERT_EQ(bad.Values.size(), 1u);
  EXPECT_EQ(bad.Values[0].Patch, 5);
  EXPECT_EQ(bad.Values[0].Parameter->Name, "Key Mode");
  ASSERT_EQ(bad.Names.size(), 1u);
  EXPECT_EQ(bad.Names[0].Patch, 63);
  EXPECT_EQ(bad.Names[0].Character, 4);
  ASSERT_EQ(bad.Read.ChecksumFaults.size(), 1u);
  EXPECT_EQ(bad.Read.ChecksumFaults[0].Packet, 5);
  const std::string text = CheckText(bad);
  EXPECT_NE(text.find("patch 16 patch Key Mode: 9, at most 8"), std::string::npos) << text;
  EXPECT_NE(text.find("packet 5 has"), std::string::npos) << text;
  // One of each is said as one ("1 characters" once).
  EXPECT_NE(text.find("1 above its maximum\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1 character outside 0-63\n"), std::string::npos) << text;

  // Accepted checksums are reported but no longer damage the file.
  std::vector<uint8_t> onlyChecksum = Bulk(Bank());
  BulkChecksum(onlyChecksum, 7) ^= 1;
  const CheckReport accepted = CheckBytes("c.syx", onlyChecksum, true);
  EXPECT_FALSE(accepted.Damaged());
  EXPECT_EQ(accepted.Read.ChecksumFaults.size(), 1u);
}

TEST(Check, BrokenLayoutsSingleChecksumsAndImageAddresses) {
  std::vector<uint8_t> cut = Bulk(Bank());
  cut.resize(cut.size() - 300);
  const CheckReport broken = CheckBytes("cut.syx", cut, false);
  EXPECT_TRUE(broken.Damaged());
  EXPECT_FALSE(broken.Readable);
  EXPECT_EQ(broken.Read.BreakPacket, 135);
  EXPECT_NE(CheckText(broken).find("packet 135"), std::string::npos) << CheckText(broken);

  // The one-message shape often carries another checksum: reported, not damage.
  std::vector<uint8_t> single = SingleBytes(PatchImage{}, BankLayout::Single458).Bytes;
  single[single.size() - 2] ^= 3;
  const CheckReport odd = CheckBytes("one.syx", single, false);
  EXPECT_FALSE(odd.Damaged());
  EXPECT_EQ(odd.Read.ChecksumFaults.size(), 1u);

  PatchBank bank = Bank();
  std::array<uint8_t, BankRecordSize> tail{};
  EXPECT_FALSE(CheckBytes("a.D50", ImageBytes(bank, tail), false).Damaged());
  bank.PacketAddressTable.fill(0);
  const CheckReport never = CheckBytes("b.D50", ImageBytes(bank, tail), false);
  EXPECT_FALSE(never.Damaged());
  EXPECT_NE(never.Addresses.find("none kept"), std::string::npos);
  D50::SetDumpAddresses(bank);
  bank.PacketAddressTable[3 * 3 + 1] = 0x7F;
  const CheckReport moved = CheckBytes("c.D50", ImageBytes(bank, tail), false);
  EXPECT_TRUE(moved.Damaged());
  EXPECT_NE(moved.Addresses.find("packet 4"), std::string::npos) << moved.Addresses;
}

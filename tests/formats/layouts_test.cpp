#include <cstring>

#include "d50/name_codec.h"
#include "formats/bank_file.h"
#include "formats_support.h"

namespace {
std::string PatchName(const PatchImage& patch) {
  std::string name;
  for (int i = 0; i < 18; ++i)
    name += D50::CharToAscii(patch.At(BlockStart(PatchBlock::PatchCommon) + i));
  return name;
}

// The bytes of a read bank as the layout carries them.
Bytes PatchAreaOf(const ReadResult& result) {
  return {result.Bank.PatchArea.begin(), result.Bank.PatchArea.end()};
}

constexpr size_t Packet(int index) {
  return static_cast<size_t>(index) * 266;
}  // start of a bulk packet
}  // namespace

TEST(RealFiles, EveryOneReadsAndWritesBackByteForByteInEveryLayout) {
  const std::vector<std::string> files = RealSyxFiles();
  size_t banks = 0, singles = 0;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const Bytes file = RealSyx(name);
    const ReadResult result = ReadBankBytes(file);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(result.Encoding, BankEncoding::Binary);
    EXPECT_EQ(result.Device, 0);
    EXPECT_TRUE(result.ChecksumFaults.empty());
    if (result.Layout == BankLayout::Bulk) {
      ++banks;
      EXPECT_EQ(result.Patches, 64);
      EXPECT_TRUE(result.HasReverb);
      EXPECT_EQ(Take(BulkBytes(result.Bank)), file);
      // Through the image and the singles and back.
      const std::array<uint8_t, 128> tail{};
      const ReadResult image = ReadBankBytes(ImageBytes(result.Bank, tail));
      ASSERT_EQ(image.Layout, BankLayout::Image) << image.Error;
      EXPECT_EQ(Take(BulkBytes(image.Bank)), file);
      const ReadResult split = ReadBankBytes(Take(SinglesBytes(result.Bank)));
      ASSERT_EQ(split.Layout, BankLayout::Singles) << split.Error;
      EXPECT_EQ(PatchAreaOf(split), PatchAreaOf(result));
      EXPECT_FALSE(split.HasReverb);
      for (int i = 0; i < 64; ++i) {
        const ReadResult one =
            ReadBankBytes(Take(SingleBytes(PatchOf(result, i), BankLayout::Single468)));
        ASSERT_EQ(one.Layout, BankLayout::Single468) << one.Error;
        EXPECT_EQ(one.Patch.Bytes, PatchOf(result, i).Bytes);
      }
    } else {
      ++singles;
      ASSERT_EQ(result.Layout, BankLayout::Single518);
      EXPECT_EQ(result.Patches, 1);
      EXPECT_EQ(Take(SingleBytes(result.Patch, BankLayout::Single518)), file);
      EXPECT_EQ(PatchName(result.Patch), "Vibraphone        ");
    }
    // The same messages as hex text and as a MIDI file read as the same layout.
    for (const Bytes& encoded : {Take(HexTextBytes(file)), Take(MidiFileBytes(file))}) {
      const ReadResult again = ReadBankBytes(encoded);
      ASSERT_TRUE(again.Ok()) << again.Error;
      EXPECT_EQ(again.Layout, result.Layout);
      EXPECT_EQ(PatchAreaOf(again), PatchAreaOf(result));
      EXPECT_EQ(again.Bank.ReverbArea, result.Bank.ReverbArea);
      EXPECT_EQ(again.Patch.Bytes, result.Patch.Bytes);
    }
  }
  // Every file of a whole dump's size is a bank, every other one a single patch.
  EXPECT_EQ(banks, RealBanks().size());
  EXPECT_EQ(singles, files.size() - RealBanks().size());
  EXPECT_EQ(PatchName(PatchOf(ReadBankFile(RealSyxPath(DescentDump)), 0)), "The Descent       ");
}

TEST(MadeFiles, EveryLayoutRoundTripsWithItsDeviceNumber) {
  const PatchBank bank = MadeBank(9);
  const PatchImage patch = MadePatch(4);
  const std::array<uint8_t, 128> tail = [] {
    std::array<uint8_t, 128> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
  }();
  for (uint8_t device : {uint8_t{0x00}, uint8_t{0x05}, uint8_t{0x0F}}) {
    SCOPED_TRACE(device);
    struct Case {
      Bytes File;
      BankLayout Layout;
      size_t Size;
      int Packets;
    } cases[] = {
        {Take(BulkBytes(bank, device)), BankLayout::Bulk, 36048, 136},
        {Take(SinglesBytes(bank, device)), BankLayout::Singles, 33152, 448},
        {Take(SingleBytes(patch, BankLayout::Single518, device)), BankLayout::Single518, 518, 7},
        {Take(SingleBytes(patch, BankLayout::Single468, device)), BankLayout::Single468, 468, 2},
        {Take(SingleBytes(patch, BankLayout::Single458, device)), BankLayout::Single458, 458, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(LayoutName(c.Layout));
      EXPECT_EQ(c.File.size(), c.Size);
      const ReadResult result = ReadBankBytes(c.File);
      ASSERT_TRUE(result.Ok()) << result.Error;
      EXPECT_EQ(result.Layout, c.Layout);
      EXPECT_EQ(result.Device, device);
      EXPECT_EQ(result.Packets, c.Packets);
      Bytes back;
      if (HoldsWholeBank(c.Layout)) {
        EXPECT_EQ(PatchAreaOf(result), Bytes(bank.PatchArea.begin(), bank.PatchArea.end()));
        back = Take(c.Layout == BankLayout::Bulk ? BulkBytes(result.Bank, device)
                                                 : SinglesBytes(result.Bank, device));
      } else {
        EXPECT_EQ(result.Patch.Bytes, patch.Bytes);
        back = Take(SingleBytes(result.Patch, c.Layout, device));
      }
      EXPECT_EQ(back, c.File);
      EXPECT_EQ(result.HasReverb, c.Layout == BankLayout::Bulk);
      if (c.Layout == BankLayout::Bulk) {
        EXPECT_EQ(result.Bank.ReverbArea, bank.ReverbArea);
        EXPECT_EQ(result.Bank.PacketAddressTable, bank.PacketAddressTable);
      } else {
        EXPECT_TRUE(ReverbAreaEmpty(result.Bank));
      }
    }
  }
  // The image keeps every byte, the address table and the EditBuffer's start included.
  const Bytes image = ImageBytes(bank, tail);
  ASSERT_EQ(image.size(), 35328u);
  const ReadResult result = ReadBankBytes(image);
  ASSERT_TRUE(result.Ok()) << result.Error;
  EXPECT_EQ(result.Layout, BankLayout::Image);
  EXPECT_EQ(result.Device, -1);
  EXPECT_EQ(result.ImageTailSize, 128);
  EXPECT_EQ(ImageBytes(result.Bank, result.ImageTail), image);
  // A shorter image (without the EditBuffer's start) still is one.
  const ReadResult shorter = ReadBankBytes(std::span(image).first(35200));
  EXPECT_EQ(shorter.Layout, BankLayout::Image);
  EXPECT_EQ(shorter.ImageTailSize, 0);
  EXPECT_EQ(shorter.Bank.ReverbArea, bank.ReverbArea);
}

TEST(MadeFiles, TheSinglesSlotIsThePositionInTheFile) {
  PatchBank bank;
  for (int i = 0; i < 64; ++i)
    bank.PatchArea[static_cast<size_t>(i * PatchSize + 384)] = uint8_t(i);
  const ReadResult result = ReadBankBytes(Take(SinglesBytes(bank)));
  ASSERT_TRUE(result.Ok()) << result.Error;
  for (int i = 0; i < 64; ++i) EXPECT_EQ(PatchOf(result, i).At(385), i);
}

// The answers of several patch requests kept in one file were refused after
// the first: they are that many patches, in their order.
TEST(MadeFiles, SeveralSinglePatchesInARowAreThatManyPatches) {
  auto several = [](int count, int from) {
    Bytes file;
    for (int i = 0; i < count; ++i) {
      const Bytes one = Take(SingleBytes(MadePatch(from + i), BankLayout::Single468, 2));
      file.insert(file.end(), one.begin(), one.end());
    }
    return file;
  };
  for (const int count : {2, 5, 64}) {
    SCOPED_TRACE(count);
    const Bytes file = several(count, 10);
    for (const Bytes& encoded : {file, Take(HexTextBytes(file)), Take(MidiFileBytes(file))}) {
      const ReadResult result = ReadBankBytes(encoded);
      ASSERT_TRUE(result.Ok()) << result.Error;
      EXPECT_EQ(result.Layout, BankLayout::Patches468);
      EXPECT_EQ(result.Patches, count);
      EXPECT_EQ(result.Packets, 2 * count);
      EXPECT_EQ(result.Device, 2);
      EXPECT_FALSE(result.HasReverb);
      EXPECT_TRUE(NumbersItsPatches(result));
      for (int i = 0; i < count; ++i)
        EXPECT_EQ(PatchOf(result, i).Bytes, MadePatch(10 + i).Bytes) << i;
    }
  }
  // One is still single-468; more than a bank's 64, a cut last patch, a bad
  // checksum and another device are said as for any layout.
  EXPECT_EQ(ReadBankBytes(several(1, 3)).Layout, BankLayout::Single468);
  EXPECT_EQ(ReadBankBytes(several(65, 3)).Error,
            "more data after the last of the 128 packets of a patches-468 layout (byte 29952)");
  Bytes cut = several(3, 3);
  cut.resize(cut.size() - 100);
  EXPECT_EQ(ReadBankBytes(cut).Error,
            "packet 6 is short: 93 data bytes where 192 belong (byte 1304)");
  Bytes wrong = several(3, 3);
  wrong[468 + 264] ^= 0x01;
  EXPECT_EQ(ReadBankBytes(wrong).Error, "wrong checksum in 1 of 6 packets (packet 3 has " +
                                            HexByteText(wrong[468 + 264]) + " where " +
                                            HexByteText(wrong[468 + 264] ^ 0x01) + " belongs)");
  Bytes otherDevice = several(2, 3);
  otherDevice[468 + 2] = 0x05;
  EXPECT_EQ(ReadBankBytes(otherDevice).Error,
            "packet 3 has device number 05h where packet 1 has 02h (byte 470)");
}

TEST(Writers, RefuseWhatWouldPutWrongBytesOnTheWire) {
  PatchBank noReverb = MadeBank(1);
  noReverb.ReverbArea.fill(0);
  EXPECT_TRUE(Contains(BulkBytes(noReverb).Error, "no reverb data"));
  EXPECT_TRUE(BulkBytes(noReverb).Bytes.empty());
  PatchBank high = MadeBank(1);
  high.PatchArea[448 * 9 + 17] = 0xF7;
  EXPECT_EQ(BulkBytes(high).Error, "patch 22 holds F7h at position 18, above 7 bits");
  EXPECT_EQ(SinglesBytes(high).Error, "patch 22 holds F7h at position 18, above 7 bits");
  PatchBank highReverb = MadeBank(1);
  highReverb.ReverbArea[10] = 0x80;
  EXPECT_TRUE(Contains(BulkBytes(highReverb).Error, "reverb data byte 11"));
  PatchImage patch = MadePatch(1);
  patch.At(448) = 0xFF;
  EXPECT_EQ(SingleBytes(patch, BankLayout::Single458).Error,
            "the patch holds FFh at position 448, above 7 bits");
  EXPECT_FALSE(SingleBytes(MadePatch(1), BankLayout::Bulk).Ok());
  EXPECT_FALSE(BulkBytes(MadeBank(1), 0x10).Ok());
  EXPECT_FALSE(HexTextBytes(Bytes{0x41, 0x00}).Ok());
  EXPECT_FALSE(MidiFileBytes(Bytes{0xF0, 0x41}).Ok());
}

TEST(Refusals, SayWhyAndWhereTheLayoutBreaks) {
  const Bytes bulk = Take(BulkBytes(MadeBank(3)));
  const Bytes single = Take(SingleBytes(MadePatch(3), BankLayout::Single518));
  auto edit = [](Bytes bytes, auto change) {
    change(bytes);
    return bytes;
  };
  // A different maker or model says so in one line.
  const Bytes otherModel = edit(bulk, [](Bytes& bytes) { bytes[3] = 0x16; });
  const Bytes otherMaker = edit(single, [](Bytes& bytes) { bytes[1] = 0x43; });
  // A missing packet, packets out of order, a short message, a stray status byte.
  const Bytes missing = Bytes(bulk.begin(), bulk.begin() + static_cast<long>(Packet(135)));
  const Bytes swapped = edit(bulk, [](Bytes& bytes) {
    std::swap_ranges(bytes.begin() + static_cast<long>(Packet(4)),
                     bytes.begin() + static_cast<long>(Packet(5)),
                     bytes.begin() + static_cast<long>(Packet(5)));
  });
  const Bytes shortened = edit(
      bulk, [](Bytes& bytes) { bytes.erase(bytes.begin() + static_cast<long>(Packet(2) + 100)); });
  const Bytes status = edit(single, [](Bytes& bytes) { bytes[74 * 3 + 20] = 0x90; });
  const Bytes otherDevice = edit(single, [](Bytes& bytes) { bytes[74 * 6 + 2] = 0x01; });
  const Bytes extra =
      edit(Take(SingleBytes(MadePatch(3), BankLayout::Single468)),
           [&](Bytes& bytes) { bytes.insert(bytes.end(), single.begin(), single.begin() + 74); });
  // "the last of the 1 packets" once: one packet is said as one.
  const Bytes extraAfterOne =
      edit(Take(SingleBytes(MadePatch(3), BankLayout::Single458)),
           [&](Bytes& bytes) { bytes.insert(bytes.end(), single.begin(), single.begin() + 74); });
  const Bytes request = {0xF0, 0x41, 0x00, 0x14, 0x11, 0, 0, 0, 0, 3, 0x40, 0x3D, 0xF7};
  const Bytes badDevice = edit(single, [](Bytes& bytes) { bytes[2] = 0x10; });
  const Bytes oddStart = edit(single, [](Bytes& bytes) { bytes[7] = 0x10; });
  Bytes image = ImageBytes(MadeBank(3), std::array<uint8_t, 128>{});
  image[30000] = 0x80;
  struct Case {
    const char* What;
    Bytes File;
    std::string Error;
    int Packet;
    long Offset;
  } cases[] = {
      {"model", otherModel, "a different Roland synthesizer (model 16h), not a D-50", 0, -1},
      {"maker", otherMaker, "not Roland exclusive data (maker 43h)", 0, -1},
      {"request", request, "D-50 messages of command 11h, not data sets (12h)", 0, -1},
      {"device", badDevice, "device number 10h, where a D-50 has 00h-0Fh", 0, -1},
      {"missing", missing, "packet 136 of 136 is missing (byte 35910)", 136, 35910},
      {"order", swapped, "packet 5 goes to 02-0A-00 where 02-08-00 belongs (byte 1069)", 5, 1069},
      {"short", shortened, "packet 3 is short: 255 data bytes where 256 belong (byte 796)", 3, 796},
      {"status", status, "packet 4 holds 90h among its data bytes (byte 242)", 4, 242},
      {"devices", otherDevice, "packet 7 has device number 01h where packet 1 has 00h (byte 446)",
       7, 446},
      {"extra", extra,
       "more data after the last of the 2 packets of a single-468 layout (byte 468)", 3, 468},
      {"extra after one", extraAfterOne,
       "more data after the one packet of a single-458 layout (byte 458)", 2, 458},
      {"start", oddStart,
       "packet 1 brings 64 bytes to 00-00-10, the start of no D-50 layout (byte 5)", 1, 5},
      {"image", image,
       "35328 bytes, the size of a bank image, but byte 30000 is 80h, above 7 bits: not a bank "
       "image",
       0, 30000},
      {"empty", {}, "an empty file", 0, -1},
      {"odd size", Bytes(1000, 0x20),
       "1000 bytes of no D-50 layout: neither exclusive messages, hex text, a MIDI file nor a bank "
       "image",
       0, -1},
  };
  for (const Case& c : cases) {
    const ReadResult result = ReadBankBytes(c.File);
    EXPECT_EQ(result.Error, c.Error) << c.What;
    EXPECT_EQ(result.BreakPacket, c.Packet) << c.What;
    EXPECT_EQ(result.BreakOffset, c.Offset) << c.What;
    EXPECT_EQ(result.Patches, 0) << c.What;
  }
}

TEST(Checksums, AreReportedPerPacketAndKeptOnlyWhenAsked) {
  Bytes bulk = Take(BulkBytes(MadeBank(5)));
  bulk[Packet(4) + 265 - 1] ^= 0x01;
  bulk[Packet(120) + 265 - 1] ^= 0x7F;
  const ReadResult refused = ReadBankBytes(bulk);
  EXPECT_EQ(refused.Error.substr(0, 37), "wrong checksum in 2 of 136 packets (p");
  ASSERT_EQ(refused.ChecksumFaults.size(), 2u);
  EXPECT_EQ(refused.ChecksumFaults[0].Packet, 5);
  EXPECT_EQ(refused.ChecksumFaults[1].Packet, 121);
  EXPECT_EQ(refused.ChecksumFaults[0].Found ^ refused.ChecksumFaults[0].Expected, 0x01);
  EXPECT_EQ(refused.Patches, 0);
  EXPECT_TRUE(ReverbAreaEmpty(refused.Bank));

  const ReadResult accepted = ReadBankBytes(bulk, {.AcceptChecksums = true});
  EXPECT_TRUE(accepted.Ok()) << accepted.Error;
  EXPECT_EQ(accepted.ChecksumFaults.size(), 2u);
  EXPECT_EQ(accepted.Bank.PatchArea, MadeBank(5).PatchArea);

  // The single-458 shape is read whatever its checksum says, and the fault is told.
  Bytes one = Take(SingleBytes(MadePatch(2), BankLayout::Single458));
  one[456] = static_cast<uint8_t>((one[456] + 1) & 0x7F);
  const ReadResult lenient = ReadBankBytes(one);
  EXPECT_TRUE(lenient.Ok()) << lenient.Error;
  ASSERT_EQ(lenient.ChecksumFaults.size(), 1u);
  EXPECT_EQ(lenient.ChecksumFaults[0].Packet, 1);
  EXPECT_EQ(lenient.Patch.Bytes, MadePatch(2).Bytes);
}

TEST(Names, OfLayoutsAndEncodingsGoBothWays) {
  for (BankLayout layout :
       {BankLayout::Image, BankLayout::Bulk, BankLayout::Singles, BankLayout::Single518,
        BankLayout::Single468, BankLayout::Single458, BankLayout::Patches468}) {
    BankLayout back = BankLayout::Image;
    EXPECT_TRUE(LayoutOfName(LayoutName(layout), back));
    EXPECT_EQ(back, layout);
  }
  BankLayout none;
  EXPECT_FALSE(LayoutOfName("single", none));
  EXPECT_EQ(EncodingName(BankEncoding::MidiFile), "midi");
}

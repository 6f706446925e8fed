#include <gtest/gtest.h>

#include "cli/output_files.h"
#include "d50/dump_plan.h"

TEST(OutputFiles, TheExtensionAndLayoutChooseWhatIsWritten) {
  struct Case {
    std::string path, layout;
    bool bank, ok;
    BankLayout chosen;
    bool midi;
  };
  using enum BankLayout;
  const Case cases[] = {
      {"x.D50", "", true, true, Image, false},
      {"x.d50", "image", true, true, Image, false},
      {"x.syx", "", true, true, Bulk, false},
      {"dir.v2/x.SYX", "singles", true, true, Singles, false},
      {"x.mid", "", true, true, Bulk, true},
      {"x.mid", "singles", true, true, Singles, true},
      {"x.syx", "", false, true, Single518, false},
      {"x.syx", "single-468", false, true, Single468, false},
      {"x.mid", "single-458", false, true, Single458, true},
      {"x.D50", "", false, false, Image, false},     // an image is a bank
      {"x.D50", "bulk", true, false, Image, false},  // the image is the .D50
      {"x.syx", "image", true, false, Image, false},
      {"x.syx", "single-518", true, false, Image, false},
      {"x.syx", "bulk", false, false, Image, false},
      {"x.syx", "bulky", true, false, Image, false},
      {"x.txt", "", true, false, Image, false},
      {"dir.syx/x", "", true, false, Image, false},
  };
  for (const Case& c : cases) {
    const Outcome<OutputChoice> chosen = ChooseOutput(c.path, c.layout, c.bank);
    EXPECT_EQ(chosen.Ok(), c.ok) << c.path << " " << c.layout;
    if (!c.ok) continue;
    const OutputChoice& choice = chosen.Value;
    EXPECT_EQ(choice.Layout, c.chosen) << c.path << " " << c.layout;
    EXPECT_EQ(choice.MidiFile, c.midi) << c.path;
  }
}

TEST(OutputFiles, NoReverbDataIsNeverWrittenAsZeros) {
  PatchBank bank;
  BankExtras extras;
  const Outcome<> refused =
      SettleReverb("", {}, BankLayout::Bulk, "s.syx has no reverb data", bank, extras);
  EXPECT_NE(refused.Error.find("--reverb FILE"), std::string::npos) << refused.Error;
  EXPECT_TRUE(SettleReverb("", {}, BankLayout::Singles, "s.syx has none", bank, extras).Ok());
  EXPECT_FALSE(BankOutputBytes({BankLayout::Image, false}, bank, extras, 0).Ok());

  // With reverb data the image keeps the dump's addresses and the bytes behind the bank.
  extras.HasReverb = true;
  extras.ImageTail.fill(0x11);
  bank.ReverbArea.fill(5);
  const WriteResult image = BankOutputBytes({BankLayout::Image, false}, bank, extras, 0);
  ASSERT_TRUE(image.Ok()) << image.Error;
  ASSERT_EQ(image.Bytes.size(), static_cast<size_t>(BankFileSize));
  const ReadResult back = ReadBankBytes(image.Bytes);
  ASSERT_TRUE(back.Ok());
  PatchBank expected = bank;
  D50::SetDumpAddresses(expected);
  EXPECT_EQ(back.Bank.PacketAddressTable, expected.PacketAddressTable);
  EXPECT_EQ(back.ImageTail, extras.ImageTail);
  const WriteResult dump = BankOutputBytes({BankLayout::Bulk, true}, bank, extras, 7);
  ASSERT_TRUE(dump.Ok());
  const ReadResult played = ReadBankBytes(dump.Bytes);
  ASSERT_TRUE(played.Ok()) << played.Error;
  EXPECT_EQ(played.Encoding, BankEncoding::MidiFile);
  EXPECT_EQ(played.Device, 7);
  EXPECT_EQ(played.Bank.ReverbArea, bank.ReverbArea);
}

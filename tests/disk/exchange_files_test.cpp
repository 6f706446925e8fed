// The bank menu's Load and Save with the exchange layouts: bulk dumps, singles,
// hex text and MIDI files, found by the names the listing shows.
#include <sys/stat.h>

#include <cstring>

#include "disk/bank_files.h"
#include "disk_fixture.h"
#include "formats/bank_layouts.h"
#include "made.h"

namespace {

std::vector<uint8_t> Written(const WriteResult& result) {
  EXPECT_TRUE(result.Ok()) << result.Error;
  return result.Bytes;
}

// The memory after a load of the bank over `before`: what the layout carries
// replaces its part, everything else stays.
std::vector<uint8_t> After(const std::vector<uint8_t>& before, const PatchBank& bank,
                           bool withReverb) {
  std::vector<uint8_t> memory = before;
  std::memcpy(memory.data(), bank.PatchArea.data(), PatchAreaSize);
  if (withReverb) {
    std::memcpy(memory.data() + PatchAreaSize, bank.ReverbArea.data(), ReverbAreaSize);
    std::memcpy(memory.data() + PatchAreaSize + ReverbAreaSize, bank.PacketAddressTable.data(),
                408);
  }
  return memory;
}

using Exchange = InTempDir;
}  // namespace

TEST_F(Exchange, EveryWholeBankLayoutLoadsByTheNameItIsListedUnder) {
  const PatchBank bank = MadeBank(21);
  const std::vector<uint8_t> bulk = Written(BulkBytes(bank));
  const std::vector<uint8_t> image = [&] {
    std::vector<uint8_t> memory = After(BankPattern(BankMemorySize, 5), bank, true);
    return std::vector<uint8_t>(memory.begin(), memory.begin() + BankFileSize);
  }();
  WriteFile("dump.syx", bulk);
  WriteFile("upper.SYX", bulk);
  WriteFile("lower.d50", image);
  WriteFile("split.syx", Written(SinglesBytes(bank)));
  WriteFile("text.syx", Written(HexTextBytes(bulk)));
  WriteFile("song.mid", Written(MidiFileBytes(bulk)));
  WriteFile("SONG.MID", Written(MidiFileBytes(bulk)));
  struct Case {
    const char* typed;
    bool reverb;  // the layout carries reverb data and the dump's addresses
    bool image;
  } cases[] = {
      {"dump.syx", true, false},
      {"dump", true, false},
      {"upper", true, false},
      {"lower", true, true},
      {"lower.d50", true, true},
      {"split.syx", false, false},
      {"text.syx", true, false},
      {"song.mid", true, false},
      {"SONG.MID", true, false},
      // A typed extension matches in any case.
      {"upper.syx", true, false},
      {"dump.SYX", true, false},
      {"text.Syx", true, false},
  };
  for (const Case& c : cases) {
    TestProgram t;
    Show(t);
    const std::vector<uint8_t> before = BankPattern(BankMemorySize, 99);
    SetMemory(t, before);
    Load(t, std::string(c.typed) + "\rx");
    std::vector<uint8_t> expected = After(before, bank, c.reverb);
    if (c.image) std::copy(image.begin(), image.end(), expected.begin());
    EXPECT_EQ(Memory(t), expected) << c.typed;
    EXPECT_TRUE(t.p.patch.BankFilled) << c.typed;
    EXPECT_EQ(t.p.disk.CurrentFileName, c.typed);
    EXPECT_EQ(RowText(t.p.screen, 17, 4, static_cast<int>(std::strlen(c.typed)) + 21),
              " " + std::string(c.typed) + "  Loaded from Disk. ")
        << c.typed;
  }
}

TEST_F(Exchange, TheImageFileComesFirstThenTheDump) {
  const PatchBank image = MadeBank(1), dump = MadeBank(2);
  const std::vector<uint8_t> imageBytes = ImageBytes(image, std::array<uint8_t, 128>{});
  WriteFile("both.D50", imageBytes);
  WriteFile("both.syx", Written(BulkBytes(dump)));
  TestProgram t;
  Show(t);
  Load(t, "both\rx");
  EXPECT_EQ(t.p.patch.Bank.PatchArea, image.PatchArea);
  fs::remove("both.D50");
  Load(t, "both\rx");
  EXPECT_EQ(t.p.patch.Bank.PatchArea, dump.PatchArea);
}

TEST_F(Exchange, AFileThatIsNoWholeBankChangesNothing) {
  const PatchBank bank = MadeBank(3);
  std::vector<uint8_t> badChecksum = Written(BulkBytes(bank));
  badChecksum[266 * 10 + 264] ^= 0x01;
  std::vector<uint8_t> otherModel = Written(BulkBytes(bank));
  for (size_t at = 0; at < otherModel.size(); at += 266) otherModel[at + 3] = 0x16;
  PatchImage patch;
  patch.Bytes.fill(0x21);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"a wrong checksum", badChecksum},
      {"another synthesizer", otherModel},
      {"a dump cut short", std::vector<uint8_t>(badChecksum.begin(), badChecksum.end() - 300)},
      {"no layout", Pattern(36048, 1)},
  };
  for (const Case& c : cases) {
    WriteFile("bad.syx", c.file);
    TestProgram t;
    Show(t);
    const std::vector<uint8_t> before = BankPattern(BankMemorySize, 7);
    SetMemory(t, before);
    Load(t, "bad\rx");
    EXPECT_EQ(RowText(t.p.screen, 15, 4, 38), "Error Reading Disk! - data not loaded.") << c.what;
    EXPECT_EQ(Memory(t), before) << c.what;
    EXPECT_FALSE(t.p.patch.BankFilled) << c.what;
  }
}

// A file of one patch once said "Error Reading Disk!", as if the disk failed;
// a file of a few single patches says how many.
TEST_F(Exchange, AFileOfOnePatchOrAFewSaysSoAndChangesNothing) {
  PatchImage patch;
  patch.Bytes.fill(0x21);
  const std::vector<uint8_t> one468 = Written(SingleBytes(patch, BankLayout::Single468));
  std::vector<uint8_t> three468;
  for (int i = 0; i < 3; ++i) three468.insert(three468.end(), one468.begin(), one468.end());
  const std::string onePatch[] = {"ONE PATCH, NOT A BANK! - data not loaded.",
                                  "Send it with torvanellix put, or make a bank with build."};
  const struct {
    std::vector<uint8_t> file;
    std::array<std::string, 2> said;
  } cases[] = {
      {Written(SingleBytes(patch, BankLayout::Single518)), {onePatch[0], onePatch[1]}},
      {Written(SingleBytes(patch, BankLayout::Single458)), {onePatch[0], onePatch[1]}},
      {three468,
       {"3 PATCHES, NOT A BANK! - data not loaded.",
        "Send one with torvanellix put FILE:NN, or build a bank."}},
  };
  for (const auto& c : cases) {
    WriteFile("one.syx", c.file);
    TestProgram t;
    Show(t);
    const std::vector<uint8_t> before = BankPattern(BankMemorySize, 7);
    SetMemory(t, before);
    Load(t, "one\rx");
    EXPECT_EQ(RowText(t.p.screen, 15, 4, 60), c.said[0] + std::string(60 - c.said[0].size(), ' '));
    EXPECT_EQ(RowText(t.p.screen, 16, 4, 60), c.said[1] + std::string(60 - c.said[1].size(), ' '));
    EXPECT_EQ(RowText(t.p.screen, 17, 4, 26), "Hit any key to continue...");
    EXPECT_EQ(Memory(t), before);
    EXPECT_FALSE(t.p.patch.BankFilled);
  }
}

TEST_F(Exchange, AFifoNamedLikeABankIsPassedOverWithoutWaiting) {
  ASSERT_EQ(mkfifo("pipe.D50", 0600), 0);
  ASSERT_EQ(mkfifo("pipe.syx", 0600), 0);
  TestProgram t;
  Show(t);
  Load(t, "pipe\r\r");
  EXPECT_EQ(t.terminal.atKeyRead.size(), 6u);  // asked again, then Enter for no load
  EXPECT_EQ(RowText(t.p.screen, 15, 4, 38), std::string(38, ' '));
  EXPECT_FALSE(t.p.patch.BankFilled);
}

TEST_F(Exchange, ANameWithSyxSavesTheBulkDumpThatLoadsBack) {
  const PatchBank bank = MadeBank(8);
  // The dump carries the device number the program speaks with (--device).
  const std::pair<const char*, uint8_t> cases[] = {{"out.syx", 0x00}, {"OUT2.SYX", 0x04}};
  for (const auto& [name, device] : cases) {
    TestProgram t;
    Show(t);
    t.p.midi.Device = device;
    t.p.patch.Bank = bank;
    Save(t, std::string(name) + "\rx");
    EXPECT_EQ(ReadFile(name), Written(BulkBytes(bank, device))) << name;
    EXPECT_EQ(t.p.disk.CurrentFileName, name);
    EXPECT_EQ(RowText(t.p.screen, 16, 4, static_cast<int>(std::strlen(name)) + 18),
              " " + std::string(name) + "  Saved to Disk. ");

    TestProgram u;
    Show(u);
    Load(u, std::string(name) + "\rx");
    EXPECT_EQ(u.p.patch.Bank.PatchArea, bank.PatchArea);
    EXPECT_EQ(u.p.patch.Bank.ReverbArea, bank.ReverbArea);
  }
  // Any other name is the image, as ever.
  TestProgram t;
  Show(t);
  t.p.patch.Bank = bank;
  Save(t, "out.mid\rx");
  EXPECT_EQ(ReadFile("out.mid.D50").size(), static_cast<size_t>(BankFileSize));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"OUT2.SYX", "out.mid.D50", "out.syx"}));
}

// "Grüße" once saved as "Gre.D50": a name typed in the screen's characters
// is the system's UTF-8 name, and loads back by what was typed.
TEST_F(Exchange, ANameBeyondAsciiIsSavedAndLoadedByItsCharacters) {
  const PatchBank bank = MadeBank(6);
  struct Case {
    std::string typed;  // code page 437, as the keys give it
    std::string file;   // UTF-8
  };
  for (const Case& c : std::initializer_list<Case>{{"Gr\x81\xE1"
                                                    "e",
                                                    "Grüße.D50"},
                                                   {"b\x84nk_\x81.syx", "bänk_ü.syx"},
                                                   {"caf\x82", "café.D50"}}) {
    SCOPED_TRACE(c.file);
    TestProgram t;
    Show(t);
    t.p.patch.Bank = bank;
    t.p.patch.BankFilled = true;
    Save(t, c.typed + "\rx");
    EXPECT_TRUE(fs::exists(c.file));
    TestProgram u;
    Show(u);
    Load(u, c.typed + "\rx");
    EXPECT_EQ(u.p.patch.Bank.PatchArea, bank.PatchArea);
    EXPECT_EQ(u.p.disk.CurrentFileName, c.file.substr(0, c.file.find(".D50")));
  }
}

// "Bänk€.D50" could be listed but not typed: a character the code page
// lacks is taken at the prompt, names the file, and shows in the messages.
TEST_F(Exchange, ANameWithACharacterBeyondTheCodePageIsSavedAndLoaded) {
  const PatchBank bank = MadeBank(7);
  const Key euro{0, 0, U'\u20AC'};
  TestProgram t;
  Show(t);
  t.p.patch.Bank = bank;
  t.p.patch.BankFilled = true;
  t.terminal.Type("B\x84nk");
  t.terminal.Press(euro);
  Save(t, "\rx");
  EXPECT_TRUE(fs::exists("B\xC3\xA4nk\xE2\x82\xAC.D50"));
  EXPECT_EQ(RowText(t.p.screen, 16, 4, 23), " B\x84nk?  Saved to Disk. ");
  EXPECT_EQ(CellAt(t.p.screen, 9, 16).Wide, U'\u20AC');
  // The save screen shows it as the current name.
  t.terminal.Type("\r");
  SaveBank(t.p);
  EXPECT_EQ(RowText(t.p.screen, 8, 4, 23), "Current Filename: B\x84nk?");
  EXPECT_EQ(CellAt(t.p.screen, 26, 8).Wide, U'\u20AC');

  TestProgram u;
  Show(u);
  u.terminal.Type("B\x84nk");
  u.terminal.Press(euro);
  Load(u, "\rx");
  EXPECT_TRUE(u.p.patch.BankFilled);
  EXPECT_EQ(u.p.patch.Bank.PatchArea, bank.PatchArea);
  EXPECT_EQ(u.p.disk.CurrentFileName, "B\xC3\xA4nk\xE2\x82\xAC");
}

// A name cut to fit the listing loads as the listing shows it, when it
// stands for one file there.
TEST_F(Exchange, ANameAsTheListingCutsItLoadsTheOneFileItStandsFor) {
  const PatchBank bank = MadeBank(9);
  const std::vector<uint8_t> bulk = Written(BulkBytes(bank));
  WriteFile("a-very-long-bank-name.syx", bulk);
  const std::array<uint8_t, BankRecordSize> tail{};
  WriteFile("averyveryverylongbankname.D50", ImageBytes(bank, tail));
  WriteFile("twin-bank-number-one.syx", bulk);
  WriteFile("twin-bank-number-two.syx", bulk);
  const struct {
    const char* typed;
    bool loads;
  } cases[] = {
      {"a-very-long-ban~.syx", true}, {"averyveryverylo~.D50", true},
      {"averyveryverylo~", true},     {"twin-bank-numbe~.syx", false},  // stands for two
      {"a-very-long-ba~.syx", false},                                   // no file is shown so
  };
  for (const auto& c : cases) {
    TestProgram t;
    Show(t);
    Load(t, std::string(c.typed) + "\r\r");
    EXPECT_EQ(t.p.patch.BankFilled, c.loads) << c.typed;
    if (c.loads) {
      EXPECT_EQ(t.p.patch.Bank.PatchArea, bank.PatchArea) << c.typed;
    }
    EXPECT_EQ(t.terminal.starved, 0) << c.typed;
  }
}

TEST_F(Exchange, ABankWithoutReverbDataIsNotSavedAsADump) {
  // Singles loaded into an empty bank: patches, but no reverb data to send.
  const PatchBank bank = MadeBank(4);
  WriteFile("split.syx", Written(SinglesBytes(bank)));
  WriteFile("kept.syx", {1, 2, 3});
  TestProgram t;
  Show(t);
  Load(t, "split.syx\rx");
  ASSERT_TRUE(t.p.patch.BankFilled);
  Save(t, "kept.syx\rx");
  // Said as the send says it: no fault of the disk.
  EXPECT_EQ(RowText(t.p.screen, 16, 4, 46), "NO REVERB DATA IN THE BANK! - data not saved. ");
  EXPECT_EQ(RowText(t.p.screen, 17, 4, 48), "Load a whole bank first, or save it as an image.");
  EXPECT_EQ(RowText(t.p.screen, 18, 4, 26), "Hit any key to continue...");
  EXPECT_EQ(ReadFile("kept.syx"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"kept.syx", "split.syx"}));
  // As an image it is saved, zeros and all, as ever.
  Save(t, "kept\rx");
  EXPECT_EQ(ReadFile("kept.D50").size(), static_cast<size_t>(BankFileSize));
}

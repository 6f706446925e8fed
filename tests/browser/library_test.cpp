#include "library_fixture.h"

#include <cstdio>

TEST_F(LibraryTree, EveryPatchOfEveryFileWithItsPlace) {
  const Library& tree = *library;
  ASSERT_EQ(tree.Files.size(), 4u);
  EXPECT_EQ(tree.Patches.size(), 64u + 64u + 1u + 1u);
  // Directories in name order, each file once, its layout kept.
  EXPECT_EQ(tree.Files[0].Path, (root / "tree/descent.syx").string());
  EXPECT_EQ(tree.Files[1].Path, (root / "tree/sub/dreams.syx").string());
  EXPECT_EQ(tree.Files[2].Path, (root / "tree/sub/vibes.syx").string());
  EXPECT_EQ(tree.Files[3].Path, (root / "tree/twin.syx").string());
  EXPECT_TRUE(tree.Files[0].HasReverb);
  EXPECT_FALSE(tree.Files[2].HasReverb);
  EXPECT_EQ(tree.Files[2].Layout, BankLayout::Single518);

  struct Case {
    const char* file;
    int slot;
    const char* name;
  };
  for (const Case& c :
       {Case{"tree/descent.syx", 0, "The Descent"}, Case{"tree/descent.syx", 63, "Into MaDneSs"},
        Case{"tree/sub/dreams.syx", 0, "SOUNDTRACK II"},
        Case{"tree/sub/vibes.syx", -1, "Vibraphone"}}) {
    const int at = Find(c.file, c.slot);
    ASSERT_GE(at, 0) << c.file << " " << c.slot;
    EXPECT_EQ(NameText(tree.Patches[static_cast<size_t>(at)]), c.name) << c.file;
  }
  EXPECT_EQ(SlotText(0), "11");
  EXPECT_EQ(SlotText(63), "88");
  EXPECT_EQ(SlotText(-1), "--");
}

TEST_F(LibraryTree, RefusedFilesAreCountedWithTheirReasons) {
  const Library& tree = *library;
  ASSERT_EQ(tree.Refused.size(), 2u);
  EXPECT_EQ(tree.Refused[0].Path, (root / "none").string());
  EXPECT_EQ(tree.Refused[0].Reason, "no such file or directory");
  EXPECT_EQ(tree.Refused[1].Path, (root / "tree/sub/notes.txt").string());
  EXPECT_FALSE(tree.Refused[1].Reason.empty());
  EXPECT_EQ(tree.Refused[1].Reason.find('\n'), std::string::npos);
}

TEST_F(LibraryTree, TheSameSoundUnderAnotherNameSharesItsNumber) {
  const Library& tree = *library;
  const LibraryPatch& original = tree.Patches[static_cast<size_t>(Find("tree/descent.syx", 5))];
  const LibraryPatch& twin = tree.Patches[static_cast<size_t>(Find("tree/twin.syx", -1))];
  EXPECT_NE(NameText(original), NameText(twin));
  EXPECT_EQ(original.Sound, twin.Sound);
  EXPECT_GE(tree.SoundCount[original.Sound], 2u);
  // A neighbour differs in its parameters: a sound of its own.
  EXPECT_NE(tree.Patches[static_cast<size_t>(Find("tree/descent.syx", 6))].Sound, original.Sound);
  uint32_t total = 0;
  for (uint32_t n : tree.SoundCount) total += n;
  EXPECT_EQ(total, tree.Patches.size());
}

TEST(Library, OneParameterByteMakesAnotherSound) {
  const ReadResult read = ReadBankBytes(RealBank(DescentDump));
  Library library;
  AddToLibrary(library, "a.syx", read, ParameterBytes());
  ReadResult changed = read;
  // Patch 11's first parameter byte of the patch block (behind its name).
  changed.Bank.PatchArea[static_cast<size_t>(PatchOffset({1, 1}) + 384 + 18)] ^= 1;
  AddToLibrary(library, "b.syx", changed, ParameterBytes());
  ASSERT_EQ(library.Patches.size(), 128u);
  EXPECT_NE(library.Patches[0].Sound, library.Patches[64].Sound);
  for (size_t i = 1; i < 64; ++i)
    EXPECT_EQ(library.Patches[i].Sound, library.Patches[64 + i].Sound) << i;
}

TEST(Library, TheSoundIsTheParametersAlone) {
  const SoundMask mask = ParameterBytes();
  struct Case {
    PatchBlock block;
    int offset;
    uint8_t counted;
  };
  for (const Case& c : {Case{PatchBlock::PatchCommon, 0, 0},      // the patch name
                        Case{PatchBlock::PatchCommon, 17, 0},     // its last character
                        Case{PatchBlock::PatchCommon, 18, 1},     // key mode
                        Case{PatchBlock::UpperCommon, 0, 0},      // the upper tone's name
                        Case{PatchBlock::UpperCommon, 10, 1},     // structure
                        Case{PatchBlock::LowerCommon, 9, 0},      // the lower tone's name
                        Case{PatchBlock::UpperPartial1, 6, 1},    // waveform
                        Case{PatchBlock::UpperPartial1, 54, 0},   // unused
                        Case{PatchBlock::LowerPartial2, 63, 0}})  // unused
    EXPECT_EQ(mask[static_cast<size_t>(BlockStart(c.block) - 1 + c.offset)], c.counted)
        << static_cast<int>(c.block) << " " << c.offset;
}

// More files than are read at once: each keeps its place and its own patch,
// the refused ones among them too.
TEST(Library, ManyFilesKeepTheirOrderAcrossTheBlocksRead) {
  char pattern[] = "/tmp/tvx-browser-many-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  const ReadResult real = ReadBankBytes(RealBank(DigitalDreamsDump));
  constexpr int Files = 150;
  for (int i = 0; i < Files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.syx", i);
    ::WriteFile((root / name).string(),
                i % 7 == 3 ? Bytes{1, 2, 3}
                           : SingleBytes(PatchOf(real, i % 64), BankLayout::Single458).Bytes);
  }
  size_t calls = 0, last = 0;
  const Library library =
      ReadLibrary({root.string()}, ParameterBytes(), [&](size_t done, size_t total) {
        ++calls;
        EXPECT_EQ(total, static_cast<size_t>(Files));
        EXPECT_GT(done, last);
        last = done;
      });
  fs::remove_all(root);
  EXPECT_EQ(last, static_cast<size_t>(Files));
  EXPECT_GT(calls, 1u);
  size_t patch = 0, refused = 0;
  for (int i = 0; i < Files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.syx", i);
    if (i % 7 == 3) {
      ASSERT_LT(refused, library.Refused.size());
      EXPECT_EQ(library.Refused[refused++].Path, (root / name).string());
      continue;
    }
    ASSERT_LT(patch, library.Patches.size());
    const LibraryPatch& entry = library.Patches[patch++];
    EXPECT_EQ(library.Files[entry.File].Path, (root / name).string());
    EXPECT_EQ(entry.Patch.Bytes, PatchOf(real, i % 64).Bytes) << name;
  }
  EXPECT_EQ(patch, library.Patches.size());
  EXPECT_EQ(refused, library.Refused.size());
}

TEST(Library, AWrongChecksumRefusesTheFileUnlessAccepted) {
  char pattern[] = "/tmp/tvx-browser-sum-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  Bytes dump = RealBank(DescentDump);
  dump[dump.size() - 2] ^= 0x01;  // the last packet's checksum
  ::WriteFile((root / "bad.syx").string(), dump);
  const Library refused = ReadLibrary({root.string()}, ParameterBytes());
  const Library kept =
      ReadLibrary({root.string()}, ParameterBytes(), {}, {.AcceptChecksums = true});
  fs::remove_all(root);
  ASSERT_EQ(refused.Refused.size(), 1u);
  EXPECT_NE(refused.Refused[0].Reason.find("checksum"), std::string::npos)
      << refused.Refused[0].Reason;
  EXPECT_TRUE(refused.Patches.empty());
  EXPECT_TRUE(kept.Refused.empty());
  EXPECT_EQ(kept.Patches.size(), 64u);
}

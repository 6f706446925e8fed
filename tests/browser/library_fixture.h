#pragma once
// A small tree of real banks and made files, read once into a library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "browser/library.h"
#include "fixtures.h"
#include "formats/bank_file.h"

namespace fs = std::filesystem;

// A byte that no parameter uses, which two copies of one sound may differ in.
constexpr int UnusedByte = BlockStart(PatchBlock::UpperPartial1) + 54;

// tree/descent.syx, tree/sub/dreams.syx, tree/sub/vibes.syx (one patch),
// tree/sub/notes.txt (refused), tree/twin.syx (one patch of Descent, renamed
// and with its unused byte changed: the same sound).
struct LibraryTree : ::testing::Test {
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/tvx-browser-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root = pattern;
    fs::create_directories(root / "tree/sub");
    WriteFile(root / "tree/descent.syx", RealBank(DescentDump));
    WriteFile(root / "tree/sub/dreams.syx", RealBank(DigitalDreamsDump));
    WriteFile(root / "tree/sub/vibes.syx", RealSyx(VibraphoneEditBuffer));
    WriteFile(root / "tree/sub/notes.txt", Bytes{'h', 'i', '\n'});
    const ReadResult descent = ReadBankBytes(RealBank(DescentDump));
    PatchImage twin = PatchOf(descent, 5);
    twin.At(BlockStart(PatchBlock::PatchCommon)) = 1;  // 'A'
    twin.At(UnusedByte) ^= 0x11;
    WriteFile(root / "tree/twin.syx", SingleBytes(twin, BankLayout::Single518).Bytes);
    library = std::make_unique<Library>(
        ReadLibrary({(root / "tree").string(), (root / "none").string()}, ParameterBytes()));
  }
  static void TearDownTestSuite() {
    library.reset();
    fs::remove_all(root);
  }
  static void WriteFile(const fs::path& path, const Bytes& bytes) {
    ::WriteFile(path.string(), bytes);
  }
  static int Find(const std::string& file, int slot) {
    for (size_t i = 0; i < library->Patches.size(); ++i) {
      const LibraryPatch& patch = library->Patches[i];
      if (patch.Slot == slot && library->Files[patch.File].Path == (root / file).string())
        return static_cast<int>(i);
    }
    return -1;
  }
  static inline fs::path root;
  static inline std::unique_ptr<Library> library;
};

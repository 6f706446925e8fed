#include "cli/virtual_bank.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "fakes.h"
#include "fixtures.h"
#include "formats/bank_layouts.h"
#include "made.h"

namespace {
namespace fs = std::filesystem;

struct VirtualBank : TempDir {
  FakeClock clock;
};
}  // namespace

TEST_F(VirtualBank, EveryWholeBankLayoutFillsTheMemory) {
  const PatchBank bank = MadeBank(1);
  WriteFile(dir / "bank.D50", ImageBytes(bank, std::array<uint8_t, 128>{}));
  WriteFile(dir / "dump.syx", BulkBytes(bank, 0x07).Bytes);
  WriteFile(dir / "dump.txt", HexTextBytes(BulkBytes(bank).Bytes).Bytes);
  WriteFile(dir / "dump.mid", MidiFileBytes(BulkBytes(bank).Bytes).Bytes);
  WriteFile(dir / "singles.syx", SinglesBytes(bank).Bytes);
  for (const char* name : {"bank.D50", "dump.syx", "dump.txt", "dump.mid", "singles.syx"}) {
    VirtualD50 d50(clock, {.Paced = false});
    const auto own = d50.Memory();
    const Outcome<> loaded = LoadVirtualBank((dir / name).string(), d50);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    const auto& memory = d50.Memory();
    EXPECT_TRUE(std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), memory.begin())) << name;
    // Singles bring no reverb data: the instrument keeps its own.
    const bool reverb = std::string(name) != "singles.syx";
    EXPECT_TRUE(std::equal(memory.begin() + PatchAreaSize, memory.end(),
                           reverb ? bank.ReverbArea.begin() : own.begin() + PatchAreaSize))
        << name;
  }
}

TEST_F(VirtualBank, WhatIsNoBankIsRefusedAtOnceAndNamed) {
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  PatchImage patch;
  WriteFile(dir / "one.syx", SingleBytes(patch, BankLayout::Single518).Bytes);
  Bytes bad = BulkBytes(MadeBank(1)).Bytes;
  bad[100] ^= 1;
  WriteFile(dir / "bad.syx", bad);
  struct Case {
    std::string name, says;
  } cases[] = {
      {"pipe", "pipe: a FIFO (named pipe), not a file"},
      {"", ": a directory, not a file"},
      {"one.syx", "one.syx: one patch (single-518), not a whole bank"},
      {"bad.syx", "bad.syx: wrong checksum in 1 of 136 packets"},
      {"missing", "missing: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    VirtualD50 d50(clock, {.Paced = false});
    const auto before = d50.Memory();
    const auto start = std::chrono::steady_clock::now();
    const Outcome<> loaded = LoadVirtualBank((dir / c.name).string(), d50);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.Error.find(c.says), std::string::npos) << loaded.Error;
    EXPECT_EQ(d50.Memory(), before);
  }
}

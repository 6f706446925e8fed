// A bank file of any content loaded through the bank menu's own dialog. A
// file that is no whole bank leaves memory and flags as they were; a bank
// replaces what its layout carries, and never with a byte above 7 bits.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "disk/bank_files.h"
#include "fakes.h"
#include "formats/bank_layouts.h"
#include "require.h"

namespace {
std::string TemporaryDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tvx-fuzz-load-XXXXXX";
  REQUIRE(mkdtemp(pattern.data()) != nullptr);
  return pattern;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh program for every input, so no run leaves anything for the next.
  const auto t = std::make_unique<TestProgram>();
  ShowWindow(t->p.screen, t->p.shell.BankMenuWindow);
  static const std::string directory = TemporaryDirectory();
  static const std::string file = directory + "/BANK.D50";
  Program& p = t->p;
  p.disk.Drives.Directories[0] = directory;

  std::FILE* f = std::fopen(file.c_str(), "wb");
  REQUIRE(f != nullptr);
  REQUIRE(std::fwrite(data, 1, size, f) == size);
  REQUIRE(std::fclose(f) == 0);

  uint8_t* memory = BankMemory(p.patch);
  for (size_t i = 0; i < BankMemorySize; ++i) memory[i] = static_cast<uint8_t>(i * 13 + 1);
  p.patch.BankFilled = false;
  p.patch.CurrentPatchNumber = {3, 3};
  static uint8_t before[BankMemorySize];
  std::memcpy(before, memory, BankMemorySize);

  t->terminal.Type("A:BANK\r ");
  LoadBank(p);

  const ReadResult r = ReadBankBytes(std::span<const uint8_t>(data, size));
  if (!r.Ok() || !HoldsWholeBank(r.Layout)) {
    REQUIRE(std::memcmp(memory, before, BankMemorySize) == 0);
    REQUIRE(!p.patch.BankFilled && p.patch.CurrentPatchNumber == PatchNumber{3, 3});
    return 0;
  }
  REQUIRE(p.patch.BankFilled && p.patch.CurrentPatchNumber == PatchNumber{1, 1});
  const size_t sevenBit = PatchAreaSize + (CarriesReverb(r.Layout) ? ReverbAreaSize : 0);
  for (size_t i = 0; i < sevenBit; ++i) REQUIRE(memory[i] < 0x80);
  REQUIRE(p.patch.Bank.PatchArea == r.Bank.PatchArea);
  // What the layout does not carry keeps its old contents.
  size_t carried = PatchAreaSize;
  if (r.Layout == BankLayout::Image) carried = size;
  if (r.Layout == BankLayout::Bulk) carried = PatchAreaSize + ReverbAreaSize + 408;
  if (r.Layout == BankLayout::Image) REQUIRE(std::memcmp(memory, data, size) == 0);
  if (r.Layout == BankLayout::Bulk) REQUIRE(p.patch.Bank.ReverbArea == r.Bank.ReverbArea);
  REQUIRE(std::memcmp(memory + carried, before + carried, BankMemorySize - carried) == 0);
  return 0;
}

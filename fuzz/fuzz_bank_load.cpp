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
  Program& program = t->p;
  program.disk.Drives.Directories[0] = directory;

  std::FILE* stream = std::fopen(file.c_str(), "wb");
  REQUIRE(stream != nullptr);
  REQUIRE(std::fwrite(data, 1, size, stream) == size);
  REQUIRE(std::fclose(stream) == 0);

  uint8_t* memory = BankMemory(program.patch);
  for (size_t i = 0; i < BankMemorySize; ++i) memory[i] = static_cast<uint8_t>(i * 13 + 1);
  program.patch.BankFilled = false;
  program.patch.CurrentPatchNumber = {3, 3};
  static uint8_t before[BankMemorySize];
  std::memcpy(before, memory, BankMemorySize);

  t->terminal.Type("A:BANK\r ");
  LoadBank(program);

  const ReadResult result = ReadBankBytes(std::span<const uint8_t>(data, size));
  if (!result.Ok() || !HoldsWholeBank(result.Layout)) {
    REQUIRE(std::memcmp(memory, before, BankMemorySize) == 0);
    REQUIRE(!program.patch.BankFilled && program.patch.CurrentPatchNumber == PatchNumber{3, 3});
    return 0;
  }
  REQUIRE(program.patch.BankFilled && program.patch.CurrentPatchNumber == PatchNumber{1, 1});
  const size_t sevenBit = PatchAreaSize + (CarriesReverb(result.Layout) ? ReverbAreaSize : 0);
  for (size_t i = 0; i < sevenBit; ++i) REQUIRE(memory[i] < 0x80);
  REQUIRE(program.patch.Bank.PatchArea == result.Bank.PatchArea);
  // What the layout does not carry keeps its old contents.
  size_t carried = PatchAreaSize;
  if (result.Layout == BankLayout::Image) carried = size;
  if (result.Layout == BankLayout::Bulk) carried = PatchAreaSize + ReverbAreaSize + 408;
  if (result.Layout == BankLayout::Image) REQUIRE(std::memcmp(memory, data, size) == 0);
  if (result.Layout == BankLayout::Bulk)
    REQUIRE(program.patch.Bank.ReverbArea == result.Bank.ReverbArea);
  REQUIRE(std::memcmp(memory + carried, before + carried, BankMemorySize - carried) == 0);
  return 0;
}

#pragma once
// A fresh temporary directory that is the current directory for one test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/bank_files.h"
#include "fakes.h"
#include "fixtures.h"
#include "made.h"

namespace fs = std::filesystem;

// The temporary directory as the current one.
struct InTempDir : TempDir {
  InTempDir() : home(fs::current_path()) { fs::current_path(dir); }
  ~InTempDir() override { fs::current_path(home); }
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;
  fs::path home;
};

// Bytes that differ from position to position, so a shifted copy shows.
inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>((i * 7 + i / 251 + seed) & 0xFF);
  return bytes;
}

// The same with 7-bit bytes only, as a bank holds them.
inline std::vector<uint8_t> BankPattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes = Pattern(size, seed);
  for (uint8_t& b : bytes) b &= 0x7F;
  return bytes;
}

// The bank menu's dialogs on the bank memory, with the keys typed first.
inline void Show(TestProgram& test) {
  ShowWindow(test.p.screen, test.p.shell.BankMenuWindow);
}
inline void Save(TestProgram& test, std::string_view keys) {
  test.terminal.Type(keys);
  SaveBank(test.p);
}
inline void Load(TestProgram& test, std::string_view keys) {
  test.terminal.Type(keys);
  LoadBank(test.p);
}
inline std::vector<uint8_t> Memory(TestProgram& test, size_t size = BankMemorySize) {
  const uint8_t* memory = BankMemory(test.p.patch);
  return {memory, memory + size};
}
inline void SetMemory(TestProgram& test, const std::vector<uint8_t>& bytes) {
  std::memcpy(BankMemory(test.p.patch), bytes.data(), bytes.size());
}

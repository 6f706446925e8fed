#pragma once
// What the unit tests make for themselves: a bank whose bytes differ from
// place to place, and a fresh temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/bank_layouts.h"
#include "patch/patch_image.h"

// 7-bit bytes that differ from place to place and with the seed, so that a
// shifted, swapped or stale packet shows; the address table as a dump fills it.
inline PatchBank MadeBank(uint8_t seed) {
  PatchBank bank;
  for (size_t i = 0; i < bank.PatchArea.size(); ++i)
    bank.PatchArea[i] = static_cast<uint8_t>((i * 7 + i / 448 + seed) & 0x7F);
  for (size_t i = 0; i < bank.ReverbArea.size(); ++i)
    bank.ReverbArea[i] = static_cast<uint8_t>((i * 3 + seed + 1) & 0x7F);
  for (int packet = 0; packet < D50::DumpPackets; ++packet) {
    const D50::Address address =
        D50::SevenBitAddress(D50::MemoryAddress + packet * D50::DumpPacketData);
    std::copy(address.begin(), address.end(), bank.PacketAddressTable.begin() + packet * 3);
  }
  return bank;
}

// A fresh directory under /tmp for one test, removed with everything in it after.
struct TempDir : ::testing::Test {
  TempDir() {
    std::string pattern = "/tmp/tvx-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
  }
  ~TempDir() override {
    std::error_code ignored;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Names of the entries of the directory (or of where), sorted.
  std::vector<std::string> Entries(const std::filesystem::path& where = {}) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(where.empty() ? dir : where))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::filesystem::path dir;
};

#pragma once
// Real and made files for the layout tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bank_layouts.h"

using Bytes = std::vector<uint8_t>;

inline Bytes FileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every real D-50 file of the fixtures, sorted by name.
inline std::vector<std::filesystem::path> RealFiles() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = std::filesystem::path(TVX_FIXTURES_DIR) / "real-syx";
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".syx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A bank of 7-bit bytes that differ from place to place, so a shifted or
// swapped packet shows; the address table as a dump fills it.
inline PatchBank MadeBank(uint8_t seed) {
  PatchBank bank;
  for (size_t i = 0; i < bank.PatchArea.size(); ++i)
    bank.PatchArea[i] = static_cast<uint8_t>((i * 7 + i / 448 + seed) & 0x7F);
  for (size_t i = 0; i < bank.ReverbArea.size(); ++i)
    bank.ReverbArea[i] = static_cast<uint8_t>((i * 3 + seed + 1) & 0x7F);
  for (int packet = 0; packet < D50::DumpPackets; ++packet) {
    const D50::Address a = D50::SevenBitAddress(D50::MemoryAddress + packet * D50::DumpPacketData);
    std::copy(a.begin(), a.end(), bank.PacketAddressTable.begin() + packet * 3);
  }
  return bank;
}

inline PatchImage MadePatch(uint8_t seed) {
  PatchImage patch;
  for (size_t i = 0; i < patch.Bytes.size(); ++i)
    patch.Bytes[i] = static_cast<uint8_t>((i * 5 + seed) & 0x7F);
  return patch;
}

inline Bytes Take(const WriteResult& written) {
  EXPECT_TRUE(written.Ok()) << written.Error;
  return written.Bytes;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

#pragma once
// Real and made files for the layout tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/bank_layouts.h"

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

#pragma once
// Real and made files for the layout tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/bank_layouts.h"
#include "made.h"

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

#include "d50/name_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

TEST(D50Characters, EveryCodeBothWays) {
  const char* table = " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-";
  for (int code = 0; code < 64; ++code) {
    EXPECT_EQ(D50::CharToAscii(static_cast<D50::CharCode>(code)), table[code]) << code;
    EXPECT_EQ(D50::AsciiToChar(table[code]), code) << code;
  }
  for (int code = 64; code < 256; ++code) {
    EXPECT_EQ(D50::CharToAscii(static_cast<D50::CharCode>(code)), ' ') << code;
    EXPECT_EQ(D50::AsciiToChar(D50::CharToAscii(static_cast<D50::CharCode>(code))), 0);
  }
  for (char c : std::string(".!?_=+ \t~")) EXPECT_EQ(D50::AsciiToChar(c), 0) << c;
}

TEST(NameCodec, TextIsCutOrPaddedToTheNameAndReadsBack) {
  struct Case {
    std::string typed, shown, trimmed;
  } cases[] = {
      {"Pad", "Pad       ", "Pad"},
      {"Soft Strings 2", "Soft Strin", "Soft Strin"},  // ten codes: the rest is cut
      {"a.b_c", "a b c     ", "a b c"},                // what the code lacks becomes a blank
      {"", "          ", ""},
      {"  Lead", "  Lead    ", "  Lead"},  // leading blanks are the name's own
  };
  for (const Case& c : cases) {
    std::array<uint8_t, D50::ToneNameLength> codes;
    codes.fill(0x3F);
    D50::StoreNameText(codes, c.typed);
    EXPECT_EQ(D50::NameText(codes), c.shown) << c.typed;
    EXPECT_EQ(D50::TrimmedNameText(codes), c.trimmed) << c.typed;
  }
}

TEST(NameCodec, ThePatchAndToneNamesOpenTheirBlocks) {
  PatchImage patch;
  D50::StoreNameText(std::span(patch.Bytes).subspan(384, 18), "Patch Name Eighteen");
  D50::StoreNameText(std::span(patch.Bytes).subspan(128, 10), "Upper");
  D50::StoreNameText(std::span(patch.Bytes).subspan(320, 10), "Lower tone 2");
  EXPECT_EQ(D50::NameText(D50::PatchNameCodes(patch)), "Patch Name Eightee");
  EXPECT_EQ(D50::NameText(D50::ToneNameCodes(patch, PatchBlock::UpperCommon)), "Upper     ");
  EXPECT_EQ(D50::NameText(D50::ToneNameCodes(patch, PatchBlock::LowerCommon)), "Lower tone");
}

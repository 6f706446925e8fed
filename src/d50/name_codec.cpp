#include "d50/name_codec.h"

namespace D50 {
char CharToAscii(CharCode code) {
  if (code == 0) return ' ';
  if (code <= 26) return static_cast<char>(code + 64);
  if (code <= 52) return static_cast<char>(code + 70);
  if (code <= 61) return static_cast<char>(code - 4);
  if (code == 62) return '0';
  if (code == 63) return '-';
  return ' ';
}

CharCode AsciiToChar(char ascii) {
  if (ascii >= 'A' && ascii <= 'Z') return static_cast<CharCode>(ascii - 64);
  if (ascii >= 'a' && ascii <= 'z') return static_cast<CharCode>(ascii - 70);
  if (ascii >= '1' && ascii <= '9') return static_cast<CharCode>(ascii + 4);
  if (ascii == '0') return 62;
  if (ascii == '-') return 63;
  return 0;
}

std::string NameText(std::span<const uint8_t> codes) {
  std::string text;
  text.reserve(codes.size());
  for (uint8_t code : codes) text += CharToAscii(code);
  return text;
}

std::string TrimmedNameText(std::span<const uint8_t> codes) {
  std::string text = NameText(codes);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void StoreNameText(std::span<uint8_t> codes, std::string_view text) {
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = AsciiToChar(i < text.size() ? text[i] : ' ');
}

std::span<const uint8_t, PatchNameLength> PatchNameCodes(const PatchImage& patch) {
  return std::span<const uint8_t, PatchNameLength>(patch.Block(PatchBlock::PatchCommon),
                                                   PatchNameLength);
}

std::span<const uint8_t, ToneNameLength> ToneNameCodes(const PatchImage& patch,
                                                       PatchBlock toneCommon) {
  return std::span<const uint8_t, ToneNameLength>(patch.Block(toneCommon), ToneNameLength);
}
}  // namespace D50

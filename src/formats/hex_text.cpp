#include "formats/hex_text.h"

#include <cstdio>
#include <string>

namespace {
constexpr uint8_t ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

int DigitValue(uint8_t character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

bool IsSeparator(uint8_t character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\n' ||
         character == ',';
}

size_t SkipByteOrderMark(std::span<const uint8_t> text) {
  return text.size() >= 3 && text[0] == ByteOrderMark[0] && text[1] == ByteOrderMark[1] &&
                 text[2] == ByteOrderMark[2]
             ? 3
             : 0;
}

bool HexPrefixAt(std::span<const uint8_t> text, size_t at) {
  return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

std::string CharacterText(uint8_t byte) {
  char text[16];
  if (byte >= 0x20 && byte < 0x7F)
    std::snprintf(text, sizeof text, "'%c'", byte);
  else
    std::snprintf(text, sizeof text, "byte %02Xh", byte);
  return text;
}
}  // namespace

bool LooksLikeHexText(std::span<const uint8_t> text) {
  size_t at = SkipByteOrderMark(text);
  while (at < text.size() && IsSeparator(text[at])) ++at;
  if (HexPrefixAt(text, at)) at += 2;
  return at + 1 < text.size() && (text[at] == 'F' || text[at] == 'f') && text[at + 1] == '0';
}

ExclusiveStream DecodeHexText(std::span<const uint8_t> text) {
  ExclusiveStream out;
  out.Bytes.reserve(text.size() / 3 + 1);
  out.Offsets.reserve(text.size() / 3 + 1);
  auto fail = [&](size_t at, const std::string& what) {
    out.Error = "hex text: " + what + " at character " + std::to_string(at);
    out.ErrorOffset = static_cast<long>(at);
    out.Bytes.clear();
    out.Offsets.clear();
    return out;
  };
  size_t at = SkipByteOrderMark(text);
  while (at < text.size()) {
    if (IsSeparator(text[at])) {
      ++at;
      continue;
    }
    const size_t token = at;
    if (HexPrefixAt(text, at)) at += 2;
    const size_t digits = at;
    while (at < text.size() && DigitValue(text[at]) >= 0) ++at;
    if (at < text.size() && !IsSeparator(text[at]))
      return fail(at, CharacterText(text[at]) + " is not a hex digit");
    if (at == digits) return fail(token, "\"0x\" without digits");
    if ((at - digits) % 2 != 0) return fail(token, "an odd number of hex digits");
    for (size_t i = digits; i < at; i += 2) {
      out.Bytes.push_back(static_cast<uint8_t>(DigitValue(text[i]) * 16 + DigitValue(text[i + 1])));
      out.Offsets.push_back(static_cast<uint32_t>(i));
    }
  }
  if (out.Bytes.empty()) return fail(at, "no bytes");
  return out;
}

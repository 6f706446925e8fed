// Any text as hex: every byte decoded comes from two hex digits at its
// offset, and the bytes written again as hex text decode to the same.
#include <cstdint>
#include <span>

#include "formats/bank_layouts.h"
#include "formats/hex_text.h"
#include "require.h"

namespace {
int Digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> text(data, size);
  const ExclusiveStream s = DecodeHexText(text);
  if (!s.Ok()) {
    REQUIRE(s.Bytes.empty() && s.ErrorOffset >= 0 && s.ErrorOffset <= static_cast<long>(size));
    return 0;
  }
  REQUIRE(s.Offsets.size() == s.Bytes.size() && !s.Bytes.empty());
  for (size_t i = 0; i < s.Bytes.size(); ++i) {
    const size_t at = s.Offsets[i];
    REQUIRE(at + 1 < size && (i == 0 || at > s.Offsets[i - 1]));
    REQUIRE(Digit(data[at]) * 16 + Digit(data[at + 1]) == s.Bytes[i]);
  }
  const WriteResult again = HexTextBytes(s.Bytes);
  if (again.Ok()) REQUIRE(DecodeHexText(again.Bytes).Bytes == s.Bytes);
  ReadBankBytes(text);
  return 0;
}

// Any text as hex: every byte decoded comes from two hex digits at its
// offset, and the bytes written again as hex text decode to the same.
#include <cstdint>
#include <span>

#include "formats/bank_layouts.h"
#include "formats/hex_text.h"
#include "require.h"

namespace {
int Digit(uint8_t character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> text(data, size);
  const ExclusiveStream stream = DecodeHexText(text);
  if (!stream.Ok()) {
    REQUIRE(stream.Bytes.empty() && stream.ErrorOffset >= 0 &&
            stream.ErrorOffset <= static_cast<long>(size));
    return 0;
  }
  REQUIRE(stream.Offsets.size() == stream.Bytes.size() && !stream.Bytes.empty());
  for (size_t i = 0; i < stream.Bytes.size(); ++i) {
    const size_t at = stream.Offsets[i];
    REQUIRE(at + 1 < size && (i == 0 || at > stream.Offsets[i - 1]));
    REQUIRE(Digit(data[at]) * 16 + Digit(data[at + 1]) == stream.Bytes[i]);
  }
  const WriteResult again = HexTextBytes(stream.Bytes);
  if (again.Ok()) REQUIRE(DecodeHexText(again.Bytes).Bytes == stream.Bytes);
  (void)ReadBankBytes(text);  // the whole reader too: only that it returns
  return 0;
}

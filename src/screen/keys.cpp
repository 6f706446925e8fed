#include "screen/keys.h"

#include <cstring>

namespace {
// Scan codes of the printable keys, unshifted and shifted, in keyboard order.
struct KeyRow {
  const char* plain;
  const char* shifted;
  uint8_t firstScan;
};
constexpr KeyRow KeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};
}  // namespace

Key KeyForChar(char character) {
  const auto ch = static_cast<uint8_t>(character);
  switch (ch) {
    case EnterChar:
      return {EnterChar, ScanCodes::Enter};
    case EscapeChar:
      return {EscapeChar, ScanCodes::Escape};
    case BackspaceChar:
      return {BackspaceChar, ScanCodes::Backspace};
    case '\t':
      return {ch, ScanCodes::Tab};
    case ' ':
      return {ch, ScanCodes::Space};
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) {  // Ctrl and a letter
    Key letter = KeyForChar(static_cast<char>('a' + ch - 1));
    return {ch, letter.Scan};
  }
  for (const KeyRow& row : KeyRows) {
    if (ch == 0) break;
    if (const char* found = std::strchr(row.plain, character))
      return {ch, static_cast<uint8_t>(row.firstScan + (found - row.plain))};
    if (const char* found = std::strchr(row.shifted, character))
      return {ch, static_cast<uint8_t>(row.firstScan + (found - row.shifted))};
  }
  return {ch, 0};
}

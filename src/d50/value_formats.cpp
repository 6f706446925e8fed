#include "d50/value_formats.h"

#include <algorithm>

ValueText NumberField(uint8_t byte, int offset, int width) {
  // The digits are built from the right; blanks fill the field on the left.
  int value = byte + offset;
  const bool negative = value < 0;
  if (negative) value = -value;
  std::array<char, 8> digits{};
  int count = 0;
  do {
    digits[static_cast<size_t>(count++)] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  if (negative) digits[static_cast<size_t>(count++)] = '-';

  ValueText text;
  const int length = std::clamp(width, count, MaxValueWidth);
  int at = 0;
  for (; at < length - count; ++at) text.Chars[static_cast<size_t>(at)] = ' ';
  while (count > 0) text.Chars[static_cast<size_t>(at++)] = digits[static_cast<size_t>(--count)];
  text.Length = static_cast<uint8_t>(length);
  return text;
}

ValueText NoteField(uint8_t byte, int octaveBase) {
  int octave = byte / 12 + octaveBase;
  // A two-digit octave keeps only its first digit, so the field stays three wide.
  while (octave >= 10) octave /= 10;
  const std::string_view name = NoteNameTable[byte % 12];
  ValueText text;
  text.Chars[0] = name[0];
  text.Chars[1] = name[1];
  text.Chars[2] = static_cast<char>('0' + octave);
  text.Length = 3;
  return text;
}

ValueText FormatValue(const DisplayRule& rule, uint8_t byte) {
  switch (rule.Rule) {
    case DisplayRule::Number:
      return NumberField(byte, rule.Offset, rule.NumberWidth);
    case DisplayRule::Note:
      return NoteField(byte, rule.Offset);
    case DisplayRule::Table:
      break;
  }
  const std::string_view entry = TableText(*rule.Entries, byte);
  ValueText text;
  std::copy(entry.begin(), entry.end(), text.Chars.begin());
  text.Length = static_cast<uint8_t>(entry.size());
  return text;
}

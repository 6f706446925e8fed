#include "editor/complete_values.h"

#include <algorithm>

namespace {
ValueText FromText(std::string_view text) {
  ValueText out;
  const size_t n = std::min(text.size(), out.Chars.size());
  std::copy_n(text.begin(), n, out.Chars.begin());
  out.Length = static_cast<uint8_t>(n);
  return out;
}

// 0-63 below the point, 64-127 above it; the note counts from A1.
ValueText BiasText(uint8_t byte) {
  if (byte > 127) return FromText("   ?");
  const ValueText note = NoteField(static_cast<uint8_t>(9 + (byte & 63)), 1);
  ValueText out;
  out.Chars[0] = byte < 64 ? '<' : '>';
  int at = 1;
  for (char c : note.View())
    if (c != ' ') out.Chars[static_cast<size_t>(at++)] = c;
  out.Length = static_cast<uint8_t>(at);
  return out;
}
}  // namespace

ValueText FormatCell(const CellRule& rule, uint8_t byte) {
  switch (rule.Shape) {
    case CellRule::BiasPoint:
      return BiasText(byte);
    case CellRule::ZeroLabel:
      return byte == 0 ? FromText(rule.ZeroText) : NumberField(byte, 0, 1);
    case CellRule::Plain:
      break;
  }
  return FormatValue(rule.Display, byte);
}

ShownRange ShownRangeOf(const CellRule& rule, uint8_t maximum) {
  const int offset = rule.Shape == CellRule::Plain ? rule.Display.Offset : 0;
  return {offset, maximum + offset};
}

std::optional<uint8_t> StoredForTyped(const CellRule& rule, uint8_t maximum, int typed) {
  if (!rule.TakesNumbers()) return std::nullopt;
  const ShownRange range = ShownRangeOf(rule, maximum);
  if (typed < range.Low || typed > range.High) return std::nullopt;
  return static_cast<uint8_t>(typed - range.Low);
}

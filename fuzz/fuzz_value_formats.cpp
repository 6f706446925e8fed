// Every parameter line of every page, for whatever byte a bank holds: the
// value text has its rule's fixed width, is printable, and the whole line
// stays on its screen row. A free-standing number or note field keeps the
// width it was asked for and shows the right value.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "editor/catalogues.h"
#include "editor/value_formats.h"
#include "require.h"
#include "screen/screen.h"

namespace {
bool Printable(const ValueText& text) {
  for (uint8_t i = 0; i < text.Length; ++i)
    if (text.Chars[i] < 0x20 || text.Chars[i] > 0x7e) return false;
  return true;
}

void CheckCatalogue(std::span<const ParameterRow> rows, uint8_t byte) {
  for (const ParameterRow& row : rows) {
    const ValueText text = FormatValue(row.Display, byte);
    REQUIRE(text.Length == row.Display.Width());
    REQUIRE(Printable(text));
    REQUIRE(row.LineColumn + row.Label.size() + text.Length - 1 <= ScreenColumns);
  }
}

int ParseNumber(const ValueText& text) {
  int at = 0;
  while (at < text.Length && text.Chars[at] == ' ') ++at;
  const bool negative = at < text.Length && text.Chars[at] == '-';
  if (negative) ++at;
  int value = 0;
  for (; at < text.Length; ++at) {
    REQUIRE(text.Chars[at] >= '0' && text.Chars[at] <= '9');
    value = value * 10 + (text.Chars[at] - '0');
  }
  return negative ? -value : value;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    CheckCatalogue(PatchCommonCatalogue, data[i]);
    CheckCatalogue(ToneCommonCatalogue, data[i]);
    CheckCatalogue(PartialCatalogue, data[i]);
  }
  // Free-standing fields: byte, offset, width, octave base.
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const uint8_t byte = data[at];
    const int offset = static_cast<int8_t>(data[at + 1]);
    const int width = data[at + 2] % (MaxValueWidth + 1);
    const ValueText number = NumberField(byte, offset, width);
    REQUIRE(number.Length >= width && number.Length <= MaxValueWidth);
    REQUIRE(ParseNumber(number) == byte + offset);
    const ValueText note = NoteField(byte, data[at + 3] % 4);
    REQUIRE(note.Length == 3 && Printable(note));
    REQUIRE(note.Chars[2] >= '0' && note.Chars[2] <= '9');
  }
  return 0;
}

#include "screen/cp437.h"

#include <algorithm>
#include <array>

namespace {
// 0x00-0x1F: the PC shows glyphs for the control characters.
constexpr char16_t LowGlyphs[] = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
// 0x7F-0xFF.
constexpr char16_t HighGlyphs[] =
    u"⌂"
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩"
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof LowGlyphs / sizeof LowGlyphs[0] == 0x20 + 1);
static_assert(sizeof HighGlyphs / sizeof HighGlyphs[0] == 0x81 + 1);

// 0xB0-0xDF, the shades, lines and blocks.
constexpr char LinesAscii[] =
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####";
static_assert(sizeof LinesAscii == 0x30 + 1);
}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return LowGlyphs[code];
  if (code < 0x7F) return code;
  return HighGlyphs[code - 0x7F];
}

char Cp437ToAscii(uint8_t code) {
  if (code == 0 || code == 0xFF) return ' ';
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  if (code >= 0xB0 && code <= 0xDF) return LinesAscii[code - 0xB0];
  return '?';
}

namespace {
struct Cp437Entry {
  char32_t Unicode;
  uint8_t Code;
};

// Every code but 0 (a blank like 0x20), by its Unicode character.
std::array<Cp437Entry, 255> MakeUnicodeTable() {
  std::array<Cp437Entry, 255> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const auto code = static_cast<uint8_t>(i + 1);
    table[i] = {Cp437ToUnicode(code), code};
  }
  std::sort(table.begin(), table.end(), [](const Cp437Entry& left, const Cp437Entry& right) {
    return left.Unicode < right.Unicode;
  });
  return table;
}
}  // namespace

uint8_t UnicodeToCp437(char32_t character) {
  static const std::array<Cp437Entry, 255> table = MakeUnicodeTable();
  if (character > 0 && character < 0x7F) return static_cast<uint8_t>(character);
  const auto at = std::lower_bound(
      table.begin(), table.end(), character,
      [](const Cp437Entry& entry, char32_t unicode) { return entry.Unicode < unicode; });
  return at != table.end() && at->Unicode == character ? at->Code : 0;
}

void AppendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
    return;
  }
  const int extra = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
  constexpr uint8_t Lead[] = {0, 0xC0, 0xE0, 0xF0};
  text += static_cast<char>(Lead[extra] | (character >> (6 * extra)));
  for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6)
    text += static_cast<char>(0x80 | ((character >> shift) & 0x3F));
}

char32_t NextUtf8Character(std::string_view text, size_t& at) {
  const uint8_t lead = static_cast<uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || lead >= 0xF5 || at + static_cast<size_t>(extra) > text.size()) return 0xFFFD;
  char32_t character = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    const uint8_t next = static_cast<uint8_t>(text[at + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    character = character << 6 | (next & 0x3F);
  }
  constexpr char32_t Shortest[] = {0, 0x80, 0x800, 0x10000};
  if (character < Shortest[extra] || character > 0x10FFFF ||
      (character >= 0xD800 && character < 0xE000))
    return 0xFFFD;
  at += static_cast<size_t>(extra);
  return character;
}

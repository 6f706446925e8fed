#include "screen/cp437.h"

#include <algorithm>
#include <array>

namespace {
// 0x00-0x1F: the PC shows glyphs for the control characters.
constexpr char16_t kLow[] = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
// 0x7F-0xFF.
constexpr char16_t kHigh[] =
    u"⌂"
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩"
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof kLow / sizeof kLow[0] == 0x20 + 1);
static_assert(sizeof kHigh / sizeof kHigh[0] == 0x81 + 1);

// 0xB0-0xDF, the shades, lines and blocks.
constexpr char kLinesAscii[] =
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####";
static_assert(sizeof kLinesAscii == 0x30 + 1);
}  // namespace

char32_t Cp437ToUnicode(uint8_t c) {
  if (c < 0x20) return kLow[c];
  if (c < 0x7F) return c;
  return kHigh[c - 0x7F];
}

char Cp437ToAscii(uint8_t c) {
  if (c == 0 || c == 0xFF) return ' ';
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c >= 0xB0 && c <= 0xDF) return kLinesAscii[c - 0xB0];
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
  std::sort(table.begin(), table.end(),
            [](const Cp437Entry& a, const Cp437Entry& b) { return a.Unicode < b.Unicode; });
  return table;
}
}  // namespace

uint8_t UnicodeToCp437(char32_t c) {
  static const std::array<Cp437Entry, 255> table = MakeUnicodeTable();
  if (c > 0 && c < 0x7F) return static_cast<uint8_t>(c);
  const auto at = std::lower_bound(table.begin(), table.end(), c,
                                   [](const Cp437Entry& e, char32_t u) { return e.Unicode < u; });
  return at != table.end() && at->Unicode == c ? at->Code : 0;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  for (const char byte : text) {
    const char32_t c = Cp437ToUnicode(static_cast<uint8_t>(byte));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

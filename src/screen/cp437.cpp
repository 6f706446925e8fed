#include "screen/cp437.h"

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

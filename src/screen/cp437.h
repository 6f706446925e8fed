#pragma once
// Code page 437, the PC's character set, as a terminal can show it.
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character of a code page 437 character (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);
// The nearest ASCII character, for terminals without Unicode: frames turn
// into + - | and = for double lines, other characters outside ASCII into '?'.
char Cp437ToAscii(uint8_t code);
// The code page 437 character of a Unicode one, 0 when it has none (or is 0).
uint8_t UnicodeToCp437(char32_t character);
// One character in UTF-8 at the end of the text.
void AppendUtf8(std::string& text, char32_t character);
// The next character of UTF-8 text from `at` on, moving `at` past it; a byte
// that starts no valid sequence is one U+FFFD.
char32_t NextUtf8Character(std::string_view text, size_t& at);

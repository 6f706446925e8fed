#pragma once
// Code page 437, the PC's character set, as a terminal can show it.
#include <cstdint>

// The Unicode character of a code page 437 character (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t c);
// The nearest ASCII character, for terminals without Unicode: frames turn
// into + - | and = for double lines, other characters outside ASCII into '?'.
char Cp437ToAscii(uint8_t c);

#pragma once
// The synthesizer's 6-bit character code for patch and tone names.
#include <cstdint>

using D50Char = uint8_t;

char D50CharToAscii(D50Char code);
D50Char AsciiToD50Char(char c);

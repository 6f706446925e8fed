#pragma once
// A key as a PC keyboard reports it: the character (0 for function and cursor
// keys) and the scan code of a US keyboard.
#include <cstdint>

struct Key {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  // A typed character code page 437 lacks (Char and Scan 0): only the name
  // prompts take it.
  char32_t Wide = 0;
  bool operator==(const Key&) const = default;
};

namespace ScanCodes {
constexpr uint8_t Escape = 1, Minus = 12, Equals = 13, Backspace = 14, Tab = 15, Q = 16, E = 18,
                  R = 19, P = 25, Enter = 28, S = 31, B = 48, N = 49, Space = 57, F1 = 59, F2 = 60,
                  F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
                  Home = 71, Up = 72, PageUp = 73, KeypadMinus = 74, Left = 75, Right = 77,
                  KeypadPlus = 78, End = 79, Down = 80, PageDown = 81, Insert = 82, Delete = 83;
// The letters the editor's keys for programming sounds read.
constexpr uint8_t A = 30, C = 46, H = 35, I = 23, M = 50, T = 20, V = 47, W = 17, Y = 21, Z = 44;
// The digit row: 1 to 9, then 0.
constexpr uint8_t Digit1 = 2, Digit9 = 10, Digit0 = 11;
constexpr uint8_t Comma = 51, Slash = 53, KeypadStar = 55, KeypadCentre = 76;
// Alt with the keys 1 to 0, "-" and "=" gives codes of their own, from this one on.
constexpr uint8_t AltDigitRow = 120;
}  // namespace ScanCodes

constexpr uint8_t EnterChar = 13, EscapeChar = 27, BackspaceChar = 8;

// The key that types a character on a US keyboard (Shift and Ctrl included);
// a character without a key gets scan code 0.
Key KeyForChar(char character);
// A key that has no character: function, cursor and keypad keys.
constexpr Key ExtendedKey(uint8_t scan) {
  return Key{0, scan};
}

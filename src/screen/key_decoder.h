#pragma once
// Turns what ncurses reports for a key into the PC key it stands for, so the
// program can dispatch on the characters and scan codes of a US keyboard.
// Keys that come as Escape and more bytes (the keypad in application mode,
// Alt with a key, cursor keys a terminal description lacks) reach us from
// ncurses one character at a time; they are decoded here as whole sequences.
#include <cstddef>
#include <span>

#include "screen/keys.h"

// Codes the curses terminal binds to keypad sequences that ncurses has no
// KEY_ code of its own for; well above every code ncurses hands out.
namespace KeypadCodes {
constexpr int Digit0 = 0x1000;  // to Digit0 + 9
constexpr int Dot = 0x100A, Plus = 0x100B, Minus = 0x100C, Multiply = 0x100D, Divide = 0x100E,
              Comma = 0x100F, Equals = 0x1010, Space = 0x1011, Tab = 0x1012;
constexpr int Digit(int digit) {
  return Digit0 + digit;
}
}  // namespace KeypadCodes

// One code as wget_wch returns it; FunctionKey when it returned KEY_CODE_YES.
struct CursesInput {
  int Code = 0;
  bool FunctionKey = false;
};

// False for a key the program has no use for.
bool DecodeCursesKey(int code, bool isFunctionKey, Key& key);

enum class SequenceStatus {
  Whole,       // Length inputs make Decoded
  Nothing,     // Length inputs make a key the program has no use for
  Incomplete,  // the rest may still come
};
struct Sequence {
  SequenceStatus Status = SequenceStatus::Incomplete;
  Key Decoded;
  size_t Length = 0;
};

// The longest sequence taken; a longer one is dropped as far as it came.
constexpr size_t LongestSequence = 16;

// The key that input begins with, input[0] being Escape. moreMayCome is false
// once the escape delay has passed: then what came is settled, and an Escape
// with nothing behind it is the Escape key.
Sequence DecodeEscapeSequence(std::span<const CursesInput> input, bool moreMayCome);

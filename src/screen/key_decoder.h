#pragma once
// Turns what ncurses reports for a key into the PC key it stands for, so the
// program can dispatch on the characters and scan codes of a US keyboard.
#include "screen/keys.h"

// Codes the curses terminal binds to keypad sequences that ncurses has no
// KEY_ code of its own for; well above every code ncurses hands out.
namespace KeypadCodes {
constexpr int Plus = 0x1000, Minus = 0x1001, Multiply = 0x1002, Divide = 0x1003;
}

// code and isFunctionKey as wget_wch returns them (isFunctionKey when it
// returned KEY_CODE_YES). False for a key the program has no use for.
bool DecodeCursesKey(int code, bool isFunctionKey, Key& key);

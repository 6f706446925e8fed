#include "screen/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace {
struct FunctionKey {
  int code;
  Key key;
};

// Cursor and editing keys; the keypad's Enter, plus and minus carry
// their characters as on a PC.
constexpr FunctionKey kFunctionKeys[] = {
    {KEY_UP, ExtendedKey(ScanCodes::Up)},
    {KEY_DOWN, ExtendedKey(ScanCodes::Down)},
    {KEY_LEFT, ExtendedKey(ScanCodes::Left)},
    {KEY_RIGHT, ExtendedKey(ScanCodes::Right)},
    {KEY_HOME, ExtendedKey(ScanCodes::Home)},
    {KEY_END, ExtendedKey(ScanCodes::End)},
    {KEY_PPAGE, ExtendedKey(ScanCodes::PageUp)},
    {KEY_NPAGE, ExtendedKey(ScanCodes::PageDown)},
    {KEY_IC, ExtendedKey(ScanCodes::Insert)},
    {KEY_DC, ExtendedKey(ScanCodes::Delete)},
    {KEY_BTAB, ExtendedKey(ScanCodes::Tab)},
    // The keypad's corners and centre without Num Lock.
    {KEY_A1, ExtendedKey(ScanCodes::Home)},
    {KEY_A3, ExtendedKey(ScanCodes::PageUp)},
    {KEY_B2, ExtendedKey(76)},
    {KEY_C1, ExtendedKey(ScanCodes::End)},
    {KEY_C3, ExtendedKey(ScanCodes::PageDown)},
    {KEY_BACKSPACE, Key{BackspaceChar, ScanCodes::Backspace}},
    {KEY_ENTER, Key{EnterChar, ScanCodes::Enter}},
    {KeypadCodes::Plus, Key{'+', ScanCodes::KeypadPlus}},
    {KeypadCodes::Minus, Key{'-', ScanCodes::KeypadMinus}},
    {KeypadCodes::Multiply, Key{'*', 55}},
    {KeypadCodes::Divide, Key{'/', 53}},
};
}  // namespace

bool DecodeCursesKey(int code, bool isFunctionKey, Key& key) {
  if (isFunctionKey) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) {  // F1-F10 have consecutive scan codes
      key = ExtendedKey(static_cast<uint8_t>(ScanCodes::F1 + code - KEY_F(1)));
      return true;
    }
    for (const FunctionKey& f : kFunctionKeys) {
      if (f.code == code) {
        key = f.key;
        return true;
      }
    }
    return false;
  }
  switch (code) {
    case '\r':
    case '\n':
      key = Key{EnterChar, ScanCodes::Enter};
      return true;
    case 127:
      key = Key{BackspaceChar, ScanCodes::Backspace};
      return true;
    default:
      break;
  }
  // Control keys, Escape, Tab and the printable characters of a US keyboard.
  if (code < 1 || code > 126) return false;
  key = KeyForChar(static_cast<char>(code));
  return key.Scan != 0;
}

// What ncurses reports, turned into the keys of a PC keyboard; and code page
// 437 as the terminal shows it.
#include <gtest/gtest.h>

#include <set>

#include "screen/cp437.h"
#include "screen/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace {
struct DecodeCase {
  int code;
  bool function;
  Key key;
};

TEST(DecodeCursesKey, MapsEveryKeyTheProgramUses) {
  const DecodeCase cases[] = {
      {'a', false, {'a', 30}},
      {'A', false, {'A', 30}},
      {'z', false, {'z', 44}},
      {'Q', false, {'Q', ScanCodes::Q}},
      {'1', false, {'1', 2}},
      {'0', false, {'0', 11}},
      {'-', false, {'-', ScanCodes::Minus}},
      {'=', false, {'=', ScanCodes::Equals}},
      {'+', false, {'+', ScanCodes::Equals}},
      {'_', false, {'_', ScanCodes::Minus}},
      {' ', false, {' ', ScanCodes::Space}},
      {'.', false, {'.', 52}},
      {'\r', false, {EnterChar, ScanCodes::Enter}},
      {'\n', false, {EnterChar, ScanCodes::Enter}},
      {KEY_ENTER, true, {EnterChar, ScanCodes::Enter}},
      {27, false, {EscapeChar, ScanCodes::Escape}},
      {8, false, {BackspaceChar, ScanCodes::Backspace}},
      {127, false, {BackspaceChar, ScanCodes::Backspace}},
      {KEY_BACKSPACE, true, {BackspaceChar, ScanCodes::Backspace}},
      {'\t', false, {'\t', ScanCodes::Tab}},
      {1, false, {1, 30}},    // Ctrl+A
      {26, false, {26, 44}},  // Ctrl+Z
      {KEY_F(1), true, ExtendedKey(ScanCodes::F1)},
      {KEY_F(2), true, ExtendedKey(ScanCodes::F2)},
      {KEY_F(7), true, ExtendedKey(ScanCodes::F7)},
      {KEY_F(10), true, ExtendedKey(ScanCodes::F10)},
      {KEY_UP, true, ExtendedKey(72)},
      {KEY_DOWN, true, ExtendedKey(80)},
      {KEY_LEFT, true, ExtendedKey(75)},
      {KEY_RIGHT, true, ExtendedKey(77)},
      {KEY_HOME, true, ExtendedKey(71)},
      {KEY_END, true, ExtendedKey(79)},
      {KEY_PPAGE, true, ExtendedKey(73)},
      {KEY_NPAGE, true, ExtendedKey(81)},
      {KEY_IC, true, ExtendedKey(82)},
      {KEY_DC, true, ExtendedKey(83)},
      {KeypadCodes::Plus, true, {'+', ScanCodes::KeypadPlus}},
      {KeypadCodes::Minus, true, {'-', ScanCodes::KeypadMinus}},
  };
  for (const DecodeCase& c : cases) {
    Key key{0xEE, 0xEE};
    ASSERT_TRUE(DecodeCursesKey(c.code, c.function, key)) << c.code;
    EXPECT_EQ(key.Char, c.key.Char) << c.code;
    EXPECT_EQ(key.Scan, c.key.Scan) << c.code;
  }
}

TEST(DecodeCursesKey, EveryPrintableCharacterIsItsOwnKey) {
  for (int c = 32; c <= 126; ++c) {
    Key key;
    ASSERT_TRUE(DecodeCursesKey(c, false, key)) << c;
    EXPECT_EQ(key, KeyForChar(static_cast<char>(c)));
    EXPECT_NE(key.Scan, 0) << c;
  }
}

TEST(DecodeCursesKey, IgnoresKeysWithoutAMeaning) {
  const DecodeCase cases[] = {
      {0, false, {}},         {28, false, {}},       {0xE9, false, {}},     {0x263A, false, {}},
      {KEY_F(1), false, {}},  {'a', true, {}},       {KEY_F(11), true, {}}, {KEY_MOUSE, true, {}},
      {KEY_RESIZE, true, {}}, {KEY_SLEFT, true, {}}, {-1, false, {}},       {-1, true, {}},
  };
  for (const DecodeCase& c : cases) {
    Key key{0xEE, 0xEE};
    EXPECT_FALSE(DecodeCursesKey(c.code, c.function, key)) << c.code << " " << c.function;
  }
}

TEST(Cp437, FramesAndCharactersShowAsUnicodeOrTheirAsciiStandIns) {
  struct Case {
    uint8_t c;
    char32_t unicode;
    char ascii;
  };
  const Case cases[] = {
      {0xDA, U'┌', '+'}, {0xBF, U'┐', '+'}, {0xC0, U'└', '+'}, {0xD9, U'┘', '+'}, {0xC4, U'─', '-'},
      {0xB3, U'│', '|'}, {0xC9, U'╔', '+'}, {0xBB, U'╗', '+'}, {0xC8, U'╚', '+'}, {0xBC, U'╝', '+'},
      {0xCD, U'═', '='}, {0xBA, U'║', '|'}, {0x00, U' ', ' '}, {'A', U'A', 'A'},  {'~', U'~', '~'},
      {0x01, U'☺', '?'}, {0x7F, U'⌂', '?'}, {0x80, U'Ç', '?'}, {0xE1, U'ß', '?'}, {0xFE, U'■', '?'},
      {0xFF, 0xA0, ' '}, {0xDB, U'█', '#'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.c), c.unicode) << int(c.c);
    EXPECT_EQ(Cp437ToAscii(c.c), c.ascii) << int(c.c);
  }
}

TEST(Cp437, EveryCharacterHasItsOwnUnicodeCharacter) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) seen.insert(Cp437ToUnicode(static_cast<uint8_t>(c)));
  EXPECT_EQ(seen.size(), 255u);
  EXPECT_EQ(seen.count(U' '), 1u);  // 0x20 only; 0x00 shows as a blank too
  for (int c = 0; c < 256; ++c) {
    const char a = Cp437ToAscii(static_cast<uint8_t>(c));
    EXPECT_TRUE(a >= 32 && a <= 126) << c;
  }
}
}  // namespace

// What ncurses reports, turned into the keys of a PC keyboard, escape
// sequences whole; and code page 437 as the terminal shows it.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>
#include <vector>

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
      {KeypadCodes::Multiply, true, {'*', 55}},
      {KeypadCodes::Divide, true, {'/', 53}},
      {KeypadCodes::Equals, true, {'=', ScanCodes::Equals}},
      {3, false, {EscapeChar, ScanCodes::Escape}},  // Ctrl-C backs out like Escape
      // The keypad's digits are the cursor keys they carry, with or without terminfo names.
      {KeypadCodes::Digit(8), true, ExtendedKey(72)},
      {KeypadCodes::Digit(2), true, ExtendedKey(80)},
      {KeypadCodes::Digit(4), true, ExtendedKey(75)},
      {KeypadCodes::Digit(6), true, ExtendedKey(77)},
      {KeypadCodes::Digit(7), true, ExtendedKey(71)},
      {KeypadCodes::Digit(1), true, ExtendedKey(79)},
      {KeypadCodes::Digit(9), true, ExtendedKey(73)},
      {KeypadCodes::Digit(3), true, ExtendedKey(81)},
      {KeypadCodes::Digit(0), true, ExtendedKey(82)},
      {KeypadCodes::Dot, true, ExtendedKey(83)},
      {KeypadCodes::Digit(5), true, ExtendedKey(76)},
      {KEY_A1, true, ExtendedKey(71)},
      {KEY_A3, true, ExtendedKey(73)},
      {KEY_B2, true, ExtendedKey(76)},
      {KEY_C1, true, ExtendedKey(79)},
      {KEY_C3, true, ExtendedKey(81)},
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

// Names typed on a German or French keyboard lost their letters ("bänk_ü"
// echoed "bnk_"): those the screen has are taken as its characters.
TEST(DecodeCursesKey, LettersOfOtherKeyboardsAreTheScreensCharacters) {
  struct Case {
    int code;
    uint8_t cp437;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0xE4, 0x84}, {0xFC, 0x81}, {0xDF, 0xE1}, {0xE9, 0x82}, {0xC7, 0x80}, {0xA3, 0x9C}}) {
    Key key{0xEE, 0xEE};
    ASSERT_TRUE(DecodeCursesKey(c.code, false, key)) << c.code;
    EXPECT_EQ(key, (Key{c.cp437, 0})) << c.code;
  }
  // "Bänk€" could not be typed: a character the code page lacks comes as itself.
  for (const int code : {0x20AC, 0x263A, 0x0161, 0x65E5}) {
    Key key{0xEE, 0xEE};
    ASSERT_TRUE(DecodeCursesKey(code, false, key)) << code;
    EXPECT_EQ(key, (Key{0, 0, static_cast<char32_t>(code)})) << code;
  }
}

TEST(DecodeCursesKey, IgnoresKeysWithoutAMeaning) {
  const DecodeCase cases[] = {
      {0, false, {}},         {28, false, {}},       {0x85, false, {}},     {0xD800, false, {}},
      {0x110000, false, {}},  {'a', true, {}},       {KEY_F(11), true, {}}, {KEY_MOUSE, true, {}},
      {KEY_RESIZE, true, {}}, {KEY_SLEFT, true, {}}, {-1, false, {}},       {-1, true, {}},
  };
  for (const DecodeCase& c : cases) {
    Key key{0xEE, 0xEE};
    EXPECT_FALSE(DecodeCursesKey(c.code, c.function, key)) << c.code << " " << c.function;
  }
}

// Every code wget_wch can hand over, as a character or as a key code: the
// decoder refuses it or gives a key the program can dispatch on, and a plain
// character keeps its own code.
TEST(DecodeCursesKey, EveryCodeIsRefusedOrAKeyWithAScanCode) {
  for (int code = -1; code <= 0x10FFFF; code += code < 0x2000 ? 1 : 97) {
    for (bool function : {false, true}) {
      Key key{0xEE, 0xEE};
      if (!DecodeCursesKey(code, function, key)) continue;
      // A letter of another keyboard is its code page 437 character alone,
      // or, where the code page has none (€), the character as it came.
      if (!function && code > 0x7F) {
        EXPECT_EQ(key.Scan, 0) << code;
        if (key.Char == 0) {
          EXPECT_EQ(key.Wide, static_cast<char32_t>(code)) << code;
          EXPECT_LT(UnicodeToCp437(key.Wide), 0x80) << code;
        } else {
          EXPECT_GE(key.Char, 0x80) << code;
          EXPECT_EQ(key.Wide, 0u) << code;
          EXPECT_EQ(Cp437ToUnicode(key.Char), static_cast<char32_t>(code)) << code;
        }
        continue;
      }
      EXPECT_NE(key.Scan, 0) << code << " " << function;
      if (!function && code >= 0x20 && code < 0x7F) {
        EXPECT_EQ(key.Char, code);
      }
    }
  }
}

std::vector<CursesInput> Bytes(std::string_view text) {
  std::vector<CursesInput> out;
  for (char c : text) out.push_back({static_cast<unsigned char>(c), false});
  return out;
}

// The key of a whole sequence that nothing more follows; nullopt for one the
// program has no use for, which is taken whole all the same.
std::optional<Key> Settled(std::vector<CursesInput> input) {
  const Sequence sequence = DecodeEscapeSequence(input, false);
  EXPECT_NE(sequence.Status, SequenceStatus::Incomplete);
  EXPECT_EQ(sequence.Length, input.size());
  if (sequence.Status != SequenceStatus::Whole) return std::nullopt;
  return sequence.Decoded;
}

TEST(DecodeEscapeSequence, RawSequencesAreTheKeysTerminfoWouldName) {
  struct Case {
    const char* bytes;
    int code;  // what ncurses reports when its terminal description names the sequence
  };
  const Case cases[] = {
      // The keypad in application mode.
      {"\033Op", KeypadCodes::Digit(0)},
      {"\033Oq", KEY_C1},
      {"\033Or", KeypadCodes::Digit(2)},
      {"\033Os", KEY_C3},
      {"\033Ot", KeypadCodes::Digit(4)},
      {"\033Ou", KEY_B2},
      {"\033Ov", KeypadCodes::Digit(6)},
      {"\033Ow", KEY_A1},
      {"\033Ox", KeypadCodes::Digit(8)},
      {"\033Oy", KEY_A3},
      {"\033On", KeypadCodes::Dot},
      {"\033OM", KEY_ENTER},
      {"\033Ok", KeypadCodes::Plus},
      {"\033Om", KeypadCodes::Minus},
      {"\033Oj", KeypadCodes::Multiply},
      {"\033Oo", KeypadCodes::Divide},
      {"\033OE", KEY_B2},
      // Cursor and function keys in their application and CSI forms.
      {"\033OA", KEY_UP},
      {"\033[A", KEY_UP},
      {"\033OB", KEY_DOWN},
      {"\033[B", KEY_DOWN},
      {"\033OC", KEY_RIGHT},
      {"\033[C", KEY_RIGHT},
      {"\033OD", KEY_LEFT},
      {"\033[D", KEY_LEFT},
      {"\033OH", KEY_HOME},
      {"\033[H", KEY_HOME},
      {"\033[1~", KEY_HOME},
      {"\033[7~", KEY_HOME},
      {"\033OF", KEY_END},
      {"\033[F", KEY_END},
      {"\033[4~", KEY_END},
      {"\033[8~", KEY_END},
      {"\033[2~", KEY_IC},
      {"\033[3~", KEY_DC},
      {"\033[5~", KEY_PPAGE},
      {"\033[6~", KEY_NPAGE},
      {"\033[Z", KEY_BTAB},
      {"\033[G", KEY_B2},
      {"\033OP", KEY_F(1)},
      {"\033OS", KEY_F(4)},
      {"\033[11~", KEY_F(1)},
      {"\033[15~", KEY_F(5)},
      {"\033[17~", KEY_F(6)},
      {"\033[21~", KEY_F(10)},
      // Shift leaves a cursor key as it is.
      {"\033[1;2A", KEY_UP},
      {"\033[5;2~", KEY_PPAGE},
  };
  for (const Case& c : cases) {
    Key expected;
    ASSERT_TRUE(DecodeCursesKey(c.code, true, expected)) << c.bytes + 1;
    EXPECT_EQ(Settled(Bytes(c.bytes)), expected) << c.bytes + 1;
  }
}

TEST(DecodeEscapeSequence, AltWithAKeyIsThatKeyWithoutItsCharacter) {
  struct Case {
    const char* bytes;
    Key key;
  };
  const Case cases[] = {
      {"\033n", ExtendedKey(ScanCodes::N)},
      {"\033N", ExtendedKey(ScanCodes::N)},
      {"\033q", ExtendedKey(ScanCodes::Q)},
      {"\033=", ExtendedKey(131)},
      {"\0331", ExtendedKey(120)},
      {"\033!", ExtendedKey(120)},
      {"\033-", ExtendedKey(130)},
      {"\033,", ExtendedKey(51)},
      {"\033 ", Key{' ', ScanCodes::Space}},
      // The introducers alone, once nothing more comes.
      {"\033O", ExtendedKey(24)},
      {"\033[", ExtendedKey(26)},
  };
  for (const Case& c : cases) EXPECT_EQ(Settled(Bytes(c.bytes)), c.key) << c.bytes + 1;
}

TEST(DecodeEscapeSequence, KeysWithoutAUseAreTakenWhole) {
  const char* cases[] = {
      "\033[1;5A",  "\033[1;3A", "\033O5P",  "\033[3;5~", "\033[200~", "\033[?1;2c",
      "\033[<0;3M", "\033[99~",  "\033[2 q", "\033OZ",    "\033\001",  "\033\177",
  };
  for (const char* bytes : cases) EXPECT_EQ(Settled(Bytes(bytes)), std::nullopt) << bytes + 1;
  // Alt with a key that ncurses decoded.
  EXPECT_EQ(Settled({{EscapeChar, false}, {KEY_UP, true}}), std::nullopt);
}

TEST(DecodeEscapeSequence, WaitsForTheRestAndSettlesWhatCame) {
  for (const char* part : {"\033", "\033O", "\033[", "\033[1", "\033[1;", "\033[15"}) {
    EXPECT_EQ(DecodeEscapeSequence(Bytes(part), true).Status, SequenceStatus::Incomplete)
        << part + 1;
  }
  EXPECT_EQ(Settled(Bytes("\033")), (Key{EscapeChar, ScanCodes::Escape}));
  EXPECT_EQ(Settled(Bytes("\033[1;")), std::nullopt);  // cut short: dropped, no "1" or ";" typed

  // What follows a whole sequence is not part of it.
  const Sequence up = DecodeEscapeSequence(Bytes("\033OAx"), true);
  EXPECT_EQ(up.Status, SequenceStatus::Whole);
  EXPECT_EQ(up.Length, 3u);
  // Escape twice: the first stands alone, the second begins anew.
  const Sequence twice = DecodeEscapeSequence(Bytes("\033\033Ox"), true);
  EXPECT_EQ(twice.Decoded, (Key{EscapeChar, ScanCodes::Escape}));
  EXPECT_EQ(twice.Length, 1u);
  // A control character ends a sequence before it, to be read anew.
  const Sequence broken = DecodeEscapeSequence(Bytes("\033[1\r"), true);
  EXPECT_EQ(broken.Status, SequenceStatus::Nothing);
  EXPECT_EQ(broken.Length, 3u);
}

// Escape and one more code, and each introducer and one more code, for every
// code: settled, each is a key or nothing, never a half, and Escape itself
// only stands alone.
TEST(DecodeEscapeSequence, EveryShortSequenceIsSettledWhole) {
  for (const char* start : {"\033", "\033[", "\033O"}) {
    for (int code = -1; code <= 0x3000; ++code) {
      for (bool function : {false, true}) {
        std::vector<CursesInput> input = Bytes(start);
        input.push_back({code, function});
        const Sequence sequence = DecodeEscapeSequence(input, false);
        ASSERT_NE(sequence.Status, SequenceStatus::Incomplete) << start + 1 << code;
        EXPECT_GE(sequence.Length, 1u);
        EXPECT_LE(sequence.Length, input.size());
        if (sequence.Status != SequenceStatus::Whole) continue;
        EXPECT_NE(sequence.Decoded.Scan, 0);
        if (sequence.Decoded.Char == EscapeChar) {
          EXPECT_EQ(sequence.Length, 1u) << start + 1 << code;
        }
      }
    }
  }
}

TEST(Cp437, FramesAndCharactersShowAsUnicodeOrTheirAsciiStandIns) {
  struct Case {
    uint8_t code;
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
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int(c.code);
    EXPECT_EQ(Cp437ToAscii(c.code), c.ascii) << int(c.code);
  }
}

TEST(Cp437, EveryCharacterHasItsOwnUnicodeCharacter) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) seen.insert(Cp437ToUnicode(static_cast<uint8_t>(c)));
  EXPECT_EQ(seen.size(), 255u);
  EXPECT_EQ(seen.count(U' '), 1u);  // 0x20 only; 0x00 shows as a blank too
  for (int c = 0; c < 256; ++c) {
    const char ascii = Cp437ToAscii(static_cast<uint8_t>(c));
    EXPECT_TRUE(ascii >= 32 && ascii <= 126) << c;
  }
}
}  // namespace

#include "screen/key_decoder.h"

#include "screen/cp437.h"

#include <cstring>

#define NCURSES_NOMACROS
#include <curses.h>

namespace {
struct FunctionKey {
  int code;
  Key key;
};

// Cursor and editing keys. The keypad's digit keys carry the cursor keys, as on
// a PC without Num Lock; its Enter, operators and other keys carry their
// characters.
constexpr FunctionKey FunctionKeys[] = {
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
    {KEY_A1, ExtendedKey(ScanCodes::Home)},
    {KEY_A3, ExtendedKey(ScanCodes::PageUp)},
    {KEY_B2, ExtendedKey(ScanCodes::KeypadCentre)},
    {KEY_C1, ExtendedKey(ScanCodes::End)},
    {KEY_C3, ExtendedKey(ScanCodes::PageDown)},
    {KeypadCodes::Digit(0), ExtendedKey(ScanCodes::Insert)},
    {KeypadCodes::Digit(1), ExtendedKey(ScanCodes::End)},
    {KeypadCodes::Digit(2), ExtendedKey(ScanCodes::Down)},
    {KeypadCodes::Digit(3), ExtendedKey(ScanCodes::PageDown)},
    {KeypadCodes::Digit(4), ExtendedKey(ScanCodes::Left)},
    {KeypadCodes::Digit(5), ExtendedKey(ScanCodes::KeypadCentre)},
    {KeypadCodes::Digit(6), ExtendedKey(ScanCodes::Right)},
    {KeypadCodes::Digit(7), ExtendedKey(ScanCodes::Home)},
    {KeypadCodes::Digit(8), ExtendedKey(ScanCodes::Up)},
    {KeypadCodes::Digit(9), ExtendedKey(ScanCodes::PageUp)},
    {KeypadCodes::Dot, ExtendedKey(ScanCodes::Delete)},
    {KEY_BACKSPACE, Key{BackspaceChar, ScanCodes::Backspace}},
    {KEY_ENTER, Key{EnterChar, ScanCodes::Enter}},
    {KeypadCodes::Plus, Key{'+', ScanCodes::KeypadPlus}},
    {KeypadCodes::Minus, Key{'-', ScanCodes::KeypadMinus}},
    {KeypadCodes::Multiply, Key{'*', ScanCodes::KeypadStar}},
    {KeypadCodes::Divide, Key{'/', ScanCodes::Slash}},
    {KeypadCodes::Comma, Key{',', ScanCodes::Comma}},
    {KeypadCodes::Equals, Key{'=', ScanCodes::Equals}},
    {KeypadCodes::Space, Key{' ', ScanCodes::Space}},
    {KeypadCodes::Tab, Key{'\t', ScanCodes::Tab}},
};

// The keys that Shift leaves as they are; with any other modifier a cursor
// or function key is one the program has no use for.
bool ShiftKeepsKey(int code) {
  switch (code) {
    case KEY_UP:
    case KEY_DOWN:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_HOME:
    case KEY_END:
    case KEY_PPAGE:
    case KEY_NPAGE:
    case KEY_IC:
    case KEY_DC:
      return true;
    default:
      return false;
  }
}

struct FinalKey {
  char final;
  int code;
};

// ESC O and a final character: cursor keys in application cursor mode, F1-F4,
// and the keypad in application keypad mode.
constexpr FinalKey SingleShiftKeys[] = {
    {'A', KEY_UP},
    {'B', KEY_DOWN},
    {'C', KEY_RIGHT},
    {'D', KEY_LEFT},
    {'H', KEY_HOME},
    {'F', KEY_END},
    {'E', KEY_B2},
    {'P', KEY_F(1)},
    {'Q', KEY_F(2)},
    {'R', KEY_F(3)},
    {'S', KEY_F(4)},
    {'M', KEY_ENTER},
    {'p', KeypadCodes::Digit(0)},
    {'q', KeypadCodes::Digit(1)},
    {'r', KeypadCodes::Digit(2)},
    {'s', KeypadCodes::Digit(3)},
    {'t', KeypadCodes::Digit(4)},
    {'u', KeypadCodes::Digit(5)},
    {'v', KeypadCodes::Digit(6)},
    {'w', KeypadCodes::Digit(7)},
    {'x', KeypadCodes::Digit(8)},
    {'y', KeypadCodes::Digit(9)},
    {'n', KeypadCodes::Dot},
    {'k', KeypadCodes::Plus},
    {'m', KeypadCodes::Minus},
    {'j', KeypadCodes::Multiply},
    {'o', KeypadCodes::Divide},
    {'l', KeypadCodes::Comma},
    {'X', KeypadCodes::Equals},
    {' ', KeypadCodes::Space},
    {'I', KeypadCodes::Tab},
};

// ESC [ and a letter.
constexpr FinalKey ControlSequenceKeys[] = {
    {'A', KEY_UP},   {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT}, {'H', KEY_HOME},
    {'F', KEY_END},  {'E', KEY_B2},   {'G', KEY_B2},    {'Z', KEY_BTAB}, {'P', KEY_F(1)},
    {'Q', KEY_F(2)}, {'R', KEY_F(3)}, {'S', KEY_F(4)},
};

struct NumberedKey {
  int number;
  int code;
};

// ESC [ number ~, in the VT220 and rxvt numbering.
constexpr NumberedKey TildeKeys[] = {
    {1, KEY_HOME},  {2, KEY_IC},    {3, KEY_DC},     {4, KEY_END},    {5, KEY_PPAGE},
    {6, KEY_NPAGE}, {7, KEY_HOME},  {8, KEY_END},    {11, KEY_F(1)},  {12, KEY_F(2)},
    {13, KEY_F(3)}, {14, KEY_F(4)}, {15, KEY_F(5)},  {17, KEY_F(6)},  {18, KEY_F(7)},
    {19, KEY_F(8)}, {20, KEY_F(9)}, {21, KEY_F(10)}, {23, KEY_F(11)}, {24, KEY_F(12)},
};

constexpr int NoCode = -1;

template <typename Table, typename Match>
int CodeIn(const Table& table, Match match) {
  for (const auto& entry : table)
    if (match(entry)) return entry.code;
  return NoCode;
}

constexpr char DigitRow[] = "1234567890-=";
constexpr char ShiftedDigitRow[] = "!@#$%^&*()_+";

// Alt and a key, as a PC reports it: no character, the key's scan code (the
// digit row has codes of its own); Alt and Space is a space.
bool AltKey(int code, Key& key) {
  if (code == ' ') {
    key = Key{' ', ScanCodes::Space};
    return true;
  }
  if (code < 33 || code > 126) return false;
  for (const char* row : {DigitRow, ShiftedDigitRow}) {
    if (const char* found = std::strchr(row, code)) {
      key = ExtendedKey(static_cast<uint8_t>(ScanCodes::AltDigitRow + (found - row)));
      return true;
    }
  }
  key = ExtendedKey(KeyForChar(static_cast<char>(code)).Scan);
  return key.Scan != 0;
}

Sequence Whole(Key key, size_t length) {
  return {SequenceStatus::Whole, key, length};
}
Sequence Nothing(size_t length) {
  return {SequenceStatus::Nothing, {}, length};
}

Sequence AltSequence(int code) {
  Key key;
  return AltKey(code, key) ? Whole(key, 2) : Nothing(2);
}

// The numbers of a parameter string such as "1;5"; false for anything else
// (private markers, sub-parameters, a third number).
bool ParseParameters(std::span<const CursesInput> parameters, int& first, int& second) {
  int numbers[2] = {-1, -1};
  size_t index = 0;
  for (const CursesInput& p : parameters) {
    if (p.Code == ';') {
      if (++index == 2) return false;
      continue;
    }
    if (p.Code < '0' || p.Code > '9') return false;
    int& number = numbers[index];
    number = (number < 0 ? 0 : number * 10) + (p.Code - '0');
    if (number > 999) return false;
  }
  first = numbers[0] < 0 ? 1 : numbers[0];
  second = numbers[1] < 0 ? 1 : numbers[1];
  return true;
}

// The key of a whole ESC [ or ESC O sequence: its parameters and final.
Sequence DecodeControl(bool csi, std::span<const CursesInput> parameters, bool intermediates,
                       int final, size_t length) {
  int first = 1, modifier = 1;
  if (intermediates || !ParseParameters(parameters, first, modifier)) return Nothing(length);
  int code = NoCode;
  if (csi && final == '~') {
    code = CodeIn(TildeKeys, [&](const NumberedKey& entry) { return entry.number == first; });
  } else if (csi) {
    if (first != 1) return Nothing(length);
    code = CodeIn(ControlSequenceKeys, [&](const FinalKey& entry) { return entry.final == final; });
  } else {
    // An old form puts the modifier straight after ESC O: ESC O 2 P.
    if (!parameters.empty()) modifier = first;
    code = CodeIn(SingleShiftKeys, [&](const FinalKey& entry) { return entry.final == final; });
  }
  constexpr int ShiftModifier = 2;
  if (code == NoCode || (modifier != 1 && !(modifier == ShiftModifier && ShiftKeepsKey(code))))
    return Nothing(length);
  Key key;
  return DecodeCursesKey(code, true, key) ? Whole(key, length) : Nothing(length);
}

// ESC [ (csi) or ESC O from input[2] on: parameter bytes, then for ESC [
// intermediate bytes, then the final. Anything else ends the sequence before it.
Sequence ControlSequence(std::span<const CursesInput> input, bool csi) {
  const size_t parametersFrom = 2;
  size_t next = parametersFrom;
  bool intermediates = false;
  auto plain = [&](size_t at) { return !input[at].FunctionKey ? input[at].Code : -1; };
  while (next < input.size() && plain(next) >= 0x30 && plain(next) <= 0x3F) ++next;
  const size_t parametersTo = next;
  if (csi) {
    while (next < input.size() && plain(next) >= 0x20 && plain(next) <= 0x2F) {
      intermediates = true;
      ++next;
    }
  }
  if (next >= LongestSequence) return Nothing(next);
  if (next == input.size()) return {};  // incomplete
  const int final = plain(next);
  const int lowest = csi ? 0x40 : 0x20;
  if (final < lowest || final > 0x7E) return Nothing(next);
  return DecodeControl(csi, input.subspan(parametersFrom, parametersTo - parametersFrom),
                       intermediates, final, next + 1);
}
}  // namespace

bool DecodeCursesKey(int code, bool isFunctionKey, Key& key) {
  if (isFunctionKey) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) {  // F1-F10 have consecutive scan codes
      key = ExtendedKey(static_cast<uint8_t>(ScanCodes::F1 + code - KEY_F(1)));
      return true;
    }
    for (const FunctionKey& f : FunctionKeys) {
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
    case 3:  // Ctrl-C backs out of where the user is, as Escape does
      key = Key{EscapeChar, ScanCodes::Escape};
      return true;
    default:
      break;
  }
  // A letter of another keyboard (ä, ß, é) as its code page 437 character,
  // with no scan code; one the code page lacks (€) as itself, for the name
  // prompts. C1 controls, surrogates and what is no character are dropped.
  if (code > 0x7F) {
    if (code < 0xA0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    const uint8_t cp437 = UnicodeToCp437(static_cast<char32_t>(code));
    key = cp437 >= 0x80 ? Key{cp437, 0} : Key{0, 0, static_cast<char32_t>(code)};
    return true;
  }
  // Control keys, Escape, Tab and the printable characters of a US keyboard.
  if (code < 1) return false;
  key = KeyForChar(static_cast<char>(code));
  return key.Scan != 0;
}

Sequence DecodeEscapeSequence(std::span<const CursesInput> input, bool moreMayCome) {
  const Key escape{EscapeChar, ScanCodes::Escape};
  if (input.size() < 2) return moreMayCome ? Sequence{} : Whole(escape, 1);
  const CursesInput second = input[1];
  if (second.FunctionKey) return Nothing(2);               // Alt with a cursor or function key
  if (second.Code == EscapeChar) return Whole(escape, 1);  // Escape twice: the first stands alone
  if (second.Code != '[' && second.Code != 'O') return AltSequence(second.Code);
  const Sequence control = ControlSequence(input, second.Code == '[');
  if (control.Status != SequenceStatus::Incomplete || moreMayCome) return control;
  // Nothing more comes: the introducer alone was Alt with its key; a
  // sequence cut short is dropped as far as it came.
  return input.size() == 2 ? AltSequence(second.Code) : Nothing(input.size());
}

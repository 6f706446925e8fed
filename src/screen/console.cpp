#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "screen/cp437.h"
#include "screen/screen.h"
#include "time/ending.h"

namespace {
// Moves the text cursor one cell on; past the right edge of the current area
// it continues at the left edge of the next row, and below the bottom row the
// area scrolls up.
void Advance(Screen& s) {
  const Area a = CurrentArea(s);
  ConsoleState& c = s.Console;
  if (++c.CursorColumn <= a.Right) return;
  c.CursorColumn = a.Left;
  if (++c.CursorRow <= a.Bottom) return;
  c.CursorRow = a.Bottom;
  const uint8_t attr = Attribute(c.Fg, c.Bg);
  for (int row = a.Top; row < a.Bottom; ++row)
    for (int column = a.Left; column <= a.Right; ++column)
      CellAt(s, column, row) = CellAt(s, column, row + 1);
  for (int column = a.Left; column <= a.Right; ++column)
    CellAt(s, column, a.Bottom) = Cell{' ', attr};
}

void Put(Screen& s, char ch, char32_t wide = 0) {
  ConsoleState& c = s.Console;
  if (c.CursorColumn >= 1 && c.CursorColumn <= s.Columns && c.CursorRow >= 1 &&
      c.CursorRow <= s.Rows)
    CellAt(s, c.CursorColumn, c.CursorRow) =
        Cell{static_cast<uint8_t>(ch), Attribute(c.Fg, c.Bg), wide};
  Advance(s);
}

// A Unicode character in the cell its code page 437 character fills, or
// beside a '?' where the code page has none.
void PutCharacter(Screen& s, char32_t c) {
  const uint8_t code = UnicodeToCp437(c);
  if (code >= 0x20)
    Put(s, static_cast<char>(code));
  else
    Put(s, '?', c);
}

// A DOS line read: up to 127 characters echo, the result is cut to the
// maximum. Characters beyond code page 437 are taken only when asked for;
// without them the line holds code page 437 codes.
std::u32string ReadCharacters(Screen& s, int maxLength, bool beyondCp437) {
  constexpr size_t LineBuffer = 127;
  std::u32string line;
  std::array<std::pair<int, int>, LineBuffer> where{};  // cursor before each character
  auto eraseLast = [&] {
    const auto [column, row] = where[line.size() - 1];
    s.Console.CursorColumn = column;
    s.Console.CursorRow = row;
    WriteText(s, ' ');
    s.Console.CursorColumn = column;
    s.Console.CursorRow = row;
    line.pop_back();
  };
  for (;;) {
    const Key key = GetWholeKey(s);
    const uint8_t ch = key.Char;
    if (ch == EnterChar) break;
    // The program is to end: the line is given up, as an empty one cancels.
    if (RequestedEnd() != 0) return {};
    const bool room = line.size() < LineBuffer;
    if (ch == BackspaceChar) {
      if (!line.empty()) eraseLast();
    } else if (ch == EscapeChar) {
      while (!line.empty()) eraseLast();
    } else if (ch >= 32 && ch != 127 && room) {
      where[line.size()] = {s.Console.CursorColumn, s.Console.CursorRow};
      line += beyondCp437 ? Cp437ToUnicode(ch) : ch;
      Put(s, static_cast<char>(ch));
      ++s.Revision;
    } else if (key.Wide != 0 && beyondCp437 && room) {
      where[line.size()] = {s.Console.CursorColumn, s.Console.CursorRow};
      line += key.Wide;
      PutCharacter(s, key.Wide);
      ++s.Revision;
    }
  }
  if (line.size() > static_cast<size_t>(std::max(maxLength, 0)))
    line.resize(static_cast<size_t>(maxLength));
  return line;
}
}  // namespace

void MoveTo(Screen& s, int column, int row) {
  const Area a = CurrentArea(s);
  const int absColumn = a.Left + column - 1;
  const int absRow = a.Top + row - 1;
  if (column < 1 || row < 1 || absColumn > a.Right || absRow > a.Bottom) return;
  s.Console.CursorColumn = absColumn;
  s.Console.CursorRow = absRow;
  ++s.Revision;
}

void ClearWindow(Screen& s) {
  const Area a = CurrentArea(s);
  ClearRegion(s, a.Left, a.Top, a.Right, a.Bottom, s.Console.Fg, s.Console.Bg);
  s.Console.CursorColumn = a.Left;
  s.Console.CursorRow = a.Top;
}

void ClearToLineEnd(Screen& s) {
  const Area a = CurrentArea(s);
  const ConsoleState& c = s.Console;
  ClearRegion(s, c.CursorColumn, c.CursorRow, a.Right, c.CursorRow, c.Fg, c.Bg);
}

void SetForeground(Screen& s, uint8_t colour) {
  s.Console.Fg = colour & 0x0F;
}
void SetBackground(Screen& s, uint8_t colour) {
  s.Console.Bg = colour & 0x07;
}

void WriteText(Screen& s, std::string_view text) {
  for (char ch : text) Put(s, ch);
  ++s.Revision;
}

void WriteText(Screen& s, char c) {
  WriteText(s, std::string_view(&c, 1));
}

void WriteNumber(Screen& s, long value, int width) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%*ld", std::clamp(width, 0, 20), value);
  WriteText(s, digits);
}

std::string ReadLine(Screen& s, int maxLength) {
  std::string line;
  for (const char32_t c : ReadCharacters(s, maxLength, false)) line += static_cast<char>(c);
  return line;
}

std::string ReadUtf8Line(Screen& s, int maxLength) {
  std::string line;
  for (const char32_t c : ReadCharacters(s, maxLength, true)) AppendUtf8(line, c);
  return line;
}

void WriteUtf8(Screen& s, std::string_view text) {
  for (size_t at = 0; at < text.size();) PutCharacter(s, NextUtf8Character(text, at));
  ++s.Revision;
}

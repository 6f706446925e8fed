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
void Advance(Screen& screen) {
  const Area area = CurrentArea(screen);
  ConsoleState& console = screen.Console;
  if (++console.CursorColumn <= area.Right) return;
  console.CursorColumn = area.Left;
  if (++console.CursorRow <= area.Bottom) return;
  console.CursorRow = area.Bottom;
  const uint8_t attr = Attribute(console.Fg, console.Bg);
  for (int row = area.Top; row < area.Bottom; ++row)
    for (int column = area.Left; column <= area.Right; ++column)
      CellAt(screen, column, row) = CellAt(screen, column, row + 1);
  for (int column = area.Left; column <= area.Right; ++column)
    CellAt(screen, column, area.Bottom) = Cell{' ', attr};
}

void Put(Screen& screen, char ch, char32_t wide = 0) {
  ConsoleState& console = screen.Console;
  if (console.CursorColumn >= 1 && console.CursorColumn <= screen.Columns &&
      console.CursorRow >= 1 && console.CursorRow <= screen.Rows)
    CellAt(screen, console.CursorColumn, console.CursorRow) =
        Cell{static_cast<uint8_t>(ch), Attribute(console.Fg, console.Bg), wide};
  Advance(screen);
}

// A Unicode character in the cell its code page 437 character fills, or
// beside a '?' where the code page has none.
void PutCharacter(Screen& screen, char32_t character) {
  const uint8_t code = UnicodeToCp437(character);
  if (code >= 0x20)
    Put(screen, static_cast<char>(code));
  else
    Put(screen, '?', character);
}

// A DOS line read: up to 127 characters echo, the result is cut to the
// maximum. Characters beyond code page 437 are taken only when asked for;
// without them the line holds code page 437 codes.
std::u32string ReadCharacters(Screen& screen, int maxLength, bool beyondCp437) {
  constexpr size_t LineBuffer = 127;
  std::u32string line;
  std::array<std::pair<int, int>, LineBuffer> where{};  // cursor before each character
  auto eraseLast = [&] {
    const auto [column, row] = where[line.size() - 1];
    screen.Console.CursorColumn = column;
    screen.Console.CursorRow = row;
    WriteText(screen, ' ');
    screen.Console.CursorColumn = column;
    screen.Console.CursorRow = row;
    line.pop_back();
  };
  for (;;) {
    const Key key = GetWholeKey(screen);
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
      where[line.size()] = {screen.Console.CursorColumn, screen.Console.CursorRow};
      line += beyondCp437 ? Cp437ToUnicode(ch) : ch;
      Put(screen, static_cast<char>(ch));
      ++screen.Revision;
    } else if (key.Wide != 0 && beyondCp437 && room) {
      where[line.size()] = {screen.Console.CursorColumn, screen.Console.CursorRow};
      line += key.Wide;
      PutCharacter(screen, key.Wide);
      ++screen.Revision;
    }
  }
  if (line.size() > static_cast<size_t>(std::max(maxLength, 0)))
    line.resize(static_cast<size_t>(maxLength));
  return line;
}
}  // namespace

void MoveTo(Screen& screen, int column, int row) {
  const Area area = CurrentArea(screen);
  const int absColumn = area.Left + column - 1;
  const int absRow = area.Top + row - 1;
  if (column < 1 || row < 1 || absColumn > area.Right || absRow > area.Bottom) return;
  screen.Console.CursorColumn = absColumn;
  screen.Console.CursorRow = absRow;
  ++screen.Revision;
}

void ClearWindow(Screen& screen) {
  const Area area = CurrentArea(screen);
  ClearRegion(screen, area.Left, area.Top, area.Right, area.Bottom, screen.Console.Fg,
              screen.Console.Bg);
  screen.Console.CursorColumn = area.Left;
  screen.Console.CursorRow = area.Top;
}

void ClearToLineEnd(Screen& screen) {
  const Area area = CurrentArea(screen);
  const ConsoleState& console = screen.Console;
  ClearRegion(screen, console.CursorColumn, console.CursorRow, area.Right, console.CursorRow,
              console.Fg, console.Bg);
}

void SetForeground(Screen& screen, uint8_t colour) {
  screen.Console.Fg = colour & 0x0F;
}
void SetBackground(Screen& screen, uint8_t colour) {
  screen.Console.Bg = colour & 0x07;
}

void WriteText(Screen& screen, std::string_view text) {
  for (char ch : text) Put(screen, ch);
  ++screen.Revision;
}

void WriteText(Screen& screen, char character) {
  WriteText(screen, std::string_view(&character, 1));
}

void WriteNumber(Screen& screen, long value, int width) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%*ld", std::clamp(width, 0, 20), value);
  WriteText(screen, digits);
}

std::string ReadLine(Screen& screen, int maxLength) {
  std::string line;
  for (const char32_t c : ReadCharacters(screen, maxLength, false)) line += static_cast<char>(c);
  return line;
}

std::string ReadUtf8Line(Screen& screen, int maxLength) {
  std::string line;
  for (const char32_t c : ReadCharacters(screen, maxLength, true)) AppendUtf8(line, c);
  return line;
}

void WriteUtf8(Screen& screen, std::string_view text) {
  for (size_t at = 0; at < text.size();) PutCharacter(screen, NextUtf8Character(text, at));
  ++screen.Revision;
}

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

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

void Put(Screen& s, char ch) {
  ConsoleState& c = s.Console;
  if (c.CursorColumn >= 1 && c.CursorColumn <= ScreenColumns && c.CursorRow >= 1 &&
      c.CursorRow <= ScreenRows)
    CellAt(s, c.CursorColumn, c.CursorRow) = Cell{static_cast<uint8_t>(ch), Attribute(c.Fg, c.Bg)};
  Advance(s);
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
  // Like a DOS line read: up to 127 characters echo, the result is cut to the maximum.
  constexpr size_t LineBuffer = 127;
  std::string line;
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
    const uint8_t ch = GetKey(s);
    if (ch == EnterChar) break;
    // The program is to end: the line is given up, as an empty one cancels.
    if (RequestedEnd() != 0) return {};
    if (ch == BackspaceChar) {
      if (!line.empty()) eraseLast();
    } else if (ch == EscapeChar) {
      while (!line.empty()) eraseLast();
    } else if (ch >= 32 && ch != 127 && line.size() < LineBuffer) {
      where[line.size()] = {s.Console.CursorColumn, s.Console.CursorRow};
      line += static_cast<char>(ch);
      WriteText(s, static_cast<char>(ch));
    }
  }
  if (line.size() > static_cast<size_t>(std::max(maxLength, 0)))
    line.resize(static_cast<size_t>(maxLength));
  return line;
}

#include <algorithm>

#include "screen/screen.h"

namespace {
size_t IndexOf(const Screen& s, int column, int row) {
  return static_cast<size_t>((row - 1) * s.Columns + (column - 1));
}
bool OnScreen(const Screen& s, int column, int row) {
  return column >= 1 && column <= s.Columns && row >= 1 && row <= s.Rows;
}
}  // namespace

Cell& CellAt(Screen& s, int column, int row) {
  return s.Cells[IndexOf(s, column, row)];
}
const Cell& CellAt(const Screen& s, int column, int row) {
  return s.Cells[IndexOf(s, column, row)];
}

Area CurrentArea(const Screen& s) {
  if (s.Depth == 0) return {1, 1, s.Columns, s.Rows};
  const ScreenWindow& w = *s.Stack[static_cast<size_t>(s.Depth - 1)];
  return {w.Left, w.Top, w.Right, w.Bottom};
}

void WriteAt(Screen& s, int column, int row, std::string_view text, uint8_t fg, uint8_t bg,
             int mode) {
  if (text.empty() || !OnScreen(s, column, row)) return;
  // Text runs on across the end of a row, and stops at the end of the screen.
  size_t index = IndexOf(s, column, row);
  const uint8_t attr = Attribute(fg, bg);
  for (char c : text) {
    if (index >= s.Cells.size()) break;
    s.Cells[index].Char = static_cast<uint8_t>(c);
    s.Cells[index].Wide = 0;
    if (mode == WriteModes::WithAttribute) s.Cells[index].Attr = attr;
    ++index;
  }
  ++s.Revision;
}

void ClearRegion(Screen& s, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, s.Columns);
  bottom = std::min(bottom, s.Rows);
  const Cell blank{' ', Attribute(fg, bg)};
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) CellAt(s, column, row) = blank;
  ++s.Revision;
}

void PlaceCursor(Screen& s, int column, int row) {
  s.Console.CursorColumn = std::clamp(column, 1, s.Columns);
  s.Console.CursorRow = std::clamp(row, 1, s.Rows);
  ++s.Revision;
}

void HideCursor(Screen& s, bool hide) {
  s.CursorHidden = hide;
  ++s.Revision;
}

void ResizeScreen(Screen& s, int columns, int rows) {
  s.Columns = std::max(columns, ScreenColumns);
  s.Rows = std::max(rows, ScreenRows);
  s.Cells.assign(static_cast<size_t>(s.Columns * s.Rows), Cell{});
  s.Console.CursorColumn = std::min(s.Console.CursorColumn, s.Columns);
  s.Console.CursorRow = std::min(s.Console.CursorRow, s.Rows);
  ++s.Revision;
}

TerminalSize SizeOfTerminal(const Screen& s) {
  return s.Term != nullptr ? s.Term->Size() : TerminalSize{};
}

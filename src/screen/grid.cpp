#include <algorithm>

#include "screen/screen.h"

namespace {
size_t IndexOf(int column, int row) {
  return static_cast<size_t>((row - 1) * ScreenColumns + (column - 1));
}
bool OnScreen(int column, int row) {
  return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}
}  // namespace

Cell& CellAt(Screen& s, int column, int row) {
  return s.Cells[IndexOf(column, row)];
}
const Cell& CellAt(const Screen& s, int column, int row) {
  return s.Cells[IndexOf(column, row)];
}

Area CurrentArea(const Screen& s) {
  if (s.Depth == 0) return {1, 1, ScreenColumns, ScreenRows};
  const ScreenWindow& w = *s.Stack[static_cast<size_t>(s.Depth - 1)];
  return {w.Left, w.Top, w.Right, w.Bottom};
}

void WriteAt(Screen& s, int column, int row, std::string_view text, uint8_t fg, uint8_t bg,
             int mode) {
  if (text.empty() || !OnScreen(column, row)) return;
  // Text runs on across the end of a row, and stops at the end of the screen.
  size_t index = IndexOf(column, row);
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
  right = std::min(right, ScreenColumns);
  bottom = std::min(bottom, ScreenRows);
  const Cell blank{' ', Attribute(fg, bg)};
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) CellAt(s, column, row) = blank;
  ++s.Revision;
}

void PlaceCursor(Screen& s, int column, int row) {
  s.Console.CursorColumn = std::clamp(column, 1, ScreenColumns);
  s.Console.CursorRow = std::clamp(row, 1, ScreenRows);
  ++s.Revision;
}

void HideCursor(Screen& s, bool hide) {
  s.CursorHidden = hide;
  ++s.Revision;
}

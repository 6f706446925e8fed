#include <algorithm>

#include "screen/screen.h"

namespace {
size_t IndexOf(const Screen& screen, int column, int row) {
  return static_cast<size_t>((row - 1) * screen.Columns + (column - 1));
}
bool OnScreen(const Screen& screen, int column, int row) {
  return column >= 1 && column <= screen.Columns && row >= 1 && row <= screen.Rows;
}
}  // namespace

Cell& CellAt(Screen& screen, int column, int row) {
  return screen.Cells[IndexOf(screen, column, row)];
}
const Cell& CellAt(const Screen& screen, int column, int row) {
  return screen.Cells[IndexOf(screen, column, row)];
}

Area CurrentArea(const Screen& screen) {
  if (screen.Depth == 0) return {1, 1, screen.Columns, screen.Rows};
  const ScreenWindow& window = *screen.Stack[static_cast<size_t>(screen.Depth - 1)];
  return {window.Left, window.Top, window.Right, window.Bottom};
}

void WriteAt(Screen& screen, int column, int row, std::string_view text, uint8_t fg, uint8_t bg,
             int mode) {
  if (text.empty() || !OnScreen(screen, column, row)) return;
  // Text runs on across the end of a row, and stops at the end of the screen.
  size_t index = IndexOf(screen, column, row);
  const uint8_t attr = Attribute(fg, bg);
  for (char c : text) {
    if (index >= screen.Cells.size()) break;
    screen.Cells[index].Char = static_cast<uint8_t>(c);
    screen.Cells[index].Wide = 0;
    if (mode == WriteModes::WithAttribute) screen.Cells[index].Attr = attr;
    ++index;
  }
  ++screen.Revision;
}

void ClearRegion(Screen& screen, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, screen.Columns);
  bottom = std::min(bottom, screen.Rows);
  const Cell blank{' ', Attribute(fg, bg)};
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) CellAt(screen, column, row) = blank;
  ++screen.Revision;
}

void PlaceCursor(Screen& screen, int column, int row) {
  screen.Console.CursorColumn = std::clamp(column, 1, screen.Columns);
  screen.Console.CursorRow = std::clamp(row, 1, screen.Rows);
  ++screen.Revision;
}

void HideCursor(Screen& screen, bool hide) {
  screen.CursorHidden = hide;
  ++screen.Revision;
}

void ResizeScreen(Screen& screen, int columns, int rows) {
  screen.Columns = std::max(columns, ScreenColumns);
  screen.Rows = std::max(rows, ScreenRows);
  screen.Cells.assign(static_cast<size_t>(screen.Columns * screen.Rows), Cell{});
  screen.Console.CursorColumn = std::min(screen.Console.CursorColumn, screen.Columns);
  screen.Console.CursorRow = std::min(screen.Console.CursorRow, screen.Rows);
  ++screen.Revision;
}

TerminalSize SizeOfTerminal(const Screen& screen) {
  return screen.Term != nullptr ? screen.Term->Size() : TerminalSize{};
}

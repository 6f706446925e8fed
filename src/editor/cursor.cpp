#include "editor/cursor.h"

#include <array>

#include "screen/keys.h"

namespace {
constexpr uint8_t TopRow = 1, BottomRow = CursorRowTable.size();
constexpr CursorIndexes CornerCell{1, 1};  // 22,8: where the left ring turns
constexpr CursorIndexes LeftBottomCell{2, 10};
constexpr CursorIndexes HomeCell{2, 2};
constexpr CursorIndexes EndCell{4, 10};

// Up and Down run two rings: 22,8 then column 34 rows 11-21, and column 75 rows 8-21.
// Column 48 (only on row 8) is left alone; it is reached with Left and Right.
CursorIndexes Vertical(CursorIndexes at, uint8_t scanCode) {
  const bool up = scanCode == ScanCodes::Up;
  switch (at.Column) {
    case 1:
      return up ? LeftBottomCell : HomeCell;
    case 2:
      if (up) return at.Row <= 2 ? CornerCell : CursorIndexes{2, uint8_t(at.Row - 1)};
      return at.Row >= BottomRow ? CornerCell : CursorIndexes{2, uint8_t(at.Row + 1)};
    case 4:
      if (up) return {4, at.Row <= TopRow ? BottomRow : uint8_t(at.Row - 1)};
      return {4, at.Row >= BottomRow ? TopRow : uint8_t(at.Row + 1)};
    default:
      return at;
  }
}

CursorIndexes Page(CursorIndexes at, uint8_t scanCode) {
  const bool up = scanCode == ScanCodes::PageUp;
  switch (at.Column) {
    case 1:
      return up ? at : LeftBottomCell;
    case 2:
      return up ? CornerCell : LeftBottomCell;
    case 4:
      return {4, up ? TopRow : BottomRow};
    default:
      return at;
  }
}

// Row 8 has three cells in a ring; the other rows two, which swap.
CursorIndexes Horizontal(CursorIndexes at, uint8_t scanCode) {
  const bool left = scanCode == ScanCodes::Left;
  uint8_t column = at.Column;
  if (at.Row == TopRow) {
    constexpr std::array<uint8_t, 5> LeftOf{0, 4, 0, 1, 3}, RightOf{0, 3, 0, 4, 1};
    const uint8_t next = at.Column < LeftOf.size() ? (left ? LeftOf : RightOf)[at.Column] : 0;
    if (next != 0) column = next;
  } else if (at.Column == 2 || at.Column == 4) {
    column = at.Column == 2 ? 4 : 2;
  }
  return {column, at.Row};
}
}  // namespace

CursorIndexes MoveCursor(CursorIndexes at, uint8_t scanCode) {
  switch (scanCode) {
    case ScanCodes::Up:
    case ScanCodes::Down:
      return Vertical(at, scanCode);
    case ScanCodes::PageUp:
    case ScanCodes::PageDown:
      return Page(at, scanCode);
    case ScanCodes::Left:
    case ScanCodes::Right:
      return Horizontal(at, scanCode);
    case ScanCodes::Home:
      return HomeCell;
    case ScanCodes::End:
      return EndCell;
    default:
      return at;
  }
}

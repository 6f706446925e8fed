#include "editor/cursor.h"

#include <gtest/gtest.h>

#include <set>

#include "screen/keys.h"

namespace {
using namespace ScanCodes;

std::pair<int, int> Cell(CursorIndexes at) {
  EditorState editor;
  editor.CursorColumnIndex = at.Column;
  editor.CursorRowIndex = at.Row;
  const CursorCell cell = CursorCellOf(editor);
  return {cell.Column, cell.Row};
}

CursorIndexes At(int column, int row) {
  for (uint8_t c = 1; c <= 4; ++c)
    for (uint8_t r = 1; r <= 10; ++r)
      if (Cell({c, r}) == std::make_pair(column, row)) return {c, r};
  ADD_FAILURE() << "no cell " << column << "," << row;
  return {};
}

struct Move {
  int fromColumn, fromRow;
  uint8_t scan;
  int toColumn, toRow;
};

TEST(Cursor, KeysMoveBetweenCellsOfTheGrid) {
  constexpr Move Moves[] = {
      // The left ring: 22,8 then column 34 from row 11 to row 21.
      {22, 8, Up, 34, 21},
      {22, 8, Down, 34, 11},
      {34, 11, Up, 22, 8},
      {34, 21, Down, 22, 8},
      {34, 15, Down, 34, 18},
      {34, 18, Up, 34, 15},
      // The right ring: column 75 from row 8 to row 21.
      {75, 8, Up, 75, 21},
      {75, 21, Down, 75, 8},
      {75, 13, Up, 75, 12},
      {75, 15, Down, 75, 18},
      // 48,8 moves only sideways.
      {48, 8, Up, 48, 8},
      {48, 8, Down, 48, 8},
      {48, 8, PageUp, 48, 8},
      {48, 8, PageDown, 48, 8},
      {22, 8, PageUp, 22, 8},
      {22, 8, PageDown, 34, 21},
      {34, 14, PageUp, 22, 8},
      {34, 14, PageDown, 34, 21},
      {75, 14, PageUp, 75, 8},
      {75, 14, PageDown, 75, 21},
      // Row 8 is a ring of three, the other rows swap their two cells.
      {22, 8, Left, 75, 8},
      {75, 8, Left, 48, 8},
      {48, 8, Left, 22, 8},
      {22, 8, Right, 48, 8},
      {48, 8, Right, 75, 8},
      {75, 8, Right, 22, 8},
      {34, 19, Left, 75, 19},
      {75, 19, Left, 34, 19},
      {34, 12, Right, 75, 12},
      {75, 21, Right, 34, 21},
      {48, 8, Home, 34, 11},
      {75, 21, Home, 34, 11},
      {22, 8, End, 75, 21},
      {34, 11, End, 75, 21},
      // Keys that are not cursor keys leave it.
      {75, 12, F4, 75, 12},
      {34, 20, Equals, 34, 20},
      {22, 8, 0, 22, 8},
  };
  for (const Move& m : Moves) {
    const CursorIndexes to = MoveCursor(At(m.fromColumn, m.fromRow), m.scan);
    EXPECT_EQ(Cell(to), std::make_pair(m.toColumn, m.toRow))
        << "from " << m.fromColumn << "," << m.fromRow << " scan " << int(m.scan);
  }
}

// Up and Down each cycle through ten cells and come back; together the keys
// reach 21 cells, and only those.
TEST(Cursor, UpAndDownRunTwoRingsOfTenCells) {
  std::set<std::pair<int, int>> reached;
  for (const CursorIndexes start : {At(22, 8), At(75, 8)}) {
    for (const uint8_t scan : {Up, Down}) {
      CursorIndexes at = start;
      std::set<std::pair<int, int>> ring;
      for (int i = 0; i < 10; ++i) {
        at = MoveCursor(at, scan);
        ring.insert(Cell(at));
      }
      EXPECT_EQ(at, start);
      EXPECT_EQ(ring.size(), 10u);
      reached.insert(ring.begin(), ring.end());
    }
  }
  reached.insert({48, 8});
  for (const auto& [column, row] : reached) {
    for (const uint8_t scan : {Up, Down, Left, Right, PageUp, PageDown, Home, End}) {
      const auto to = Cell(MoveCursor(At(column, row), scan));
      EXPECT_TRUE(reached.count(to)) << to.first << "," << to.second;
    }
  }
  EXPECT_EQ(reached.size(), 21u);
}
}  // namespace

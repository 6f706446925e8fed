#pragma once
// How the keys move the editor's cursor over its grid of cells: only the two
// indexes change, and the cell is then read from the grid's tables.
#include <cstdint>

#include "app/editor_state.h"
#include "editor/cursor_cells.h"

struct CursorIndexes {
  uint8_t Column = 2;  // 1..4
  uint8_t Row = 2;     // 1..10
  bool operator==(const CursorIndexes&) const = default;
};

// Where a key takes the cursor; keys that do not move it leave the indexes.
// Indexes in range stay in range.
CursorIndexes MoveCursor(CursorIndexes at, uint8_t scanCode);

inline void MoveCursor(EditorState& editor, uint8_t scanCode) {
  const CursorIndexes to =
      MoveCursor(CursorIndexes{editor.CursorColumnIndex, editor.CursorRowIndex}, scanCode);
  editor.CursorColumnIndex = to.Column;
  editor.CursorRowIndex = to.Row;
}

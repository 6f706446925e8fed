#pragma once
// The editor's cursor grid: two indexes (column 1..4, row 1..10) select a
// cell inside the EditorWindow's interior, the same on every page.
#include <array>
#include <cstdint>

#include "app/editor_state.h"

inline constexpr std::array<uint8_t, 4> CursorColumnTable{22, 34, 48, 75};
inline constexpr std::array<uint8_t, 10> CursorRowTable{8, 11, 12, 13, 14, 15, 18, 19, 20, 21};

struct CursorCell {
  int Column, Row;  // inside the EditorWindow
};

// The indexes are 1-based and always kept in range by the key loop.
constexpr CursorCell CursorCellOf(const EditorState& editor) {
  return {CursorColumnTable[editor.CursorColumnIndex - 1u],
          CursorRowTable[editor.CursorRowIndex - 1u]};
}

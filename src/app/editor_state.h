#pragma once
// The editor's page and cursor outlive each edit.
#include <array>
#include <cstdint>

// Digits typed on a complete page, not yet entered.
struct TypedValue {
  std::array<char, 4> Digits{};
  uint8_t Count = 0;
  bool Negative = false;
  bool Open() const { return Count > 0; }
};

struct EditorState {
  uint8_t EditPage = 0;           // 0..6
  uint8_t CursorColumnIndex = 2;  // 1..4
  uint8_t CursorRowIndex = 2;     // 1..10
  bool EditorExit = false;
  uint8_t CompletePage = 0;  // 0: the page of today; 1 on: the block's complete pages
  uint8_t CompleteCell = 0;  // the line under the cursor on a complete page
  TypedValue Typed;
};

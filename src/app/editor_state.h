#pragma once
// The editor's page and cursor outlive each edit.
#include <cstdint>

struct EditorState {
  uint8_t EditPage = 0;           // 0..6
  uint8_t CursorColumnIndex = 2;  // 1..4
  uint8_t CursorRowIndex = 2;     // 1..10
  bool EditorExit = false;
};

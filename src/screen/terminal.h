#pragma once
// What the text screen needs of a real terminal: show the cell grid, deliver
// keys, sound the bell. The curses backend and the tests' scripted terminal
// implement it.
#include "screen/keys.h"

struct Screen;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the terminal show the grid and the cursor of the screen.
  virtual void Present(const Screen& screen) = 0;
  // Waits up to timeoutMs for a key (forever when negative, not at all when 0).
  virtual bool ReadKey(Key& key, int timeoutMs) = 0;
  virtual void Bell() = 0;
};

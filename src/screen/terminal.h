#pragma once
// What the text screen needs of a real terminal: show the cell grid, deliver
// keys, sound the bell. The curses backend and the tests' scripted terminal
// implement it.
#include "screen/keys.h"

struct Screen;

struct TerminalSize {
  int Columns = 80, Rows = 25;
  bool operator==(const TerminalSize&) const = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the terminal show the grid and the cursor of the screen.
  virtual void Present(const Screen& screen) = 0;
  // Waits up to timeoutMs for a key (forever when negative, not at all when 0).
  virtual bool ReadKey(Key& key, int timeoutMs) = 0;
  virtual void Bell() = 0;
  // Its columns and rows as it stands now.
  virtual TerminalSize Size() const { return {}; }
};

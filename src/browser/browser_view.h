#pragma once
// The browser's state and how it is drawn on the grid.
#include <string>
#include <vector>

#include "app/program.h"
#include "browser/collection.h"
#include "browser/library.h"
#include "browser/query.h"

// The list (or the collection) fills the rows from ListTop to three above the
// screen's bottom, each row whole, so that the terminal can scroll them: rows
// 4-22 of 80x25, more on a larger terminal.
constexpr int ListTop = 4;
constexpr int MaxFilterLength = 48;
int ListRowsOf(const Screen& s);
int StatusRowOf(const Screen& s);

struct BrowserState {
  Library library;
  Orders orders;
  SortOrder sort = SortOrder::Name;
  bool onePerSound = false;
  std::string filterText;
  Filter filter;
  std::vector<uint32_t> shown;
  int cursor = 0, top = 0;          // in shown
  int slotCursor = 0, slotTop = 0;  // in the collection
  bool onCollection = false;        // the collection is shown, and the keys move its cursor
  int rows = 19;                    // of the list, as the screen's size gives
  ScreenWindow* frame = nullptr;
  Collection collection;
  int reverbFile = -1;  // chosen with its key; -1: the first slot's file with reverb data
  std::string status;
  long sent = -1;  // the library patch last sent to the temporary area
};

// "1 patch", "2 patches".
std::string Counted(size_t count, const char* one, const char* many);
// Selects anew after the filter, the order or the one-of-each switch
// changed, the cursor on the same patch where it is still shown.
void Refilter(BrowserState& b);
// Keeps the cursors on the screen, scrolling the rows no further than that.
void ScrollToCursors(BrowserState& b);
// The whole view into the grid; the terminal shows only what changed.
void DrawBrowser(Program& p, const BrowserState& b);
// The status row: a message, or a question whose answer is read next.
void ShowStatus(Program& p, const std::string& text);

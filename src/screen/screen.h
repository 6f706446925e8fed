#pragma once
// The text screen (80x25, or larger where a view asks) with pop-up windows, the console inside the
// current window, and the keyboard with its type-ahead buffer. The cell grid is the truth; a
// Terminal only presents it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/terminal.h"
#include "time/clock.h"

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// A code page 437 character and a PC attribute (background * 16 + foreground).
// A character that code page 437 lacks (a file's name may hold one) is kept
// in Wide, with '?' in Char for a terminal that cannot show it.
struct Cell {
  uint8_t Char = ' ';
  uint8_t Attr = 0x07;
  char32_t Wide = 0;
  bool operator==(const Cell&) const = default;
};
// Row by row, Screen::Columns cells each.
using CellGrid = std::vector<Cell>;

constexpr uint8_t Attribute(uint8_t fg, uint8_t bg) {
  return static_cast<uint8_t>(bg * 16 + fg);
}

namespace FrameStyles {
constexpr uint8_t Single = 0, Double = 15, None = 255;
}

// The console state that a window takes over and gives back.
struct ConsoleState {
  uint8_t Fg = 7, Bg = 0;
  int CursorColumn = 1, CursorRow = 1;  // absolute
};

struct ScreenWindow {
  int Left = 1, Top = 1, Right = 80, Bottom = 25;  // interior, absolute
  uint8_t TextFg = 7, TextBg = 0;
  uint8_t FrameStyle = FrameStyles::None;
  uint8_t FrameFg = 7, FrameBg = 0;

  bool InUse = false;
  bool Shown = false;
  bool Framed = false;  // a frame was asked for and the interior touches no screen edge
  ConsoleState Below;   // the console as it was when the window was shown
  CellGrid Saved;       // the cells under the window and its frame
};

constexpr int MaxWindows = 8;
constexpr int TypeAheadSize = 15;

struct Screen {
  int Columns = ScreenColumns, Rows = ScreenRows;
  CellGrid Cells = CellGrid(static_cast<size_t>(ScreenColumns * ScreenRows));
  ConsoleState Console;
  bool CursorHidden = false;
  bool ColourDisplay = true;
  uint64_t Revision = 0;  // bumped by every change, so presenting can skip idle repeats
  // Rows that move whole (a list scrolled by a row) may be moved by the
  // terminal itself, for a few bytes, instead of being drawn again.
  bool RowsMayShift = false;

  std::array<ScreenWindow, MaxWindows> Pool{};
  std::array<ScreenWindow*, MaxWindows> Stack{};
  int Depth = 0;

  std::array<Key, TypeAheadSize> TypeAhead{};
  int KeyCount = 0;
  uint8_t LastKey = 0;
  uint8_t ScanCode = 0;

  Terminal* Term = nullptr;
  Clock* Time = nullptr;
};

// Cell access, 1-based.
Cell& CellAt(Screen& s, int column, int row);
const Cell& CellAt(const Screen& s, int column, int row);

// Makes the screen columns x rows (at least 80x25), every cell blank; only
// with no window shown.
void ResizeScreen(Screen& s, int columns, int rows);
// The size of the terminal the screen is shown on (80x25 with none).
TerminalSize SizeOfTerminal(const Screen& s);

// The current text area: the top window's interior, or the whole screen.
struct Area {
  int Left, Top, Right, Bottom;
};
Area CurrentArea(const Screen& s);

// Kit operations, whole-screen positions.
ScreenWindow* CreateWindow(Screen& s, int left, int top, int right, int bottom, uint8_t textFg,
                           uint8_t textBg, uint8_t frameStyle, uint8_t frameFg, uint8_t frameBg);
void ShowWindow(Screen& s, ScreenWindow* window);
void RemoveWindow(Screen& s);
void DisposeWindow(Screen& s, ScreenWindow*& window);

namespace WriteModes {
constexpr int CharactersOnly = 0, WithAttribute = 1;
}
void WriteAt(Screen& s, int column, int row, std::string_view text, uint8_t fg, uint8_t bg,
             int mode);
void ClearRegion(Screen& s, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg);
void PlaceCursor(Screen& s, int column, int row);
void HideCursor(Screen& s, bool hide);

// Keys.
uint8_t GetKey(Screen& s);
// The same key whole, a character beyond code page 437 included.
Key GetWholeKey(Screen& s);
// Waits up to timeoutMs for a key and leaves it for GetKey; false when the
// time ran out with none. A caller that watches something else meanwhile
// waits in such slices.
bool KeyWaiting(Screen& s, int timeoutMs);
void FlushKeys(Screen& s);
// Takes the presses of the key (by its scan code: '=' and '+' are one key)
// that wait next in the type-ahead buffer, the terminal's typed keys gathered
// first, up to the first other key; returns how many it took. A held key's
// repeats are so taken together.
int TakeRepeats(Screen& s, uint8_t scan);
// Appends keys behind those already waiting; returns how many did not fit.
int StuffKeys(Screen& s, std::string_view chars);

// Console, positions inside the current area.
void MoveTo(Screen& s, int column, int row);
void ClearWindow(Screen& s);
void ClearToLineEnd(Screen& s);
void SetForeground(Screen& s, uint8_t colour);
void SetBackground(Screen& s, uint8_t colour);
void WriteText(Screen& s, std::string_view text);
void WriteText(Screen& s, char c);
void WriteNumber(Screen& s, long value, int width);
std::string ReadLine(Screen& s, int maxLength);
// Text in UTF-8, the system's names: each character as code page 437 shows
// it, or kept in the cell's Wide.
void WriteUtf8(Screen& s, std::string_view text);
// ReadLine for names the system keeps: any character the terminal types, in
// UTF-8, at most maxLength characters.
std::string ReadUtf8Line(Screen& s, int maxLength);

// Time and sound.
void Present(Screen& s);
void Wait(Screen& s, int milliseconds);
// The terminal's bell and 100 ms: the program's signal that a bank transfer
// is done (a terminal has no speaker to play 880 Hz on).
void Beep(Screen& s);

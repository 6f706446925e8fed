#pragma once
// The real terminal: presents the cell grid through ncursesw and reads keys
// as a PC keyboard would report them. The terminal is given back as it was on
// every way out: Close, the destructor and exit. The signals that end us are
// acted on at the next key read or screen update (time/ending.h), whose end
// steps close the terminal too.
#include <array>
#include <cstdint>
#include <string>

#include "screen/key_assembly.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "time/outcome.h"

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal() = default;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  ~CursesTerminal() override { Close(); }

  // Takes over the terminal on stdin/stdout, or says why it cannot. Only one
  // terminal can be open at a time.
  Outcome<> Open(bool monochrome);
  // Gives the terminal back; harmless when not open.
  void Close();
  // False without terminal colours, with NO_COLOR set or when monochrome was asked.
  bool ColourDisplay() const { return colour_; }

  void Present(const Screen& screen) override;
  bool ReadKey(Key& key, int timeoutMs) override;
  void Bell() override;
  TerminalSize Size() const override;

 private:
  struct Style {
    uint32_t attrs = 0;
    short pair = 0;
    bool known = false;
  };
  struct Cursor {
    int column = 1, row = 1;
    bool hidden = false;
  };

  // Brings the terminal up to date with wanted_; everything when full.
  void Draw(bool full);
  void DrawCell(int column, int row, const Cell& cell);
  void Repaint();
  void Resize();
  void HandleEndOfInput();
  // Takes every code curses has ready into the assembly; false when none was.
  bool Collect();
  Style& StyleOf(uint8_t attr);
  bool TooSmall() const;

  bool open_ = false;
  bool colour_ = false;
  bool unicode_ = false;
  bool brightColours_ = false;  // colours 8-15 for bright foregrounds, else bold
  short nextPair_ = 1;
  std::array<Style, 256> styles_{};    // by PC attribute
  std::array<short, 16 * 8> pairs_{};  // by curses foreground and background
  struct screen* term_ = nullptr;

  const Screen* lastScreen_ = nullptr;
  uint64_t lastRevision_ = 0;
  CellGrid wanted_;  // the grid as last presented
  CellGrid drawn_;   // what the curses window holds
  TerminalSize wantedSize_, drawnSize_;
  bool drawnValid_ = false;
  bool rowsMayShift_ = false;  // as last given to idlok
  Cursor wantedCursor_;
  int cursorVisibility_ = -1;  // as last given to curs_set
  bool noticeShown_ = false;
  int idleReads_ = 0;  // waits that found input ready but curses no key
  KeyAssembly assembly_;
};

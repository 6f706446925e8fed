#include "screen/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "screen/cp437.h"
#include "screen/key_decoder.h"
#include "time/ending.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

namespace {
constexpr const char* TooSmallNotice = "Please make the terminal at least 80 x 25";

// The open terminal, for exit; one at a time.
CursesTerminal* gActive = nullptr;

// The signals that end the program. Their handler only asks for the end; the
// program ends at its next wait, with its ports closed and files flushed.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t HandledSignals = sizeof EndingSignals / sizeof EndingSignals[0] + 1;
struct sigaction gPreviousActions[HandledSignals];

// Resizes and ending signals are passed through a pipe, so that a wait for
// keys wakes up for them however close to the start of the wait they come.
int gSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t gResized = 0;

void RestoreTerminal() {
  if (gActive == nullptr) return;
  curs_set(1);
  endwin();
}

void WakeUp() {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

extern "C" void OnEndingSignal(int signal) {
  RequestEnd(signal);
  WakeUp();
}
extern "C" void OnResize(int) {
  gResized = 1;
  WakeUp();
}
extern "C" void CloseAtExit() {
  if (gActive != nullptr) gActive->Close();
}

// Ours before ncurses starts, so that it leaves these signals to us.
bool InstallSignalHandlers() {
  if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : EndingSignals) sigaddset(&action.sa_mask, signal);
  size_t i = 0;
  for (int signal : EndingSignals) sigaction(signal, &action, &gPreviousActions[i++]);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &gPreviousActions[i]);
  return true;
}

void RestoreSignalHandlers() {
  size_t i = 0;
  for (int signal : EndingSignals) sigaction(signal, &gPreviousActions[i++], nullptr);
  sigaction(SIGWINCH, &gPreviousActions[i], nullptr);
  for (int& fd : gSignalPipe) {
    close(fd);
    fd = -1;
  }
}

// True when the terminal has been resized since the last call.
bool TakeResize() {
  char bytes[16];
  while (read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
  }
  const bool resized = gResized != 0;
  gResized = 0;
  return resized;
}

// Keypad keys that ncurses knows under extended names only get codes of
// ours; those a terminal description lacks reach the key assembly as bytes.
struct KeypadBinding {
  const char* capability;
  int code;
};
constexpr KeypadBinding KeypadBindings[] = {
    {"kpADD", KeypadCodes::Plus},     {"kpSUB", KeypadCodes::Minus},
    {"kpMUL", KeypadCodes::Multiply}, {"kpDIV", KeypadCodes::Divide},
    {"kpDOT", KeypadCodes::Dot},      {"kpZRO", KeypadCodes::Digit(0)},
    {"kpCMA", KeypadCodes::Comma},    {"kp5", KeypadCodes::Digit(5)},
};

// What tigetstr gave is a string: (char*)-1 is terminfo's own answer for a
// capability that is not one.
bool IsTerminfoString(const char* answer) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return answer != nullptr && answer != reinterpret_cast<char*>(-1);
}

void BindKeypad() {
  for (const KeypadBinding& b : KeypadBindings) {
    const char* sequence = tigetstr(b.capability);
    if (!IsTerminfoString(sequence)) continue;
    define_key(sequence, 0);  // drop the extended key code ncurses gave it
    define_key(sequence, b.code);
  }
}

// Ctrl-C is a key in the full screen (it reads as Escape), not the interrupt
// signal; the modes are kept as the program's, so they come back after a suspend.
void KeepInterruptKey(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  if (tcsetattr(fd, TCSANOW, &modes) == 0) def_prog_mode();
}

// PC colour numbers 0-7 as curses colours.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Outcome<> CursesTerminal::Open(bool monochrome) {
  if (open_) return {};
  if (gActive != nullptr) {
    return {.Error = "the terminal is already open"};
  }
  // Output that is no terminal would get the screen as escape codes in a
  // file. (Input that is none ends the program as a hang-up would.)
  if (isatty(fileno(stdout)) == 0) {
    return {.Error = "the full screen needs a terminal on standard output"};
  }
  std::setlocale(LC_ALL, "");
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (!InstallSignalHandlers()) {
    return {.Error = "cannot set up the terminal's signals"};
  }
  static bool exitHookSet = false;
  if (!exitHookSet) exitHookSet = std::atexit(CloseAtExit) == 0;

  // A terminal type without a description is caught first: newterm would fail
  // too, but leave memory behind that leak checkers report. A description
  // without cursor addressing would have us draw blind.
  int known = 0;
  const bool described = setupterm(nullptr, fileno(stdout), &known) == OK;
  bool addressable = false;
  if (described) {
    const char* cup = tigetstr("cup");
    addressable = IsTerminfoString(cup);
    del_curterm(cur_term);
  }
  SCREEN* screen = described && addressable ? newterm(nullptr, stdout, stdin) : nullptr;
  if (screen == nullptr) {
    RestoreSignalHandlers();
    const char* term = std::getenv("TERM");
    Outcome<> refused{std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")"};
    if (described && !addressable) refused.Error += ": it cannot place the cursor";
    return refused;
  }
  term_ = screen;
  gActive = this;
  open_ = true;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  nodelay(stdscr, TRUE);  // waits are ours, so that a resize can end them
  // The key assembly waits for the rest of an escape sequence itself; ncurses
  // only takes what has come by the time it looks.
  set_escdelay(0);
  BindKeypad();
  KeepInterruptKey(fileno(stdout));

  colour_ = !monochrome && std::getenv("NO_COLOR") == nullptr && has_colors();
  if (colour_) {
    start_color();
    // Pair 0 becomes the terminal's own colours, so that light grey on black is
    // sent as such and not left to a terminal that may be black on white.
    use_default_colors();
    brightColours_ = COLORS >= 16;
  }
  styles_ = {};
  pairs_ = {};
  nextPair_ = 1;
  lastScreen_ = nullptr;
  drawnValid_ = false;
  rowsMayShift_ = false;
  noticeShown_ = false;
  cursorVisibility_ = -1;
  idleReads_ = 0;
  assembly_ = {};
  return {};
}

void CursesTerminal::Close() {
  if (!open_) return;
  RestoreTerminal();
  delscreen(term_);
  term_ = nullptr;
  gActive = nullptr;
  open_ = false;
  RestoreSignalHandlers();
}

bool CursesTerminal::TooSmall() const {
  return LINES < ScreenRows || COLS < ScreenColumns;
}

CursesTerminal::Style& CursesTerminal::StyleOf(uint8_t attr) {
  Style& style = styles_[attr];
  if (style.known) return style;
  style.known = true;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  if (!colour_) {
    // Monochrome: a coloured background shows as reverse video.
    if (bg != 0) attrs |= A_REVERSE;
    if (fg >= 8) attrs |= A_BOLD;
    style.attrs = static_cast<uint32_t>(attrs);
    return style;
  }
  short cursesFg = CursesColour[fg & 7];
  if (fg >= 8) {
    if (brightColours_)
      cursesFg = static_cast<short>(cursesFg + 8);
    else
      attrs |= A_BOLD;
  }
  const short cursesBg = CursesColour[bg];
  short& pair = pairs_[static_cast<size_t>(cursesFg * 8 + cursesBg)];
  if (pair == 0 && nextPair_ < COLOR_PAIRS) {
    init_pair(nextPair_, cursesFg, cursesBg);
    pair = nextPair_++;
  }
  style.attrs = static_cast<uint32_t>(attrs);
  style.pair = pair;
  return style;
}

void CursesTerminal::DrawCell(int column, int row, const Cell& cell) {
  const Style& style = StyleOf(cell.Attr);
  // A character beyond code page 437 only where it fills one column, so
  // that the grid stays in place; elsewhere its '?'.
  const bool wide = unicode_ && cell.Wide != 0 && wcwidth(static_cast<wchar_t>(cell.Wide)) == 1;
  wchar_t text[2] = {
      wide       ? static_cast<wchar_t>(cell.Wide)
      : unicode_ ? static_cast<wchar_t>(Cp437ToUnicode(cell.Char))
                 : static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(cell.Char))),
      0};
  cchar_t c;
  setcchar(&c, text, static_cast<attr_t>(style.attrs), style.pair, nullptr);
  // The bottom-right cell reports an error (the cursor cannot move on) but is written.
  mvwadd_wch(stdscr, row - 1, column - 1, &c);
}

void CursesTerminal::Draw(bool full) {
  if (TooSmall()) {
    if (noticeShown_) return;
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, TooSmallNotice, COLS);
    const std::string size =
        "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    if (LINES > 1) mvwaddnstr(stdscr, 1, 0, size.c_str(), COLS);
    if (cursorVisibility_ != 0) curs_set(cursorVisibility_ = 0);
    wnoutrefresh(stdscr);
    doupdate();
    noticeShown_ = true;
    drawnValid_ = false;
    return;
  }
  noticeShown_ = false;
  if (wantedSize_ != drawnSize_) {
    // Another size: what lay outside the grid goes too.
    werase(stdscr);
    drawnValid_ = false;
  }
  if (!drawnValid_) full = true;
  // A grid larger than the terminal (resized smaller a moment ago) is cut at its edges.
  const int rows = std::min(wantedSize_.Rows, LINES);
  const int columns = std::min(wantedSize_.Columns, COLS);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const size_t i = static_cast<size_t>((row - 1) * wantedSize_.Columns + column - 1);
      if (full || wanted_[i] != drawn_[i]) DrawCell(column, row, wanted_[i]);
    }
  }
  drawn_ = wanted_;
  drawnSize_ = wantedSize_;
  drawnValid_ = true;
  const int visibility = wantedCursor_.hidden ? 0 : 1;
  if (visibility != cursorVisibility_) curs_set(cursorVisibility_ = visibility);
  wmove(stdscr, wantedCursor_.row - 1, wantedCursor_.column - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Repaint() {
  noticeShown_ = false;
  drawnValid_ = false;
  wclear(stdscr);  // the next update clears the terminal and redraws every cell
  Draw(true);
}

void CursesTerminal::Present(const Screen& screen) {
  if (!open_) return;
  // Waits for MIDI present too, so a resize during one repaints at once.
  if (TakeResize()) Resize();
  // Waits present every millisecond; an unchanged screen costs nothing.
  if (&screen == lastScreen_ && screen.Revision == lastRevision_) return;
  lastScreen_ = &screen;
  lastRevision_ = screen.Revision;
  wanted_ = screen.Cells;
  wantedSize_ = {screen.Columns, screen.Rows};
  wantedCursor_ = {screen.Console.CursorColumn, screen.Console.CursorRow, screen.CursorHidden};
  if (screen.RowsMayShift != rowsMayShift_) {
    rowsMayShift_ = screen.RowsMayShift;
    idlok(stdscr, rowsMayShift_ ? TRUE : FALSE);
  }
  Draw(false);
}

// Input that has ended is a terminal that has gone: ended as a hangup would.
void CursesTerminal::HandleEndOfInput() {
  RequestEnd(SIGHUP);
}

void CursesTerminal::Resize() {
  winsize size{};
  if (ioctl(fileno(stdout), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  Repaint();
}

bool CursesTerminal::Collect() {
  bool any = false;
  wint_t code = 0;
  int result = ERR;
  while (assembly_.Count < assembly_.Pending.size() && (result = wget_wch(stdscr, &code)) != ERR) {
    any = true;
    if (result == KEY_CODE_YES && code == KEY_RESIZE) continue;
    AddInput(assembly_, {static_cast<int>(code), result == KEY_CODE_YES}, NowMillis());
  }
  return any;
}

bool CursesTerminal::ReadKey(Key& key, int timeoutMs) {
  if (!open_) return false;
  const int64_t deadline = NowMillis() + (timeoutMs > 0 ? timeoutMs : 0);
  bool inputSignalled = false;
  for (;;) {
    // An end asked for ends the wait with no key, as a time-out does.
    if (RequestedEnd() != 0) return false;
    if (TakeResize()) Resize();
    // Input ready, yet curses found none: a few times in a row is the end of it.
    if (Collect())
      idleReads_ = 0;
    else if (inputSignalled && ++idleReads_ >= 3)
      HandleEndOfInput();
    const int64_t now = NowMillis();
    while (TakeKey(assembly_, now, key)) {
      // While the notice asks for a larger terminal, keys would act unseen.
      if (TooSmall()) continue;
      return true;
    }
    // The time is up; a sequence still coming is kept for the next read.
    if (timeoutMs >= 0 && now >= deadline) return false;
    int64_t wait = timeoutMs >= 0 ? deadline - now : -1;
    const int settles = SettlesWithin(assembly_, now);
    if (settles >= 0 && (wait < 0 || settles < wait)) wait = settles;
    pollfd waitFor[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
    const int ready = poll(waitFor, 2, static_cast<int>(wait));
    inputSignalled = false;
    if (ready < 0) continue;  // a signal; what it means is in the pipe
    if (waitFor[0].revents & (POLLERR | POLLNVAL)) HandleEndOfInput();
    inputSignalled = (waitFor[0].revents & (POLLIN | POLLHUP)) != 0;
  }
}

TerminalSize CursesTerminal::Size() const {
  if (!open_) return {};
  return {COLS, LINES};
}

void CursesTerminal::Bell() {
  if (open_) beep();
}

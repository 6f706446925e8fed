#include "browser/pop_ups.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "app/windows.h"
#include "browser/browser_view.h"

namespace {
constexpr std::array<const char*, 19> HelpLines{{
    "Type            find by name (any part, any case); path=value by parameter",
    "Backspace       take back the last character of the find",
    "Up Down PgUp PgDn Home End   move; the patch reached is sent to the D-50",
    "                (PgUp PgDn: to the first or last row shown, then a page on)",
    "Tab             show the collection, and back to the list",
    "Enter           put the patch into the collection's next free slot",
    "Insert or F2    put the patch into the slot under the collection's cursor",
    "F3              sort by name, by file, by sound",
    "F4              one patch of each sound, or all",
    "F5              play the test note on the basic channel",
    "F6              edit the patch (on the collection: the slot's patch)",
    "F8              take the reverb data from this patch's bank",
    "F9              the files that were refused, with the reasons",
    "F10             save the collection as a bank file",
    "- +             on the collection: move the slot up or down",
    "Delete          on the collection: empty the slot",
    "Esc             leave (asking first when the collection is not saved)",
    "= before a name: the same sound is elsewhere in the library, by any name",
    "Press any key to go back to the list.",
}};

ScreenWindow* Pop(Program& program, int left, int top, int right, int bottom) {
  ScreenWindow* window = MakeWindow(program, left, top, right, bottom, FrameStyles::Single);
  ShowWindow(program.screen, window);
  ClearWindow(program.screen);
  return window;
}

// Each file's path (its end, where the name is, when long) and under it
// the reason, indented and wrapped between words.
std::vector<std::string> RefusedRows(const std::vector<RefusedFile>& refused, size_t width) {
  std::vector<std::string> rows;
  for (const RefusedFile& r : refused) {
    std::string path = r.Path;
    if (path.size() > width) path.replace(0, path.size() - width + 3, "...");
    rows.push_back(path);
    std::string line(1, ' ');
    size_t at = 0;
    while (at < r.Reason.size()) {
      const size_t end = std::min(r.Reason.find(' ', at), r.Reason.size());
      const std::string_view word = std::string_view(r.Reason).substr(at, end - at);
      if (line.size() + 1 + word.size() > width && line.size() > 1) {
        rows.push_back(line);
        line.resize(1);  // the indent
      }
      line.append(" ").append(word.substr(0, width - 2));
      at = end + 1;
    }
    rows.push_back(line);
  }
  if (refused.empty()) rows.emplace_back("No file was refused.");
  for (std::string& row : rows) row.resize(width, ' ');
  return rows;
}

void Drop(Program& program, ScreenWindow* window) {
  RemoveWindow(program.screen);
  DisposeWindow(program.screen, window);
}
}  // namespace

std::string AskLine(Program& program, const std::string& question, int maxLength) {
  ShowStatus(program, question);
  PlaceCursor(program.screen, 2 + static_cast<int>(question.size()), StatusRowOf(program.screen));
  return ReadLine(program.screen, maxLength);
}

bool AskYes(Program& program, const std::string& question) {
  ShowStatus(program, question);
  PlaceCursor(program.screen, 2 + static_cast<int>(question.size()), StatusRowOf(program.screen));
  FlushKeys(program.screen);
  return std::toupper(GetKey(program.screen)) == 'Y';
}

void ShowHelp(Program& program) {
  ScreenWindow* window = Pop(program, 3, 3, 78, 3 + static_cast<int>(HelpLines.size()) - 1);
  for (size_t i = 0; i < HelpLines.size(); ++i)
    WriteAt(program.screen, 4, 3 + static_cast<int>(i), HelpLines[i],
            program.shell.Scheme.NormalColours, WriteModes::WithAttribute);
  HideCursor(program.screen, true);
  GetKey(program.screen);
  HideCursor(program.screen, false);
  Drop(program, window);
}

void ShowRefused(Program& program, const std::vector<RefusedFile>& refused) {
  constexpr int Top = 3, Rows = 19, Width = 74;
  ScreenWindow* window = Pop(program, 3, Top, 78, Top + Rows);
  const std::vector<std::string> rows = RefusedRows(refused, Width);
  const int last = std::max(0, static_cast<int>(rows.size()) - Rows);
  int first = 0;
  HideCursor(program.screen, true);
  for (;;) {
    for (int row = 0; row < Rows; ++row) {
      const auto at = static_cast<size_t>(first + row);
      WriteAt(program.screen, 4, Top + row, at < rows.size() ? rows[at] : std::string(Width, ' '),
              program.shell.Scheme.NormalColours, WriteModes::WithAttribute);
    }
    WriteAt(program.screen, 4, Top + Rows, " Up Down PgUp PgDn, Esc to go back ",
            program.shell.Scheme.BorderColours, WriteModes::WithAttribute);
    GetKey(program.screen);
    const uint8_t scan = program.screen.ScanCode;
    if (scan == ScanCodes::Escape) break;
    const int step = scan == ScanCodes::Up         ? -1
                     : scan == ScanCodes::Down     ? 1
                     : scan == ScanCodes::PageUp   ? -Rows
                     : scan == ScanCodes::PageDown ? Rows
                                                   : 0;
    first = std::clamp(first + step, 0, last);
  }
  HideCursor(program.screen, false);
  Drop(program, window);
}

#include "browser/browser_view.h"

#include <algorithm>

namespace {
constexpr int ListLeft = 2;
constexpr int SideWidth = 22;  // the sort and the collection's count, at the right of rows 2-3
constexpr int NameWidth = 18;
constexpr size_t CursorWidth = 1 + NameWidth + 3;  // mark, name, slot
// The file column grows with the terminal up to this, so that a row that
// scrolls in stays within a move's budget of terminal bytes at any width.
constexpr size_t MaxFileWidth = 72;

int ListWidth(const Screen& screen) {
  return screen.Columns - 2;  // inside the frame
}

std::string Fit(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A long path keeps its end, where the file's own name is.
std::string FileColumn(std::string path, size_t width) {
  if (path.size() <= width) return Fit(std::move(path), width);
  return path.replace(0, path.size() - width + 3, "...");
}

// Mark, name, slot and file: the columns of both panes; the file takes what
// the width leaves, up to its greatest width.
std::string Row(char mark, const std::string& name, const std::string& slot,
                const std::string& file, int width) {
  std::string line(1, mark);
  line += Fit(name, NameWidth);
  line.append(" ").append(slot).append(" ");
  line += FileColumn(file, std::min(static_cast<size_t>(width) - line.size(), MaxFileWidth));
  return Fit(line, static_cast<size_t>(width));
}

std::string ListLine(const BrowserState& browser, uint32_t index, int width) {
  const LibraryPatch& patch = browser.library.Patches[index];
  const bool twin = browser.library.SoundCount[patch.Sound] > 1;
  return Row(twin ? '=' : ' ', ShownName(patch.Patch), SlotText(patch.Slot),
             browser.library.Files[patch.File].Path, width);
}

// A slot with its patch and the file that patch came from.
std::string SlotLine(const BrowserState& browser, int slot, int width) {
  const Collection& collection = browser.collection;
  const auto at = static_cast<size_t>(slot);
  if (!collection.Filled[at]) return Row(' ', "", SlotText(slot), "", width);
  const int source = collection.Source[at];
  return Row(' ', ShownName(collection.Slots[at]), SlotText(slot),
             source >= 0 ? browser.library.Files[static_cast<size_t>(source)].Path : "", width);
}

std::string Counts(const BrowserState& browser) {
  std::string text = std::to_string(browser.shown.size()) + " of " +
                     Counted(browser.library.Patches.size(), "patch", "patches") + ", " +
                     Counted(browser.library.Files.size(), "file", "files");
  if (!browser.library.Refused.empty())
    text += ", " + std::to_string(browser.library.Refused.size()) + " refused";
  return text;
}

// The first row shown of a list of count rows, the cursor on the screen
// with as little scrolling as that needs.
void Follow(int cursor, int& top, int count, int rows) {
  if (cursor < top) top = cursor;
  if (cursor >= top + rows) top = cursor - rows + 1;
  top = std::max(0, std::min(top, count - rows));
}
}  // namespace

int ListRowsOf(const Screen& screen) {
  return screen.Rows - 6;
}
int StatusRowOf(const Screen& screen) {
  return screen.Rows - 2;
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void Refilter(BrowserState& browser) {
  // The patch under the cursor stays under it where it is still shown.
  const long kept = browser.shown.empty() ? -1 : browser.shown[static_cast<size_t>(browser.cursor)];
  browser.shown = Select(browser.library, OrderOf(browser.orders, browser.sort), browser.filter,
                         browser.onePerSound);
  const auto at = std::find(browser.shown.begin(), browser.shown.end(), kept);
  browser.cursor =
      at != browser.shown.end()
          ? static_cast<int>(at - browser.shown.begin())
          : std::clamp(browser.cursor, 0, std::max(0, static_cast<int>(browser.shown.size()) - 1));
  ScrollToCursors(browser);
}

void ScrollToCursors(BrowserState& browser) {
  // A step past the last row shown scrolls by one row, which the terminal
  // moves itself: the few bytes of the row that comes in.
  Follow(browser.cursor, browser.top, static_cast<int>(browser.shown.size()), browser.rows);
  Follow(browser.slotCursor, browser.slotTop, PatchCount, browser.rows);
}

void DrawBrowser(Program& program, const BrowserState& browser) {
  Screen& screen = program.screen;
  const ColourScheme& scheme = program.shell.Scheme;
  const Colours normal = scheme.NormalColours, chosen = Swapped(normal);
  const int width = ListWidth(screen), side = screen.Columns - SideWidth;
  const int left = side - ListLeft;  // the width left of the side column
  screen.RowsMayShift = true;
  WriteAt(screen, (screen.Columns - 20) / 2, 1, " D-50 PATCH LIBRARY ", scheme.TitleColours,
          WriteModes::WithAttribute);
  WriteAt(screen, ListLeft, 2, Fit("Find: " + browser.filterText, static_cast<size_t>(left)),
          normal, WriteModes::WithAttribute);
  std::string mode =
      "Sort: " + std::string(SortName(browser.sort)) + (browser.onePerSound ? "  One" : "");
  WriteAt(screen, side, 2, Fit(mode, SideWidth), normal, WriteModes::WithAttribute);
  WriteAt(screen, ListLeft, 3, Fit(Counts(browser), static_cast<size_t>(left)), normal,
          WriteModes::WithAttribute);
  const std::string head = "Collection " + std::to_string(FilledCount(browser.collection)) + "/64" +
                           (browser.collection.Unsaved ? " *" : "");
  WriteAt(screen, side, 3, Fit(head, SideWidth), normal, WriteModes::WithAttribute);
  const int top = browser.onCollection ? browser.slotTop : browser.top;
  const int cursor = browser.onCollection ? browser.slotCursor : browser.cursor;
  const int count = browser.onCollection ? PatchCount : static_cast<int>(browser.shown.size());
  for (int row = 0; row < browser.rows; ++row) {
    const int at = top + row;
    std::string line(static_cast<size_t>(width), ' ');
    if (at < count)
      line = browser.onCollection
                 ? SlotLine(browser, at, width)
                 : ListLine(browser, browser.shown[static_cast<size_t>(at)], width);
    WriteAt(screen, ListLeft, ListTop + row, line, normal, WriteModes::WithAttribute);
    // The cursor lights the mark, the name and the slot: a move changes the
    // colours of those cells of two rows, not of every cell.
    if (at < count && at == cursor)
      WriteAt(screen, ListLeft, ListTop + row, line.substr(0, CursorWidth), chosen,
              WriteModes::WithAttribute);
  }
  ShowStatus(program, browser.status);
  const char* keys =
      browser.onCollection
          ? " F1 Help  Tab List  - + Move  Del Empty  F6 Edit  F10 Save  Esc"
          : " F1 Help  Enter Add  Tab Collection  F3 Sort  F4 One  F6 Edit  F10 Save  Esc";
  WriteAt(screen, 1, screen.Rows, Fit(keys, static_cast<size_t>(screen.Columns)),
          scheme.PromptColours, WriteModes::WithAttribute);
  if (browser.onCollection)
    PlaceCursor(screen, ListLeft, ListTop + browser.slotCursor - browser.slotTop);
  else
    PlaceCursor(screen, 8 + static_cast<int>(browser.filterText.size()), 2);
}

void ShowStatus(Program& program, const std::string& text) {
  Screen& screen = program.screen;
  WriteAt(screen, 2, StatusRowOf(screen), Fit(text, static_cast<size_t>(screen.Columns - 2)),
          program.shell.Scheme.NormalColours, WriteModes::WithAttribute);
}

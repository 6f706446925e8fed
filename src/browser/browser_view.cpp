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

int ListWidth(const Screen& s) {
  return s.Columns - 2;  // inside the frame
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

std::string ListLine(const BrowserState& b, uint32_t index, int width) {
  const LibraryPatch& patch = b.library.Patches[index];
  const bool twin = b.library.SoundCount[patch.Sound] > 1;
  return Row(twin ? '=' : ' ', ShownName(patch.Patch), SlotText(patch.Slot),
             b.library.Files[patch.File].Path, width);
}

// A slot with its patch and the file that patch came from.
std::string SlotLine(const BrowserState& b, int slot, int width) {
  const Collection& c = b.collection;
  const auto at = static_cast<size_t>(slot);
  if (!c.Filled[at]) return Row(' ', "", SlotText(slot), "", width);
  const int source = c.Source[at];
  return Row(' ', ShownName(c.Slots[at]), SlotText(slot),
             source >= 0 ? b.library.Files[static_cast<size_t>(source)].Path : "", width);
}

std::string Counts(const BrowserState& b) {
  std::string text = std::to_string(b.shown.size()) + " of " +
                     Counted(b.library.Patches.size(), "patch", "patches") + ", " +
                     Counted(b.library.Files.size(), "file", "files");
  if (!b.library.Refused.empty())
    text += ", " + std::to_string(b.library.Refused.size()) + " refused";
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

int ListRowsOf(const Screen& s) {
  return s.Rows - 6;
}
int StatusRowOf(const Screen& s) {
  return s.Rows - 2;
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void Refilter(BrowserState& b) {
  // The patch under the cursor stays under it where it is still shown.
  const long kept = b.shown.empty() ? -1 : b.shown[static_cast<size_t>(b.cursor)];
  b.shown = Select(b.library, OrderOf(b.orders, b.sort), b.filter, b.onePerSound);
  const auto at = std::find(b.shown.begin(), b.shown.end(), kept);
  b.cursor = at != b.shown.end()
                 ? static_cast<int>(at - b.shown.begin())
                 : std::clamp(b.cursor, 0, std::max(0, static_cast<int>(b.shown.size()) - 1));
  ScrollToCursors(b);
}

void ScrollToCursors(BrowserState& b) {
  // A step past the last row shown scrolls by one row, which the terminal
  // moves itself: the few bytes of the row that comes in.
  Follow(b.cursor, b.top, static_cast<int>(b.shown.size()), b.rows);
  Follow(b.slotCursor, b.slotTop, PatchCount, b.rows);
}

void DrawBrowser(Program& p, const BrowserState& b) {
  Screen& s = p.screen;
  const ColourScheme& c = p.shell.Scheme;
  const Colours normal = c.NormalColours, chosen = Swapped(normal);
  const int width = ListWidth(s), side = s.Columns - SideWidth;
  const int left = side - ListLeft;  // the width left of the side column
  s.RowsMayShift = true;
  WriteAt(s, (s.Columns - 20) / 2, 1, " D-50 PATCH LIBRARY ", c.TitleColours,
          WriteModes::WithAttribute);
  WriteAt(s, ListLeft, 2, Fit("Find: " + b.filterText, static_cast<size_t>(left)), normal,
          WriteModes::WithAttribute);
  std::string mode = "Sort: " + std::string(SortName(b.sort)) + (b.onePerSound ? "  One" : "");
  WriteAt(s, side, 2, Fit(mode, SideWidth), normal, WriteModes::WithAttribute);
  WriteAt(s, ListLeft, 3, Fit(Counts(b), static_cast<size_t>(left)), normal,
          WriteModes::WithAttribute);
  const std::string head = "Collection " + std::to_string(FilledCount(b.collection)) + "/64" +
                           (b.collection.Unsaved ? " *" : "");
  WriteAt(s, side, 3, Fit(head, SideWidth), normal, WriteModes::WithAttribute);
  const int top = b.onCollection ? b.slotTop : b.top;
  const int cursor = b.onCollection ? b.slotCursor : b.cursor;
  const int count = b.onCollection ? PatchCount : static_cast<int>(b.shown.size());
  for (int row = 0; row < b.rows; ++row) {
    const int at = top + row;
    std::string line(static_cast<size_t>(width), ' ');
    if (at < count)
      line = b.onCollection ? SlotLine(b, at, width)
                            : ListLine(b, b.shown[static_cast<size_t>(at)], width);
    WriteAt(s, ListLeft, ListTop + row, line, normal, WriteModes::WithAttribute);
    // The cursor lights the mark, the name and the slot: a move changes the
    // colours of those cells of two rows, not of every cell.
    if (at < count && at == cursor)
      WriteAt(s, ListLeft, ListTop + row, line.substr(0, CursorWidth), chosen,
              WriteModes::WithAttribute);
  }
  ShowStatus(p, b.status);
  const char* keys =
      b.onCollection
          ? " F1 Help  Tab List  - + Move  Del Empty  F6 Edit  F10 Save  Esc"
          : " F1 Help  Enter Add  Tab Collection  F3 Sort  F4 One  F6 Edit  F10 Save  Esc";
  WriteAt(s, 1, s.Rows, Fit(keys, static_cast<size_t>(s.Columns)), c.PromptColours,
          WriteModes::WithAttribute);
  if (b.onCollection)
    PlaceCursor(s, ListLeft, ListTop + b.slotCursor - b.slotTop);
  else
    PlaceCursor(s, 8 + static_cast<int>(b.filterText.size()), 2);
}

void ShowStatus(Program& p, const std::string& text) {
  Screen& s = p.screen;
  WriteAt(s, 2, StatusRowOf(s), Fit(text, static_cast<size_t>(s.Columns - 2)),
          p.shell.Scheme.NormalColours, WriteModes::WithAttribute);
}

#include "browser/browser_view.h"

#include <algorithm>

namespace {
constexpr int ListLeft = 2, ListWidth = 55;  // columns 2-56
constexpr int Divider = 57;
constexpr int SlotsLeft = 58, SlotsWidth = 22;  // columns 58-79
constexpr int FileWidth = ListWidth - 23;

std::string Fit(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A long path keeps its end, where the file's own name is.
std::string FileColumn(std::string path) {
  if (path.size() <= FileWidth) return Fit(std::move(path), FileWidth);
  return path.replace(0, path.size() - FileWidth + 3, "...");
}

std::string ListLine(const BrowserState& b, uint32_t index) {
  const LibraryPatch& patch = b.library.Patches[index];
  const bool twin = b.library.SoundCount[patch.Sound] > 1;
  std::string line(1, twin ? '=' : ' ');
  line += ShownName(patch.Patch);
  line.append(" ").append(SlotText(patch.Slot)).append(" ");
  line += FileColumn(b.library.Files[patch.File].Path);
  return Fit(line, ListWidth);
}

std::string SlotLine(const BrowserState& b, int slot) {
  const Collection& c = b.collection;
  std::string line = SlotText(slot) + " ";
  if (c.Filled[static_cast<size_t>(slot)]) line += ShownName(c.Slots[static_cast<size_t>(slot)]);
  return Fit(line, SlotsWidth);
}

std::string Counts(const BrowserState& b) {
  std::string text = std::to_string(b.shown.size()) + " of " +
                     Counted(b.library.Patches.size(), "patch", "patches") + ", " +
                     Counted(b.library.Files.size(), "file", "files");
  if (!b.library.Refused.empty())
    text += ", " + std::to_string(b.library.Refused.size()) + " refused";
  return text;
}
}  // namespace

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
  // A cursor that leaves the rows brings its row to the middle: the list is
  // drawn anew once in half a page of moves, not on every one.
  auto follow = [](int cursor, int& top, int count) {
    if (cursor >= top && cursor < top + ListRows) return;
    top = std::max(0, std::min(cursor - ListRows / 2, count - ListRows));
  };
  follow(b.cursor, b.top, static_cast<int>(b.shown.size()));
  follow(b.slotCursor, b.slotTop, PatchCount);
}

void DrawBrowser(Program& p, const BrowserState& b) {
  Screen& s = p.screen;
  const ColourScheme& c = p.shell.Scheme;
  const Colours normal = c.NormalColours, chosen = Swapped(normal);
  const Colours other = c.PromptColours;  // the cursor of the side the keys do not move
  WriteAt(s, 30, 1, " D-50 PATCH LIBRARY ", c.TitleColours, WriteModes::WithAttribute);
  WriteAt(s, 2, 2, Fit("Find: " + b.filterText, ListWidth), normal, WriteModes::WithAttribute);
  std::string mode = "Sort: " + std::string(SortName(b.sort)) + (b.onePerSound ? "  One" : "");
  WriteAt(s, SlotsLeft, 2, Fit(mode, SlotsWidth), normal, WriteModes::WithAttribute);
  WriteAt(s, 2, 3, Fit(Counts(b), ListWidth), normal, WriteModes::WithAttribute);
  const std::string head = "Collection " + std::to_string(FilledCount(b.collection)) + "/64" +
                           (b.collection.Unsaved ? " *" : "");
  WriteAt(s, SlotsLeft, 3, Fit(head, SlotsWidth), normal, WriteModes::WithAttribute);
  for (int row = 0; row < ListRows; ++row) {
    const int at = b.top + row;
    const bool present = at < static_cast<int>(b.shown.size());
    const std::string line =
        present ? ListLine(b, b.shown[static_cast<size_t>(at)]) : std::string(ListWidth, ' ');
    const Colours colours = present && at == b.cursor ? (b.onCollection ? other : chosen) : normal;
    WriteAt(s, ListLeft, ListTop + row, line, colours, WriteModes::WithAttribute);
    WriteAt(s, Divider, ListTop + row, "\xB3", c.BorderColours, WriteModes::WithAttribute);
    const int slot = b.slotTop + row;
    const Colours slotColours = slot == b.slotCursor ? (b.onCollection ? chosen : other) : normal;
    WriteAt(s, SlotsLeft, ListTop + row, SlotLine(b, slot), slotColours, WriteModes::WithAttribute);
  }
  ShowStatus(p, b.status);
  WriteAt(s, 1, KeysRow,
          Fit(" F1 Help  Enter Add  Tab Collection  F3 Sort  F4 One  F6 Edit  F10 Save  Esc", 80),
          c.PromptColours, WriteModes::WithAttribute);
  const int cursorRow = b.onCollection ? ListTop + b.slotCursor - b.slotTop : 2;
  PlaceCursor(s, b.onCollection ? SlotsLeft : 8 + static_cast<int>(b.filterText.size()), cursorRow);
}

void ShowStatus(Program& p, const std::string& text) {
  WriteAt(p.screen, 2, StatusRow, Fit(text, 78), p.shell.Scheme.NormalColours,
          WriteModes::WithAttribute);
}

#include "browser/browser.h"

#include <algorithm>
#include <cctype>

#include "app/play_note.h"
#include "app/windows.h"
#include "browser/browser_view.h"
#include "browser/pop_ups.h"
#include "editor/edit_patch.h"
#include "formats/bank_file.h"
#include "midi/transfers.h"
#include "sound/audition.h"
#include "time/ending.h"

namespace {

void ReadWithProgress(Program& program, BrowserState& browser,
                      const std::vector<std::string>& paths, ReadOptions options) {
  Screen& screen = program.screen;
  int64_t shownAt = 0;
  browser.library = ReadLibrary(
      paths, ParameterBytes(),
      [&](size_t done, size_t total) {
        // A line ten times a second: often enough to see it move, rarely enough to cost nothing.
        const int64_t now = screen.Time != nullptr ? screen.Time->NowMicros() : 0;
        if (done != total && now - shownAt < 100'000) return;
        shownAt = now;
        ShowStatus(program,
                   "Reading files: " + std::to_string(done) + " of " + std::to_string(total));
        Present(screen);
      },
      options);
  browser.orders = MakeOrders(browser.library);
}

const LibraryPatch* UnderCursor(const BrowserState& browser) {
  if (browser.shown.empty()) return nullptr;
  return &browser.library.Patches[browser.shown[static_cast<size_t>(browser.cursor)]];
}

// The patch the keys point at: the list's, or the filled slot's.
const PatchImage* Pointed(const BrowserState& browser) {
  if (browser.onCollection) {
    const auto slot = static_cast<size_t>(browser.slotCursor);
    return browser.collection.Filled[slot] ? &browser.collection.Slots[slot] : nullptr;
  }
  const LibraryPatch* patch = UnderCursor(browser);
  return patch != nullptr ? &patch->Patch : nullptr;
}

// What the keys point at, as SendPointed remembers it: a library patch's
// number, or below -1 a collection slot.
long PointedKey(const BrowserState& browser) {
  if (browser.onCollection) return -2 - browser.slotCursor;
  return browser.shown.empty() ? -1 : browser.shown[static_cast<size_t>(browser.cursor)];
}

// The whole patch to the temporary area, as the editor's whole-patch send
// sends it; not while more keys wait, so that a held key moves at once and
// only the patch it stops on is sent.
void SendPointed(Program& program, BrowserState& browser) {
  const long key = PointedKey(browser);
  const PatchImage* patch = Pointed(browser);
  if (patch == nullptr || key == browser.sent || KeyWaiting(program.screen, 0)) return;
  browser.sent = key;
  const TransferResult result = SendTemporaryPatch(program.mpu, program.midi.Device, *patch, {});
  if (result.Status == TransferStatus::NotSevenBit)
    browser.status = "PATCH NOT SENT! - Bytes above 127.";
  else if (result.Status != TransferStatus::Complete)
    browser.status = "The synthesizer did not take the patch: is the MIDI port there?";
}

void MoveCursor(BrowserState& browser, int step) {
  if (browser.onCollection) {
    browser.slotCursor = std::clamp(browser.slotCursor + step, 0, PatchCount - 1);
  } else {
    const int last = std::max(0, static_cast<int>(browser.shown.size()) - 1);
    browser.cursor = std::clamp(browser.cursor + step, 0, last);
  }
  ScrollToCursors(browser);
}

// PgDn (or PgUp, step -1) to the last (first) row shown; from there a page on,
// the row it leaves still shown.
int PageStep(const BrowserState& browser, int direction) {
  const int top = browser.onCollection ? browser.slotTop : browser.top;
  const int cursor = browser.onCollection ? browser.slotCursor : browser.cursor;
  const int edge = direction > 0 ? top + browser.rows - 1 : top;
  const int toEdge = edge - cursor;
  return toEdge * direction > 0 ? toEdge : direction * (browser.rows - 1);
}

// A step that reaches either end from anywhere.
int Span(const BrowserState& browser) {
  return browser.onCollection ? PatchCount : static_cast<int>(browser.shown.size());
}

// A changed filter starts the list at its top.
void ChangeFilter(BrowserState& browser) {
  browser.filter = ParseFilter(browser.filterText);
  browser.status = browser.filter.Error;
  Refilter(browser);
  browser.cursor = 0;
  ScrollToCursors(browser);
}

void AddUnderCursor(BrowserState& browser, int slot) {
  const LibraryPatch* patch = UnderCursor(browser);
  if (patch == nullptr) return;
  const int source = static_cast<int>(patch->File);
  if (slot < 0)
    slot = AddPatch(browser.collection, patch->Patch, source);
  else
    PutPatch(browser.collection, slot, patch->Patch, source);
  if (slot < 0) {
    browser.status = "The collection is full: empty a slot first.";
    return;
  }
  browser.status = NameText(*patch) + " in slot " + SlotText(slot);
  browser.slotCursor = slot;
  ScrollToCursors(browser);
}

// The reverb data of the chosen file, or of the first slot's file that has them.
bool ReverbFor(const BrowserState& browser, PatchBank& bank) {
  int file = browser.reverbFile;
  for (int i = 0; file < 0 && i < PatchCount; ++i) {
    const int source = browser.collection.Source[static_cast<size_t>(i)];
    if (browser.collection.Filled[static_cast<size_t>(i)] && source >= 0 &&
        browser.library.Files[static_cast<size_t>(source)].HasReverb)
      file = source;
  }
  if (file < 0) return false;
  const ReadResult read = ReadBankFile(browser.library.Files[static_cast<size_t>(file)].Path);
  if (!read.Ok() || !read.HasReverb) return false;
  bank.ReverbArea = read.Bank.ReverbArea;
  return true;
}

void SaveCollection(Program& program, BrowserState& browser, const BrowserHooks& hooks) {
  const std::string path = AskLine(program, "Save the collection as: ", 60);
  if (path.empty()) {
    browser.status.clear();
    return;
  }
  const std::string layout = AskLine(program, "Layout (bulk or singles; Enter: by the name): ", 10);
  PatchBank bank = CollectionBank(browser.collection);
  const bool reverb = ReverbFor(browser, bank);
  const Outcome<> saved = hooks.Save ? hooks.Save(path, layout, bank, reverb) : Outcome<>{};
  if (!hooks.Save || !saved.Ok()) {
    browser.status = saved.Error;
    return;
  }
  browser.collection.Unsaved = false;
  browser.status =
      "Saved " + Counted(static_cast<size_t>(FilledCount(browser.collection)), "patch", "patches") +
      " to " + path;
}

// The frame and the list at the size given, the cursors kept on the rows.
void ShowFrame(Program& program, BrowserState& browser, int columns, int rows) {
  Screen& screen = program.screen;
  if (browser.frame != nullptr) {
    RemoveWindow(screen);
    DisposeWindow(screen, browser.frame);
  }
  ResizeScreen(screen, columns, rows);
  browser.frame =
      MakeWindow(program, 2, 2, screen.Columns - 1, screen.Rows - 2, FrameStyles::Double);
  ShowWindow(screen, browser.frame);
  browser.rows = ListRowsOf(screen);
  ScrollToCursors(browser);
}

// The browser at the terminal's size, once it has changed.
void FitToTerminal(Program& program, BrowserState& browser) {
  // A terminal below 80x25 shows the kit's notice over a grid of 80x25.
  const TerminalSize size = SizeOfTerminal(program.screen);
  const int columns = std::max(size.Columns, ScreenColumns), rows = std::max(size.Rows, ScreenRows);
  if (browser.frame != nullptr && columns == program.screen.Columns && rows == program.screen.Rows)
    return;
  ShowFrame(program, browser, columns, rows);
  DrawBrowser(program, browser);
}

// The next key; a terminal resized meanwhile is followed at once.
uint8_t NextKey(Program& program, BrowserState& browser) {
  while (!KeyWaiting(program.screen, 100)) {
    if (RequestedEnd() != 0) break;
    FitToTerminal(program, browser);
  }
  return GetKey(program.screen);
}

// The patch pointed at in the editor; what the editor leaves goes back into
// the slot it came from, or (when the user says so) into the next free one.
void EditPointed(Program& program, BrowserState& browser) {
  const PatchImage* pointed = Pointed(browser);
  if (pointed == nullptr) return;
  PatchImage patch = *pointed;
  // The editor's header shows the number the patch has where it lies.
  program.patch.CurrentPatchNumber = PatchNumberOfIndex(
      browser.onCollection ? browser.slotCursor : std::max<int>(0, UnderCursor(browser)->Slot));
  // The editor's screen is 80x25, the rows of the browser's list kept from it.
  Screen& screen = program.screen;
  if (screen.Columns != ScreenColumns || screen.Rows != ScreenRows)
    ShowFrame(program, browser, ScreenColumns, ScreenRows);
  screen.RowsMayShift = false;
  EditPatchImage(program, patch);
  FlushKeys(screen);
  FitToTerminal(program, browser);
  // The editor sent each change: the temporary area holds the edit, and keeps
  // it until the cursor moves.
  browser.sent = PointedKey(browser);
  browser.status.clear();
  if (patch.Bytes == pointed->Bytes) return;  // left as it was, or the edit cancelled
  if (browser.onCollection)
    return PutPatch(browser.collection, browser.slotCursor, patch,
                    browser.collection.Source[static_cast<size_t>(browser.slotCursor)]);
  DrawBrowser(program, browser);
  if (!AskYes(program, "Put the edited patch into the collection?  (Y/N) ")) return;
  const int slot =
      AddPatch(browser.collection, patch, static_cast<int>(UnderCursor(browser)->File));
  if (slot < 0) {
    browser.status = "The collection is full: empty a slot first.";
    return;
  }
  browser.status = "The edited patch is in slot " + SlotText(slot);
  browser.slotCursor = slot;
  ScrollToCursors(browser);
}

void MoveSlotBy(BrowserState& browser, int step) {
  const int to = std::clamp(browser.slotCursor + step, 0, PatchCount - 1);
  MoveSlot(browser.collection, browser.slotCursor, to);
  browser.slotCursor = to;
  ScrollToCursors(browser);
}

void ChooseReverb(BrowserState& browser) {
  const LibraryPatch* patch = UnderCursor(browser);
  if (patch == nullptr) return;
  const LibraryFile& file = browser.library.Files[patch->File];
  if (!file.HasReverb) {
    browser.status = file.Path + " has no reverb data";
    return;
  }
  browser.reverbFile = static_cast<int>(patch->File);
  browser.status = "Reverb data from " + file.Path;
}

bool Leave(Program& program, BrowserState& browser) {
  if (!browser.collection.Unsaved || FilledCount(browser.collection) == 0) return true;
  if (AskYes(program, "The collection is not saved.  Leave and lose it?  (Y/N) ")) return true;
  browser.status.clear();
  return false;
}

// On the collection, - and + move the slot under the cursor.
void CollectionKey(BrowserState& browser, uint8_t ch) {
  if (ch == '-' || ch == '+' || ch == '=') MoveSlotBy(browser, ch == '-' ? -1 : 1);
}

// On the list every character types into the filter.
void FilterKey(BrowserState& browser, uint8_t ch) {
  if (ch == BackspaceChar && !browser.filterText.empty())
    browser.filterText.pop_back();
  else if (ch >= 32 && ch < 127 && browser.filterText.size() < MaxFilterLength)
    browser.filterText += static_cast<char>(ch);
  else
    return;
  ChangeFilter(browser);
}

// One key; false when the browser is to end.
bool HandleKey(Program& program, BrowserState& browser, const BrowserHooks& hooks, uint8_t ch,
               uint8_t scan) {
  // A character is the filter's (or the collection's) whatever its scan code,
  // so that a keypad digit types and does not move.
  if (ch >= 32 && ch < 127) {
    if (browser.onCollection)
      CollectionKey(browser, ch);
    else
      FilterKey(browser, ch);
    return true;
  }
  switch (scan) {
    case ScanCodes::Escape:
      return !Leave(program, browser);
    case ScanCodes::Up:
      return MoveCursor(browser, -1), true;
    case ScanCodes::Down:
      return MoveCursor(browser, 1), true;
    case ScanCodes::PageUp:
      return MoveCursor(browser, PageStep(browser, -1)), true;
    case ScanCodes::PageDown:
      return MoveCursor(browser, PageStep(browser, 1)), true;
    case ScanCodes::Home:
      return MoveCursor(browser, -Span(browser)), true;
    case ScanCodes::End:
      return MoveCursor(browser, Span(browser)), true;
    case ScanCodes::Tab:
      browser.onCollection = !browser.onCollection;
      return true;
    case ScanCodes::Enter:
      if (!browser.onCollection) AddUnderCursor(browser, -1);
      return true;
    case ScanCodes::Insert:
    case ScanCodes::F2:
      AddUnderCursor(browser, browser.slotCursor);
      return true;
    case ScanCodes::F1:
      ShowHelp(program);
      return true;
    case ScanCodes::F3:
      browser.sort = static_cast<SortOrder>((static_cast<int>(browser.sort) + 1) % 3);
      Refilter(browser);
      return true;
    case ScanCodes::F4:
      browser.onePerSound = !browser.onePerSound;
      Refilter(browser);
      return true;
    case ScanCodes::F5:
      // The result is seen on the synthesizer; a port that has gone says so
      // at the next move's send.
      (void)PlayTestNote(program.mpu, Audition(program.sound.Note, program.midi.Device + 1));
      return true;
    case ScanCodes::F6:
      EditPointed(program, browser);
      return true;
    case ScanCodes::F8:
      ChooseReverb(browser);
      return true;
    case ScanCodes::F9:
      ShowRefused(program, browser.library.Refused);
      return true;
    case ScanCodes::F10:
      SaveCollection(program, browser, hooks);
      return true;
    case ScanCodes::Delete:
      if (browser.onCollection) EmptySlot(browser.collection, browser.slotCursor);
      return true;
    case ScanCodes::Backspace:
      if (!browser.onCollection) FilterKey(browser, ch);
      return true;
    default:
      return true;
  }
}
}  // namespace

int RunBrowser(Program& program, const std::vector<std::string>& paths, const BrowserHooks& hooks) {
  Screen& screen = program.screen;
  CreateWindows(program);  // the program's windows, at 80x25
  BrowserState browser;
  FitToTerminal(program, browser);
  ReadWithProgress(program, browser, paths, hooks.Reading);
  ChangeFilter(browser);
  if (!browser.library.Refused.empty())
    browser.status =
        Counted(browser.library.Refused.size(), "file", "files") + " refused: F9 lists them";
  for (;;) {
    DrawBrowser(program, browser);
    SendPointed(program, browser);
    DrawBrowser(program, browser);
    const uint8_t ch = NextKey(program, browser);
    browser.status.clear();
    if (!HandleKey(program, browser, hooks, ch, screen.ScanCode)) break;
  }
  RemoveWindow(screen);
  DisposeWindow(screen, browser.frame);
  screen.RowsMayShift = false;
  ResizeScreen(screen, ScreenColumns, ScreenRows);
  DisposeWindows(program);
  ClearWindow(screen);
  Present(screen);
  return 0;
}

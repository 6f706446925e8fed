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

void ReadWithProgress(Program& p, BrowserState& b, const std::vector<std::string>& paths,
                      ReadOptions options) {
  Screen& s = p.screen;
  int64_t shownAt = 0;
  b.library = ReadLibrary(
      paths, ParameterBytes(),
      [&](size_t done, size_t total) {
        // A line ten times a second: often enough to see it move, rarely enough to cost nothing.
        const int64_t now = s.Time != nullptr ? s.Time->NowMicros() : 0;
        if (done != total && now - shownAt < 100'000) return;
        shownAt = now;
        ShowStatus(p, "Reading files: " + std::to_string(done) + " of " + std::to_string(total));
        Present(s);
      },
      options);
  b.orders = MakeOrders(b.library);
}

const LibraryPatch* UnderCursor(const BrowserState& b) {
  if (b.shown.empty()) return nullptr;
  return &b.library.Patches[b.shown[static_cast<size_t>(b.cursor)]];
}

// The patch the keys point at: the list's, or the filled slot's.
const PatchImage* Pointed(const BrowserState& b) {
  if (b.onCollection) {
    const auto slot = static_cast<size_t>(b.slotCursor);
    return b.collection.Filled[slot] ? &b.collection.Slots[slot] : nullptr;
  }
  const LibraryPatch* patch = UnderCursor(b);
  return patch != nullptr ? &patch->Patch : nullptr;
}

// What the keys point at, as SendPointed remembers it: a library patch's
// number, or below -1 a collection slot.
long PointedKey(const BrowserState& b) {
  if (b.onCollection) return -2 - b.slotCursor;
  return b.shown.empty() ? -1 : b.shown[static_cast<size_t>(b.cursor)];
}

// The whole patch to the temporary area, as the editor's whole-patch send
// sends it; not while more keys wait, so that a held key moves at once and
// only the patch it stops on is sent.
void SendPointed(Program& p, BrowserState& b) {
  const long key = PointedKey(b);
  const PatchImage* patch = Pointed(b);
  if (patch == nullptr || key == b.sent || KeyWaiting(p.screen, 0)) return;
  b.sent = key;
  const TransferResult result = SendTemporaryPatch(p.mpu, p.midi.Device, *patch, {});
  if (result.Status == TransferStatus::NotSevenBit)
    b.status = "PATCH NOT SENT! - Bytes above 127.";
  else if (result.Status != TransferStatus::Complete)
    b.status = "The synthesizer did not take the patch: is the MIDI port there?";
}

void MoveCursor(BrowserState& b, int step) {
  if (b.onCollection) {
    b.slotCursor = std::clamp(b.slotCursor + step, 0, PatchCount - 1);
  } else {
    const int last = std::max(0, static_cast<int>(b.shown.size()) - 1);
    b.cursor = std::clamp(b.cursor + step, 0, last);
  }
  ScrollToCursors(b);
}

// PgDn (or PgUp, step -1) to the last (first) row shown; from there a page on,
// the row it leaves still shown.
int PageStep(const BrowserState& b, int direction) {
  const int top = b.onCollection ? b.slotTop : b.top;
  const int cursor = b.onCollection ? b.slotCursor : b.cursor;
  const int edge = direction > 0 ? top + b.rows - 1 : top;
  const int toEdge = edge - cursor;
  return toEdge * direction > 0 ? toEdge : direction * (b.rows - 1);
}

// A step that reaches either end from anywhere.
int Span(const BrowserState& b) {
  return b.onCollection ? PatchCount : static_cast<int>(b.shown.size());
}

// A changed filter starts the list at its top.
void ChangeFilter(BrowserState& b) {
  b.filter = ParseFilter(b.filterText);
  b.status = b.filter.Error;
  Refilter(b);
  b.cursor = 0;
  ScrollToCursors(b);
}

void AddUnderCursor(BrowserState& b, int slot) {
  const LibraryPatch* patch = UnderCursor(b);
  if (patch == nullptr) return;
  const int source = static_cast<int>(patch->File);
  if (slot < 0)
    slot = AddPatch(b.collection, patch->Patch, source);
  else
    PutPatch(b.collection, slot, patch->Patch, source);
  if (slot < 0) {
    b.status = "The collection is full: empty a slot first.";
    return;
  }
  b.status = NameText(*patch) + " in slot " + SlotText(slot);
  b.slotCursor = slot;
  ScrollToCursors(b);
}

// The reverb data of the chosen file, or of the first slot's file that has them.
bool ReverbFor(const BrowserState& b, PatchBank& bank) {
  int file = b.reverbFile;
  for (int i = 0; file < 0 && i < PatchCount; ++i) {
    const int source = b.collection.Source[static_cast<size_t>(i)];
    if (b.collection.Filled[static_cast<size_t>(i)] && source >= 0 &&
        b.library.Files[static_cast<size_t>(source)].HasReverb)
      file = source;
  }
  if (file < 0) return false;
  const ReadResult read = ReadBankFile(b.library.Files[static_cast<size_t>(file)].Path);
  if (!read.Ok() || !read.HasReverb) return false;
  bank.ReverbArea = read.Bank.ReverbArea;
  return true;
}

void SaveCollection(Program& p, BrowserState& b, const BrowserHooks& hooks) {
  const std::string path = AskLine(p, "Save the collection as: ", 60);
  if (path.empty()) {
    b.status.clear();
    return;
  }
  const std::string layout = AskLine(p, "Layout (bulk or singles; Enter: by the name): ", 10);
  PatchBank bank = CollectionBank(b.collection);
  const bool reverb = ReverbFor(b, bank);
  const Outcome<> saved = hooks.Save ? hooks.Save(path, layout, bank, reverb) : Outcome<>{};
  if (!hooks.Save || !saved.Ok()) {
    b.status = saved.Error;
    return;
  }
  b.collection.Unsaved = false;
  b.status = "Saved " +
             Counted(static_cast<size_t>(FilledCount(b.collection)), "patch", "patches") + " to " +
             path;
}

// The frame and the list at the size given, the cursors kept on the rows.
void ShowFrame(Program& p, BrowserState& b, int columns, int rows) {
  Screen& s = p.screen;
  if (b.frame != nullptr) {
    RemoveWindow(s);
    DisposeWindow(s, b.frame);
  }
  ResizeScreen(s, columns, rows);
  b.frame = MakeWindow(p, 2, 2, s.Columns - 1, s.Rows - 2, FrameStyles::Double);
  ShowWindow(s, b.frame);
  b.rows = ListRowsOf(s);
  ScrollToCursors(b);
}

// The browser at the terminal's size, once it has changed.
void FitToTerminal(Program& p, BrowserState& b) {
  // A terminal below 80x25 shows the kit's notice over a grid of 80x25.
  const TerminalSize size = SizeOfTerminal(p.screen);
  const int columns = std::max(size.Columns, ScreenColumns), rows = std::max(size.Rows, ScreenRows);
  if (b.frame != nullptr && columns == p.screen.Columns && rows == p.screen.Rows) return;
  ShowFrame(p, b, columns, rows);
  DrawBrowser(p, b);
}

// The next key; a terminal resized meanwhile is followed at once.
uint8_t NextKey(Program& p, BrowserState& b) {
  while (!KeyWaiting(p.screen, 100)) {
    if (RequestedEnd() != 0) break;
    FitToTerminal(p, b);
  }
  return GetKey(p.screen);
}

// The patch pointed at in the editor; what the editor leaves goes back into
// the slot it came from, or (when the user says so) into the next free one.
void EditPointed(Program& p, BrowserState& b) {
  const PatchImage* pointed = Pointed(b);
  if (pointed == nullptr) return;
  PatchImage patch = *pointed;
  // The editor's header shows the number the patch has where it lies.
  p.patch.CurrentPatchNumber =
      PatchNumberOfIndex(b.onCollection ? b.slotCursor : std::max<int>(0, UnderCursor(b)->Slot));
  // The editor's screen is 80x25, the rows of the browser's list kept from it.
  Screen& s = p.screen;
  if (s.Columns != ScreenColumns || s.Rows != ScreenRows)
    ShowFrame(p, b, ScreenColumns, ScreenRows);
  s.RowsMayShift = false;
  EditPatchImage(p, patch);
  FlushKeys(s);
  FitToTerminal(p, b);
  // The editor sent each change: the temporary area holds the edit, and keeps
  // it until the cursor moves.
  b.sent = PointedKey(b);
  b.status.clear();
  if (patch.Bytes == pointed->Bytes) return;  // left as it was, or the edit cancelled
  if (b.onCollection)
    return PutPatch(b.collection, b.slotCursor, patch,
                    b.collection.Source[static_cast<size_t>(b.slotCursor)]);
  DrawBrowser(p, b);
  if (!AskYes(p, "Put the edited patch into the collection?  (Y/N) ")) return;
  const int slot = AddPatch(b.collection, patch, static_cast<int>(UnderCursor(b)->File));
  if (slot < 0) {
    b.status = "The collection is full: empty a slot first.";
    return;
  }
  b.status = "The edited patch is in slot " + SlotText(slot);
  b.slotCursor = slot;
  ScrollToCursors(b);
}

void MoveSlotBy(BrowserState& b, int step) {
  const int to = std::clamp(b.slotCursor + step, 0, PatchCount - 1);
  MoveSlot(b.collection, b.slotCursor, to);
  b.slotCursor = to;
  ScrollToCursors(b);
}

void ChooseReverb(BrowserState& b) {
  const LibraryPatch* patch = UnderCursor(b);
  if (patch == nullptr) return;
  const LibraryFile& file = b.library.Files[patch->File];
  if (!file.HasReverb) {
    b.status = file.Path + " has no reverb data";
    return;
  }
  b.reverbFile = static_cast<int>(patch->File);
  b.status = "Reverb data from " + file.Path;
}

bool Leave(Program& p, BrowserState& b) {
  if (!b.collection.Unsaved || FilledCount(b.collection) == 0) return true;
  if (AskYes(p, "The collection is not saved.  Leave and lose it?  (Y/N) ")) return true;
  b.status.clear();
  return false;
}

// On the collection, - and + move the slot under the cursor.
void CollectionKey(BrowserState& b, uint8_t ch) {
  if (ch == '-' || ch == '+' || ch == '=') MoveSlotBy(b, ch == '-' ? -1 : 1);
}

// On the list every character types into the filter.
void FilterKey(BrowserState& b, uint8_t ch) {
  if (ch == BackspaceChar && !b.filterText.empty())
    b.filterText.pop_back();
  else if (ch >= 32 && ch < 127 && b.filterText.size() < MaxFilterLength)
    b.filterText += static_cast<char>(ch);
  else
    return;
  ChangeFilter(b);
}

// One key; false when the browser is to end.
bool HandleKey(Program& p, BrowserState& b, const BrowserHooks& hooks, uint8_t ch, uint8_t scan) {
  // A character is the filter's (or the collection's) whatever its scan code,
  // so that a keypad digit types and does not move.
  if (ch >= 32 && ch < 127) {
    if (b.onCollection)
      CollectionKey(b, ch);
    else
      FilterKey(b, ch);
    return true;
  }
  switch (scan) {
    case ScanCodes::Escape:
      return !Leave(p, b);
    case ScanCodes::Up:
      return MoveCursor(b, -1), true;
    case ScanCodes::Down:
      return MoveCursor(b, 1), true;
    case ScanCodes::PageUp:
      return MoveCursor(b, PageStep(b, -1)), true;
    case ScanCodes::PageDown:
      return MoveCursor(b, PageStep(b, 1)), true;
    case ScanCodes::Home:
      return MoveCursor(b, -Span(b)), true;
    case ScanCodes::End:
      return MoveCursor(b, Span(b)), true;
    case ScanCodes::Tab:
      b.onCollection = !b.onCollection;
      return true;
    case ScanCodes::Enter:
      if (!b.onCollection) AddUnderCursor(b, -1);
      return true;
    case ScanCodes::Insert:
    case ScanCodes::F2:
      AddUnderCursor(b, b.slotCursor);
      return true;
    case ScanCodes::F1:
      ShowHelp(p);
      return true;
    case ScanCodes::F3:
      b.sort = static_cast<SortOrder>((static_cast<int>(b.sort) + 1) % 3);
      Refilter(b);
      return true;
    case ScanCodes::F4:
      b.onePerSound = !b.onePerSound;
      Refilter(b);
      return true;
    case ScanCodes::F5:
      // The result is seen on the synthesizer; a port that has gone says so
      // at the next move's send.
      (void)PlayTestNote(p.mpu, Audition(p.sound.Note, p.midi.Device + 1));
      return true;
    case ScanCodes::F6:
      EditPointed(p, b);
      return true;
    case ScanCodes::F8:
      ChooseReverb(b);
      return true;
    case ScanCodes::F9:
      ShowRefused(p, b.library.Refused);
      return true;
    case ScanCodes::F10:
      SaveCollection(p, b, hooks);
      return true;
    case ScanCodes::Delete:
      if (b.onCollection) EmptySlot(b.collection, b.slotCursor);
      return true;
    case ScanCodes::Backspace:
      if (!b.onCollection) FilterKey(b, ch);
      return true;
    default:
      return true;
  }
}
}  // namespace

int RunBrowser(Program& p, const std::vector<std::string>& paths, const BrowserHooks& hooks) {
  Screen& s = p.screen;
  CreateWindows(p);  // the program's windows, at 80x25
  BrowserState b;
  FitToTerminal(p, b);
  ReadWithProgress(p, b, paths, hooks.Reading);
  ChangeFilter(b);
  if (!b.library.Refused.empty())
    b.status = Counted(b.library.Refused.size(), "file", "files") + " refused: F9 lists them";
  for (;;) {
    DrawBrowser(p, b);
    SendPointed(p, b);
    DrawBrowser(p, b);
    const uint8_t ch = NextKey(p, b);
    b.status.clear();
    if (!HandleKey(p, b, hooks, ch, s.ScanCode)) break;
  }
  RemoveWindow(s);
  DisposeWindow(s, b.frame);
  s.RowsMayShift = false;
  ResizeScreen(s, ScreenColumns, ScreenRows);
  DisposeWindows(p);
  ClearWindow(s);
  Present(s);
  return 0;
}

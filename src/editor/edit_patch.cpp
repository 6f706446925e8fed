#include "editor/edit_patch.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "app/send_patch.h"
#include "d50/editor_pages.h"
#include "editor/complete_pages.h"
#include "editor/cursor.h"
#include "editor/editor_screen.h"
#include "editor/name_entry.h"
#include "editor/parameters.h"
#include "editor/request_patch.h"
#include "editor/sound_keys.h"
#include "editor/typed_value.h"
#include "midi/exclusive.h"

namespace {
constexpr int kPromptRow = 25;

uint8_t UpperKey(Screen& s) {
  return static_cast<uint8_t>(std::toupper(GetKey(s)));
}

// Decides by the character, unlike the key loop.
void ExitPrompt(Program& p) {
  Screen& s = p.screen;
  PlaceCursor(s, 5, kPromptRow);
  WriteText(s, "<Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. ");
  const uint8_t key = UpperKey(s);
  if (key == EscapeChar || key == 'Q') {
    p.editor.EditorExit = true;
    return;
  }
  if (key != 'C') return;
  PlaceCursor(s, 5, kPromptRow);
  ClearToLineEnd(s);
  WriteText(s, "CANCEL EDIT and restore previous data?  (Y/N) ");
  FlushKeys(s);
  if (UpperKey(s) == 'Y') {
    p.patch.EditBuffer = p.patch.SavedPatch;
    p.editor.EditorExit = true;
  }
}

void SendPageBlock(Program& p) {
  if (const std::optional<PatchBlock> block = D50::BlockOfEditPage(p.editor.EditPage))
    SendEditBlock(p, *block);
}

void EnterName(Program& p) {
  if (p.editor.EditPage == 0)
    EnterPatchName(p);
  else
    EnterToneName(p, p.editor.EditPage % 2 == 1 ? Tone::Lower : Tone::Upper);
}

// The bank menu and the bank display take the queued keys; what does not fit is dropped.
void Pick(Program& p) {
  p.editor.EditPage = 0;
  p.editor.EditorExit = true;
  StuffKeys(p.screen, p.patch.BankFilled ? "BP" : "B");
}

void ShowPage(Program& p, uint8_t page) {
  p.editor.EditPage = page;
  p.editor.CompletePage = 0;
  RedrawPage(p);
}

bool OnCompletePage(const Program& p) {
  return ShownCompletePage(p.editor) != nullptr;
}

// A change on a complete page goes out as the one byte's DT1: 11 bytes on
// the wire instead of the block's 74.
void SendParameter(Program& p) {
  const CompleteCell* cell = CellUnderCursor(p.editor);
  if (cell == nullptr) return;
  const int position = CompletePosition(p.editor.EditPage, *cell);
  const uint8_t byte = p.patch.EditBuffer.At(position);
  SendChecked(p, [&] {
    return SendExclusive(
        p.mpu, D50::DataSetMessage(p.midi.Device, D50::AddressOfPosition(position), &byte, 1));
  });
}

// Plus and minus send on every press, changed or not: the page's block on a
// page of today, the parameter on a complete page. The repeats of a held key
// that wait behind it step the value too but go out in the same message: a
// block takes 44 ms on the wire, longer than a repeat, and the sound would go
// on stepping after the key was let go. While a typed value is open they give
// it its sign.
void Step(Program& p, bool up) {
  if (p.editor.Typed.Open()) return TypeSign(p, !up);
  const int repeats = TakeRepeats(p.screen, p.screen.ScanCode);
  if (OnCompletePage(p)) {
    for (int i = 0; i <= repeats; ++i) StepCompleteCell(p, up);
    return SendParameter(p);
  }
  const CursorCell cell = CursorCellOf(p.editor);
  for (int i = 0; i <= repeats; ++i)
    (up ? IncrementParameter : DecrementParameter)(p, cell.Column, cell.Row);
  SendPageBlock(p);
}

void Leave(Program& p, uint8_t) {
  if (p.editor.Typed.Open()) return CancelTyped(p);
  if (p.editor.EditPage != 0 || OnCompletePage(p)) return ShowPage(p, 0);
  OnPromptLine(p, [&] { ExitPrompt(p); });
}

void Receive(Program& p, uint8_t) {
  OnPromptLine(p, [&] { RequestCurrentPatch(p.screen, p.mpu, p.midi, p.patch.EditBuffer); });
  RedrawPage(p);
}

void Send(Program& p, uint8_t) {
  PatchData& d = p.patch;
  OnPromptLine(p, [&] {
    d.SendBuffer = d.EditBuffer;
    SendWholePatch(p.screen, p.mpu, p.midi, d.SendBuffer, 5, kPromptRow);
  });
}

void Name(Program& p, uint8_t) {
  OnPromptLine(p, [&] { EnterName(p); });
  // Sent even when the name stayed, like every other change key.
  SendPageBlock(p);
}

void PickKey(Program& p, uint8_t) {
  p.editor.CompletePage = 0;
  Pick(p);
}

// F1-F3 the lower tone's pages, F5-F7 the upper tone's; F4 opens none.
void FunctionKey(Program& p, uint8_t scan) {
  constexpr std::array<uint8_t, 7> kPageOf{1, 3, 5, 0, 2, 4, 6};
  ShowPage(p, kPageOf[static_cast<size_t>(scan - ScanCodes::F1)]);
}

// F8: the block's complete pages one after another, then its page of today.
void NextPage(Program& p, uint8_t) {
  EditorState& e = p.editor;
  const size_t count = CompletePagesOf(e.EditPage).size();
  e.CompletePage = static_cast<uint8_t>((e.CompletePage + 1u) % (count + 1));
  e.CompleteCell = 0;
  e.Typed = {};
  RedrawPage(p);
}

void Increment(Program& p, uint8_t) {
  Step(p, true);
}
void Decrement(Program& p, uint8_t) {
  Step(p, false);
}

void Move(Program& p, uint8_t scan) {
  if (OnCompletePage(p)) return MoveCompleteCursor(p.editor, scan);
  MoveCursor(p.editor, scan);
}

// Typed values exist on the complete pages only; the pages of today read no digits.
void Digit(Program& p, uint8_t scan) {
  if (!OnCompletePage(p)) return;
  TypeDigit(p, scan == ScanCodes::Digit0 ? '0' : static_cast<char>('1' + scan - ScanCodes::Digit1));
}

void EnterValue(Program& p, uint8_t) {
  if (OnCompletePage(p) && EnterTyped(p)) SendParameter(p);
}

void Erase(Program& p, uint8_t) {
  if (OnCompletePage(p)) EraseDigit(p);
}

// Every key the loop reads, once each; any other scan code is ignored. A key
// with no label is listed on the help screen by the line above it.
using enum EditorKey::Kinds;
constexpr auto kKeys = std::to_array<EditorKey>({
    {ScanCodes::Escape, Leave, true, "Esc Q", "patch page; exit or cancel", Changes},
    {ScanCodes::Q, Leave, false, "", "", Changes},
    {ScanCodes::R, Receive, false, "R", "receive the current patch", Changes},
    {ScanCodes::S, Send, false, "S", "send the patch", Changes},
    {ScanCodes::N, Name, false, "N", "name the patch or tone", Changes},
    {ScanCodes::P, PickKey, false, "P", "pick from the bank", Changes},
    {ScanCodes::F1, FunctionKey, false, "F1 F2 F3", "lower common, partials 1, 2", Listens},
    {ScanCodes::F2, FunctionKey, false, "", "", Listens},
    {ScanCodes::F3, FunctionKey, false, "", "", Listens},
    {ScanCodes::F5, FunctionKey, false, "F5 F6 F7", "upper common, partials 1, 2", Listens},
    {ScanCodes::F6, FunctionKey, false, "", "", Listens},
    {ScanCodes::F7, FunctionKey, false, "", "", Listens},
    {ScanCodes::F8, NextPage, false, "F8", "the block's complete pages", Listens},
    {ScanCodes::Equals, Increment, true, "+ =", "value up, sent", Changes},
    {ScanCodes::KeypadPlus, Increment, true, "", "", Changes},
    {ScanCodes::Minus, Decrement, true, "-", "value down, sent", Changes},
    {ScanCodes::KeypadMinus, Decrement, true, "", "", Changes},
    {ScanCodes::Home, Move, false, "cursor", "Home End arrows PgUp PgDn", Listens},
    {ScanCodes::End, Move, false, "", "", Listens},
    {ScanCodes::Up, Move, false, "", "", Listens},
    {ScanCodes::Down, Move, false, "", "", Listens},
    {ScanCodes::Left, Move, false, "", "", Listens},
    {ScanCodes::Right, Move, false, "", "", Listens},
    {ScanCodes::PageUp, Move, false, "", "", Listens},
    {ScanCodes::PageDown, Move, false, "", "", Listens},
    {ScanCodes::Digit1, Digit, true, "0-9", "type a value (F8 pages)", Listens},
    {ScanCodes::Digit1 + 1, Digit, true, "", "", Listens},
    {ScanCodes::Digit1 + 2, Digit, true, "", "", Listens},
    {ScanCodes::Digit1 + 3, Digit, true, "", "", Listens},
    {ScanCodes::Digit1 + 4, Digit, true, "", "", Listens},
    {ScanCodes::Digit1 + 5, Digit, true, "", "", Listens},
    {ScanCodes::Digit1 + 6, Digit, true, "", "", Listens},
    {ScanCodes::Digit1 + 7, Digit, true, "", "", Listens},
    {ScanCodes::Digit9, Digit, true, "", "", Listens},
    {ScanCodes::Digit0, Digit, true, "", "", Listens},
    {ScanCodes::Enter, EnterValue, true, "Enter", "set the typed value, sent", Changes},
    {ScanCodes::Backspace, Erase, true, "Bksp", "erase a typed digit", Listens},
    {ScanCodes::Z, UndoKey, false, "Z", "undo (block or patch sent)", Restores},
    {ScanCodes::Y, RedoKey, false, "Y", "redo", Restores},
    {ScanCodes::A, CompareKey, false, "A", "compare: saved patch / edit", Listens},
    {ScanCodes::C, CopyKey, false, "C", "copy the page's part", Listens},
    {ScanCodes::V, PasteKey, false, "V", "paste onto the page's part", Changes},
    {ScanCodes::W, SwapKey, false, "W", "swap upper and lower tones", Changes},
    {ScanCodes::I, InitialiseKey, false, "I", "initialise the page's part", Changes},
    {ScanCodes::M, MutateKey, false, "M", "mutate the page's part 10%", Changes},
    {ScanCodes::T, PlayKey, false, "T", "play the test note", Listens},
    {ScanCodes::H, HelpKey, false, "H", "these keys", Listens},
});

constexpr bool EachKeyOnce() {
  for (size_t i = 0; i < kKeys.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (kKeys[i].Scan == kKeys[j].Scan) return false;
  return true;
}
static_assert(EachKeyOnce(), "a key with two meanings");

// A key that may change the edit ends a compare first and is recorded for
// undo; undo and redo move through the history themselves.
void HandleKey(Program& p, uint8_t scan) {
  for (const EditorKey& k : kKeys) {
    if (k.Scan != scan) continue;
    // Any other key closes an open entry first, then does what it does.
    if (p.editor.Typed.Open() && !k.KeepsEntry) CancelTyped(p);
    if (k.Kind != Listens) EndCompare(p);
    const PatchImage before = p.patch.EditBuffer;
    k.Action(p, scan);
    if (k.Kind != Restores) RecordChange(p.sound.History, before, p.patch.EditBuffer);
    return;
  }
}

void EditorKeyLoop(Program& p) {
  Screen& s = p.screen;
  p.editor.EditorExit = false;
  ShowWindow(s, p.shell.EditorWindow);
  RedrawPage(p);
  while (!p.editor.EditorExit) {
    const CursorCell cell = EditorCursor(p.editor);
    MoveTo(s, cell.Column, cell.Row);
    GetKey(s);
    HandleKey(p, s.ScanCode);
    ShowSoundStatus(p);
  }
  EndCompare(p);
  WriteAt(s, 1, kPromptRow, std::string(ScreenColumns, ' '), p.shell.Scheme.NormalColours,
          WriteModes::WithAttribute);
  RemoveWindow(s);
}

// Enter or E edits the current patch, two digits 1-8 another; any other key
// goes back to the bank menu with nothing changed.
bool SelectPatch(Program& p) {
  Screen& s = p.screen;
  PatchNumber& current = p.patch.CurrentPatchNumber;
  ClearWindow(s);
  MoveTo(s, 8, 7);
  WriteText(s, "Select Patch to (E)dit  (11 to 88) __? ");
  MoveTo(s, 8, 9);
  WriteText(s, "Press <Enter> for Current Patch:  ");
  WriteNumber(s, current.Bank, 1);
  WriteNumber(s, current.Number, 1);
  MoveTo(s, 47, 7);
  const uint8_t first = GetKey(s);
  if (first == EnterChar || first == 'E' || first == 'e') return true;
  if (!IsPatchDigit(static_cast<char>(first))) return false;
  WriteText(s, static_cast<char>(first));
  const uint8_t second = GetKey(s);
  if (!IsPatchDigit(static_cast<char>(second))) return false;
  WriteText(s, static_cast<char>(second));
  current = {static_cast<uint8_t>(first - '0'), static_cast<uint8_t>(second - '0')};
  return true;
}
}  // namespace

std::span<const EditorKey> EditorKeys() {
  return kKeys;
}

void EditPatch(Program& p) {
  if (!SelectPatch(p)) return;
  PatchData& d = p.patch;
  const PatchNumber edited = d.CurrentPatchNumber;
  CopyBankToPatch(d.Bank, edited, d.EditBuffer);
  d.SavedPatch = d.EditBuffer;
  BeginSoundEdit(p);
  EditorKeyLoop(p);
  // Kept or cancelled, the slot takes what the editor left.
  CopyPatchToBank(d.EditBuffer, d.Bank, edited);
}

void EditPatchImage(Program& p, PatchImage& patch) {
  PatchData& d = p.patch;
  d.EditBuffer = patch;
  d.SavedPatch = patch;
  EditorKeyLoop(p);
  patch = d.EditBuffer;
}

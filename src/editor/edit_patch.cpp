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

uint8_t UpperKey(Screen& screen) {
  return static_cast<uint8_t>(std::toupper(GetKey(screen)));
}

// Decides by the character, unlike the key loop.
void ExitPrompt(Program& program) {
  Screen& screen = program.screen;
  PlaceCursor(screen, 5, PromptLineRow);
  WriteText(screen, "<Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. ");
  const uint8_t key = UpperKey(screen);
  if (key == EscapeChar || key == 'Q') {
    program.editor.EditorExit = true;
    return;
  }
  if (key != 'C') return;
  PlaceCursor(screen, 5, PromptLineRow);
  ClearToLineEnd(screen);
  WriteText(screen, "CANCEL EDIT and restore previous data?  (Y/N) ");
  FlushKeys(screen);
  if (UpperKey(screen) == 'Y') {
    program.patch.EditBuffer = program.patch.SavedPatch;
    program.editor.EditorExit = true;
  }
}

void SendPageBlock(Program& program) {
  if (const std::optional<PatchBlock> block = D50::BlockOfEditPage(program.editor.EditPage))
    SendEditBlock(program, *block);
}

void EnterName(Program& program) {
  if (program.editor.EditPage == 0)
    EnterPatchName(program);
  else
    EnterToneName(program, program.editor.EditPage % 2 == 1 ? Tone::Lower : Tone::Upper);
}

// The bank menu and the bank display take the queued keys; what does not fit is dropped.
void Pick(Program& program) {
  program.editor.EditPage = 0;
  program.editor.EditorExit = true;
  StuffKeys(program.screen, program.patch.BankFilled ? "BP" : "B");
}

void ShowPage(Program& program, uint8_t page) {
  program.editor.EditPage = page;
  program.editor.CompletePage = 0;
  RedrawPage(program);
}

bool OnCompletePage(const Program& program) {
  return ShownCompletePage(program.editor) != nullptr;
}

// A change on a complete page goes out as the one byte's DT1: 11 bytes on
// the wire instead of the block's 74.
void SendParameter(Program& program) {
  const CompleteCell* cell = CellUnderCursor(program.editor);
  if (cell == nullptr) return;
  const int position = CompletePosition(program.editor.EditPage, *cell);
  const uint8_t byte = program.patch.EditBuffer.At(position);
  SendChecked(program, [&] {
    return SendExclusive(
        program.mpu,
        D50::DataSetMessage(program.midi.Device, D50::AddressOfPosition(position), &byte, 1));
  });
}

// Plus and minus send on every press, changed or not: the page's block on a
// page of today, the parameter on a complete page. The repeats of a held key
// that wait behind it step the value too but go out in the same message: a
// block takes 44 ms on the wire, longer than a repeat, and the sound would go
// on stepping after the key was let go. While a typed value is open they give
// it its sign.
void Step(Program& program, bool up) {
  if (program.editor.Typed.Open()) return TypeSign(program, !up);
  const int repeats = TakeRepeats(program.screen, program.screen.ScanCode);
  if (OnCompletePage(program)) {
    for (int i = 0; i <= repeats; ++i) StepCompleteCell(program, up);
    return SendParameter(program);
  }
  const CursorCell cell = CursorCellOf(program.editor);
  for (int i = 0; i <= repeats; ++i)
    (up ? IncrementParameter : DecrementParameter)(program, cell.Column, cell.Row);
  SendPageBlock(program);
}

void Leave(Program& program, uint8_t) {
  if (program.editor.Typed.Open()) return CancelTyped(program);
  if (program.editor.EditPage != 0 || OnCompletePage(program)) return ShowPage(program, 0);
  OnPromptLine(program, [&] { ExitPrompt(program); });
}

void Receive(Program& program, uint8_t) {
  OnPromptLine(program, [&] {
    RequestCurrentPatch(program.screen, program.mpu, program.midi, program.patch.EditBuffer);
  });
  RedrawPage(program);
}

void Send(Program& program, uint8_t) {
  PatchData& data = program.patch;
  OnPromptLine(program, [&] {
    data.SendBuffer = data.EditBuffer;
    SendWholePatch(program.screen, program.mpu, program.midi, data.SendBuffer, 5, PromptLineRow);
  });
}

void Name(Program& program, uint8_t) {
  OnPromptLine(program, [&] { EnterName(program); });
  // Sent even when the name stayed, like every other change key.
  SendPageBlock(program);
}

void PickKey(Program& program, uint8_t) {
  program.editor.CompletePage = 0;
  Pick(program);
}

// F1-F3 the lower tone's pages, F5-F7 the upper tone's; F4 opens none.
void FunctionKey(Program& program, uint8_t scan) {
  constexpr std::array<uint8_t, 7> PageOfFunctionKey{1, 3, 5, 0, 2, 4, 6};
  ShowPage(program, PageOfFunctionKey[static_cast<size_t>(scan - ScanCodes::F1)]);
}

// F8: the block's complete pages one after another, then its page of today.
void NextPage(Program& program, uint8_t) {
  EditorState& editor = program.editor;
  const size_t count = CompletePagesOf(editor.EditPage).size();
  editor.CompletePage = static_cast<uint8_t>((editor.CompletePage + 1u) % (count + 1));
  editor.CompleteCell = 0;
  editor.Typed = {};
  RedrawPage(program);
}

void Increment(Program& program, uint8_t) {
  Step(program, true);
}
void Decrement(Program& program, uint8_t) {
  Step(program, false);
}

void Move(Program& program, uint8_t scan) {
  if (OnCompletePage(program)) return MoveCompleteCursor(program.editor, scan);
  MoveCursor(program.editor, scan);
}

// Typed values exist on the complete pages only; the pages of today read no digits.
void Digit(Program& program, uint8_t scan) {
  if (!OnCompletePage(program)) return;
  TypeDigit(program,
            scan == ScanCodes::Digit0 ? '0' : static_cast<char>('1' + scan - ScanCodes::Digit1));
}

void EnterValue(Program& program, uint8_t) {
  if (OnCompletePage(program) && EnterTyped(program)) SendParameter(program);
}

void Erase(Program& program, uint8_t) {
  if (OnCompletePage(program)) EraseDigit(program);
}

// Every key the loop reads, once each; any other scan code is ignored. A key
// with no label is listed on the help screen by the line above it.
using enum EditorKey::Kinds;
constexpr auto KeyTable = std::to_array<EditorKey>({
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
  for (size_t i = 0; i < KeyTable.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (KeyTable[i].Scan == KeyTable[j].Scan) return false;
  return true;
}
static_assert(EachKeyOnce(), "a key with two meanings");

// A key that may change the edit ends a compare first and is recorded for
// undo; undo and redo move through the history themselves.
void HandleKey(Program& program, uint8_t scan) {
  for (const EditorKey& k : KeyTable) {
    if (k.Scan != scan) continue;
    // Any other key closes an open entry first, then does what it does.
    if (program.editor.Typed.Open() && !k.KeepsEntry) CancelTyped(program);
    if (k.Kind != Listens) EndCompare(program);
    const PatchImage before = program.patch.EditBuffer;
    k.Action(program, scan);
    if (k.Kind != Restores) RecordChange(program.sound.History, before, program.patch.EditBuffer);
    return;
  }
}

void EditorKeyLoop(Program& program) {
  Screen& screen = program.screen;
  program.editor.EditorExit = false;
  ShowWindow(screen, program.shell.EditorWindow);
  RedrawPage(program);
  while (!program.editor.EditorExit) {
    const CursorCell cell = EditorCursor(program.editor);
    MoveTo(screen, cell.Column, cell.Row);
    GetKey(screen);
    HandleKey(program, screen.ScanCode);
    ShowSoundStatus(program);
  }
  EndCompare(program);
  WriteAt(screen, 1, PromptLineRow, std::string(ScreenColumns, ' '),
          program.shell.Scheme.NormalColours, WriteModes::WithAttribute);
  RemoveWindow(screen);
}

// Enter or E edits the current patch, two digits 1-8 another; any other key
// goes back to the bank menu with nothing changed.
bool SelectPatch(Program& program) {
  Screen& screen = program.screen;
  PatchNumber& current = program.patch.CurrentPatchNumber;
  ClearWindow(screen);
  MoveTo(screen, 8, 7);
  WriteText(screen, "Select Patch to (E)dit  (11 to 88) __? ");
  MoveTo(screen, 8, 9);
  WriteText(screen, "Press <Enter> for Current Patch:  ");
  WriteNumber(screen, current.Bank, 1);
  WriteNumber(screen, current.Number, 1);
  MoveTo(screen, 47, 7);
  const uint8_t first = GetKey(screen);
  if (first == EnterChar || first == 'E' || first == 'e') return true;
  if (!IsPatchDigit(static_cast<char>(first))) return false;
  WriteText(screen, static_cast<char>(first));
  const uint8_t second = GetKey(screen);
  if (!IsPatchDigit(static_cast<char>(second))) return false;
  WriteText(screen, static_cast<char>(second));
  current = {static_cast<uint8_t>(first - '0'), static_cast<uint8_t>(second - '0')};
  return true;
}
}  // namespace

std::span<const EditorKey> EditorKeys() {
  return KeyTable;
}

void EditPatch(Program& program) {
  if (!SelectPatch(program)) return;
  PatchData& data = program.patch;
  const PatchNumber edited = data.CurrentPatchNumber;
  CopyBankToPatch(data.Bank, edited, data.EditBuffer);
  data.SavedPatch = data.EditBuffer;
  BeginSoundEdit(program);
  EditorKeyLoop(program);
  // Kept or cancelled, the slot takes what the editor left.
  CopyPatchToBank(data.EditBuffer, data.Bank, edited);
}

void EditPatchImage(Program& program, PatchImage& patch) {
  PatchData& data = program.patch;
  data.EditBuffer = patch;
  data.SavedPatch = patch;
  EditorKeyLoop(program);
  patch = data.EditBuffer;
}

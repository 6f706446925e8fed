#include "editor/edit_patch.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "app/send_patch.h"
#include "d50/editor_pages.h"
#include "editor/cursor.h"
#include "editor/editor_screen.h"
#include "editor/name_entry.h"
#include "editor/parameters.h"
#include "editor/request_patch.h"
#include "editor/sound_keys.h"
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

// The page's block to the synthesizer; a block with bytes above 127 is not
// sent, nor one the interface or its port did not take, and the prompt row
// says so until a key is pressed.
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
  RedrawPage(p);
}

// Plus and minus send the page's block on every press, changed or not. The
// repeats of a held key that wait behind it step the value too but go out
// in the same block: a block takes 44 ms on the wire, longer than a repeat,
// and the sound would go on stepping after the key was let go.
template <typename Step>
void StepParameter(Program& p, Step step) {
  const CursorCell cell = CursorCellOf(p.editor);
  const int repeats = TakeRepeats(p.screen, p.screen.ScanCode);
  for (int i = 0; i <= repeats; ++i) step(p, cell.Column, cell.Row);
  SendPageBlock(p);
}

void LeaveOrExit(Program& p) {
  if (p.editor.EditPage != 0) return ShowPage(p, 0);
  OnPromptLine(p, [&] { ExitPrompt(p); });
}

void Receive(Program& p) {
  OnPromptLine(p, [&] { RequestCurrentPatch(p.screen, p.mpu, p.midi, p.patch.EditBuffer); });
  RedrawPage(p);
}

void Send(Program& p) {
  OnPromptLine(p, [&] {
    p.patch.SendBuffer = p.patch.EditBuffer;
    SendWholePatch(p.screen, p.mpu, p.midi, p.patch.SendBuffer, 5, kPromptRow);
  });
}

void Name(Program& p) {
  OnPromptLine(p, [&] { EnterName(p); });
  // Sent even when the name stayed, like every other change key.
  SendPageBlock(p);
}

void Increment(Program& p) {
  StepParameter(p, IncrementParameter);
}

void Decrement(Program& p) {
  StepParameter(p, DecrementParameter);
}

template <uint8_t Page>
void OpenPage(Program& p) {
  ShowPage(p, Page);
}

// Every key the loop reads, once each; the cursor keys (MoveCursor) besides.
// F4 opens no page.
using enum EditorKey::Kinds;
constexpr std::array<EditorKey, 26> Keys{{
    {ScanCodes::F1, OpenPage<1>, "F1", "lower tone common page", Listens},
    {ScanCodes::F2, OpenPage<3>, "F2", "lower partial 1 page", Listens},
    {ScanCodes::F3, OpenPage<5>, "F3", "lower partial 2 page", Listens},
    {ScanCodes::F5, OpenPage<2>, "F5", "upper tone common page", Listens},
    {ScanCodes::F6, OpenPage<4>, "F6", "upper partial 1 page", Listens},
    {ScanCodes::F7, OpenPage<6>, "F7", "upper partial 2 page", Listens},
    {ScanCodes::Equals, Increment, "+ =", "value up, sent", Changes},
    {ScanCodes::KeypadPlus, Increment, "", "", Changes},
    {ScanCodes::Minus, Decrement, "-", "value down, sent", Changes},
    {ScanCodes::KeypadMinus, Decrement, "", "", Changes},
    {ScanCodes::R, Receive, "R", "receive the current patch", Changes},
    {ScanCodes::S, Send, "S", "send the patch", Changes},
    {ScanCodes::N, Name, "N", "name the patch or tone", Changes},
    {ScanCodes::P, Pick, "P", "pick from the bank", Changes},
    {ScanCodes::Escape, LeaveOrExit, "Esc Q", "patch page; exit or cancel", Changes},
    {ScanCodes::Q, LeaveOrExit, "", "", Changes},
    {ScanCodes::Z, UndoKey, "Z", "undo (block or patch sent)", Restores},
    {ScanCodes::Y, RedoKey, "Y", "redo", Restores},
    {ScanCodes::A, CompareKey, "A", "compare: saved patch / edit", Listens},
    {ScanCodes::C, CopyKey, "C", "copy the page's part", Listens},
    {ScanCodes::V, PasteKey, "V", "paste onto the page's part", Changes},
    {ScanCodes::W, SwapKey, "W", "swap upper and lower tones", Changes},
    {ScanCodes::I, InitialiseKey, "I", "initialise the page's part", Changes},
    {ScanCodes::M, MutateKey, "M", "mutate the page's part 10%", Changes},
    {ScanCodes::T, PlayKey, "T", "play the test note", Listens},
    {ScanCodes::H, HelpKey, "H", "these keys", Listens},
}};

const EditorKey* KeyOf(uint8_t scan) {
  for (const EditorKey& k : Keys)
    if (k.Scan == scan) return &k;
  return nullptr;
}

void HandleKey(Program& p, uint8_t scan) {
  const EditorKey* key = KeyOf(scan);
  if (key == nullptr) return MoveCursor(p.editor, scan);
  if (key->Kind != Listens) EndCompare(p);
  const PatchImage before = p.patch.EditBuffer;
  key->Run(p);
  if (key->Kind != Restores) RecordChange(p.sound.History, before, p.patch.EditBuffer);
}

void EditorKeyLoop(Program& p) {
  Screen& s = p.screen;
  p.editor.EditorExit = false;
  ShowWindow(s, p.shell.EditorWindow);
  RedrawPage(p);
  while (!p.editor.EditorExit) {
    const CursorCell cell = CursorCellOf(p.editor);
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
  return Keys;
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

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
#include "midi/exclusive.h"

namespace {
constexpr int kPromptRow = 25;

uint8_t UpperKey(Screen& s) {
  return static_cast<uint8_t>(std::toupper(GetKey(s)));
}

// The function keys that open a page; F4 opens none.
struct PageKey {
  uint8_t Scan;
  uint8_t Page;
};
constexpr std::array<PageKey, 6> kPageKeys{{{ScanCodes::F1, 1},
                                            {ScanCodes::F2, 3},
                                            {ScanCodes::F3, 5},
                                            {ScanCodes::F5, 2},
                                            {ScanCodes::F6, 4},
                                            {ScanCodes::F7, 6}}};

// Prompts and messages of the editor take over row 25 and give back the
// prompt line, with the cursor on its cell again.
template <typename Work>
void OnPromptLine(Program& p, Work work) {
  PlaceCursor(p.screen, 1, kPromptRow);
  SelectPromptColours(p);
  ClearToLineEnd(p.screen);
  work();
  SelectNormalColours(p);
  ShowPromptLine(p);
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
  const size_t unsent = p.mpu.Device->UnsentMessages();
  const std::optional<PatchBlock> block = D50::BlockOfEditPage(p.editor.EditPage);
  if (!block) return;
  const SendStatus sent = SendPatchBlock(p.mpu, p.midi.Device, p.patch.EditBuffer, *block);
  const char* why = sent == SendStatus::NotSevenBit ? BytesAbove127 : MidiNotResponding;
  if (sent != SendStatus::Sent || p.mpu.Device->UnsentMessages() != unsent)
    OnPromptLine(p, [&] { ShowPatchNotSent(p.screen, 5, kPromptRow, why); });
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

void HandleKey(Program& p, uint8_t scan) {
  EditorState& e = p.editor;
  PatchData& d = p.patch;
  for (const PageKey& k : kPageKeys)
    if (k.Scan == scan) return ShowPage(p, k.Page);
  switch (scan) {
    case ScanCodes::Escape:
    case ScanCodes::Q:
      if (e.EditPage != 0) return ShowPage(p, 0);
      return OnPromptLine(p, [&] { ExitPrompt(p); });
    case ScanCodes::R:
      OnPromptLine(p, [&] { RequestCurrentPatch(p.screen, p.mpu, p.midi, d.EditBuffer); });
      return RedrawPage(p);
    case ScanCodes::S:
      return OnPromptLine(p, [&] {
        d.SendBuffer = d.EditBuffer;
        SendWholePatch(p.screen, p.mpu, p.midi, d.SendBuffer, 5, kPromptRow);
      });
    case ScanCodes::N:
      OnPromptLine(p, [&] { EnterName(p); });
      // Sent even when the name stayed, like every other change key.
      return SendPageBlock(p);
    case ScanCodes::P:
      return Pick(p);
    case ScanCodes::Equals:
    case ScanCodes::KeypadPlus:
      return StepParameter(p, IncrementParameter);
    case ScanCodes::Minus:
    case ScanCodes::KeypadMinus:
      return StepParameter(p, DecrementParameter);
    default:
      MoveCursor(e, scan);
  }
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
  }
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

void EditPatch(Program& p) {
  if (!SelectPatch(p)) return;
  PatchData& d = p.patch;
  const PatchNumber edited = d.CurrentPatchNumber;
  CopyBankToPatch(d.Bank, edited, d.EditBuffer);
  d.SavedPatch = d.EditBuffer;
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

#pragma once
// The editor's keys for programming sounds: undo and redo, compare, copy,
// paste, swap, initialise, mutate, the test note and the help screen. Each
// works on the part the page shows (the patch, a tone or a partial) and
// sends what changed: the one block, or the whole patch where more changed.
#include <span>
#include <string_view>

#include "app/program.h"
#include "app/send_patch.h"
#include "editor/editor_screen.h"
#include "midi/exclusive.h"

// One key of the editor's key loop, as it is dispatched and as the help
// screen lists it.
struct EditorKey {
  uint8_t Scan;
  void (*Action)(Program& program, uint8_t scan);
  bool KeepsEntry;         // a typed value stays open through this key
  std::string_view Label;  // the key, as the help screen names it
  std::string_view Help;   // what it does; empty: the line above says it
  enum Kinds : uint8_t {
    Changes,   // may change the edit: a compare ends first, and the change is recorded
    Listens,   // changes nothing: a compare stays in force
    Restores,  // undo and redo: they move through the history themselves
  } Kind = Changes;
};
// Every key of the loop: defined beside the loop, listed by the help screen.
std::span<const EditorKey> EditorKeys();

void UndoKey(Program& program, uint8_t scan);
void RedoKey(Program& program, uint8_t scan);
void CompareKey(Program& program, uint8_t scan);
void CopyKey(Program& program, uint8_t scan);
void PasteKey(Program& program, uint8_t scan);
void SwapKey(Program& program, uint8_t scan);
void InitialiseKey(Program& program, uint8_t scan);
void MutateKey(Program& program, uint8_t scan);
void PlayKey(Program& program, uint8_t scan);
void HelpKey(Program& program, uint8_t scan);

// What a fresh edit starts with: no history, the edit sounding.
void BeginSoundEdit(Program& program);
// The edit sounds again (sent whole) when the saved patch was sounding.
void EndCompare(Program& program);
// What send() sends, checked: bytes above 127, or an interface or port that
// did not take it, and the prompt row says so until a key is pressed.
template <typename Send>
void SendChecked(Program& program, Send send) {
  const size_t unsent = program.mpu.Device->UnsentMessages();
  const SendStatus sent = send();
  const char* why = sent == SendStatus::NotSevenBit ? BytesAbove127 : MidiNotResponding;
  if (sent != SendStatus::Sent || program.mpu.Device->UnsentMessages() != unsent)
    OnPromptLine(program, [&] { ShowPatchNotSent(program.screen, 5, ScreenRows, why); });
}

// A block of the edit buffer to the synthesizer; one that did not go out
// whole (bytes above 127, an interface that did not take it) the prompt row
// says so until a key is pressed.
void SendEditBlock(Program& program, PatchBlock block);
// What changed from before to the edit buffer sent: the one block, or the
// whole patch.
void SendChange(Program& program, const PatchImage& before);
// Undo, redo and compare where the page has no text, when they hold anything.
void ShowSoundStatus(Program& program);

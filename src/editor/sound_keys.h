#pragma once
// The editor's keys for programming sounds: undo and redo, compare, copy,
// paste, swap, initialise, mutate, the test note and the help screen. Each
// works on the part the page shows (the patch, a tone or a partial) and
// sends what changed: the one block, or the whole patch where more changed.
#include <span>
#include <string_view>

#include "app/program.h"

// One key of the editor's key loop, as it is dispatched and as the help
// screen lists it.
struct EditorKey {
  uint8_t Scan;
  void (*Run)(Program& p);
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

void UndoKey(Program& p);
void RedoKey(Program& p);
void CompareKey(Program& p);
void CopyKey(Program& p);
void PasteKey(Program& p);
void SwapKey(Program& p);
void InitialiseKey(Program& p);
void MutateKey(Program& p);
void PlayKey(Program& p);
void HelpKey(Program& p);

// What a fresh edit starts with: no history, the edit sounding.
void BeginSoundEdit(Program& p);
// The edit sounds again (sent whole) when the saved patch was sounding.
void EndCompare(Program& p);
// A block of the edit buffer to the synthesizer; one that did not go out
// whole (bytes above 127, an interface that did not take it) the prompt row
// says so until a key is pressed.
void SendEditBlock(Program& p, PatchBlock block);
// What changed from before to the edit buffer sent: the one block, or the
// whole patch.
void SendChange(Program& p, const PatchImage& before);
// Undo, redo and compare where the page has no text, when they hold anything.
void ShowSoundStatus(Program& p);

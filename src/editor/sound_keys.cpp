#include "editor/sound_keys.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/play_note.h"
#include "app/send_patch.h"
#include "d50/editor_pages.h"
#include "editor/editor_screen.h"
#include "midi/exclusive.h"
#include "sound/init_patch.h"
#include "sound/mutate.h"

namespace {
// Row 2, inside the frame, where no page has text; right-aligned to the
// column where the patch number's line ends.
constexpr int StatusColumn = 37;
constexpr int StatusRow = 2;
constexpr size_t StatusWidth = 40;

// The part the page shows: the patch on page 0, a tone on its common page, a partial on its own.
TonePart PageStandsFor(const Program& program) {
  const std::optional<PatchBlock> block = D50::BlockOfEditPage(program.editor.EditPage);
  return block ? PartOfBlock(*block) : TonePart{};
}

void SendWhole(Program& program, const PatchImage& patch) {
  OnPromptLine(program, [&] {
    program.patch.SendBuffer = patch;
    SendWholePatch(program.screen, program.mpu, program.midi, program.patch.SendBuffer, 5,
                   ScreenRows);
  });
}

// A message on the prompt row until a key is pressed; the key is read here.
void Tell(Program& program, const std::string& text) {
  OnPromptLine(program, [&] {
    PlaceCursor(program.screen, 5, ScreenRows);
    WriteText(program.screen, text + "  Hit any key...");
    FlushKeys(program.screen);
    GetKey(program.screen);
  });
}

void Sent(Program& program, const ChangedBlocks& changed) {
  if (changed.None()) return;
  if (changed.Single()) return SendEditBlock(program, changed.Only());
  SendWhole(program, program.patch.EditBuffer);
}

void Restore(Program& program, std::optional<ChangedBlocks> changed, const char* none) {
  if (!changed) return Tell(program, none);
  // The bytes first: the page is drawn while they travel.
  Sent(program, *changed);
  RedrawPage(program);
}
}  // namespace

void SendEditBlock(Program& program, PatchBlock block) {
  SendChecked(program, [&] {
    return SendPatchBlock(program.mpu, program.midi.Device, program.patch.EditBuffer, block);
  });
}

void SendChange(Program& program, const PatchImage& before) {
  Sent(program, BlocksChanged(before, program.patch.EditBuffer));
}

void BeginSoundEdit(Program& program) {
  ClearHistory(program.sound.History);
  program.sound.Compare = {};
  program.sound.Compared = program.sound.Mutated = false;
}

void EndCompare(Program& program) {
  if (!program.sound.Compare.SavedSounds) return;
  ToggleCompare(program.sound.Compare, program.patch.EditBuffer, program.patch.SavedPatch);
  SendWhole(program, program.patch.EditBuffer);
}

void UndoKey(Program& program, uint8_t) {
  Restore(program, Undo(program.sound.History, program.patch.EditBuffer), "Nothing to undo.");
}

void RedoKey(Program& program, uint8_t) {
  Restore(program, Redo(program.sound.History, program.patch.EditBuffer), "Nothing to redo.");
}

void CompareKey(Program& program, uint8_t) {
  program.sound.Compared = true;
  SendWhole(program, ToggleCompare(program.sound.Compare, program.patch.EditBuffer,
                                   program.patch.SavedPatch));
}

void CopyKey(Program& program, uint8_t) {
  program.sound.Clip = CopyPart(program.patch.EditBuffer, PageStandsFor(program));
}

void PasteKey(Program& program, uint8_t) {
  const PatchImage before = program.patch.EditBuffer;
  const TonePart target = PageStandsFor(program);
  if (!PastePart(program.sound.Clip, program.patch.EditBuffer, target)) {
    if (!program.sound.Clip.Filled) return Tell(program, "Nothing copied yet.");
    const char* kinds[] = {"a patch", "a tone", "a partial"};
    return Tell(program, std::string("The copy is ") +
                             kinds[static_cast<int>(program.sound.Clip.Kind)] +
                             ": paste it on a page of " +
                             kinds[static_cast<int>(program.sound.Clip.Kind)] + ".");
  }
  RedrawPage(program);
  SendChange(program, before);
}

void SwapKey(Program& program, uint8_t) {
  const PatchImage before = program.patch.EditBuffer;
  SwapTones(program.patch.EditBuffer);
  RedrawPage(program);
  SendChange(program, before);
}

void InitialiseKey(Program& program, uint8_t) {
  const PatchImage before = program.patch.EditBuffer;
  InitialisePart(program.patch.EditBuffer, PageStandsFor(program));
  RedrawPage(program);
  SendChange(program, before);
}

void MutateKey(Program& program, uint8_t) {
  const PatchImage before = program.patch.EditBuffer;
  SoundState& sound = program.sound;
  sound.LastSeed = sound.NextSeed++;
  sound.Mutated = true;
  const PatchImage mutated = MutatePatch(before, sound.MutateAmount, SoundGroups(), sound.LastSeed);
  // Only the part the page shows changes.
  for (PatchBlock block : PartBlocks(PageStandsFor(program)))
    std::copy_n(mutated.Block(block), BlockSize, program.patch.EditBuffer.Block(block));
  RedrawPage(program);
  SendChange(program, before);
  if (sound.Audition) PlayKey(program, ScanCodes::T);
}

void PlayKey(Program& program, uint8_t) {
  PlayTestNote(program.mpu, Audition(program.sound.Note, program.midi.Device + 1));
}

void HelpKey(Program& program, uint8_t) {
  Screen& screen = program.screen;
  HideCursor(screen, true);
  ClearWindow(screen);
  WriteAt(screen, 34, 2, " EDITOR KEYS ", program.shell.Scheme.TitleColours,
          WriteModes::WithAttribute);
  int row = 4;
  int column = 3;
  for (const EditorKey& key : EditorKeys()) {
    if (key.Help.empty()) continue;
    std::array<char, 40> line{};
    std::snprintf(line.data(), line.size(), "%-9.9s %-27.27s", std::string(key.Label).c_str(),
                  std::string(key.Help).c_str());
    WriteAt(screen, column, row, line.data(), program.shell.Scheme.NormalColours,
            WriteModes::CharactersOnly);
    if (++row == 17) {
      row = 4;
      column = 41;
    }
  }
  WriteAt(screen, 3, 23, "Ctrl with a letter acts as the letter.  Any key returns.",
          program.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
  HideCursor(screen, false);
  FlushKeys(screen);
  GetKey(screen);
  RedrawPage(program);
}

void ShowSoundStatus(Program& program) {
  const SoundState& sound = program.sound;
  const int undo = UndoSteps(sound.History), redo = RedoSteps(sound.History);
  // Only what there is, so that a value change adds a few characters at most.
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : "  ") + part; };
  if (undo > 0 || redo > 0) add("Undo " + std::to_string(undo));
  if (redo > 0) add("Redo " + std::to_string(redo));
  if (sound.Mutated) add("Seed " + std::to_string(sound.LastSeed));
  if (sound.Compared) add(sound.Compare.SavedSounds ? "SAVED PATCH SOUNDS" : "Edit sounds");
  if (text.size() > StatusWidth) text.erase(0, text.size() - StatusWidth);
  text.insert(0, StatusWidth - text.size(), ' ');
  WriteAt(program.screen, StatusColumn, StatusRow, text, program.shell.Scheme.NormalColours,
          WriteModes::CharactersOnly);
}

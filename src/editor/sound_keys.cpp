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
TonePart PageStandsFor(const Program& p) {
  const std::optional<PatchBlock> block = D50::BlockOfEditPage(p.editor.EditPage);
  return block ? PartOfBlock(*block) : TonePart{};
}

void SendWhole(Program& p, const PatchImage& patch) {
  OnPromptLine(p, [&] {
    p.patch.SendBuffer = patch;
    SendWholePatch(p.screen, p.mpu, p.midi, p.patch.SendBuffer, 5, ScreenRows);
  });
}

// A message on the prompt row until a key is pressed; the key is read here.
void Tell(Program& p, const std::string& text) {
  OnPromptLine(p, [&] {
    PlaceCursor(p.screen, 5, ScreenRows);
    WriteText(p.screen, text + "  Hit any key...");
    FlushKeys(p.screen);
    GetKey(p.screen);
  });
}

void Sent(Program& p, const ChangedBlocks& changed) {
  if (changed.None()) return;
  if (changed.Single()) return SendEditBlock(p, changed.Only());
  SendWhole(p, p.patch.EditBuffer);
}

void Restore(Program& p, std::optional<ChangedBlocks> changed, const char* none) {
  if (!changed) return Tell(p, none);
  // The bytes first: the page is drawn while they travel.
  Sent(p, *changed);
  RedrawPage(p);
}
}  // namespace

void SendEditBlock(Program& p, PatchBlock block) {
  SendChecked(p, [&] { return SendPatchBlock(p.mpu, p.midi.Device, p.patch.EditBuffer, block); });
}

void SendChange(Program& p, const PatchImage& before) {
  Sent(p, BlocksChanged(before, p.patch.EditBuffer));
}

void BeginSoundEdit(Program& p) {
  ClearHistory(p.sound.History);
  p.sound.Compare = {};
  p.sound.Compared = p.sound.Mutated = false;
}

void EndCompare(Program& p) {
  if (!p.sound.Compare.SavedSounds) return;
  ToggleCompare(p.sound.Compare, p.patch.EditBuffer, p.patch.SavedPatch);
  SendWhole(p, p.patch.EditBuffer);
}

void UndoKey(Program& p, uint8_t) {
  Restore(p, Undo(p.sound.History, p.patch.EditBuffer), "Nothing to undo.");
}

void RedoKey(Program& p, uint8_t) {
  Restore(p, Redo(p.sound.History, p.patch.EditBuffer), "Nothing to redo.");
}

void CompareKey(Program& p, uint8_t) {
  p.sound.Compared = true;
  SendWhole(p, ToggleCompare(p.sound.Compare, p.patch.EditBuffer, p.patch.SavedPatch));
}

void CopyKey(Program& p, uint8_t) {
  p.sound.Clip = CopyPart(p.patch.EditBuffer, PageStandsFor(p));
}

void PasteKey(Program& p, uint8_t) {
  const PatchImage before = p.patch.EditBuffer;
  const TonePart target = PageStandsFor(p);
  if (!PastePart(p.sound.Clip, p.patch.EditBuffer, target)) {
    if (!p.sound.Clip.Filled) return Tell(p, "Nothing copied yet.");
    const char* kinds[] = {"a patch", "a tone", "a partial"};
    return Tell(p, std::string("The copy is ") + kinds[static_cast<int>(p.sound.Clip.Kind)] +
                       ": paste it on a page of " + kinds[static_cast<int>(p.sound.Clip.Kind)] +
                       ".");
  }
  RedrawPage(p);
  SendChange(p, before);
}

void SwapKey(Program& p, uint8_t) {
  const PatchImage before = p.patch.EditBuffer;
  SwapTones(p.patch.EditBuffer);
  RedrawPage(p);
  SendChange(p, before);
}

void InitialiseKey(Program& p, uint8_t) {
  const PatchImage before = p.patch.EditBuffer;
  InitialisePart(p.patch.EditBuffer, PageStandsFor(p));
  RedrawPage(p);
  SendChange(p, before);
}

void MutateKey(Program& p, uint8_t) {
  const PatchImage before = p.patch.EditBuffer;
  SoundState& s = p.sound;
  s.LastSeed = s.NextSeed++;
  s.Mutated = true;
  const PatchImage mutated = MutatePatch(before, s.MutateAmount, SoundGroups(), s.LastSeed);
  // Only the part the page shows changes.
  for (PatchBlock block : PartBlocks(PageStandsFor(p)))
    std::copy_n(mutated.Block(block), BlockSize, p.patch.EditBuffer.Block(block));
  RedrawPage(p);
  SendChange(p, before);
  if (s.Audition) PlayKey(p, ScanCodes::T);
}

void PlayKey(Program& p, uint8_t) {
  PlayTestNote(p.mpu, Audition(p.sound.Note, p.midi.Device + 1));
}

void HelpKey(Program& p, uint8_t) {
  Screen& s = p.screen;
  HideCursor(s, true);
  ClearWindow(s);
  WriteAt(s, 34, 2, " EDITOR KEYS ", p.shell.Scheme.TitleColours, WriteModes::WithAttribute);
  int row = 4;
  int column = 3;
  for (const EditorKey& key : EditorKeys()) {
    if (key.Help.empty()) continue;
    std::array<char, 40> line{};
    std::snprintf(line.data(), line.size(), "%-9.9s %-27.27s", std::string(key.Label).c_str(),
                  std::string(key.Help).c_str());
    WriteAt(s, column, row, line.data(), p.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
    if (++row == 17) {
      row = 4;
      column = 41;
    }
  }
  WriteAt(s, 3, 23, "Ctrl with a letter acts as the letter.  Any key returns.",
          p.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
  HideCursor(s, false);
  FlushKeys(s);
  GetKey(s);
  RedrawPage(p);
}

void ShowSoundStatus(Program& p) {
  const SoundState& s = p.sound;
  const int undo = UndoSteps(s.History), redo = RedoSteps(s.History);
  // Only what there is, so that a value change adds a few characters at most.
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : "  ") + part; };
  if (undo > 0 || redo > 0) add("Undo " + std::to_string(undo));
  if (redo > 0) add("Redo " + std::to_string(redo));
  if (s.Mutated) add("Seed " + std::to_string(s.LastSeed));
  if (s.Compared) add(s.Compare.SavedSounds ? "SAVED PATCH SOUNDS" : "Edit sounds");
  if (text.size() > StatusWidth) text.erase(0, text.size() - StatusWidth);
  text.insert(0, StatusWidth - text.size(), ' ');
  WriteAt(p.screen, StatusColumn, StatusRow, text, p.shell.Scheme.NormalColours,
          WriteModes::CharactersOnly);
}

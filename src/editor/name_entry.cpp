#include "editor/name_entry.h"

#include <string>
#include <string_view>

#include "d50/name_codec.h"
#include "editor/editor_screen.h"

namespace {
constexpr int PromptColumn = 5;
constexpr int MaxNameText = 18;

// Shows the prompt, reads the name in a one-row window right behind it and
// gives the window back. An empty result keeps the name.
std::string ReadName(Program& program, int windowLeft, std::string_view prompt) {
  Screen& screen = program.screen;
  const ColourScheme& scheme = program.shell.Scheme;
  ScreenWindow* window = CreateWindow(
      screen, windowLeft, PromptLineRow, ScreenColumns, PromptLineRow, scheme.PromptColours.Fg,
      scheme.PromptColours.Bg, FrameStyles::None, scheme.PromptColours.Fg, scheme.PromptColours.Bg);
  PlaceCursor(screen, PromptColumn, PromptLineRow);
  WriteText(screen, prompt);
  // Without a window the line would be read, and later removed, in the editor's place.
  if (window == nullptr) return {};
  ShowWindow(screen, window);
  std::string name = ReadLine(screen, MaxNameText);
  RemoveWindow(screen);
  DisposeWindow(screen, window);
  return name;
}

// Pads the typed text with blanks and stores its first characters in the code
// of the synthesizer; characters it cannot hold become blanks.
void StoreName(PatchImage& patch, int start, int length, const std::string& text) {
  D50::StoreNameText(
      std::span(patch.Bytes).subspan(static_cast<size_t>(start - 1), static_cast<size_t>(length)),
      text);
}
}  // namespace

void EnterPatchName(Program& program) {
  const std::string name =
      ReadName(program, 53, "Enter Patch Name (18 Characters and/or spaces)? ");
  if (name.empty()) return;
  StoreName(program.patch.EditBuffer, BlockStart(PatchBlock::PatchCommon), D50::PatchNameLength,
            name);
  ShowPatchName(program);
}

void EnterToneName(Program& program, Tone tone) {
  const bool lower = tone == Tone::Lower;
  const std::string prompt = std::string("Enter ") + (lower ? "Lower" : "Upper") +
                             " Tone Name (10 Characters and/or spaces)? ";
  const std::string name = ReadName(program, 58, prompt);
  if (name.empty()) return;
  StoreName(program.patch.EditBuffer,
            BlockStart(lower ? PatchBlock::LowerCommon : PatchBlock::UpperCommon),
            D50::ToneNameLength, name);
  ShowLowerToneName(program);
  ShowUpperToneName(program);
}

#include "editor/editor_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "d50/name_codec.h"
#include "editor/cursor_cells.h"
#include "editor/parameters.h"

namespace {
constexpr std::string_view PromptText =
    "    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc    ";
static_assert(PromptText.size() == ScreenColumns);

constexpr std::string_view EditorTitle = " D-50 PATCH EDITOR ";

// A header line is its label and the name's characters, built whole so that
// it always covers the old line.
void ShowName(Program& p, std::string_view label, int position, int length, int column, int row) {
  std::array<char, 32> line{};
  auto end = std::copy(label.begin(), label.end(), line.begin());
  const std::string name =
      D50::NameText(std::span(p.patch.EditBuffer.Bytes)
                        .subspan(static_cast<size_t>(position - 1), static_cast<size_t>(length)));
  end = std::copy(name.begin(), name.end(), end);
  WriteAt(p.screen, column, row,
          std::string_view(line.data(), static_cast<size_t>(end - line.begin())),
          p.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
}

void WritePromptLine(Program& p) {
  WriteAt(p.screen, 1, ScreenRows, PromptText, p.shell.Scheme.PromptColours,
          WriteModes::WithAttribute);
}
}  // namespace

void ShowPatchName(Program& p) {
  ShowName(p, "Patch Name:  ", BlockStart(PatchBlock::PatchCommon), 18, 5, 5);
}

void ShowLowerToneName(Program& p) {
  ShowName(p, "Lower Tone:  ", BlockStart(PatchBlock::LowerCommon), 10, 27, 7);
}

void ShowUpperToneName(Program& p) {
  ShowName(p, "Upper Tone:  ", BlockStart(PatchBlock::UpperCommon), 10, 54, 7);
}

void ShowPatchNumber(Program& p) {
  constexpr std::string_view label = "Patch Number:  ";
  const PatchNumber n = p.patch.CurrentPatchNumber;
  std::array<char, label.size() + 2> line{};
  auto end = std::copy(label.begin(), label.end(), line.begin());
  *end++ = static_cast<char>('0' + n.Bank);
  *end = static_cast<char>('0' + n.Number);
  WriteAt(p.screen, 60, 5, std::string_view(line.data(), line.size()), p.shell.Scheme.NormalColours,
          WriteModes::CharactersOnly);
}

void RedrawPage(Program& p) {
  HideCursor(p.screen, true);
  ClearWindow(p.screen);
  WriteAt(p.screen, 32, 3, EditorTitle, p.shell.Scheme.TitleColours, WriteModes::WithAttribute);
  ShowPatchName(p);
  ShowPatchNumber(p);
  ShowLowerToneName(p);
  ShowUpperToneName(p);
  DrawPageBody(p, p.editor.EditPage);
  WritePromptLine(p);
  HideCursor(p.screen, false);
}

void ShowPromptLine(Program& p) {
  WritePromptLine(p);
  const CursorCell cell = CursorCellOf(p.editor);
  MoveTo(p.screen, cell.Column, cell.Row);
}

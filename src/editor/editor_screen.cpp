#include "editor/editor_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "d50/name_codec.h"
#include "editor/complete_pages.h"
#include "editor/cursor_cells.h"
#include "editor/parameters.h"

namespace {
constexpr std::string_view PromptText =
    "    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc    ";
static_assert(PromptText.size() == ScreenColumns);

constexpr std::string_view EditorTitle = " D-50 PATCH EDITOR ";

// A header line is its label and the name's characters, built whole so that
// it always covers the old line.
void ShowName(Program& program, std::string_view label, int position, int length, int column,
              int row) {
  std::array<char, 32> line{};
  auto end = std::copy(label.begin(), label.end(), line.begin());
  const std::string name =
      D50::NameText(std::span(program.patch.EditBuffer.Bytes)
                        .subspan(static_cast<size_t>(position - 1), static_cast<size_t>(length)));
  end = std::copy(name.begin(), name.end(), end);
  WriteAt(program.screen, column, row,
          std::string_view(line.data(), static_cast<size_t>(end - line.begin())),
          program.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
}

void WritePromptLine(Program& program) {
  WriteAt(program.screen, 1, ScreenRows, PromptText, program.shell.Scheme.PromptColours,
          WriteModes::WithAttribute);
}
}  // namespace

void ShowPatchName(Program& program) {
  ShowName(program, "Patch Name:  ", BlockStart(PatchBlock::PatchCommon), 18, 5, 5);
}

void ShowLowerToneName(Program& program) {
  ShowName(program, "Lower Tone:  ", BlockStart(PatchBlock::LowerCommon), 10, 27, 7);
}

void ShowUpperToneName(Program& program) {
  ShowName(program, "Upper Tone:  ", BlockStart(PatchBlock::UpperCommon), 10, 54, 7);
}

void ShowPatchNumber(Program& program) {
  constexpr std::string_view label = "Patch Number:  ";
  const PatchNumber number = program.patch.CurrentPatchNumber;
  std::array<char, label.size() + 2> line{};
  auto end = std::copy(label.begin(), label.end(), line.begin());
  *end++ = static_cast<char>('0' + number.Bank);
  *end = static_cast<char>('0' + number.Number);
  WriteAt(program.screen, 60, 5, std::string_view(line.data(), line.size()),
          program.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
}

void RedrawPage(Program& program) {
  HideCursor(program.screen, true);
  ClearWindow(program.screen);
  WriteAt(program.screen, 32, 3, EditorTitle, program.shell.Scheme.TitleColours,
          WriteModes::WithAttribute);
  ShowPatchName(program);
  ShowPatchNumber(program);
  ShowLowerToneName(program);
  ShowUpperToneName(program);
  if (ShownCompletePage(program.editor) != nullptr)
    DrawCompletePage(program);
  else
    DrawPageBody(program, program.editor.EditPage);
  WritePromptLine(program);
  HideCursor(program.screen, false);
}

void ShowPromptLine(Program& program) {
  WritePromptLine(program);
  const CursorCell cell = EditorCursor(program.editor);
  MoveTo(program.screen, cell.Column, cell.Row);
}

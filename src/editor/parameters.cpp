#include "editor/parameters.h"

#include <algorithm>
#include <array>

namespace {
const EditorPage* PageOf(int page) {
  if (page < 0 || page >= D50::EditPageCount) return nullptr;
  return &EditorPages[static_cast<size_t>(page)];
}

// Steps the byte under the cell by one within 0..Maximum. A byte stored above
// the maximum is left by the increment and lowered by the decrement, one step
// a press, until it is back in range.
bool StepParameter(Program& program, int cellColumn, int cellRow, bool up) {
  const int page = program.editor.EditPage;
  const ParameterRow* row = FindParameter(page, cellColumn, cellRow);
  if (row == nullptr) return false;
  uint8_t& byte = program.patch.EditBuffer.At(ParameterPosition(page, *row));
  const bool moves = up ? byte < row->Maximum : byte > 0;
  if (moves) {
    byte = static_cast<uint8_t>(up ? byte + 1 : byte - 1);
    ShowParameter(program, page, *row);
  }
  return true;
}
}  // namespace

const ParameterRow* FindParameter(int page, int cellColumn, int cellRow) {
  const EditorPage* editorPage = PageOf(page);
  if (editorPage == nullptr) return nullptr;
  for (const ParameterRow& row : editorPage->Layout->Parameters)
    if (row.CellColumn == cellColumn && row.CellRow == cellRow) return &row;
  return nullptr;
}

int ParameterPosition(int page, const ParameterRow& row) {
  return BlockStart(D50::EditPageBlocks[static_cast<size_t>(page)]) + row.Offset;
}

void ShowParameter(Program& program, int page, const ParameterRow& row) {
  // Label and value go out as one string; a value's width never changes, so
  // the new line covers the old one exactly.
  std::array<char, 64> line{};
  const ValueText value =
      FormatValue(row.Display, program.patch.EditBuffer.At(ParameterPosition(page, row)));
  const std::string_view text = value.View();
  auto end = std::copy(row.Label.begin(), row.Label.end(), line.begin());
  end = std::copy(text.begin(), text.end(), end);
  WriteAt(program.screen, row.LineColumn, row.LineRow,
          std::string_view(line.data(), static_cast<size_t>(end - line.begin())),
          program.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
}

void DrawPageBody(Program& program, int page) {
  const EditorPage* editorPage = PageOf(page);
  if (editorPage == nullptr) return;
  const Colours titles = program.shell.Scheme.*editorPage->TitleColours;
  if (!editorPage->Heading.empty())
    WriteAt(program.screen, editorPage->HeadingColumn, editorPage->HeadingRow, editorPage->Heading,
            titles, WriteModes::WithAttribute);
  size_t next = 0;
  for (const PageSection& section : editorPage->Layout->Sections) {
    WriteAt(program.screen, section.Column, section.Row, section.Title, titles,
            WriteModes::WithAttribute);
    for (int i = 0; i < section.Lines; ++i)
      ShowParameter(program, page, editorPage->Layout->Parameters[next++]);
  }
}

bool IncrementParameter(Program& program, int cellColumn, int cellRow) {
  return StepParameter(program, cellColumn, cellRow, true);
}

bool DecrementParameter(Program& program, int cellColumn, int cellRow) {
  return StepParameter(program, cellColumn, cellRow, false);
}

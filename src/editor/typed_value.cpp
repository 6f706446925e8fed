#include "editor/typed_value.h"

#include <string>

#include "editor/complete_pages.h"
#include "editor/editor_screen.h"

namespace {

std::string TypedText(const TypedValue& typed) {
  return (typed.Negative ? "-" : "") + std::string(typed.Digits.data(), typed.Count);
}

// Labels, notes and bias points are stepped; numbers can be typed.
bool TakesNumbers(const PatchParameter& parameter) {
  return parameter.Display == DisplayKind::Number || parameter.Display == DisplayKind::Signed ||
         parameter.Display == DisplayKind::ZeroLabel;
}

const PatchParameter& ParameterUnder(const Program& program, const CompleteCell& cell) {
  return CompleteParameter(program.editor.EditPage, cell);
}

std::string RangeText(const Program& program, const CompleteCell& cell) {
  return ValuesText(ParameterUnder(program, cell));
}

void ShowOnPromptRow(Program& program, std::string text) {
  text.resize(ScreenColumns, ' ');
  WriteAt(program.screen, 1, PromptLineRow, text, program.shell.Scheme.PromptColours,
          WriteModes::WithAttribute);
}

void ShowEntry(Program& program, const CompleteCell& cell) {
  const TypedValue& typed = program.editor.Typed;
  const std::string text = "    Value: " + TypedText(typed) + "_   (" + RangeText(program, cell) +
                           ")   <Enter> sets it, - and + its sign, <Esc> cancels";
  ShowOnPromptRow(program, text);
}

// A message that waits for one key, then the prompt line again.
void Refuse(Program& program, const std::string& text) {
  program.editor.Typed = {};
  ShowOnPromptRow(program, "    " + text + "  Hit any key to continue...");
  GetKey(program.screen);
  ShowPromptLine(program);
}
}  // namespace

void TypeDigit(Program& program, char digit) {
  const CompleteCell* cell = CellUnderCursor(program.editor);
  if (cell == nullptr) return;
  if (!TakesNumbers(ParameterUnder(program, *cell)))
    return Refuse(program, "Step this value with + and -.");
  TypedValue& typed = program.editor.Typed;
  if (typed.Count < typed.Digits.size()) typed.Digits[typed.Count++] = digit;
  ShowEntry(program, *cell);
}

void TypeSign(Program& program, bool negative) {
  const CompleteCell* cell = CellUnderCursor(program.editor);
  if (cell == nullptr || !program.editor.Typed.Open()) return;
  program.editor.Typed.Negative = negative;
  ShowEntry(program, *cell);
}

void EraseDigit(Program& program) {
  TypedValue& typed = program.editor.Typed;
  const CompleteCell* cell = CellUnderCursor(program.editor);
  if (cell == nullptr || !typed.Open()) return;
  if (--typed.Count == 0) return CancelTyped(program);
  ShowEntry(program, *cell);
}

void CancelTyped(Program& program) {
  program.editor.Typed = {};
  ShowPromptLine(program);
}

bool EnterTyped(Program& program) {
  const CompleteCell* cell = CellUnderCursor(program.editor);
  if (cell == nullptr || !program.editor.Typed.Open()) return false;
  const std::string typed = TypedText(program.editor.Typed);
  const std::optional<uint8_t> stored = ParseParameter(ParameterUnder(program, *cell), typed);
  if (!stored) {
    Refuse(program, typed + " is outside " + RangeText(program, *cell) + ": nothing changed.");
    return false;
  }
  program.editor.Typed = {};
  program.patch.EditBuffer.At(CompletePosition(program.editor.EditPage, *cell)) = *stored;
  ShowCompleteCell(program, *cell);
  ShowPromptLine(program);
  return true;
}

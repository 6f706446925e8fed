#include "editor/typed_value.h"

#include <string>

#include "editor/complete_pages.h"
#include "editor/editor_screen.h"

namespace {
constexpr int kPromptRow = 25;

std::string TypedText(const TypedValue& t) {
  return (t.Negative ? "-" : "") + std::string(t.Digits.data(), t.Count);
}

// Labels, notes and bias points are stepped; numbers can be typed.
bool TakesNumbers(const PatchParameter& p) {
  return p.Display == DisplayKind::Number || p.Display == DisplayKind::Signed ||
         p.Display == DisplayKind::ZeroLabel;
}

const PatchParameter& ParameterUnder(const Program& p, const CompleteCell& cell) {
  return CompleteParameter(p.editor.EditPage, cell);
}

std::string RangeText(const Program& p, const CompleteCell& cell) {
  return ValuesText(ParameterUnder(p, cell));
}

void ShowOnPromptRow(Program& p, std::string text) {
  text.resize(ScreenColumns, ' ');
  WriteAt(p.screen, 1, kPromptRow, text, p.shell.Scheme.PromptColours, WriteModes::WithAttribute);
}

void ShowEntry(Program& p, const CompleteCell& cell) {
  const TypedValue& t = p.editor.Typed;
  const std::string text = "    Value: " + TypedText(t) + "_   (" + RangeText(p, cell) +
                           ")   <Enter> sets it, - and + its sign, <Esc> cancels";
  ShowOnPromptRow(p, text);
}

// A message that waits for one key, then the prompt line again.
void Refuse(Program& p, const std::string& text) {
  p.editor.Typed = {};
  ShowOnPromptRow(p, "    " + text + "  Hit any key to continue...");
  GetKey(p.screen);
  ShowPromptLine(p);
}
}  // namespace

void TypeDigit(Program& p, char digit) {
  const CompleteCell* cell = CellUnderCursor(p.editor);
  if (cell == nullptr) return;
  if (!TakesNumbers(ParameterUnder(p, *cell))) return Refuse(p, "Step this value with + and -.");
  TypedValue& t = p.editor.Typed;
  if (t.Count < t.Digits.size()) t.Digits[t.Count++] = digit;
  ShowEntry(p, *cell);
}

void TypeSign(Program& p, bool negative) {
  const CompleteCell* cell = CellUnderCursor(p.editor);
  if (cell == nullptr || !p.editor.Typed.Open()) return;
  p.editor.Typed.Negative = negative;
  ShowEntry(p, *cell);
}

void EraseDigit(Program& p) {
  TypedValue& t = p.editor.Typed;
  const CompleteCell* cell = CellUnderCursor(p.editor);
  if (cell == nullptr || !t.Open()) return;
  if (--t.Count == 0) return CancelTyped(p);
  ShowEntry(p, *cell);
}

void CancelTyped(Program& p) {
  p.editor.Typed = {};
  ShowPromptLine(p);
}

bool EnterTyped(Program& p) {
  const CompleteCell* cell = CellUnderCursor(p.editor);
  if (cell == nullptr || !p.editor.Typed.Open()) return false;
  const std::string typed = TypedText(p.editor.Typed);
  const std::optional<uint8_t> stored = ParseParameter(ParameterUnder(p, *cell), typed);
  if (!stored) {
    Refuse(p, typed + " is outside " + RangeText(p, *cell) + ": nothing changed.");
    return false;
  }
  p.editor.Typed = {};
  p.patch.EditBuffer.At(CompletePosition(p.editor.EditPage, *cell)) = *stored;
  ShowCompleteCell(p, *cell);
  ShowPromptLine(p);
  return true;
}

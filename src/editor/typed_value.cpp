#include "editor/typed_value.h"

#include <string>

#include "editor/complete_pages.h"
#include "editor/editor_screen.h"

namespace {
constexpr int kPromptRow = 25;

int TypedNumber(const TypedValue& t) {
  int n = 0;
  for (uint8_t i = 0; i < t.Count; ++i) n = n * 10 + (t.Digits[i] - '0');
  return t.Negative ? -n : n;
}

std::string RangeText(const CompleteCell& cell) {
  const ShownRange r = ShownRangeOf(cell.Rule, cell.Maximum);
  return std::to_string(r.Low) + ".." + std::to_string(r.High);
}

void ShowOnPromptRow(Program& p, std::string text) {
  text.resize(ScreenColumns, ' ');
  WriteAt(p.screen, 1, kPromptRow, text, p.shell.Scheme.PromptColours, WriteModes::WithAttribute);
}

void ShowEntry(Program& p, const CompleteCell& cell) {
  const TypedValue& t = p.editor.Typed;
  std::string text = "    Value: ";
  if (t.Negative) text += '-';
  text.append(t.Digits.data(), t.Count);
  text += "_   (" + RangeText(cell) + ")   <Enter> sets it, - and + its sign, <Esc> cancels";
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
  if (!cell->Rule.TakesNumbers()) return Refuse(p, "Step this value with + and -.");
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
  const int typed = TypedNumber(p.editor.Typed);
  const std::optional<uint8_t> stored = StoredForTyped(cell->Rule, cell->Maximum, typed);
  if (!stored) {
    Refuse(p, std::to_string(typed) + " is outside " + RangeText(*cell) + ": nothing changed.");
    return false;
  }
  p.editor.Typed = {};
  p.patch.EditBuffer.At(CompletePosition(p.editor.EditPage, *cell)) = *stored;
  ShowCompleteCell(p, *cell);
  ShowPromptLine(p);
  return true;
}

#pragma once
// The editor's frame around every page: title, header lines, prompt line, and
// the redraw of a whole page.
#include "app/program.h"

// Row 25, where the editor's prompts and messages go.
inline constexpr int PromptLineRow = 25;

void RedrawPage(Program& program);
void ShowPromptLine(Program& program);
void ShowPatchName(Program& program);
void ShowPatchNumber(Program& program);
void ShowLowerToneName(Program& program);
void ShowUpperToneName(Program& program);

// Prompts and messages of the editor take over row 25 and give back the
// prompt line, with the cursor on its cell again.
template <typename Work>
void OnPromptLine(Program& program, Work work) {
  PlaceCursor(program.screen, 1, ScreenRows);
  SelectPromptColours(program);
  ClearToLineEnd(program.screen);
  work();
  SelectNormalColours(program);
  ShowPromptLine(program);
}

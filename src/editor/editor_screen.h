#pragma once
// The editor's frame around every page: title, header lines, prompt line, and
// the redraw of a whole page.
#include "app/program.h"

void RedrawPage(Program& p);
void ShowPromptLine(Program& p);
void ShowPatchName(Program& p);
void ShowPatchNumber(Program& p);
void ShowLowerToneName(Program& p);
void ShowUpperToneName(Program& p);

// Prompts and messages of the editor take over row 25 and give back the
// prompt line, with the cursor on its cell again.
template <typename Work>
void OnPromptLine(Program& p, Work work) {
  PlaceCursor(p.screen, 1, ScreenRows);
  SelectPromptColours(p);
  ClearToLineEnd(p.screen);
  work();
  SelectNormalColours(p);
  ShowPromptLine(p);
}

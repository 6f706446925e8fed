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

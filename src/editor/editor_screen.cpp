// PLACEHOLDER: replaced by the real implementation
#include "editor/editor_screen.h"
const char* const PromptLine = "";
void RedrawPage(Program&) {}
void ShowPromptLine(Program&) {}
void ShowPatchName(Program&) {}
void ShowPatchNumber(Program&) {}
void ShowLowerToneName(Program&) {}
void ShowUpperToneName(Program&) {}

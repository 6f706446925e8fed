#pragma once
#include "app/program.h"

void CreateWindows(Program& program);
// A window in the program's colours, its frame (FrameStyles) in the border colours.
ScreenWindow* MakeWindow(Program& program, int left, int top, int right, int bottom, uint8_t frame);
void DisposeWindows(Program& program);

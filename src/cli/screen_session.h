#pragma once
// The full-screen program's platform: the terminal and the MIDI side the
// options chose, around a run of the main menus or of the browser.
#include <functional>

#include "app/program.h"
#include "cli/options.h"

constexpr const char* MpuFailureText = "Can't Initialize the MPU MIDI Interface!";

// Resets the interface and sets it as the program uses it (Thru off); false
// when there is none or it does not answer.
bool StartInterface(MpuPort& port);

// Opens both, runs, and closes both on every way out (a signal too). A run
// that returns non-zero has failed at the interface: MpuFailureText stays on
// the terminal with the reason on stderr. The exit code (2 when nothing opened).
int RunOnScreen(const Options& options, const std::function<int(Program& program)>& run);

#pragma once
#include "app/program.h"
#include "cli/screen_session.h"

// Zeroes the patch buffers and sets the state every run starts from.
void InitialiseState(Program& program);
// The whole program on a screen and an interface that are set up; returns the
// exit code (1 when the interface does not answer its reset).
int RunProgram(Program& program);

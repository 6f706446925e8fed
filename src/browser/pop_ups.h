#pragma once
// The browser's questions on its status row and its windows over the list.
#include <string>
#include <vector>

#include "app/program.h"
#include "browser/library.h"

// A line typed on the status row after the question; empty when Escape cleared it.
std::string AskLine(Program& program, const std::string& question, int maxLength);
// Y or N on the status row; true for Y.
bool AskYes(Program& program, const std::string& question);
// The keys, until any key.
void ShowHelp(Program& program);
// The files refused, one line each with the reason, until Escape.
void ShowRefused(Program& program, const std::vector<RefusedFile>& refused);

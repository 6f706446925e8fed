#pragma once
// Where the commands on sounds put the patches they make: a new file of one
// patch, a new bank, or slots of a bank that exists (rewritten in its own
// layout, encoding and device number, as set rewrites a file).
#include <span>
#include <string>

#include "cli/command_line.h"
#include "cli/sources.h"

// The patches written at the target an operand names: FILE:NN of an existing
// bank from NN on; FILE alone as one patch (in its own layout when it is a
// file of one patch already, otherwise by its extension), or as a new bank
// of 64 when there are more (slots beyond them hold the first). A bank that
// exists is never replaced whole: FILE alone of one is a usage error. reverbFrom:
// the reverb data a new bank takes, when not --reverb. False once the
// reason is on stderr, with the exit code in code.
bool WritePatches(const CommandLine& line, const std::string& operand,
                  std::span<const PatchImage> patches, const ReadResult* reverbFrom,
                  std::string& written, int& code);

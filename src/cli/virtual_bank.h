#pragma once
// --virtual-bank: a bank file of any whole-bank layout as the virtual D-50's memory.
#include <string>

#include "midi/virtual_d50.h"
#include "time/outcome.h"

// A one-line reason (naming the file) when the file is no whole bank; the
// memory is then as it was. A layout without reverb data leaves the virtual
// D-50's own.
Outcome<> LoadVirtualBank(const std::string& path, VirtualD50& synthesizer);

#pragma once
// The library browser: every patch under the folders in one list, filtered
// as the user types, each patch heard as the cursor reaches it, and a
// collection of 64 chosen ones saved as a bank.
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "browser/library.h"
#include "browser/query.h"
#include "time/outcome.h"

struct BrowserHooks {
  ReadOptions Reading;  // how the files are read (--accept-checksums)
  // Writes the bank to path in the layout that the name (and layout, when not
  // empty) chooses; or a one-line reason.
  std::function<Outcome<>(const std::string& path, const std::string& layout, const PatchBank& bank,
                          bool hasReverb)>
      Save;
};

// Reads the paths (with a progress line) and runs the browser until Escape;
// the screen and the interface are set up. Returns the exit code.
int RunBrowser(Program& program, const std::vector<std::string>& paths, const BrowserHooks& hooks);

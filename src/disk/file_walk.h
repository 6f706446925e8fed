#pragma once
// The files under the paths given to find, dupes and the browser.
#include <string>
#include <vector>

struct FoundFile {
  std::string Path;
  bool Named = false;  // given as a path itself, not found in a directory
};

// A file as itself, a directory with every file beneath it (symbolic links to
// directories are not followed), each path's files in name order, each file
// once (where it first comes), the temporary files of writes left out. A path that
// is neither adds "PATH: reason" to errors.
std::vector<FoundFile> FilesUnder(const std::vector<std::string>& paths,
                                  std::vector<std::string>& errors);

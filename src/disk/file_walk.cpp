#include "disk/file_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "formats/bank_file.h"
#include "formats/pending_files.h"

namespace fs = std::filesystem;

std::vector<FoundFile> FilesUnder(const std::vector<std::string>& paths,
                                  std::vector<std::string>& errors) {
  std::vector<FoundFile> out;
  bool linked = false;  // a file reached through a symbolic link
  for (const std::string& path : paths) {
    if (path == StandardInputName) {
      out.push_back({path, true});
      continue;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
      errors.push_back(path + ": no such file or directory");
      continue;
    }
    if (!fs::is_directory(status)) {
      out.push_back({path, true});
      continue;
    }
    std::vector<std::string> found;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code kind;
      // A write's temporary file that a killed process left is no bank.
      if (!it->is_regular_file(kind) || IsPendingFileName(it->path().filename().native())) continue;
      found.push_back(it->path().string());
      linked = linked || it->is_symlink(kind);
    }
    if (ec) errors.push_back(path + ": " + ec.message());
    std::sort(found.begin(), found.end());
    for (std::string& f : found) out.push_back({std::move(f), false});
  }
  // A file reached twice (named twice, in a folder named too, or through a
  // link) is one file: read twice, its patches would be their own duplicates.
  // One folder without links holds each file once.
  if (paths.size() < 2 && !linked) return out;
  std::set<std::pair<dev_t, ino_t>> seen;
  std::erase_if(out, [&](const FoundFile& file) {
    struct stat st {};
    return stat(file.Path.c_str(), &st) == 0 && !seen.insert({st.st_dev, st.st_ino}).second;
  });
  return out;
}

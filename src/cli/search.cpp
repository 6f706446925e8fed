// find and dupes: every readable file under the paths.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/commands.h"
#include "cli/dupes.h"
#include "cli/file_walk.h"
#include "cli/json_output.h"
#include "cli/sources.h"
#include "formats/bank_file.h"

namespace {
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads each file in turn; a file found in a directory that is no D-50 file
// is passed over, one named itself is reported. Returns the exit code so far.
template <class Each>
int ForEachReadable(const CommandLine& line, const std::vector<std::string>& paths, Each each) {
  std::vector<std::string> errors;
  const std::vector<FoundFile> files = FilesUnder(paths, errors);
  int code = errors.empty() ? ExitOk : ExitFailure;
  for (const std::string& e : errors) Complain(e);
  for (size_t i = 0; i < files.size(); ++i) {
    const ReadResult read = ReadBankFile(files[i].Path, ReadingOptions(line));
    if (read.Ok()) {
      each(static_cast<int>(i), files[i].Path, read);
    } else if (files[i].Named) {
      Complain(files[i].Path + ": " + read.Error);
      code = ExitFailure;
    }
  }
  return code;
}

std::string PlaceName(const std::string& file, int index) {
  return PatchRefName({file, index});
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}
}  // namespace

int RunFind(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  const std::string text = Lower(a.Operands.at(0));
  const std::vector<std::string> paths(a.Operands.begin() + 1, a.Operands.end());
  Json matches = Json::array();
  int files = 0;
  const int code =
      ForEachReadable(line, paths, [&](int, const std::string& path, const ReadResult& r) {
        ++files;
        const bool bank = HoldsWholeBank(r.Layout);
        for (int i = 0; i < (bank ? PatchCount : 1); ++i) {
          const std::string name = PatchNameText(PatchOf(r, i));
          if (Lower(name).find(text) == std::string::npos) continue;
          const int index = bank ? i : -1;
          if (a.Json)
            matches.push_back({{"file", path}, {"number", PatchNumberJson(index)}, {"name", name}});
          else
            Print(PlaceName(path, index) + " " + name + "\n");
        }
      });
  if (a.Json) PrintJson({{"text", a.Operands.at(0)}, {"files", files}, {"matches", matches}});
  return code;
}

int RunDupes(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  SoundGroups groups;
  std::vector<std::string> names;  // of the files read, by their number
  std::vector<std::array<std::string, PatchCount>> patchNames;
  const int code =
      ForEachReadable(line, a.Operands, [&](int, const std::string& path, const ReadResult& r) {
        const int file = static_cast<int>(names.size());
        names.push_back(path);
        patchNames.emplace_back();
        const bool bank = HoldsWholeBank(r.Layout);
        for (int i = 0; i < (bank ? PatchCount : 1); ++i) {
          const PatchImage patch = PatchOf(r, i);
          patchNames.back()[static_cast<size_t>(i)] = PatchNameText(patch);
          groups.Add({file, bank ? i : -1}, patch);
        }
      });
  Json out = Json::array();
  std::string text;
  int number = 0;
  for (const std::vector<PatchPlace>& group : groups.Groups()) {
    Json members = Json::array();
    text += (number++ > 0 ? "\n" : "") + std::to_string(group.size()) + " patches alike:\n";
    for (const PatchPlace& p : group) {
      const std::string& name =
          patchNames[static_cast<size_t>(p.File)][static_cast<size_t>(std::max(p.Index, 0))];
      const std::string& file = names[static_cast<size_t>(p.File)];
      members.push_back({{"file", file}, {"number", PatchNumberJson(p.Index)}, {"name", name}});
      text += "  " + PlaceName(file, p.Index) + " " + name + "\n";
    }
    out.push_back(std::move(members));
  }
  if (a.Json)
    PrintJson({{"files", names.size()}, {"patches", groups.Patches()}, {"groups", out}});
  else
    Print(text);
  return code;
}

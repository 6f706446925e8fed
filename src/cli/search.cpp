// find and dupes: every readable file under the paths.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/commands.h"
#include "cli/dupes.h"
#include "cli/json_output.h"
#include "cli/sources.h"
#include "d50/name_codec.h"
#include "disk/file_walk.h"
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
  struct Place {
    int File, Index;
    PatchNameCodes Name;
  };
  SoundGroups groups;
  std::vector<std::string> files;  // of the files read, by their number
  std::vector<Place> places;       // of the patches, by their number
  const int code =
      ForEachReadable(line, a.Operands, [&](int, const std::string& path, const ReadResult& r) {
        const bool bank = HoldsWholeBank(r.Layout);
        for (int i = 0; i < (bank ? PatchCount : 1); ++i) {
          const PatchImage patch = PatchOf(r, i);
          groups.Add(patch);
          places.push_back({static_cast<int>(files.size()), bank ? i : -1, NameCodesOf(patch)});
        }
        files.push_back(path);
      });
  Json out = Json::array();
  std::string text;
  for (const std::vector<int>& group : groups.Groups()) {
    Json members = Json::array();
    if (!text.empty()) text += "\n";
    text.append(std::to_string(group.size())).append(" patches alike:\n");
    for (const int patch : group) {
      const Place& p = places[static_cast<size_t>(patch)];
      const std::string name = D50::TrimmedNameText(p.Name);
      const std::string& file = files[static_cast<size_t>(p.File)];
      if (a.Json)
        members.push_back({{"file", file}, {"number", PatchNumberJson(p.Index)}, {"name", name}});
      else
        text += "  " + PlaceName(file, p.Index) + " " + name + "\n";
    }
    if (a.Json) out.push_back(std::move(members));
  }
  if (a.Json)
    PrintJson({{"files", files.size()}, {"patches", groups.Patches()}, {"groups", out}});
  else
    Print(text);
  return code;
}

// find and dupes: every readable file under the paths.
#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/commands.h"
#include "cli/dupes.h"
#include "cli/json_output.h"
#include "cli/sources.h"
#include "d50/name_codec.h"
#include "disk/file_names.h"
#include "disk/file_walk.h"
#include "formats/bank_file.h"

namespace {
bool HoldsIgnoringCase(std::string_view text, std::string_view part) {
  const auto equal = [](char a, char b) { return LowerCase(a) == LowerCase(b); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), equal) != text.end();
}

// A patch name's characters without trailing blanks, decoded into `text`:
// a scan reads every name of a collection.
std::string_view NameIn(std::span<const uint8_t> codes, std::array<char, 18>& text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size() && i < codes.size(); ++i)
    if ((text[i] = D50::CharToAscii(codes[i])) != ' ') length = i + 1;
  return {text.data(), length};
}

const uint8_t* NameCodesIn(const ReadResult& result, int index) {
  const uint8_t* patch = NumbersItsPatches(result)
                             ? result.Bank.PatchArea.data() + static_cast<size_t>(index) * PatchSize
                             : result.Patch.Bytes.data();
  return patch + BlockStart(PatchBlock::PatchCommon) - 1;
}

// Reads each file in turn; a file found in a directory that is no D-50 file
// is passed over and counted (named with --verbose), one named itself is
// reported. Returns the exit code so far. Packets kept with wrong checksums
// are said on stderr and appended to kept.
template <class Found, class Each>
int ForEachReadable(const CommandLine& line, const std::vector<std::string>& paths, Json& kept,
                    Found found, Each each) {
  std::vector<std::string> errors;
  const std::vector<FoundFile> files = FilesUnder(paths, errors);
  found(files.size());
  int code = errors.empty() ? ExitOk : ExitFailure;
  for (const std::string& e : errors) Complain(e);
  int passed = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const ReadResult read = ReadBankFile(files[i].Path, ReadingOptions(line));
    if (read.Ok()) {
      ReportKeptChecksums(files[i].Path, read);
      AppendKeptChecksums(kept, files[i].Path, read);
      each(files[i].Path, read);
    } else if (files[i].Named) {
      Complain(files[i].Path + ": " + read.Error);
      code = ExitFailure;
    } else {
      ++passed;
      if (line.Arguments.Verbose) Complain(files[i].Path + ": passed over: " + read.Error);
    }
  }
  if (passed > 0)
    Complain("passed over " + std::to_string(passed) +
             (passed == 1 ? " file that" : " files that") +
             " could not be read as a D-50 bank or patch" +
             (line.Arguments.Verbose ? "" : " (--verbose names them)"));
  return code;
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// "FILE:NN NAME" (or "FILE NAME" for a file of one patch) and a line end.
void AppendPlace(std::string& out, const std::string& file, int index, std::string_view name) {
  out.append(file);
  if (index >= 0) out.append(1, ':').append(PatchNumberName(index));
  out.append(1, ' ').append(name).append(1, '\n');
}

// The kept checksums as the last member of a document written piece by piece.
std::string KeptJson(const Json& kept) {
  std::string text = kept.dump(2);
  std::string out = ",\n  \"checksums_kept\": ";
  for (const char c : text) {
    out.push_back(c);
    if (c == '\n') out.append("  ");
  }
  return out;
}
}  // namespace

int RunFind(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  const std::string& text = arguments.Operands.at(0);
  const std::vector<std::string> paths(arguments.Operands.begin() + 1, arguments.Operands.end());
  std::string out;
  Json kept = Json::array();
  int files = 0, matches = 0;
  const int code = ForEachReadable(
      line, paths, kept, [](size_t) {},
      [&](const std::string& path, const ReadResult& result) {
        ++files;
        const bool bank = NumbersItsPatches(result);
        std::string fileJson;
        std::array<char, 18> decoded;
        for (int i = 0; i < result.Patches; ++i) {
          const std::string_view name = NameIn({NameCodesIn(result, i), decoded.size()}, decoded);
          if (!HoldsIgnoringCase(name, text)) continue;
          const int index = bank ? i : -1;
          if (!arguments.Json) {
            AppendPlace(out, path, index, name);
            continue;
          }
          if (fileJson.empty()) fileJson = JsonString(path);
          out.append(matches == 0 ? "\n" : ",\n");
          AppendPlaceJson(out, 2, fileJson, index, name);
          ++matches;
        }
        if (!arguments.Json && out.size() > 1 << 16) {  // text goes out as it grows
          Print(out);
          out.clear();
        }
      });
  if (arguments.Json)
    out = "{\n  \"text\": " + JsonString(text) + ",\n  \"files\": " + std::to_string(files) +
          ",\n  \"matches\": [" + out + (matches == 0 ? "]" : "\n  ]") + KeptJson(kept) + "\n}\n";
  Print(out);
  return code;
}

int RunDupes(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  struct Place {
    uint32_t File;
    int8_t Index;
    PatchNameCodes Name;
  };
  SoundGroups groups;
  std::vector<std::string> files;  // of the files read, by their number
  std::vector<Place> places;       // of the patches, by their number
  const auto reserve = [&](size_t found) {
    // Room for a bank in each file (only what is used is touched), so that
    // the collection's patches are not copied as the vectors grow.
    const size_t patches = std::min<size_t>(found * PatchCount, size_t{1} << 17);
    groups.Reserve(patches);
    places.reserve(patches);
  };
  Json kept = Json::array();
  const int code = ForEachReadable(
      line, arguments.Operands, kept, reserve,
      [&](const std::string& path, const ReadResult& result) {
        const bool bank = NumbersItsPatches(result);
        for (int i = 0; i < result.Patches; ++i) {
          const PatchImage patch = PatchOf(result, i);
          groups.Add(patch);
          places.push_back({static_cast<uint32_t>(files.size()), static_cast<int8_t>(bank ? i : -1),
                            NameCodesOf(patch)});
        }
        files.push_back(path);
      });
  std::vector<std::string> fileJson(arguments.Json ? files.size() : 0);
  std::string out;
  if (arguments.Json)
    out = "{\n  \"files\": " + std::to_string(files.size()) +
          ",\n  \"patches\": " + std::to_string(groups.Patches()) + ",\n  \"groups\": [";
  bool first = true;
  std::array<char, 18> decoded;
  for (const std::vector<int>& group : groups.Groups()) {
    if (arguments.Json)
      out.append(first ? "\n    [" : ",\n    [");
    else
      out.append(first ? "" : "\n")
          .append(std::to_string(group.size()))
          .append(" patches alike:\n");
    first = false;
    for (size_t member = 0; member < group.size(); ++member) {
      const Place& place = places[static_cast<size_t>(group[member])];
      const std::string_view name = NameIn(place.Name, decoded);
      if (!arguments.Json) {
        out.append("  ");
        AppendPlace(out, files[place.File], place.Index, name);
        continue;
      }
      std::string& file = fileJson[place.File];
      if (file.empty()) file = JsonString(files[place.File]);
      out.append(member == 0 ? "\n" : ",\n");
      AppendPlaceJson(out, 3, file, place.Index, name);
    }
    if (arguments.Json) out.append("\n    ]");
    // The output goes out as it grows, so that a large result is not held whole.
    if (out.size() > 1 << 16) {
      Print(out);
      out.clear();
    }
  }
  if (arguments.Json) out.append(first ? "]" : "\n  ]").append(KeptJson(kept)).append("\n}\n");
  Print(out);
  return code;
}

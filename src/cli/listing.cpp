#include "cli/listing.h"

#include <algorithm>
#include <cstdio>

#include "cli/commands.h"

namespace {
constexpr int BlockColumn = 17;  // "upper-partial-1" and two blanks

size_t NameColumn() {
  static const size_t width = [] {
    size_t w = 0;
    for (const PatchParameter& p : PatchParameters()) w = std::max(w, p.Name.size());
    return w + 2;
  }();
  return width;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}
}  // namespace

std::string NamesText(const Source& source, int only) {
  std::string out;
  const ReadResult& r = source.Read;
  if (!HoldsWholeBank(r.Layout)) return PatchNameText(r.Patch) + "\n";
  for (int i = 0; i < PatchCount; ++i)
    if (only < 0 || i == only)
      out += PatchNumberName(i) + "  " + PatchNameText(PatchOf(r, i)) + "\n";
  return out;
}

Json NamesJson(const Source& source, int only) {
  const ReadResult& r = source.Read;
  Json patches = Json::array();
  const bool bank = HoldsWholeBank(r.Layout);
  for (int i = 0; i < (bank ? PatchCount : 1); ++i)
    if (only < 0 || i == only)
      patches.push_back(
          {{"number", PatchNumberJson(bank ? i : -1)}, {"name", PatchNameText(PatchOf(r, i))}});
  return {{"file", source.Path},
          {"layout", LayoutName(r.Layout)},
          {"encoding", EncodingName(r.Encoding)},
          {"device", r.Device < 0 ? Json() : Json(r.Device)},
          {"patches", patches}};
}

std::string ShowText(const std::string& patchName, const PatchImage& patch) {
  std::string out = patchName + "  " + PatchNameText(patch) + "\n";
  for (const PatchParameter& p : PatchParameters()) {
    if (p.IsUnused()) continue;
    out += Padded(std::string(BlockName(p.Block)), BlockColumn) + Padded(p.Name, NameColumn()) +
           ShownValue(p, patch) + "\n";
  }
  return out;
}

Json ParameterJson(const PatchParameter& p) {
  return {{"block", BlockName(p.Block)},
          {"offset", p.Offset},
          {"position", p.Position()},
          {"name", p.Name}};
}

Json RawJson(const PatchParameter& p, const PatchImage& patch) {
  if (!p.IsName()) return RawValue(p, patch);
  Json codes = Json::array();
  for (int i = 0; i < p.Length; ++i) codes.push_back(patch.At(p.Position() + i));
  return codes;
}

Json ShowJson(const std::string& patchName, const PatchImage& patch) {
  Json parameters = Json::array();
  for (const PatchParameter& p : PatchParameters()) {
    if (p.IsUnused()) continue;
    Json one = ParameterJson(p);
    one["value"] = ShownValue(p, patch);
    one["raw"] = RawJson(p, patch);
    one["max"] = p.Maximum;
    parameters.push_back(std::move(one));
  }
  return {{"patch", patchName}, {"name", PatchNameText(patch)}, {"parameters", parameters}};
}

int RunNames(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  Json files = Json::array();
  int code = ExitOk;
  bool first = true;
  for (const std::string& path : a.Operands) {
    Source source;
    std::string error;
    // FILE:NN names that one patch of the bank (when no file has the whole name).
    PatchRef ref;
    int only = -1;
    if (!LoadSource(path, ReadingOptions(line), source, error)) {
      PatchImage patch;
      std::string why;
      const bool numbered = ParsePatchRef(path, ref, why) && !ref.WholeFile();
      if (numbered && LoadSource(ref.File, ReadingOptions(line), source, why) &&
          PatchOfSource(source, ref, patch, why)) {
        only = ref.Index;
      } else {
        Complain(why.empty() ? error : why);
        code = ExitFailure;
        continue;
      }
    }
    if (a.Json) {
      files.push_back(NamesJson(source, only));
      continue;
    }
    // With more than one file, each list is headed by its file's name.
    std::string text = NamesText(source, only);
    if (a.Operands.size() > 1)
      text = std::string(first ? "" : "\n").append(path).append(":\n").append(text);
    first = false;
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  if (a.Json) PrintJson({{"files", files}});
  return code;
}

int RunShow(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  PatchRef ref;
  PatchImage patch;
  int code = ExitOk;
  if (!ReadNamedPatch(line, a.Operands.at(0), ref, patch, code)) return code;
  if (a.Json) {
    PrintJson(ShowJson(PatchRefName(ref), patch));
  } else {
    const std::string text = ShowText(PatchRefName(ref), patch);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return ExitOk;
}

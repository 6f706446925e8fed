#include "cli/listing.h"

#include <algorithm>
#include <cstdio>

#include "cli/assignments.h"
#include "cli/commands.h"

namespace {
constexpr int BlockColumn = 17;  // "upper-partial-1" and two blanks

// The longest of a field over every parameter, and two blanks.
size_t Column(std::string_view PatchParameter::*field) {
  size_t width = 0;
  for (const PatchParameter& p : Parameters()) width = std::max(width, (p.*field).size());
  return width + 2;
}

size_t NameColumn() {
  static const size_t width = Column(&PatchParameter::Name);
  return width;
}

size_t PathColumn() {
  static const size_t width = Column(&PatchParameter::Path);
  return width;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}
}  // namespace

std::string NamesText(const Source& source, int only) {
  std::string out;
  const ReadResult& result = source.Read;
  if (!NumbersItsPatches(result)) return PatchNameText(result.Patch) + "\n";
  for (int i = 0; i < result.Patches; ++i)
    if (only < 0 || i == only)
      out += PatchNumberName(i) + "  " + PatchNameText(PatchOf(result, i)) + "\n";
  return out;
}

Json NamesJson(const Source& source, int only) {
  const ReadResult& result = source.Read;
  Json patches = Json::array();
  const bool bank = NumbersItsPatches(result);
  for (int i = 0; i < result.Patches; ++i)
    if (only < 0 || i == only)
      patches.push_back({{"number", PatchNumberJson(bank ? i : -1)},
                         {"name", PatchNameText(PatchOf(result, i))}});
  return {{"file", source.Path},
          {"layout", LayoutName(result.Layout)},
          {"encoding", EncodingName(result.Encoding)},
          {"device", result.Device < 0 ? Json() : Json(result.Device)},
          {"patches", patches}};
}

std::vector<const PatchParameter*> EveryParameter() {
  std::vector<const PatchParameter*> out;
  for (const PatchParameter& p : Parameters())
    if (!p.IsUnused()) out.push_back(&p);
  return out;
}

std::string ShowText(const std::string& patchName, const PatchImage& patch,
                     const std::vector<const PatchParameter*>& shown, bool withPaths) {
  std::string out = patchName + "  " + PatchNameText(patch) + "\n";
  for (const PatchParameter* p : shown) {
    out += Padded(std::string(BlockName(p->Block)), BlockColumn) +
           Padded(std::string(p->Name), NameColumn());
    if (withPaths) out += Padded(std::string(p->Path), PathColumn());
    out += ParameterText(*p, patch) + "\n";
  }
  return out;
}

Json ParameterJson(const PatchParameter& parameter) {
  return {{"block", BlockName(parameter.Block)},
          {"offset", parameter.Offset},
          {"position", parameter.Position()},
          {"name", parameter.Name},
          {"path", parameter.Path.empty() ? Json() : Json(parameter.Path)}};
}

Json RawJson(const PatchParameter& parameter, const PatchImage& patch) {
  if (!parameter.IsName()) return patch.At(parameter.Position());
  Json codes = Json::array();
  for (int i = 0; i < parameter.Length; ++i) codes.push_back(patch.At(parameter.Position() + i));
  return codes;
}

Json ShowJson(const std::string& patchName, const PatchImage& patch,
              const std::vector<const PatchParameter*>& shown) {
  Json parameters = Json::array();
  for (const PatchParameter* p : shown) {
    Json one = ParameterJson(*p);
    one["value"] = ParameterText(*p, patch);
    one["raw"] = RawJson(*p, patch);
    one["max"] = p->Maximum;
    parameters.push_back(std::move(one));
  }
  return {{"patch", patchName}, {"name", PatchNameText(patch)}, {"parameters", parameters}};
}

std::string ParamsText() {
  size_t path = 0, name = 0;
  for (const PatchParameter* p : EveryParameter()) {
    path = std::max(path, p->Path.size() + 2);
    name = std::max(name, p->Name.size() + 2);
  }
  std::string out;
  for (const PatchParameter* p : EveryParameter())
    out += Padded(std::string(p->Path), path) + Padded(std::string(p->Name), name) +
           Padded(std::string(BlockName(p->Block)) + " " + std::to_string(p->Offset), 20) +
           Padded("0.." + std::to_string(p->Maximum), 8) + ValuesText(*p) + "\n";
  return out;
}

Json ParamsJson() {
  Json list = Json::array();
  for (const PatchParameter* p : EveryParameter()) {
    Json one = ParameterJson(*p);
    one["short_name"] = p->ShortName;
    one["group"] = GroupName(p->Group);
    one["length"] = p->Length;
    one["range"] = {0, p->Maximum};
    one["values"] = ValuesText(*p);
    list.push_back(std::move(one));
  }
  return {{"parameters", list}};
}

int RunNames(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  Json files = Json::array();
  Json kept = Json::array();
  int code = ExitOk;
  bool first = true;
  for (const std::string& path : arguments.Operands) {
    Outcome<Source> loaded = LoadSource(path, ReadingOptions(line));
    int only = -1;
    if (!loaded.Ok()) {
      // FILE:NN names that one patch of the bank (when no file has the whole name).
      const Outcome<PatchRef> ref = ParsePatchRef(path);
      const bool numbered = ref.Ok() && !ref.Value.WholeFile();
      Outcome<Source> bank;
      std::string why = ref.Error;
      if (numbered) {
        bank = LoadSource(ref.Value.File, ReadingOptions(line));
        why = bank.Ok() ? PatchOfSource(bank.Value, ref.Value).Error : bank.Error;
      }
      if (!numbered || !why.empty()) {
        Complain(why.empty() ? loaded.Error : why);
        code = ExitFailure;
        continue;
      }
      only = ref.Value.Index;
      loaded = std::move(bank);
    }
    const Source& source = loaded.Value;
    if (arguments.Json) {
      files.push_back(NamesJson(source, only));
      AppendKeptChecksums(kept, path, source.Read);
      continue;
    }
    // With more than one file, each list is headed by its file's name.
    std::string text = NamesText(source, only);
    if (arguments.Operands.size() > 1)
      text = std::string(first ? "" : "\n").append(path).append(":\n").append(text);
    first = false;
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  if (arguments.Json) PrintJson({{"files", files}, {"checksums_kept", kept}});
  return code;
}

int RunShow(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  PatchRef ref;
  Source source;
  PatchImage patch;
  int code = ExitOk;
  std::vector<const PatchParameter*> shown;
  for (size_t i = 1; i < arguments.Operands.size(); ++i) {
    const PatchParameter* parameter = ParameterByPath(arguments.Operands[i]);
    if (parameter == nullptr) {
      Complain(UnknownPathText(arguments.Operands[i]));
      return ExitUsage;
    }
    shown.push_back(parameter);
  }
  if (shown.empty()) shown = EveryParameter();
  if (!ReadNamedPatch(line, arguments.Operands.at(0), ref, source, patch, code)) return code;
  if (arguments.Json) {
    Json doc = ShowJson(PatchRefName(ref), patch, shown);
    doc["checksums_kept"] = Json::array();
    AppendKeptChecksums(doc["checksums_kept"], source.Path, source.Read);
    PrintJson(doc);
  } else {
    const std::string text = ShowText(PatchRefName(ref), patch, shown, arguments.Paths);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return ExitOk;
}

int RunParams(const CommandLine& line) {
  if (line.Arguments.Json) {
    PrintJson(ParamsJson());
  } else {
    const std::string text = ParamsText();
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return ExitOk;
}

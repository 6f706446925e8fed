// set: parameters of a patch in a file changed by path and value.
#include <algorithm>

#include "cli/assignments.h"
#include "cli/commands.h"
#include "cli/listing.h"
#include "cli/output_files.h"
#include "cli/sources.h"

namespace {
struct Target {
  OutputChoice Choice;
  uint8_t Device = 0;
};

// Where set writes and how: OUT as its extension says, or the file itself in
// the layout, encoding and device number it was read in.
Outcome<Target> ChooseTarget(const CommandLine& line, const Source& source, bool wholeBank) {
  const CommandArguments& arguments = line.Arguments;
  if (!arguments.Output.empty()) {
    const Outcome<OutputChoice> chosen =
        ChooseOutput(arguments.Output, arguments.Layout, wholeBank);
    return {.Value = {chosen.Value, WriteDevice(line)}, .Error = chosen.Error};
  }
  if (!arguments.Layout.empty())
    return {.Error = "--layout: set rewrites the file in its own layout; give -o OUT for another"};
  if (source.Read.Encoding == BankEncoding::HexText)
    return {.Error = source.Path + ": hex text is read, never written; give -o OUT (.syx or .mid)"};
  Target target{.Choice = {.Layout = source.Read.Layout,
                           .MidiFile = source.Read.Encoding == BankEncoding::MidiFile},
                .Device = WriteDevice(line)};
  if (source.Read.Device >= 0) target.Device = static_cast<uint8_t>(source.Read.Device);
  return {.Value = target};
}

Json ChangeJson(const PatchParameter& parameter, const PatchImage& before,
                const PatchImage& after) {
  Json one = ParameterJson(parameter);
  one["from"] = {{"value", ParameterText(parameter, before)}, {"raw", RawJson(parameter, before)}};
  one["to"] = {{"value", ParameterText(parameter, after)}, {"raw", RawJson(parameter, after)}};
  return one;
}

}  // namespace

int RunSet(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  std::vector<Assignment> changes;
  for (size_t i = 1; i < arguments.Operands.size(); ++i) {
    const Outcome<Assignment> change = ParseAssignment(arguments.Operands[i]);
    if (Complained(change)) return ExitUsage;
    changes.push_back(change.Value);
  }
  PatchRef ref;
  Source source;
  int code = ExitOk;
  if (!ReadNamedSource(line, arguments.Operands.at(0), ref, source, code)) return code;
  const bool wholeBank = HoldsWholeBank(source.Read.Layout);
  if (wholeBank && ref.WholeFile()) {
    Complain(ref.File + ": a bank of 64 patches; name the patch to change as " + ref.File + ":NN");
    return ExitUsage;
  }
  const Outcome<Target> target = ChooseTarget(line, source, wholeBank);
  if (Complained(target)) return ExitUsage;
  const auto& [choice, device] = target.Value;
  const Outcome<PatchImage> named = PatchOfSource(source, ref);
  if (Complained(named)) return ExitFailure;
  const PatchImage& before = named.Value;
  PatchImage after = before;
  for (const Assignment& change : changes) SetParameter(after, *change.Parameter, change.Value);

  WriteResult bytes;
  if (wholeBank) {
    PatchBank bank = source.Read.Bank;
    CopyPatchToBank(after, bank, PatchNumberOfIndex(ref.Index));
    bytes = BankOutputBytes(choice, bank, ExtrasOf(source.Read), device);
  } else {
    bytes = PatchOutputBytes(choice, after, device);
  }
  const std::string& file = arguments.Output.empty() ? ref.File : arguments.Output;
  if (Complained(WriteOutput(file, bytes))) return ExitFailure;
  if (arguments.Json) {
    Json list = Json::array();
    for (const Assignment& change : changes)
      list.push_back(ChangeJson(*change.Parameter, before, after));
    PrintJson({{"patch", PatchRefName(ref)}, {"file", file}, {"changes", list}});
  }
  return ExitOk;
}

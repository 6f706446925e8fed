// set: parameters of a patch in a file changed by path and value.
#include <algorithm>

#include "cli/assignments.h"
#include "cli/commands.h"
#include "cli/listing.h"
#include "cli/output_files.h"
#include "cli/sources.h"

namespace {
// Where set writes and how: OUT as its extension says, or the file itself in
// the layout, encoding and device number it was read in.
bool ChooseTarget(const CommandLine& line, const Source& source, bool wholeBank,
                  OutputChoice& choice, uint8_t& device, std::string& error) {
  const CommandArguments& a = line.Arguments;
  device = WriteDevice(line);
  if (!a.Output.empty()) return ChooseOutput(a.Output, a.Layout, wholeBank, choice, error);
  if (!a.Layout.empty()) {
    error = "--layout: set rewrites the file in its own layout; give -o OUT for another";
    return false;
  }
  if (source.Read.Encoding == BankEncoding::HexText) {
    error = source.Path + ": hex text is read, never written; give -o OUT (.syx or .mid)";
    return false;
  }
  choice.Layout = source.Read.Layout;
  choice.MidiFile = source.Read.Encoding == BankEncoding::MidiFile;
  if (source.Read.Device >= 0) device = static_cast<uint8_t>(source.Read.Device);
  return true;
}

Json ChangeJson(const PatchParameter& p, const PatchImage& before, const PatchImage& after) {
  Json one = ParameterJson(p);
  one["from"] = {{"value", ParameterText(p, before)}, {"raw", RawJson(p, before)}};
  one["to"] = {{"value", ParameterText(p, after)}, {"raw", RawJson(p, after)}};
  return one;
}

}  // namespace

int RunSet(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  std::string error;
  std::vector<Assignment> changes(a.Operands.size() - 1);
  for (size_t i = 0; i < changes.size(); ++i) {
    if (!ParseAssignment(a.Operands[i + 1], changes[i], error)) {
      Complain(error);
      return ExitUsage;
    }
  }
  PatchRef ref;
  Source source;
  int code = ExitOk;
  if (!ReadNamedSource(line, a.Operands.at(0), ref, source, code)) return code;
  const bool wholeBank = HoldsWholeBank(source.Read.Layout);
  if (wholeBank && ref.WholeFile()) {
    Complain(ref.File + ": a bank of 64 patches; name the patch to change as " + ref.File + ":NN");
    return ExitUsage;
  }
  OutputChoice choice;
  uint8_t device = 0;
  if (!ChooseTarget(line, source, wholeBank, choice, device, error)) {
    Complain(error);
    return ExitUsage;
  }
  PatchImage before;
  if (!PatchOfSource(source, ref, before, error)) {
    Complain(error);
    return ExitFailure;
  }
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
  const std::string& target = a.Output.empty() ? ref.File : a.Output;
  if (!WriteOutput(target, bytes, error)) {
    Complain(error);
    return ExitFailure;
  }
  if (a.Json) {
    Json list = Json::array();
    for (const Assignment& change : changes)
      list.push_back(ChangeJson(*change.Parameter, before, after));
    PrintJson({{"patch", PatchRefName(ref)}, {"file", target}, {"changes", list}});
  }
  return ExitOk;
}

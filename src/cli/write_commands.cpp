// convert and build: banks and patches into new files.
#include <algorithm>
#include <map>

#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/sources.h"

namespace {
constexpr int MaxBuildSources = PatchCount;
}  // namespace

int RunConvert(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  const std::string& out = a.Operands.at(1);
  PatchRef ref;
  Source source;
  int code = ExitOk;
  if (!ReadNamedSource(line, a.Operands.at(0), ref, source, code)) return code;
  std::string error;
  const bool wholeBank = ref.WholeFile() && HoldsWholeBank(source.Read.Layout);
  OutputChoice choice;
  if (!ChooseOutput(out, a.Layout, wholeBank, choice, error)) {
    Complain(error);
    return ExitUsage;
  }
  WriteResult bytes;
  if (wholeBank) {
    PatchBank bank = source.Read.Bank;
    BankExtras extras = ExtrasOf(source.Read);
    if (!SettleReverb(a.Reverb, ReadingOptions(line), choice.Layout,
                      ref.File + " has no reverb data", bank, extras, error)) {
      Complain(error);
      return ExitFailure;
    }
    bytes = BankOutputBytes(choice, bank, extras, KeptDevice(line, source.Read.Device));
  } else {
    if (!a.Reverb.empty()) {
      Complain("--reverb: one patch carries no reverb data");
      return ExitUsage;
    }
    PatchImage patch;
    if (!PatchOfSource(source, ref, patch, error)) {
      Complain(error);
      return ExitFailure;
    }
    bytes = PatchOutputBytes(choice, patch, KeptDevice(line, source.Read.Device));
  }
  if (!WriteOutput(out, bytes, error)) {
    Complain(error);
    return ExitFailure;
  }
  return ExitOk;
}

int RunBuild(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  const std::string& out = a.Operands.at(0);
  const std::vector<std::string> sources(a.Operands.begin() + 1, a.Operands.end());
  std::string error;
  if (sources.size() > MaxBuildSources) {
    Complain("build: " + std::to_string(sources.size()) + " patches given; a bank holds 64");
    return ExitUsage;
  }
  std::vector<PatchRef> refs(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!ParsePatchRef(sources[i], refs[i], error)) {
      Complain(error);
      return ExitUsage;
    }
  }
  OutputChoice choice;
  if (!ChooseOutput(out, a.Layout, true, choice, error)) {
    Complain(error);
    return ExitUsage;
  }
  // Each file is read once, however many of its patches are taken.
  std::map<std::string, Source> read;
  PatchBank bank;
  BankExtras extras;
  for (size_t slot = 0; slot < refs.size(); ++slot) {
    const PatchRef& ref = refs[slot];
    auto [at, fresh] = read.try_emplace(ref.File);
    if (fresh && !LoadSource(ref.File, ReadingOptions(line), at->second, error)) {
      Complain(error);
      return ExitFailure;
    }
    const Source& source = at->second;
    PatchImage patch;
    if (!PatchOfSource(source, ref, patch, error)) {
      Complain(error);
      return ExitFailure;
    }
    CopyPatchToBank(patch, bank, PatchNumberOfIndex(static_cast<int>(slot)));
    if (!extras.HasReverb && source.Read.HasReverb && a.Reverb.empty()) {
      bank.ReverbArea = source.Read.Bank.ReverbArea;
      extras.HasReverb = true;
    }
  }
  if (!SettleReverb(a.Reverb, ReadingOptions(line), choice.Layout,
                    out + ": none of its sources has reverb data", bank, extras, error)) {
    Complain(error);
    return ExitFailure;
  }
  if (!WriteOutput(out, BankOutputBytes(choice, bank, extras, WriteDevice(line)), error)) {
    Complain(error);
    return ExitFailure;
  }
  return ExitOk;
}

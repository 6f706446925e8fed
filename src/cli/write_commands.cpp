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
  const CommandArguments& arguments = line.Arguments;
  const std::string& out = arguments.Operands.at(1);
  PatchRef ref;
  Source source;
  int code = ExitOk;
  if (!ReadNamedSource(line, arguments.Operands.at(0), ref, source, code)) return code;
  const bool wholeBank = ref.WholeFile() && HoldsWholeBank(source.Read.Layout);
  const Outcome<OutputChoice> chosen = ChooseOutput(out, arguments.Layout, wholeBank);
  if (Complained(chosen)) return ExitUsage;
  const OutputChoice& choice = chosen.Value;
  WriteResult bytes;
  if (wholeBank) {
    PatchBank bank = source.Read.Bank;
    BankExtras extras = ExtrasOf(source.Read);
    if (Complained(SettleReverb(arguments.Reverb, ReadingOptions(line), choice.Layout,
                                ref.File + " has no reverb data", bank, extras)))
      return ExitFailure;
    bytes = BankOutputBytes(choice, bank, extras, KeptDevice(line, source.Read.Device));
  } else {
    if (!arguments.Reverb.empty()) {
      Complain("--reverb: one patch carries no reverb data");
      return ExitUsage;
    }
    const Outcome<PatchImage> patch = PatchOfSource(source, ref);
    if (Complained(patch)) return ExitFailure;
    bytes = PatchOutputBytes(choice, patch.Value, KeptDevice(line, source.Read.Device));
  }
  if (Complained(WriteOutput(out, bytes))) return ExitFailure;
  return ExitOk;
}

int RunBuild(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  const std::string& out = arguments.Operands.at(0);
  const std::vector<std::string> sources(arguments.Operands.begin() + 1, arguments.Operands.end());
  if (sources.size() > MaxBuildSources) {
    Complain("build: " + std::to_string(sources.size()) + " patches given; a bank holds 64");
    return ExitUsage;
  }
  std::vector<PatchRef> refs;
  for (const std::string& source : sources) {
    const Outcome<PatchRef> parsed = ParsePatchRef(source);
    if (Complained(parsed)) return ExitUsage;
    refs.push_back(parsed.Value);
  }
  const Outcome<OutputChoice> chosen = ChooseOutput(out, arguments.Layout, true);
  if (Complained(chosen)) return ExitUsage;
  const OutputChoice& choice = chosen.Value;
  // Each file is read once, however many of its patches are taken.
  std::map<std::string, Source> read;
  PatchBank bank;
  BankExtras extras;
  for (size_t slot = 0; slot < refs.size(); ++slot) {
    const PatchRef& ref = refs[slot];
    auto [at, fresh] = read.try_emplace(ref.File);
    if (fresh) {
      Outcome<Source> loaded = LoadSource(ref.File, ReadingOptions(line));
      if (Complained(loaded)) return ExitFailure;
      at->second = std::move(loaded.Value);
    }
    const Source& source = at->second;
    const Outcome<PatchImage> patch = PatchOfSource(source, ref);
    if (Complained(patch)) return ExitFailure;
    CopyPatchToBank(patch.Value, bank, PatchNumberOfIndex(static_cast<int>(slot)));
    if (!extras.HasReverb && source.Read.HasReverb && arguments.Reverb.empty()) {
      bank.ReverbArea = source.Read.Bank.ReverbArea;
      extras.HasReverb = true;
    }
  }
  if (Complained(SettleReverb(arguments.Reverb, ReadingOptions(line), choice.Layout,
                              out + ": none of its sources has reverb data", bank, extras)) ||
      Complained(WriteOutput(out, BankOutputBytes(choice, bank, extras, WriteDevice(line)))))
    return ExitFailure;
  return ExitOk;
}

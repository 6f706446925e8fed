#include "cli/diff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/listing.h"
#include "cli/sources.h"

std::vector<const PatchParameter*> DifferingParameters(const PatchImage& patchA,
                                                       const PatchImage& patchB) {
  std::vector<const PatchParameter*> out;
  for (const PatchParameter& p : Parameters()) {
    const size_t at = static_cast<size_t>(p.Position() - 1);
    if (std::memcmp(&patchA.Bytes[at], &patchB.Bytes[at], p.Length) != 0) out.push_back(&p);
  }
  return out;
}

std::string DifferenceText(const PatchDifference& difference) {
  std::string out = "--- " + difference.A + "  " + PatchNameText(difference.PatchA) + "\n+++ " +
                    difference.B + "  " + PatchNameText(difference.PatchB) + "\n";
  for (const PatchParameter* p : difference.Parameters)
    out += std::string(BlockName(p->Block)) + "  " + std::string(p->Name) + ": " +
           ParameterText(*p, difference.PatchA) + " -> " + ParameterText(*p, difference.PatchB) +
           "\n";
  return out;
}

Json DifferenceJson(const std::string& nameA, const std::string& nameB,
                    const BankDifference& difference) {
  Json patches = Json::array();
  for (const PatchDifference& patch : difference.Patches) {
    Json parameters = Json::array();
    for (const PatchParameter* parameter : patch.Parameters) {
      Json one = ParameterJson(*parameter);
      one["a"] = {{"value", ParameterText(*parameter, patch.PatchA)},
                  {"raw", RawJson(*parameter, patch.PatchA)}};
      one["b"] = {{"value", ParameterText(*parameter, patch.PatchB)},
                  {"raw", RawJson(*parameter, patch.PatchB)}};
      parameters.push_back(std::move(one));
    }
    patches.push_back({{"a", patch.A},
                       {"b", patch.B},
                       {"a_name", PatchNameText(patch.PatchA)},
                       {"b_name", PatchNameText(patch.PatchB)},
                       {"differences", parameters}});
  }
  return {{"a", nameA},
          {"b", nameB},
          {"differ", difference.Differ()},
          {"patches", patches},
          {"reverb",
           {{"compared", difference.ReverbCompared},
            {"differing_bytes", difference.ReverbBytesDiffering}}}};
}

namespace {
void Compare(const std::string& nameA, const PatchImage& patchA, const std::string& nameB,
             const PatchImage& patchB, BankDifference& out) {
  PatchDifference difference{nameA, nameB, patchA, patchB, DifferingParameters(patchA, patchB)};
  if (!difference.Parameters.empty()) out.Patches.push_back(std::move(difference));
}
}  // namespace

int RunDiff(const CommandLine& line) {
  const CommandArguments& args = line.Arguments;
  const Outcome<PatchRef> parsedA = ParsePatchRef(args.Operands.at(0));
  if (Complained(parsedA)) return ExitUsage;
  const Outcome<PatchRef> parsedB = ParsePatchRef(args.Operands.at(1));
  if (Complained(parsedB)) return ExitUsage;
  const PatchRef &refA = parsedA.Value, &refB = parsedB.Value;
  const Outcome<Source> loadedA = LoadSource(refA.File, ReadingOptions(line));
  if (Complained(loadedA)) return ExitFailure;
  const Outcome<Source> loadedB = LoadSource(refB.File, ReadingOptions(line));
  if (Complained(loadedB)) return ExitFailure;
  const Source &sourceA = loadedA.Value, &sourceB = loadedB.Value;
  const bool banksA = refA.WholeFile() && HoldsWholeBank(sourceA.Read.Layout);
  const bool banksB = refB.WholeFile() && HoldsWholeBank(sourceB.Read.Layout);
  BankDifference difference;
  if (banksA && banksB) {
    for (int i = 0; i < PatchCount; ++i)
      Compare(PatchRefName({refA.File, i}), PatchOf(sourceA.Read, i), PatchRefName({refB.File, i}),
              PatchOf(sourceB.Read, i), difference);
    difference.ReverbCompared = sourceA.Read.HasReverb && sourceB.Read.HasReverb;
    for (int i = 0; difference.ReverbCompared && i < ReverbAreaSize; ++i)
      difference.ReverbBytesDiffering +=
          sourceA.Read.Bank.ReverbArea[i] != sourceB.Read.Bank.ReverbArea[i] ? 1 : 0;
  } else if (banksA != banksB) {
    const std::string& bank = banksA ? refA.File : refB.File;
    Complain(bank + ": a bank, compared with one patch; compare " + bank +
             ":NN with the patch, or two banks");
    return ExitUsage;
  } else {
    const Outcome<PatchImage> patchA = PatchOfSource(sourceA, refA);
    if (Complained(patchA)) return ExitFailure;
    const Outcome<PatchImage> patchB = PatchOfSource(sourceB, refB);
    if (Complained(patchB)) return ExitFailure;
    Compare(PatchRefName(refA), patchA.Value, PatchRefName(refB), patchB.Value, difference);
  }
  if (args.Json) {
    Json doc = DifferenceJson(PatchRefName(refA), PatchRefName(refB), difference);
    doc["checksums_kept"] = Json::array();
    AppendKeptChecksums(doc["checksums_kept"], sourceA.Path, sourceA.Read);
    AppendKeptChecksums(doc["checksums_kept"], sourceB.Path, sourceB.Read);
    PrintJson(doc);
  } else {
    std::string text;
    for (const PatchDifference& patch : difference.Patches) text += DifferenceText(patch);
    if (difference.ReverbBytesDiffering > 0)
      text += "reverb data: " + std::to_string(difference.ReverbBytesDiffering) + " of " +
              std::to_string(ReverbAreaSize) + " bytes differ\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return difference.Differ() ? ExitFailure : ExitOk;
}

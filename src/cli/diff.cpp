#include "cli/diff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/listing.h"
#include "cli/sources.h"

std::vector<const PatchParameter*> DifferingParameters(const PatchImage& a, const PatchImage& b) {
  std::vector<const PatchParameter*> out;
  for (const PatchParameter& p : Parameters()) {
    const size_t at = static_cast<size_t>(p.Position() - 1);
    if (std::memcmp(&a.Bytes[at], &b.Bytes[at], p.Length) != 0) out.push_back(&p);
  }
  return out;
}

std::string DifferenceText(const PatchDifference& d) {
  std::string out = "--- " + d.A + "  " + PatchNameText(d.PatchA) + "\n+++ " + d.B + "  " +
                    PatchNameText(d.PatchB) + "\n";
  for (const PatchParameter* p : d.Parameters)
    out += std::string(BlockName(p->Block)) + "  " + std::string(p->Name) + ": " +
           ParameterText(*p, d.PatchA) + " -> " + ParameterText(*p, d.PatchB) + "\n";
  return out;
}

Json DifferenceJson(const std::string& a, const std::string& b, const BankDifference& d) {
  Json patches = Json::array();
  for (const PatchDifference& pd : d.Patches) {
    Json parameters = Json::array();
    for (const PatchParameter* p : pd.Parameters) {
      Json one = ParameterJson(*p);
      one["a"] = {{"value", ParameterText(*p, pd.PatchA)}, {"raw", RawJson(*p, pd.PatchA)}};
      one["b"] = {{"value", ParameterText(*p, pd.PatchB)}, {"raw", RawJson(*p, pd.PatchB)}};
      parameters.push_back(std::move(one));
    }
    patches.push_back({{"a", pd.A},
                       {"b", pd.B},
                       {"a_name", PatchNameText(pd.PatchA)},
                       {"b_name", PatchNameText(pd.PatchB)},
                       {"differences", parameters}});
  }
  return {
      {"a", a},
      {"b", b},
      {"differ", d.Differ()},
      {"patches", patches},
      {"reverb", {{"compared", d.ReverbCompared}, {"differing_bytes", d.ReverbBytesDiffering}}}};
}

namespace {
void Compare(const std::string& a, const PatchImage& pa, const std::string& b, const PatchImage& pb,
             BankDifference& out) {
  PatchDifference d{a, b, pa, pb, DifferingParameters(pa, pb)};
  if (!d.Parameters.empty()) out.Patches.push_back(std::move(d));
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
  const Source &a = loadedA.Value, &b = loadedB.Value;
  const bool banksA = refA.WholeFile() && HoldsWholeBank(a.Read.Layout);
  const bool banksB = refB.WholeFile() && HoldsWholeBank(b.Read.Layout);
  BankDifference d;
  if (banksA && banksB) {
    for (int i = 0; i < PatchCount; ++i)
      Compare(PatchRefName({refA.File, i}), PatchOf(a.Read, i), PatchRefName({refB.File, i}),
              PatchOf(b.Read, i), d);
    d.ReverbCompared = a.Read.HasReverb && b.Read.HasReverb;
    for (int i = 0; d.ReverbCompared && i < ReverbAreaSize; ++i)
      d.ReverbBytesDiffering += a.Read.Bank.ReverbArea[i] != b.Read.Bank.ReverbArea[i] ? 1 : 0;
  } else if (banksA != banksB) {
    const std::string& bank = banksA ? refA.File : refB.File;
    Complain(bank + ": a bank, compared with one patch; compare " + bank +
             ":NN with the patch, or two banks");
    return ExitUsage;
  } else {
    const Outcome<PatchImage> pa = PatchOfSource(a, refA);
    if (Complained(pa)) return ExitFailure;
    const Outcome<PatchImage> pb = PatchOfSource(b, refB);
    if (Complained(pb)) return ExitFailure;
    Compare(PatchRefName(refA), pa.Value, PatchRefName(refB), pb.Value, d);
  }
  if (args.Json) {
    Json doc = DifferenceJson(PatchRefName(refA), PatchRefName(refB), d);
    doc["checksums_kept"] = Json::array();
    AppendKeptChecksums(doc["checksums_kept"], a.Path, a.Read);
    AppendKeptChecksums(doc["checksums_kept"], b.Path, b.Read);
    PrintJson(doc);
  } else {
    std::string text;
    for (const PatchDifference& pd : d.Patches) text += DifferenceText(pd);
    if (d.ReverbBytesDiffering > 0)
      text += "reverb data: " + std::to_string(d.ReverbBytesDiffering) + " of " +
              std::to_string(ReverbAreaSize) + " bytes differ\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return d.Differ() ? ExitFailure : ExitOk;
}

#pragma once
// What diff compares: two patches parameter by parameter (every byte, the
// unused ones too), or two banks patch by patch and their reverb data.
#include <vector>

#include "cli/json_output.h"
#include "d50/parameter_model.h"

// The parameters whose bytes differ, in image order.
std::vector<const PatchParameter*> DifferingParameters(const PatchImage& patchA,
                                                       const PatchImage& patchB);

struct PatchDifference {
  std::string A, B;  // the patches compared, as FILE:NN or FILE
  PatchImage PatchA, PatchB;
  std::vector<const PatchParameter*> Parameters;
};

struct BankDifference {
  std::vector<PatchDifference> Patches;  // those that differ
  bool ReverbCompared = false;           // both carry reverb data
  int ReverbBytesDiffering = 0;
  bool Differ() const { return !Patches.empty() || ReverbBytesDiffering > 0; }
};

// The lines of one pair of patches: a heading per side, then each parameter
// that differs with both values.
std::string DifferenceText(const PatchDifference& difference);
// {"a", "b", "differ", "patches": [{"a", "b", "a_name", "b_name", "differences":
// [{"block", "offset", "position", "name", "path", "a": {"value", "raw"}, "b": {...}}]}],
//  "reverb": {"compared", "differing_bytes"}}
Json DifferenceJson(const std::string& nameA, const std::string& nameB,
                    const BankDifference& difference);

#pragma once
// What names and show print: the patches of a file, and one patch's
// parameters, as text and as JSON.
#include <string>

#include "cli/json_output.h"
#include "cli/patch_parameters.h"
#include "cli/sources.h"

// One line per patch: its number and name (a single patch: its name alone).
std::string NamesText(const Source& source, int only = -1);
// {"file", "layout", "encoding", "device", "patches": [{"number", "name"}]}
Json NamesJson(const Source& source, int only = -1);
// A heading line with the patch's name, then one line per parameter: block,
// name and the value as shown.
std::string ShowText(const std::string& patchName, const PatchImage& patch);
// {"patch", "name", "parameters": [{"block", "offset", "position", "name",
// "value", "raw", "max"}]}; a name's "raw" is the list of its character codes.
Json ShowJson(const std::string& patchName, const PatchImage& patch);
// The fields of one parameter that every JSON document shares.
Json ParameterJson(const PatchParameter& parameter);
Json RawJson(const PatchParameter& parameter, const PatchImage& patch);

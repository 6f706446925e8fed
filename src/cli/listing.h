#pragma once
// What names, show and params print: the patches of a file, one patch's
// parameters, and the parameter model, as text and as JSON.
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "cli/sources.h"
#include "d50/parameter_model.h"

// One line per patch: its number and name (a single patch: its name alone).
std::string NamesText(const Source& source, int only = -1);
// {"file", "layout", "encoding", "device", "patches": [{"number", "name"}]}
Json NamesJson(const Source& source, int only = -1);
// What show shows: every parameter of the image, unused bytes left out.
std::vector<const PatchParameter*> EveryParameter();
// A heading line with the patch's name, then one line per parameter: block,
// name, the path if asked for, and the value as shown.
std::string ShowText(const std::string& patchName, const PatchImage& patch,
                     const std::vector<const PatchParameter*>& shown = EveryParameter(),
                     bool withPaths = false);
// {"patch", "name", "parameters": [{"block", "offset", "position", "name", "path",
// "value", "raw", "max"}]}; a name's "raw" is the list of its character codes.
Json ShowJson(const std::string& patchName, const PatchImage& patch,
              const std::vector<const PatchParameter*>& shown = EveryParameter());
// The fields of one parameter that every JSON document shares.
Json ParameterJson(const PatchParameter& parameter);
Json RawJson(const PatchParameter& parameter, const PatchImage& patch);

// params: one line per parameter: path, name, block and offset, range, values.
std::string ParamsText();
// {"parameters": [{"block", "offset", "position", "name", "path", "short_name",
// "group", "length", "range": [0, max], "values"}]}
Json ParamsJson();

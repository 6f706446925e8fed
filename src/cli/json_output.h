#pragma once
// JSON on stdout: one document per run, written whole at the end.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// Prints the document and a line end; a name that is not UTF-8 is kept
// readable with replacement characters rather than ending the program.
void PrintJson(const Json& document);
// A patch number as "11".."88", or null for the patch of a single-patch file.
Json PatchNumberJson(int index);

// For documents too large to build as a tree first (every patch of a
// collection), written piece by piece in PrintJson's layout.
// A JSON string as PrintJson writes it, quotes included.
std::string JsonString(std::string_view text);
// One patch's place, {"file", "number", "name"}, at this depth of nesting;
// fileJson is a JsonString already, since a collection names each file often.
void AppendPlaceJson(std::string& out, int depth, std::string_view fileJson, int index,
                     std::string_view name);

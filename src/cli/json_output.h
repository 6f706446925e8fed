#pragma once
// JSON on stdout: one document per run, written whole at the end.
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// Prints the document and a line end; a name that is not UTF-8 is kept
// readable with replacement characters rather than ending the program.
void PrintJson(const Json& document);
// A patch number as "11".."88", or null for the patch of a single-patch file.
Json PatchNumberJson(int index);

#pragma once
// What the list shows of the library: the patches that pass the filter, in
// the chosen order, and optionally one of each sound.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/library.h"

enum class SortOrder : uint8_t { Name, File, Sound };
// "name", "file", "sound".
std::string_view SortName(SortOrder order);

// One byte of the patch compared with a value: "structure=3" as the
// parameter model reads it.
struct ParameterTest {
  int Position = 0;  // 1-448
  uint8_t Value = 0;
};
// Reads one "path=value" term into its test; false with a one-line reason.
using ParameterParser =
    std::function<bool(std::string_view term, ParameterTest& test, std::string& error)>;

// The filter text: words without '=' must all be found in the name (any
// case, any part); each "path=value" word must hold.
struct Filter {
  std::vector<std::string> Words;  // lower case
  std::vector<ParameterTest> Tests;
  std::string Error;  // the first term that could not be read; the rest still filter
};
Filter ParseFilter(std::string_view text, const ParameterParser& parser);
bool Passes(const Filter& filter, const LibraryPatch& patch);

// The library's patches in each order, made once.
struct Orders {
  std::vector<uint32_t> ByName, ByFile, BySound;
};
Orders MakeOrders(const Library& library);
const std::vector<uint32_t>& OrderOf(const Orders& orders, SortOrder order);

// The patches that pass, in the order; with onePerSound only the first
// (in that order) of each sound.
std::vector<uint32_t> Select(const Library& library, const std::vector<uint32_t>& order,
                             const Filter& filter, bool onePerSound);

#pragma once
// What the list shows of the library: the patches that pass the filter, in
// the chosen order, and optionally one of each sound.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browser/library.h"
#include "time/outcome.h"

enum class SortOrder : uint8_t { Name, File, Sound };
// "name", "file", "sound".
std::string_view SortName(SortOrder order);

// A "path=value" term: the path of the parameter model, whole
// ("upper.partial1.wg.waveform") or its end after a dot ("structure",
// "waveform", "partial1.wg.waveform"); the value as the parameter shows it.
// A short path names every parameter it ends; the term holds when any of
// them has the value.
struct ParameterTest {
  struct Byte {
    int Position;  // 1-448
    uint8_t Value;
  };
  std::vector<Byte> AnyOf;
};
// The test of one term, or a one-line reason.
Outcome<ParameterTest> ParseParameterTest(std::string_view term);

// The filter text: words without '=' must all be found in the name (any
// case, any part); each "path=value" word must hold.
struct Filter {
  std::vector<std::string> Words;  // lower case
  std::vector<ParameterTest> Tests;
  std::string Error;  // the first term that could not be read; the rest still filter
};
Filter ParseFilter(std::string_view text);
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

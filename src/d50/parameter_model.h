#pragma once
// The parameter model: every parameter of the 448-byte patch image, one row
// each (d50/parameter_rows.h, generated from d50-parameters.tsv), and the
// operations on it: find a row by path or byte, show a value as text, read a
// shown value back. The one place where a range or a display rule is written.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "d50/parameter_rows.h"

// Every byte of the image in image order, a name as one row of its Length.
constexpr std::span<const PatchParameter> Parameters() {
  return parameter_rows::Rows;
}

// The index in Parameters() of the row that holds the byte at offset of the
// block (a name's row for each of its characters); -1 past the block. Checks
// made at compile time take the index: GCC's sanitizers cannot compare a
// pointer into the table with null in a constant expression.
constexpr int ParameterIndexAt(PatchBlock block, int offset) {
  const auto rows = Parameters();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Block == block && offset >= rows[i].Offset &&
        offset < rows[i].Offset + rows[i].Length)
      return static_cast<int>(i);
  return -1;
}

// The same row itself; null past the block.
constexpr const PatchParameter* ParameterAt(PatchBlock block, int offset) {
  const int index = ParameterIndexAt(block, offset);
  return index < 0 ? nullptr : &Parameters()[static_cast<size_t>(index)];
}

// "upper.partial1.tvf.cutoff" -> its row; null for a path the model lacks.
const PatchParameter* ParameterByPath(std::string_view path);

// "upper-partial-1" ... "patch", as d50-parameters.tsv names the blocks.
std::string_view BlockName(PatchBlock block);
// "wg-pitch", "tvf-envelope", "lfo1" ...: a group as scripts name it.
std::string_view GroupName(ParameterGroup group);
std::optional<ParameterGroup> GroupByName(std::string_view name);
// The paths of a group's parameters, in image order (every block's).
std::vector<std::string_view> GroupPaths(ParameterGroup group);

// A byte of a one-byte parameter as it reads: "64", "-7", "+3", "SAW", "C#3",
// "<A1", "BASIC"; a label past the list reads "?".
std::string ParameterText(const PatchParameter& parameter, uint8_t byte);
// The parameter's value in the patch; a name as its characters without the
// trailing blanks.
std::string ParameterText(const PatchParameter& parameter, const PatchImage& patch);

// A shown value read back into its byte: a number as shown (sign optional),
// a label in any case (the model's, or the editor's text for it), a note
// such as C4, C#4 or Db4, a bias point such as <A1 or >C7. Nothing for a
// text that is no value of the parameter or lies outside its range; nothing
// for a name or an unused byte.
std::optional<uint8_t> ParseParameter(const PatchParameter& parameter, std::string_view text);
// A name's text as its character codes, padded with blanks to its Length;
// nothing if too long or a character is not in the synthesizer's set.
std::optional<std::vector<uint8_t>> ParseName(const PatchParameter& parameter,
                                              std::string_view text);
// Either of the two, written into the patch; false (and the patch unchanged)
// when the text is no value of the parameter.
bool SetParameter(PatchImage& patch, const PatchParameter& parameter, std::string_view text);

// The values the parameter takes, for a message: "0..100", "-7..+7",
// "OFF, (+), (-), A&L", "C1..C7", "<A1..<C7, >A1..>C7", "BASIC, 1..16",
// "up to 18 characters".
std::string ValuesText(const PatchParameter& parameter);

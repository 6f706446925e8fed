#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/patch_parameters.h"
#include "d50/name_codec.h"
#include "editor/catalogues.h"

namespace {
std::vector<std::vector<std::string>> TsvRows() {
  std::ifstream in(TVX_PARAMETERS_TSV);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (std::exchange(header, false)) continue;
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

PatchImage WithByte(PatchBlock block, int offset, uint8_t value) {
  PatchImage patch;
  patch.At(BlockStart(block) + offset) = value;
  return patch;
}

const PatchParameter& Find(PatchBlock block, int offset) {
  for (const PatchParameter& p : PatchParameters())
    if (p.Block == block && p.Offset == offset) return p;
  throw std::runtime_error("no parameter");
}
}  // namespace

// The committed table is the byte table as it stands beside the project:
// regenerate it with tools/gen-parameter-table.py when this fails.
TEST(ParameterTable, MatchesTheByteTableRowForRow) {
  const auto rows = TsvRows();
  const auto table = ParameterTable();
  ASSERT_EQ(rows.size(), table.size()) << TVX_PARAMETERS_TSV;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TableParameter& t = table[i];
    const std::string offset =
        t.Length == 1 ? std::to_string(t.Offset)
                      : std::to_string(t.Offset) + "-" + std::to_string(t.Offset + t.Length - 1);
    ASSERT_GE(rows[i].size(), 5u);
    EXPECT_EQ(rows[i][0], BlockName(t.Block)) << "row " << i;
    EXPECT_EQ(rows[i][1], offset) << "row " << i;
    EXPECT_EQ(rows[i][2], t.Name) << "row " << i;
    EXPECT_EQ(rows[i][3], std::to_string(t.Maximum)) << "row " << i;
    EXPECT_EQ(rows[i][4], t.Display) << "row " << i;
  }
}

TEST(ParameterTable, CoversEveryByteOnceAndAgreesWithTheEditorsRanges) {
  std::array<int, PatchSize> covered{};
  for (const PatchParameter& p : PatchParameters())
    for (int i = 0; i < p.Length; ++i) ++covered[static_cast<size_t>(p.Position() - 1 + i)];
  for (int position = 1; position <= PatchSize; ++position)
    EXPECT_EQ(covered[static_cast<size_t>(position - 1)], 1) << "position " << position;
  int shown = 0;
  for (size_t page = 0; page < EditorPages.size(); ++page)
    for (const ParameterRow& row : EditorPages[page].Layout->Parameters) {
      const PatchParameter& p = Find(D50::EditPageBlocks[page], row.Offset);
      EXPECT_EQ(p.Maximum, row.Maximum) << p.Name;
      EXPECT_NE(p.Shown, nullptr) << p.Name;
      ++shown;
    }
  int withRule = 0;
  for (const PatchParameter& p : PatchParameters()) withRule += p.Shown != nullptr ? 1 : 0;
  EXPECT_EQ(withRule, shown);
}

// What the screen shows for the bytes a page shows, the table's display for
// the others, and names that cannot be taken for another parameter.
TEST(PatchParameters, ShowAsTheScreenAndTheTableSay) {
  struct Case {
    PatchBlock block;
    int offset;
    uint8_t value;
    std::string name, shown;
  };
  using enum PatchBlock;
  const Case cases[] = {
      {PatchCommon, 18, 3, "Key Mode", "Seperate"},  // the screen's spelling
      {PatchCommon, 19, 0, "Split Point", "C2"},
      {PatchCommon, 29, 3, "Output Mode", "4"},
      {PatchCommon, 22, 0, "Upper Tone Key Shift", "-24"},
      {PatchCommon, 37, 0, "MIDI Transmit Channel", "BASIC"},
      {PatchCommon, 37, 9, "MIDI Transmit Channel", "9"},
      {PatchCommon, 38, 0, "MIDI Separate Receive Channel", "OFF"},
      {UpperPartial1, 0, 24, "Pitch Coarse", "C3"},
      {UpperPartial1, 2, 16, "Key Follow (WAVE GENERATOR PITCH)", "(+ 5 cents) S2"},
      {UpperPartial1, 15, 11, "Key Follow (TIME VARIANT FILTER)", "(Standard)  1"},
      {UpperPartial1, 4, 1, "WG Pitch Envelope Mode", "(+)"},
      {UpperPartial1, 9, 0, "WG PW Velocity Range", "-7"},
      {UpperPartial1, 9, 10, "WG PW Velocity Range", "+3"},
      {UpperPartial1, 9, 7, "WG PW Velocity Range", "0"},
      {LowerPartial2, 16, 0, "TVF Bias Point/Direction", "<A1"},
      {LowerPartial2, 16, 63, "TVF Bias Point/Direction", "<C7"},
      {LowerPartial2, 16, 64, "TVF Bias Point/Direction", ">A1"},
      {LowerPartial2, 31, 1, "TVF Envelope End Level", "100"},
      {LowerPartial2, 32, 9, "TVF LFO Select", "?"},  // above the labels
      {UpperCommon, 26, 50, "Rate (LFO - 1)", "50"},
      {UpperCommon, 30, 50, "LFO-2 Rate", "50"},
      {LowerCommon, 39, 21, "High Frequency", "9500"},
      {LowerCommon, 10, 0, "Structure No.", "1"},
      {LowerPartial1, 54, 5, "(unused byte 54)", "5"},
  };
  for (const Case& c : cases) {
    const PatchParameter& p = Find(c.block, c.offset);
    EXPECT_EQ(p.Name, c.name);
    EXPECT_EQ(ShownValue(p, WithByte(c.block, c.offset, c.value)), c.shown) << c.name;
  }
  PatchImage named;
  const char text[] = "Glass Pad-90";
  for (int i = 0; text[i] != 0; ++i)
    named.At(BlockStart(PatchBlock::PatchCommon) + i) = D50::AsciiToChar(text[i]);
  EXPECT_EQ(ShownValue(Find(PatchBlock::PatchCommon, 0), named), "Glass Pad-90");
  EXPECT_EQ(Find(PatchBlock::UpperCommon, 0).Name, "Tone Name");
}

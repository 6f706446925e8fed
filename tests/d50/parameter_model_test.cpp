#include "d50/parameter_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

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

const PatchParameter& At(std::string_view path) {
  const PatchParameter* parameter = ParameterByPath(path);
  if (parameter == nullptr) throw std::runtime_error("no parameter " + std::string(path));
  return *parameter;
}

using enum PatchBlock;
static_assert(ParameterAt(PatchCommon, 29)->Maximum == 3);  // Output Mode, as the synthesizer
static_assert(ParameterAt(UpperCommon, 9)->Offset == 0 && ParameterAt(UpperCommon, 9)->IsName());
static_assert(ParameterAt(PatchCommon, 64) == nullptr);
}  // namespace

// The committed table is the byte table as it stands beside the project:
// regenerate it with tools/gen-parameter-table.py when this fails.
TEST(ParameterModel, MatchesTheByteTableRowForRow) {
  const auto rows = TsvRows();
  const auto table = Parameters();
  ASSERT_EQ(rows.size(), table.size()) << TVX_PARAMETERS_TSV;
  for (size_t i = 0; i < rows.size(); ++i) {
    const PatchParameter& parameter = table[i];
    const std::string offset = parameter.Length == 1
                                   ? std::to_string(parameter.Offset)
                                   : std::to_string(parameter.Offset) + "-" +
                                         std::to_string(parameter.Offset + parameter.Length - 1);
    ASSERT_GE(rows[i].size(), 5u);
    EXPECT_EQ(rows[i][0], BlockName(parameter.Block)) << "row " << i;
    EXPECT_EQ(rows[i][1], offset) << "row " << i;
    EXPECT_EQ(rows[i][2], parameter.TableName) << "row " << i;
    EXPECT_EQ(rows[i][3], std::to_string(parameter.Maximum)) << "row " << i;
    EXPECT_EQ(rows[i][4], parameter.TableDisplay) << "row " << i;
  }
}

// Every byte has one row; every parameter one path, under its block's
// prefix, found again by that path and by each of its bytes.
TEST(ParameterModel, EveryByteOnceAndEveryParameterByItsPath) {
  std::array<int, PatchSize> covered{};
  std::set<std::string_view> paths;
  const std::array<std::string_view, 7> prefixes = {
      "upper.partial1.", "upper.partial2.", "upper.common.", "lower.partial1.",
      "lower.partial2.", "lower.common.",   "patch."};
  int parameters = 0;
  for (const PatchParameter& p : Parameters()) {
    for (int i = 0; i < p.Length; ++i) {
      ++covered[static_cast<size_t>(p.Position() - 1 + i)];
      EXPECT_EQ(ParameterAt(p.Block, p.Offset + i), &p);
    }
    EXPECT_LE(p.ShortName.size(), 12u) << p.Path;
    if (p.IsUnused()) {
      EXPECT_TRUE(p.Path.empty());
      EXPECT_EQ(p.Maximum, 0);
      continue;
    }
    ++parameters;
    EXPECT_TRUE(p.Path.starts_with(prefixes[static_cast<size_t>(p.Block)])) << p.Path;
    EXPECT_TRUE(paths.insert(p.Path).second) << "twice: " << p.Path;
    EXPECT_EQ(ParameterByPath(p.Path), &p) << p.Path;
    EXPECT_FALSE(p.ShortName.empty()) << p.Path;
    EXPECT_EQ(p.Name.find('('), std::string_view::npos) << p.Path;  // the table's remark is off
  }
  for (int position = 1; position <= PatchSize; ++position)
    EXPECT_EQ(covered[static_cast<size_t>(position - 1)], 1) << "position " << position;
  EXPECT_EQ(parameters, 2 * 2 * 54 + 2 * 39 + 23);
  for (std::string_view missing : {"", "upper", "upper.partial3.tvf.cutoff", "patch.key-mode.",
                                   "Patch.key-mode", "upper.partial1.tvf"})
    EXPECT_EQ(ParameterByPath(missing), nullptr) << missing;
}

TEST(ParameterModel, ValuesReadAsTheirDisplaySays) {
  struct Case {
    std::string_view path;
    uint8_t byte;
    std::string_view text;
  };
  const Case cases[] = {
      {"upper.partial1.tvf.cutoff", 64, "64"},
      {"upper.partial1.wg.pcm-wave", 0, "1"},
      {"upper.partial1.wg.pcm-wave", 99, "100"},
      {"upper.partial1.wg.pw-velocity", 0, "-7"},
      {"upper.partial1.wg.pw-velocity", 7, "0"},
      {"upper.partial1.wg.pw-velocity", 10, "+3"},
      {"upper.partial1.wg.key-follow", 16, "s2"},
      {"upper.partial1.tvf.lfo-select", 9, "?"},  // past the labels
      {"upper.partial1.wg.coarse", 0, "C1"},
      {"upper.partial1.wg.coarse", 13, "C#2"},
      {"upper.partial1.wg.coarse", 72, "C7"},
      {"lower.partial2.tva.bias-point", 0, "<A1"},
      {"lower.partial2.tva.bias-point", 63, "<C7"},
      {"lower.partial2.tva.bias-point", 64, ">A1"},
      {"lower.partial2.tva.bias-point", 127, ">C7"},
      {"lower.partial2.tva.env-end", 1, "100"},
      {"patch.split-point", 0, "C2"},
      {"patch.split-point", 10, "Bb2"},
      {"patch.key-mode", 3, "Separate"},
      {"patch.output-mode", 3, "4"},
      {"patch.midi-transmit-channel", 0, "BASIC"},
      {"patch.midi-transmit-channel", 16, "16"},
      {"patch.midi-separate-channel", 0, "OFF"},
      {"lower.common.eq.high-frequency", 21, "9.5k"},
      {"lower.common.structure", 0, "1"},
      {"upper.common.pitch-env.level0", 0, "-50"},
      {"upper.common.lfo1.sync", 2, "KEY"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParameterText(At(c.path), c.byte), c.text) << c.path;
}

// What a value reads as reads back as the same byte, for every byte in every
// parameter's range; the editor's texts of a label read back too.
TEST(ParameterModel, EveryShownValueReadsBack) {
  for (const PatchParameter& p : Parameters()) {
    if (p.IsName() || p.IsUnused()) {
      EXPECT_EQ(ParseParameter(p, "0"), std::nullopt);
      continue;
    }
    for (int byte = 0; byte <= p.Maximum; ++byte) {
      const std::string text = ParameterText(p, static_cast<uint8_t>(byte));
      EXPECT_EQ(ParseParameter(p, text), byte) << p.Path << " " << text;
    }
    if (p.Screen == nullptr) continue;
    for (size_t i = 0; i <= p.Maximum; ++i)
      EXPECT_EQ(ParseParameter(p, p.Screen->Entries[i]), i) << p.Path << " " << i;
  }
}

TEST(ParameterModel, ReadsTypedValuesAndRefusesOthers) {
  struct Case {
    std::string_view path, text;
    std::optional<uint8_t> byte;
  };
  const Case cases[] = {
      {"patch.key-mode", "split", 2},
      {"patch.key-mode", " SPLIT-us ", 6},
      {"patch.key-mode", "Seperate", 3},  // the editor's spelling
      {"patch.key-mode", "Split-U", std::nullopt},
      {"upper.partial1.wg.bender-mode", "key follow", 1},
      {"upper.partial1.wg.key-follow", "(standard) 1", 11},
      {"upper.partial1.tvf.key-follow", "s1", std::nullopt},  // past its range of 14
      {"upper.partial1.tvf.cutoff", "100", 100},
      {"upper.partial1.tvf.cutoff", "+64", 64},
      {"upper.partial1.tvf.cutoff", "101", std::nullopt},
      {"upper.partial1.tvf.cutoff", "-1", std::nullopt},
      {"upper.partial1.tvf.cutoff", "6 4", std::nullopt},
      {"upper.partial1.tvf.cutoff", "1.5", std::nullopt},
      {"upper.partial1.tvf.cutoff", "", std::nullopt},
      {"upper.partial1.tvf.cutoff", "00064", std::nullopt},
      {"upper.partial1.wg.pw-velocity", "3", 10},
      {"upper.partial1.wg.pw-velocity", "-7", 0},
      {"upper.partial1.wg.pw-velocity", "-8", std::nullopt},
      {"upper.partial1.wg.pcm-wave", "0", std::nullopt},
      {"upper.partial1.wg.coarse", "c4", 36},
      {"upper.partial1.wg.coarse", "Db2", 13},
      {"upper.partial1.wg.coarse", "B0", std::nullopt},
      {"upper.partial1.wg.coarse", "C#7", std::nullopt},
      {"upper.partial1.wg.coarse", "H2", std::nullopt},
      {"upper.partial1.wg.coarse", "C", std::nullopt},
      {"upper.partial1.wg.coarse", "C-1", std::nullopt},
      {"upper.partial1.tvf.bias-point", ">c7", 127},
      {"upper.partial1.tvf.bias-point", "<Bb1", 1},
      {"upper.partial1.tvf.bias-point", "<C#7", std::nullopt},
      {"upper.partial1.tvf.bias-point", "<G#1", std::nullopt},
      {"upper.partial1.tvf.bias-point", "A1", std::nullopt},
      {"patch.midi-transmit-channel", "basic", 0},
      {"patch.midi-transmit-channel", "0", std::nullopt},
      {"patch.midi-transmit-channel", "17", std::nullopt},
      {"patch.midi-transmit-program", "OFF", 0},
      {"patch.midi-transmit-program", "100", 100},
      {"upper.common.lfo2.sync", "KEY", std::nullopt},  // LFO-1's alone
  };
  for (const Case& c : cases) EXPECT_EQ(ParseParameter(At(c.path), c.text), c.byte) << c.path;
}

TEST(ParameterModel, NamesAreSetAsTextInTheSynthesizersCharacters) {
  PatchImage patch;
  patch.At(BlockStart(PatchCommon) + 18) = 5;  // the byte after the name
  const PatchParameter& name = At("patch.name");
  EXPECT_TRUE(SetParameter(patch, name, "Glass Pad-90"));
  EXPECT_EQ(ParameterText(name, patch), "Glass Pad-90");
  EXPECT_EQ(patch.At(BlockStart(PatchCommon) + 17), 0);  // blank to the end
  EXPECT_EQ(patch.At(BlockStart(PatchCommon) + 18), 5);
  const PatchImage before = patch;
  for (std::string_view bad : {"Glass_Pad", "Glass Pad 123456789", "Gl\xc3\xa4ss"})
    EXPECT_FALSE(SetParameter(patch, name, bad)) << bad;
  EXPECT_TRUE(SetParameter(patch, At("upper.common.name"), "0123456789"));
  EXPECT_FALSE(SetParameter(patch, At("upper.common.name"), "0123456789A"));
  EXPECT_FALSE(SetParameter(patch, At("patch.key-mode"), "Triple"));
  PatchImage expected = before;
  for (int i = 0; i < 10; ++i)
    expected.At(BlockStart(UpperCommon) + i) = i == 0 ? 62 : static_cast<uint8_t>(52 + i);
  EXPECT_EQ(patch.Bytes, expected.Bytes);
}

TEST(ParameterModel, ValuesTextNamesWhatCanBeSet) {
  struct Case {
    std::string_view path, values;
  };
  const Case cases[] = {
      {"upper.partial1.tvf.cutoff", "0..100"},
      {"upper.partial1.wg.pw-velocity", "-7..+7"},
      {"upper.partial1.wg.lfo-mode", "OFF, (+), (-), A&L"},
      {"upper.partial1.wg.coarse", "C1..C7"},
      {"upper.partial1.tva.bias-point", "<A1..<C7, >A1..>C7"},
      {"patch.midi-separate-channel", "OFF, 1..16"},
      {"patch.output-mode", "1..4"},
      {"upper.common.name", "up to 10 characters (A-Z, a-z, 0-9, -, blank)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValuesText(At(c.path)), c.values) << c.path;
}

TEST(ParameterModel, GroupsListTheirPathsInImageOrder) {
  const std::vector<std::string_view> lfo1 = GroupPaths(ParameterGroup::Lfo1);
  const std::vector<std::string_view> expected = {
      "upper.common.lfo1.waveform", "upper.common.lfo1.rate",     "upper.common.lfo1.delay",
      "upper.common.lfo1.sync",     "lower.common.lfo1.waveform", "lower.common.lfo1.rate",
      "lower.common.lfo1.delay",    "lower.common.lfo1.sync"};
  EXPECT_EQ(lfo1, expected);
  EXPECT_EQ(GroupPaths(ParameterGroup::TvfEnvelope).size(), 4u * 14);
  EXPECT_TRUE(GroupPaths(ParameterGroup::Unused).empty());
  size_t total = 0;
  for (int g = 0; g <= static_cast<int>(ParameterGroup::Unused); ++g) {
    const auto group = static_cast<ParameterGroup>(g);
    EXPECT_EQ(GroupByName(GroupName(group)), group);
    EXPECT_EQ(GroupPaths(group).empty(), group == ParameterGroup::Unused) << g;
    total += GroupPaths(group).size();
  }
  EXPECT_EQ(total, 2 * 2 * 54 + 2 * 39 + 23u);
  EXPECT_EQ(GroupByName("lfo4"), std::nullopt);
}

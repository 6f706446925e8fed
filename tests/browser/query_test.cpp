#include "browser/query.h"

#include <algorithm>
#include <functional>
#include <set>

#include "library_fixture.h"

namespace {
std::set<std::string> Names(const Library& library, const std::vector<uint32_t>& shown) {
  std::set<std::string> names;
  for (uint32_t i : shown) names.insert(NameText(library.Patches[i]));
  return names;
}

// The byte of a block's offset.
uint8_t ByteOf(const LibraryPatch& patch, PatchBlock block, int offset) {
  return patch.Patch.At(BlockStart(block) + offset);
}
}  // namespace

using Query = LibraryTree;

TEST_F(Query, NamesInAnyCaseAndAnyPartEveryWordHeld) {
  const Library& tree = *library;
  const Orders orders = MakeOrders(tree);
  struct Case {
    const char* text;
    std::set<std::string> names;  // empty: check the count instead
    size_t count;
  };
  const Case cases[] = {
      {"", {}, tree.Patches.size()},
      {"   ", {}, tree.Patches.size()},
      {"descent", {"The Descent"}, 1},
      {"DeScEnT", {"The Descent"}, 1},
      {"madness", {"Into MaDneSs"}, 1},
      {"dream annab", {"Annabelles Dream"}, 1},  // both words, in either order
      {"annab  zzz", {}, 0},
      {"vibra", {"Vibraphone"}, 1},
      {"soundtrack ii", {"SOUNDTRACK II"}, 1},
  };
  for (const Case& c : cases) {
    const Filter filter = ParseFilter(c.text);
    EXPECT_TRUE(filter.Error.empty()) << c.text;
    const auto shown = Select(tree, OrderOf(orders, SortOrder::File), filter, false);
    EXPECT_EQ(shown.size(), c.count) << c.text;
    if (!c.names.empty()) {
      EXPECT_EQ(Names(tree, shown), c.names) << c.text;
    }
  }
}

TEST_F(Query, ParameterTermsByWholeOrShortPath) {
  const Library& tree = *library;
  const Orders orders = MakeOrders(tree);
  using enum PatchBlock;
  constexpr int Structure = 10, Waveform = 6;
  struct Case {
    const char* text;
    std::function<bool(const LibraryPatch&)> holds;  // the same test, byte by byte
  };
  const Case cases[] = {
      {"upper.common.structure=3",
       [](auto& patch) { return ByteOf(patch, UpperCommon, Structure) == 2; }},
      {"structure=3",
       [](auto& patch) {
         return ByteOf(patch, UpperCommon, Structure) == 2 ||
                ByteOf(patch, LowerCommon, Structure) == 2;
       }},
      {"lower.partial2.wg.waveform=saw",
       [](auto& patch) { return ByteOf(patch, LowerPartial2, Waveform) == 1; }},
      {"partial1.wg.waveform=SQU",
       [](auto& patch) {
         return ByteOf(patch, UpperPartial1, Waveform) == 0 ||
                ByteOf(patch, LowerPartial1, Waveform) == 0;
       }},
      {"Patch.Key-Mode=whole", [](auto& patch) { return ByteOf(patch, PatchCommon, 18) == 0; }},
      {"structure=1 an",
       [](auto& patch) {
         const std::string name(patch.Folded.begin(), patch.Folded.end());
         return (ByteOf(patch, UpperCommon, Structure) == 0 ||
                 ByteOf(patch, LowerCommon, Structure) == 0) &&
                name.find("an") != std::string::npos;
       }},
  };
  for (const Case& c : cases) {
    const Filter filter = ParseFilter(c.text);
    EXPECT_EQ(filter.Error, "") << c.text;
    const auto shown = Select(tree, orders.ByFile, filter, false);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < tree.Patches.size(); ++i)
      if (c.holds(tree.Patches[i])) expected.push_back(i);
    EXPECT_EQ(shown, expected) << c.text;
    // The real banks split on each of these: neither all nor none pass.
    EXPECT_GT(shown.size(), 0u) << c.text;
    EXPECT_LT(shown.size(), tree.Patches.size()) << c.text;
  }
}

TEST(Filter, ATermThatCannotBeReadIsSaidAndTheRestStillFilter) {
  struct Case {
    const char* text;
    const char* error;  // how the reason begins
  };
  for (const Case& c :
       {Case{"nosuch=1", "nosuch: no such parameter"}, Case{"=3", ": no such parameter"},
        Case{"tructure=3", "tructure: no such parameter"},  // ends only at a dot
        Case{"upper.common.structure=8", "upper.common.structure=8: the values are 1..7"},
        Case{"desc patch.key-mode=sideways structure=9",
             "patch.key-mode=sideways: the values are Whole, Dual, "}}) {
    // The first term that fails is named, with what the model says it takes.
    const Filter filter = ParseFilter(c.text);
    EXPECT_EQ(filter.Error.substr(0, std::string_view(c.error).size()), c.error) << c.text;
    EXPECT_TRUE(filter.Tests.empty()) << c.text;
  }
  const Filter filter = ParseFilter("desc nosuch=1 structure=3");
  EXPECT_EQ(filter.Words, std::vector<std::string>{"desc"});
  EXPECT_EQ(filter.Tests.size(), 1u);
}

TEST_F(Query, EachOrderHoldsEveryPatchOnce) {
  const Library& tree = *library;
  const Orders orders = MakeOrders(tree);
  for (SortOrder order : {SortOrder::Name, SortOrder::File, SortOrder::Sound}) {
    std::vector<uint32_t> sorted = OrderOf(orders, order);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), tree.Patches.size()) << SortName(order);
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << SortName(order);
  }
  auto folded = [&](uint32_t i) {
    return std::string(tree.Patches[i].Folded.begin(), tree.Patches[i].Folded.end());
  };
  for (size_t i = 1; i < orders.ByName.size(); ++i)
    EXPECT_LE(folded(orders.ByName[i - 1]), folded(orders.ByName[i])) << i;
  for (size_t i = 1; i < orders.ByFile.size(); ++i) {
    const LibraryPatch& previous = tree.Patches[orders.ByFile[i - 1]];
    const LibraryPatch& current = tree.Patches[orders.ByFile[i]];
    EXPECT_TRUE(previous.File < current.File ||
                (previous.File == current.File && previous.Slot < current.Slot))
        << i;
  }
  // By sound: the patches of one sound follow each other.
  std::set<uint32_t> done;
  for (size_t i = 0; i < orders.BySound.size(); ++i) {
    const uint32_t sound = tree.Patches[orders.BySound[i]].Sound;
    if (i > 0 && tree.Patches[orders.BySound[i - 1]].Sound == sound) continue;
    EXPECT_TRUE(done.insert(sound).second) << "sound " << sound << " comes back at " << i;
  }
}

TEST_F(Query, OneOfEachSoundKeepsTheFirstInTheOrder) {
  const Library& tree = *library;
  const Orders orders = MakeOrders(tree);
  for (SortOrder order : {SortOrder::Name, SortOrder::File}) {
    const auto& all = OrderOf(orders, order);
    const auto shown = Select(tree, all, ParseFilter(""), true);
    EXPECT_EQ(shown.size(), tree.SoundCount.size());
    std::set<uint32_t> sounds;
    for (uint32_t i : shown) EXPECT_TRUE(sounds.insert(tree.Patches[i].Sound).second);
    for (uint32_t i : shown) {
      const auto first = std::find_if(all.begin(), all.end(), [&](uint32_t j) {
        return tree.Patches[j].Sound == tree.Patches[i].Sound;
      });
      EXPECT_EQ(*first, i);
    }
  }
  // The twin is left out by file order, its original by a filter on the twin's name.
  const int twin = Find("tree/twin.syx", -1);
  const auto byFile = Select(tree, orders.ByFile, ParseFilter(""), true);
  EXPECT_EQ(std::count(byFile.begin(), byFile.end(), static_cast<uint32_t>(twin)), 0);
  const std::string twinName = NameText(tree.Patches[static_cast<size_t>(twin)]);
  const auto named = Select(tree, orders.ByFile, ParseFilter(twinName), true);
  EXPECT_EQ(std::count(named.begin(), named.end(), static_cast<uint32_t>(twin)), 1);
}

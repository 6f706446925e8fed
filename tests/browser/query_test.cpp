#include "browser/query.h"

#include <algorithm>
#include <set>

#include "library_fixture.h"

namespace {
std::set<std::string> Names(const Library& l, const std::vector<uint32_t>& shown) {
  std::set<std::string> names;
  for (uint32_t i : shown) names.insert(NameText(l.Patches[i]));
  return names;
}

// A parser for the tests' one parameter: "keymode=N" is byte 403 (the patch's key mode).
bool KeyModeOnly(std::string_view term, ParameterTest& test, std::string& error) {
  if (term.substr(0, 8) != "keymode=" || term.size() != 9 || term[8] < '0' || term[8] > '3') {
    error = std::string(term) + ": no such parameter";
    return false;
  }
  test = {BlockStart(PatchBlock::PatchCommon) + 18, static_cast<uint8_t>(term[8] - '0')};
  return true;
}
}  // namespace

using Query = LibraryTree;

TEST_F(Query, NamesInAnyCaseAndAnyPartEveryWordHeld) {
  const Library& l = *library;
  const Orders orders = MakeOrders(l);
  struct Case {
    const char* text;
    std::set<std::string> names;  // empty: check the count instead
    size_t count;
  };
  const Case cases[] = {
      {"", {}, l.Patches.size()},
      {"   ", {}, l.Patches.size()},
      {"descent", {"The Descent"}, 1},
      {"DeScEnT", {"The Descent"}, 1},
      {"madness", {"Into MaDneSs"}, 1},
      {"dream annab", {"Annabelles Dream"}, 1},  // both words, in either order
      {"annab  zzz", {}, 0},
      {"vibra", {"Vibraphone"}, 1},
      {"soundtrack ii", {"SOUNDTRACK II"}, 1},
  };
  for (const Case& c : cases) {
    const Filter f = ParseFilter(c.text, {});
    EXPECT_TRUE(f.Error.empty()) << c.text;
    const auto shown = Select(l, OrderOf(orders, SortOrder::File), f, false);
    EXPECT_EQ(shown.size(), c.count) << c.text;
    if (!c.names.empty()) {
      EXPECT_EQ(Names(l, shown), c.names) << c.text;
    }
  }
}

TEST_F(Query, ParameterTermsTestTheirByteAndABadOneIsSaid) {
  const Library& l = *library;
  const Orders orders = MakeOrders(l);
  const int keyMode = BlockStart(PatchBlock::PatchCommon) + 18;
  for (uint8_t mode = 0; mode < 3; ++mode) {
    const Filter f = ParseFilter("keymode=" + std::to_string(mode), KeyModeOnly);
    ASSERT_EQ(f.Tests.size(), 1u);
    const auto shown = Select(l, orders.ByFile, f, false);
    const auto expected = std::count_if(l.Patches.begin(), l.Patches.end(),
                                        [&](const auto& p) { return p.Patch.At(keyMode) == mode; });
    EXPECT_EQ(shown.size(), static_cast<size_t>(expected)) << int(mode);
    for (uint32_t i : shown) EXPECT_EQ(l.Patches[i].Patch.At(keyMode), mode);
  }
  // The real banks hold more than one key mode, so the tests above split them.
  EXPECT_LT(Select(l, orders.ByFile, ParseFilter("keymode=0", KeyModeOnly), false).size(),
            l.Patches.size());

  const Filter bad = ParseFilter("desc nosuch=1 keymode=x", KeyModeOnly);
  EXPECT_EQ(bad.Error, "nosuch=1: no such parameter");
  EXPECT_TRUE(bad.Tests.empty());
  EXPECT_EQ(Names(l, Select(l, orders.ByFile, bad, false)), std::set<std::string>{"The Descent"});
  // Without a parser a term with '=' cannot be read, and says so.
  EXPECT_FALSE(ParseFilter("structure=3", {}).Error.empty());
}

TEST_F(Query, EachOrderHoldsEveryPatchOnce) {
  const Library& l = *library;
  const Orders orders = MakeOrders(l);
  for (SortOrder order : {SortOrder::Name, SortOrder::File, SortOrder::Sound}) {
    std::vector<uint32_t> sorted = OrderOf(orders, order);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), l.Patches.size()) << SortName(order);
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << SortName(order);
  }
  auto folded = [&](uint32_t i) {
    return std::string(l.Patches[i].Folded.begin(), l.Patches[i].Folded.end());
  };
  for (size_t i = 1; i < orders.ByName.size(); ++i)
    EXPECT_LE(folded(orders.ByName[i - 1]), folded(orders.ByName[i])) << i;
  for (size_t i = 1; i < orders.ByFile.size(); ++i) {
    const LibraryPatch& a = l.Patches[orders.ByFile[i - 1]];
    const LibraryPatch& b = l.Patches[orders.ByFile[i]];
    EXPECT_TRUE(a.File < b.File || (a.File == b.File && a.Slot < b.Slot)) << i;
  }
  // By sound: the patches of one sound follow each other.
  std::set<uint32_t> done;
  for (size_t i = 0; i < orders.BySound.size(); ++i) {
    const uint32_t sound = l.Patches[orders.BySound[i]].Sound;
    if (i > 0 && l.Patches[orders.BySound[i - 1]].Sound == sound) continue;
    EXPECT_TRUE(done.insert(sound).second) << "sound " << sound << " comes back at " << i;
  }
}

TEST_F(Query, OneOfEachSoundKeepsTheFirstInTheOrder) {
  const Library& l = *library;
  const Orders orders = MakeOrders(l);
  for (SortOrder order : {SortOrder::Name, SortOrder::File}) {
    const auto& all = OrderOf(orders, order);
    const auto shown = Select(l, all, ParseFilter("", {}), true);
    EXPECT_EQ(shown.size(), l.SoundCount.size());
    std::set<uint32_t> sounds;
    for (uint32_t i : shown) EXPECT_TRUE(sounds.insert(l.Patches[i].Sound).second);
    for (uint32_t i : shown) {
      const auto first = std::find_if(all.begin(), all.end(), [&](uint32_t j) {
        return l.Patches[j].Sound == l.Patches[i].Sound;
      });
      EXPECT_EQ(*first, i);
    }
  }
  // The twin is left out by file order, its original by a filter on the twin's name.
  const int twin = Find("tree/twin.syx", -1);
  const auto byFile = Select(l, orders.ByFile, ParseFilter("", {}), true);
  EXPECT_EQ(std::count(byFile.begin(), byFile.end(), static_cast<uint32_t>(twin)), 0);
  const std::string twinName = NameText(l.Patches[static_cast<size_t>(twin)]);
  const auto named = Select(l, orders.ByFile, ParseFilter(twinName, {}), true);
  EXPECT_EQ(std::count(named.begin(), named.end(), static_cast<uint32_t>(twin)), 1);
}

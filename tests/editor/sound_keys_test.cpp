#include "editor/sound_keys.h"

#include <algorithm>
#include <set>

#include "editor_bench.h"
#include "sound/tone_parts.h"

namespace {
using namespace ScanCodes;
constexpr PatchNumber FirstSlot{1, 1};

// The data of a DT1, and where it goes.
Bytes Body(const Bytes& message) {
  return Bytes(message.begin() + 8, message.end() - 2);
}
Bytes Address(const Bytes& message) {
  return Bytes(message.begin() + 5, message.begin() + 8);
}
Bytes Whole(const std::vector<Bytes>& sent, size_t first) {
  EXPECT_GE(sent.size(), first + 2);
  Bytes all = Body(sent.at(first));
  const Bytes second = Body(sent.at(first + 1));
  all.insert(all.end(), second.begin(), second.end());
  return all;
}
Bytes BlockOf(const PatchImage& patch, PatchBlock block) {
  return Bytes(patch.Block(block), patch.Block(block) + BlockSize);
}
Bytes Of(const PatchImage& patch) {
  return Bytes(patch.Bytes.begin(), patch.Bytes.end());
}
}  // namespace

// One table: a key means one thing, and a key without a line of its own on
// the help screen does what the key of the line above it does.
TEST(SoundKeys, EveryKeyOfTheLoopOnceAndEachOnTheHelpScreen) {
  std::set<uint8_t> seen;
  const std::span<const EditorKey> keys = EditorKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(seen.insert(keys[i].Scan).second) << "scan code " << int(keys[i].Scan) << " twice";
    EXPECT_EQ(keys[i].Label.empty(), keys[i].Help.empty()) << "scan code " << int(keys[i].Scan);
    if (keys[i].Label.empty()) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(keys[i].Action, keys[i - 1].Action) << "scan code " << int(keys[i].Scan);
    }
  }
  EXPECT_EQ(seen.count(F4), 0u);  // F4 stays a key that does nothing
  for (uint8_t letter : {A, C, H, I, M, T, V, W, Y, Z}) EXPECT_EQ(seen.count(letter), 1u);
}

TEST(SoundKeys, TheHelpScreenListsEveryKey) {
  EditorBench bench;
  bench.Type("E");
  bench.Type("h");
  bench.Type("x\x1b\x1b");
  bench.Edit();
  std::string screen;
  for (int row = 1; row <= ScreenRows; ++row) screen += bench.RowAtRead(2, row) + "\n";
  for (const EditorKey& key : EditorKeys()) {
    if (key.Label.empty()) continue;
    EXPECT_NE(screen.find(std::string(key.Label) + " "), std::string::npos) << key.Label;
    EXPECT_NE(screen.find(key.Help), std::string::npos) << key.Help;
  }
  EXPECT_NE(screen.find("Ctrl with a letter acts as the letter"), std::string::npos) << screen;
  // The page comes back whole, its prompt line too.
  EXPECT_EQ(bench.RowAtRead(3, ScreenRows), EditorBench::PromptRow());
}

// Undo sends what it restores: one block after a value, the whole patch
// after a swap; redo the same; the history outlives neither the edit.
TEST(SoundKeys, UndoAndRedoSendWhatTheyRestore) {
  EditorBench bench;
  const PatchImage start = EditorBench::Pattern(3);
  bench.SetSlot(FirstSlot, start);
  bench.Type("E");
  bench.Press(F6);
  bench.Type("=wzzy");
  bench.Type("\x1b\x1b\x1b");
  bench.Edit();
  const std::vector<Bytes> sent = bench.Sent();
  ASSERT_EQ(sent.size(), 1u + 2 + 2 + 1 + 1);
  PatchImage stepped = start;
  stepped.At(BlockStart(PatchBlock::UpperPartial1) + 0) += 1;  // the cell the cursor starts on
  const Bytes upper1{0x00, 0x00, 0x00};
  EXPECT_EQ(Address(sent[0]), upper1);
  PatchImage swapped = stepped;
  SwapTones(swapped);
  EXPECT_EQ(Whole(sent, 1), Of(swapped));
  EXPECT_EQ(Whole(sent, 3), Of(stepped));  // the swap undone: every tone block changed
  EXPECT_EQ(Address(sent[5]), upper1);     // the value undone: its block alone
  EXPECT_EQ(Body(sent[5]), BlockOf(start, PatchBlock::UpperPartial1));
  EXPECT_EQ(Body(sent[6]), BlockOf(stepped, PatchBlock::UpperPartial1));  // redone
  EXPECT_EQ(bench.Slot(FirstSlot).Bytes, stepped.Bytes);
}

// Compare sends the patch as the edit began, then the edit; the row says
// which sounds; a value key switches back before it changes anything.
TEST(SoundKeys, CompareSendsTheSavedPatchAndBack) {
  EditorBench bench;
  const PatchImage start = EditorBench::Pattern(8);
  bench.SetSlot(FirstSlot, start);
  bench.Type("E");
  bench.Press(F6);
  bench.Type("=aa");
  bench.Type("a");
  bench.Type("-");
  bench.Type("\x1b\x1b\x1b");
  bench.Edit();
  const std::vector<Bytes> sent = bench.Sent();
  ASSERT_EQ(sent.size(), 1u + 2 + 2 + 2 + 2 + 1);
  PatchImage stepped = start;
  stepped.At(BlockStart(PatchBlock::UpperPartial1) + 0) += 1;
  EXPECT_EQ(Whole(sent, 1), Of(start));
  EXPECT_EQ(Whole(sent, 3), Of(stepped));
  EXPECT_EQ(Whole(sent, 5), Of(start));
  EXPECT_EQ(Whole(sent, 7), Of(stepped));  // "-" switches back first
  EXPECT_EQ(Body(sent[9]), BlockOf(start, PatchBlock::UpperPartial1));
  // Read 0 selects the patch; read 1 is F6, 2 "=", 3 the first "a", 4 the second.
  EXPECT_EQ(bench.RowAtRead(3, 2, 37, 40), std::string(34, ' ') + "Undo 1");
  EXPECT_EQ(bench.RowAtRead(4, 2, 37, 40), std::string(14, ' ') + "Undo 1  SAVED PATCH SOUNDS");
  EXPECT_EQ(bench.RowAtRead(5, 2, 37, 40), std::string(21, ' ') + "Undo 1  Edit sounds");
}

TEST(SoundKeys, CopyAndPasteAPartialAndAPasteOfTheWrongKind) {
  EditorBench bench;
  const PatchImage start = EditorBench::Pattern(20);
  bench.SetSlot(FirstSlot, start);
  bench.Type("E");
  bench.Press(F6);
  bench.Type("c");
  bench.Press(F3);
  bench.Type("v");
  bench.Press(F5);
  bench.Type("v");
  bench.Type("x\x1b\x1b\x1b");
  bench.Edit();
  const std::vector<Bytes> sent = bench.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Address(sent[0]), (Bytes{0x00, 0x02, 0x00}));  // lower partial 2
  EXPECT_EQ(Body(sent[0]), BlockOf(start, PatchBlock::UpperPartial1));
  PatchImage expected = start;
  std::copy_n(start.Block(PatchBlock::UpperPartial1), BlockSize,
              expected.Block(PatchBlock::LowerPartial2));
  EXPECT_EQ(bench.Slot(FirstSlot).Bytes, expected.Bytes);
  EXPECT_EQ(bench.RowAtRead(7, ScreenRows, 5, 54),
            "The copy is a partial: paste it on a page of a partial");
}

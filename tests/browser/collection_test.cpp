#include "browser/collection.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "formats/bank_layouts.h"

namespace {
PatchImage Marked(uint8_t mark) {
  PatchImage patch;
  patch.Bytes.fill(mark);
  return patch;
}

// The marks of the slots, 0 for an empty one.
std::vector<int> Marks(const Collection& collection, int count) {
  std::vector<int> marks;
  for (int i = 0; i < count; ++i)
    marks.push_back(collection.Filled[static_cast<size_t>(i)]
                        ? collection.Slots[static_cast<size_t>(i)].Bytes[0]
                        : 0);
  return marks;
}
}  // namespace

TEST(Collection, AddTakesTheNextFreeSlotUntilFull) {
  Collection collection;
  EXPECT_FALSE(collection.Unsaved);
  EXPECT_EQ(AddPatch(collection, Marked(1), 7), 0);
  EXPECT_EQ(AddPatch(collection, Marked(2)), 1);
  EXPECT_TRUE(collection.Unsaved);
  EXPECT_EQ(collection.Source[0], 7);
  EXPECT_EQ(collection.Source[1], -1);
  EmptySlot(collection, 0);
  EXPECT_EQ(AddPatch(collection, Marked(3)), 0);  // the gap first
  PutPatch(collection, 63, Marked(4));
  EXPECT_EQ(NextFreeSlot(collection, 63), 2);  // wraps round
  for (int i = 2; i < 63; ++i) EXPECT_EQ(AddPatch(collection, Marked(5)), i);
  EXPECT_EQ(FilledCount(collection), 64);
  EXPECT_EQ(AddPatch(collection, Marked(6)), -1);
  EXPECT_EQ(collection.Slots[0].Bytes[0], 3);  // a full collection is left as it was
}

TEST(Collection, MoveClosesUpBehindTheSlot) {
  struct Case {
    int from, to;
    std::vector<int> marks;  // of slots 0-4, from 1 2 0 4 5 (slot 2 empty)
  };
  const Case cases[] = {
      {0, 0, {1, 2, 0, 4, 5}}, {0, 3, {2, 0, 4, 1, 5}}, {4, 1, {1, 5, 2, 0, 4}},
      {2, 0, {0, 1, 2, 4, 5}}, {3, 4, {1, 2, 0, 5, 4}},
  };
  for (const Case& k : cases) {
    Collection collection;
    for (int mark : {1, 2, 0, 4, 5})
      if (mark != 0) PutPatch(collection, mark - 1, Marked(static_cast<uint8_t>(mark)), mark);
    collection.Unsaved = false;
    MoveSlot(collection, k.from, k.to);
    EXPECT_EQ(Marks(collection, 5), k.marks) << k.from << " to " << k.to;
    EXPECT_EQ(collection.Unsaved, k.from != k.to);
    for (int i = 0; i < 5; ++i)  // the source goes with its patch
      EXPECT_EQ(collection.Source[static_cast<size_t>(i)],
                k.marks[static_cast<size_t>(i)] == 0 ? -1 : k.marks[static_cast<size_t>(i)]);
  }
}

TEST(Collection, TheBankHoldsEachSlotInItsPlace) {
  const ReadResult real = ReadBankBytes(RealBank(DescentDump));
  Collection collection;
  PutPatch(collection, 0, PatchOf(real, 63));
  PutPatch(collection, 37, PatchOf(real, 0));
  const PatchBank bank = CollectionBank(collection);
  PatchImage out;
  CopyBankToPatch(bank, {1, 1}, out);
  EXPECT_EQ(out.Bytes, PatchOf(real, 63).Bytes);
  CopyBankToPatch(bank, PatchNumberOfIndex(37), out);
  EXPECT_EQ(out.Bytes, PatchOf(real, 0).Bytes);
  CopyBankToPatch(bank, {1, 2}, out);
  EXPECT_EQ(out.Bytes, PatchImage{}.Bytes);  // an empty slot stays zero
}

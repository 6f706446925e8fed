#include <gtest/gtest.h>

#include <cstring>

#include "patch/patch_image.h"

TEST(PatchLayout, AreasFollowOneAnotherAndTheEditBufferFollowsTheBank) {
  PatchData data;
  uint8_t* base = BankMemory(data);
  EXPECT_EQ(data.Bank.PatchArea.data() - base, 0);
  EXPECT_EQ(data.Bank.ReverbArea.data() - base, 28672);
  EXPECT_EQ(data.Bank.PacketAddressTable.data() - base, 34688);
  EXPECT_EQ(data.EditBuffer.Bytes.data() - base, 35200);
  EXPECT_EQ(BankMemorySize, 35648u);
}

TEST(PatchLayout, BlocksAndPositions) {
  struct Case {
    PatchBlock block;
    int start;
  } cases[] = {{PatchBlock::UpperPartial1, 1},   {PatchBlock::UpperPartial2, 65},
               {PatchBlock::UpperCommon, 129},   {PatchBlock::LowerPartial1, 193},
               {PatchBlock::LowerPartial2, 257}, {PatchBlock::LowerCommon, 321},
               {PatchBlock::PatchCommon, 385}};
  PatchImage image;
  for (int i = 0; i < PatchSize; ++i)
    image.Bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 128);
  for (const Case& c : cases) {
    EXPECT_EQ(BlockStart(c.block), c.start);
    EXPECT_EQ(image.Block(c.block), &image.At(c.start));
  }
  EXPECT_EQ(image.At(1), 0);
  EXPECT_EQ(image.At(448), 447 % 128);
}

TEST(PatchNumbers, OffsetsAndIndexes) {
  EXPECT_EQ(PatchOffset(1, 1), 0);
  EXPECT_EQ(PatchOffset(8, 8), 28224);
  EXPECT_EQ(PatchOffset(3, 7), 9856);
  for (int i = 0; i < PatchCount; ++i) {
    const PatchNumber number = PatchNumberOfIndex(i);
    EXPECT_EQ(PatchIndex(number), i);
    EXPECT_EQ(PatchOffset(number), i * PatchSize);
  }
  EXPECT_EQ(PatchNumberOfIndex(8), (PatchNumber{2, 1}));
}

TEST(PatchNumbers, NamesLieWhereTheBankHoldsThem) {
  // The patch name of 11 is bytes 385-402 of the bank; the upper tone name of
  // 12 is bytes 448+129 to 448+138.
  PatchData data;
  PatchImage patch;
  std::memset(&patch.At(385), 7, 18);
  CopyPatchToBank(patch, data.Bank, {1, 1});
  EXPECT_EQ(data.Bank.PatchArea[384], 7);
  EXPECT_EQ(data.Bank.PatchArea[401], 7);
  EXPECT_EQ(data.Bank.PatchArea[402], 0);
  PatchImage upper;
  std::memset(&upper.At(129), 9, 10);
  CopyPatchToBank(upper, data.Bank, {1, 2});
  EXPECT_EQ(data.Bank.PatchArea[448 + 128], 9);
  EXPECT_EQ(data.Bank.PatchArea[448 + 137], 9);
  EXPECT_EQ(data.Bank.PatchArea[448 + 138], 0);
  PatchImage back;
  CopyBankToPatch(data.Bank, {1, 2}, back);
  EXPECT_EQ(back.Bytes, upper.Bytes);
}

TEST(PatchState, StartsZeroedOnPatch11) {
  PatchData data;
  data.Bank.ReverbArea[5] = 1;
  data.SendBuffer.At(3) = 4;
  data.BankFilled = true;
  data.CurrentPatchNumber = {4, 5};
  InitialisePatchData(data);
  PatchData zero;
  EXPECT_EQ(std::memcmp(&data, &zero, sizeof data), 0);
  EXPECT_FALSE(data.BankFilled);
  EXPECT_EQ(data.CurrentPatchNumber, (PatchNumber{1, 1}));
}

// The transfers as the command line drives them: the protocol on the software
// MPU-401 and the virtual D-50, with no screen anywhere.
#include "midi/transfers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "messages.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"
#include "transfer_rig.h"

namespace {
using Rig = TransferRig;

TEST(Transfers, ReceiveReportsEveryPacketAndTakesTheWholeMemory) {
  Rig r;
  PatchBank bank;
  std::vector<int> progress;
  int idles = 0;
  TransferHooks hooks{.Progress =
                          [&](int done, int total) {
                            EXPECT_EQ(total, 136);
                            progress.push_back(done);
                          },
                      .Idle = [&] { ++idles; }};
  const TransferResult result = ReceiveBulkDump(r.port, 0, bank, hooks);
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Packets, 136);
  EXPECT_EQ(result.ChecksumFailures, 0);
  ASSERT_EQ(progress.size(), 137u);  // the first byte, then each packet
  for (int i = 0; i <= 136; ++i) EXPECT_EQ(progress[static_cast<size_t>(i)], i);
  EXPECT_GT(idles, 0);  // the second before the dump starts
  EXPECT_TRUE(std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), r.d50.Memory().begin()));
  EXPECT_TRUE(std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                         r.d50.Memory().begin() + PatchAreaSize));
  EXPECT_EQ(D50::LinearAddress(&bank.PacketAddressTable[135 * 3]), D50::MemoryAddress + 135 * 256);
}

TEST(Transfers, ReceiveEndsEachWayItCan) {
  struct Case {
    VirtualD50Options options;
    TransferStatus status;
    int packets;
    int checksumFailures;
  } cases[] = {
      {{.Paced = false, .DumpPackets = 40}, TransferStatus::Incomplete, 40, 0},
      {{.Paced = false, .HandshakeDump = true}, TransferStatus::WrongFormat, 0, 0},
      {{.Paced = false, .DamagedPacket = 136}, TransferStatus::Damaged, 136, 1},
      {{.Paced = false, .DamagedPacket = 1}, TransferStatus::Damaged, 136, 1},
  };
  for (const Case& c : cases) {
    Rig r(c.options);
    PatchBank bank;
    const TransferResult result = ReceiveBulkDump(r.port, 0, bank, {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Packets, c.packets);
    EXPECT_EQ(result.ChecksumFailures, c.checksumFailures);
    // A handshake offer is turned down, so the synthesizer does not wait on.
    EXPECT_EQ(r.d50.Counts().Rejections, c.status == TransferStatus::WrongFormat ? 1 : 0);
  }
  // Nobody at the dump button: a request for nothing just before keeps the
  // synthesizer from starting a dump, and the wait runs out.
  Rig r;
  ASSERT_TRUE(SendExclusive(r.port, D50::RequestMessage(0, {4, 0, 0}, {0, 0, 1})) ==
              SendStatus::Sent);
  PatchBank bank;
  const int64_t start = r.clock.now;
  EXPECT_EQ(ReceiveBulkDump(r.port, 0, bank, {}).Status, TransferStatus::NoAnswer);
  EXPECT_GE(r.clock.now - start, 30'000'000);
}

TEST(Transfers, SendPutsTheBankIntoTheMemoryThePauseApart) {
  Rig source;
  PatchBank bank;
  ASSERT_EQ(ReceiveBulkDump(source.port, 0, bank, {}).Status, TransferStatus::Complete);
  bank.PatchArea[5] = 77;  // an edit the target must end up with
  Rig r;
  int packets = 0;
  const int64_t start = r.clock.now;
  const TransferResult result =
      SendBulkDump(r.port, 0, bank, 20, {.Progress = [&](int done, int) { packets = done; }});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(packets, 136);
  EXPECT_EQ(r.d50.Counts().DataSets, 136);
  EXPECT_EQ(r.d50.Memory()[5], 77);
  EXPECT_TRUE(std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                         r.d50.Memory().begin() + PatchAreaSize));
  EXPECT_GE(r.clock.now - start, 135 * 20'000);
}

TEST(Transfers, BankOrPatchWithABadByteIsRefusedBeforeTheFirstByte) {
  Rig source;
  PatchBank good;
  ASSERT_EQ(ReceiveBulkDump(source.port, 0, good, {}).Status, TransferStatus::Complete);
  // The last data byte of the bank, and the last address byte in the table.
  PatchBank lastData = good, lastAddress = good;
  lastData.ReverbArea.back() = 0xFF;
  lastAddress.PacketAddressTable[135 * 3 + 2] = 0xF7;
  for (const PatchBank* bank : {&lastData, &lastAddress}) {
    Rig r;
    const TransferResult result = SendBulkDump(r.port, 0, *bank, 20, {});
    EXPECT_EQ(result.Status, TransferStatus::NotSevenBit);
    EXPECT_EQ(result.Packets, 0);
    EXPECT_EQ(r.d50.Counts().DataSets + r.d50.Counts().Ignored, 0);
  }
  // The table's unused end is not sent, so it is not looked at.
  PatchBank tail = good;
  tail.PacketAddressTable.back() = 0xFF;
  Rig r;
  EXPECT_EQ(SendBulkDump(r.port, 0, tail, 20, {}).Status, TransferStatus::Complete);

  PatchImage patch;
  patch.At(448) = 0x80;
  EXPECT_EQ(SendTemporaryPatch(r.port, 0, patch, {}).Status, TransferStatus::NotSevenBit);
  EXPECT_EQ(r.d50.Counts().DataSets, 136);
}

TEST(Transfers, TheSynthesizerAnswersOnlyItsOwnDeviceNumber) {
  // A D-50 on basic channel 5 takes device number 4 only.
  Rig r({.Paced = false, .Device = 4});
  PatchImage patch;
  patch.At(1) = 42;
  EXPECT_EQ(SendTemporaryPatch(r.port, 0, patch, {}).Status, TransferStatus::Complete);
  EXPECT_EQ(r.d50.Counts().Ignored, 2);
  EXPECT_NE(r.d50.TemporaryArea()[0], 42);
  EXPECT_EQ(RequestTemporaryPatch(r.port, 0, patch, {}).Status, TransferStatus::NoAnswer);

  EXPECT_EQ(SendTemporaryPatch(r.port, 4, patch, {}).Status, TransferStatus::Complete);
  EXPECT_EQ(r.d50.TemporaryArea()[0], 42);
  PatchImage back;
  EXPECT_EQ(RequestTemporaryPatch(r.port, 4, back, {}).Status, TransferStatus::Complete);
  EXPECT_EQ(back.Bytes, patch.Bytes);
  // Its dump carries its own device number; the receive counts bytes by
  // position, so it comes in whatever device the program speaks to.
  PatchBank bank;
  EXPECT_EQ(ReceiveBulkDump(r.port, 0, bank, {}).Status, TransferStatus::Complete);
}

TEST(Transfers, RequestAndSendOfTheTemporaryPatch) {
  Rig r;
  PatchImage patch;
  TransferResult result = RequestTemporaryPatch(r.port, 0, patch, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Packets, 2);
  EXPECT_TRUE(std::equal(patch.Bytes.begin(), patch.Bytes.end(), r.d50.TemporaryArea().begin()));

  patch.At(400) = 9;
  result = SendTemporaryPatch(r.port, 0, patch, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(r.d50.TemporaryArea()[399], 9);

  // A synthesizer that answers only the first half leaves the request incomplete.
  Rig once({.Paced = false, .AnswerFirstRequestOnly = true});
  EXPECT_EQ(RequestTemporaryPatch(once.port, 0, patch, {}).Status, TransferStatus::Incomplete);
}
}  // namespace

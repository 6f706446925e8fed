// The transfers as the command line drives them: the protocol on the software
// MPU-401 and the virtual D-50, with no screen anywhere.
#include "midi/transfers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link_support.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"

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
  const TransferResult result = ReceiveBulkDump(r.port, bank, hooks);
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
  } cases[] = {
      {{.Paced = false, .DumpPackets = 40}, TransferStatus::Incomplete, 40},
      {{.Paced = false, .HandshakeDump = true}, TransferStatus::WrongFormat, 0},
  };
  for (const Case& c : cases) {
    Rig r(c.options);
    PatchBank bank;
    const TransferResult result = ReceiveBulkDump(r.port, bank, {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Packets, c.packets);
    // A handshake offer is turned down, so the synthesizer does not wait on.
    EXPECT_EQ(r.d50.Counts().Rejections, c.status == TransferStatus::WrongFormat ? 1 : 0);
  }
  // Nobody at the dump button: a request for nothing just before keeps the
  // synthesizer from starting a dump, and the wait runs out.
  Rig r;
  ASSERT_TRUE(SendExclusive(r.port, RequestMessage({4, 0, 0}, {0, 0, 1})));
  PatchBank bank;
  const int64_t start = r.clock.now;
  EXPECT_EQ(ReceiveBulkDump(r.port, bank, {}).Status, TransferStatus::NoAnswer);
  EXPECT_GE(r.clock.now - start, 30'000'000);
}

TEST(Transfers, SendPutsTheBankIntoTheMemoryThePauseApart) {
  Rig source;
  PatchBank bank;
  ASSERT_EQ(ReceiveBulkDump(source.port, bank, {}).Status, TransferStatus::Complete);
  bank.PatchArea[5] = 77;  // an edit the target must end up with
  Rig r;
  int packets = 0;
  const int64_t start = r.clock.now;
  const TransferResult result =
      SendBulkDump(r.port, bank, 20, {.Progress = [&](int done, int) { packets = done; }});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(packets, 136);
  EXPECT_EQ(r.d50.Counts().DataSets, 136);
  EXPECT_EQ(r.d50.Memory()[5], 77);
  EXPECT_TRUE(std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                         r.d50.Memory().begin() + PatchAreaSize));
  EXPECT_GE(r.clock.now - start, 135 * 20'000);
}

TEST(Transfers, RequestAndSendOfTheTemporaryPatch) {
  Rig r;
  PatchImage patch;
  TransferResult result = RequestTemporaryPatch(r.port, patch, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Packets, 2);
  EXPECT_TRUE(std::equal(patch.Bytes.begin(), patch.Bytes.end(), r.d50.TemporaryArea().begin()));

  patch.At(400) = 9;
  result = SendTemporaryPatch(r.port, patch, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(r.d50.TemporaryArea()[399], 9);

  // A synthesizer that answers only the first half leaves the request incomplete.
  Rig once({.Paced = false, .AnswerFirstRequestOnly = true});
  EXPECT_EQ(RequestTemporaryPatch(once.port, patch, {}).Status, TransferStatus::Incomplete);
}
}  // namespace

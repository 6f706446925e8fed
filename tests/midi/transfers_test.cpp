// The transfers as the command line drives them: the protocol on the software
// MPU-401 and the virtual D-50, with no screen anywhere.
#include "midi/transfers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "d50/dump_plan.h"
#include "fakes.h"
#include "fixtures.h"
#include "messages.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"
#include "script_link.h"
#include "transfer_rig.h"

namespace {
using Rig = TransferRig;

TEST(Transfers, ReceiveReportsEveryPacketAndTakesTheWholeMemory) {
  Rig rig;
  PatchBank bank;
  std::vector<int> progress;
  int idles = 0;
  TransferHooks hooks{.Progress =
                          [&](int done, int total) {
                            EXPECT_EQ(total, 136);
                            progress.push_back(done);
                          },
                      .Idle = [&] { ++idles; }};
  const TransferResult result = ReceiveBulkDump(rig.port, 0, bank, hooks);
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Packets, 136);
  EXPECT_EQ(result.ChecksumFailures, 0);
  ASSERT_EQ(progress.size(), 137u);  // the first byte, then each packet
  for (int i = 0; i <= 136; ++i) EXPECT_EQ(progress[static_cast<size_t>(i)], i);
  EXPECT_GT(idles, 0);  // the second before the dump starts
  EXPECT_TRUE(std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), rig.d50.Memory().begin()));
  EXPECT_TRUE(std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                         rig.d50.Memory().begin() + PatchAreaSize));
  EXPECT_EQ(D50::LinearAddress(&bank.PacketAddressTable[135 * 3]), D50::MemoryAddress + 135 * 256);
}

// The device number the dump came with is what a file written of it keeps:
// convert and receive once wrote 00 for a dump of 01.
TEST(Transfers, ReceiveTellsTheDumpsDeviceNumber) {
  for (const uint8_t device : {uint8_t{0}, uint8_t{1}, uint8_t{15}}) {
    Rig rig({.Paced = false, .Device = device});
    PatchBank bank;
    const TransferResult result = ReceiveBulkDump(rig.port, device, bank, {});
    ASSERT_EQ(result.Status, TransferStatus::Complete);
    EXPECT_EQ(result.Device, device);
  }
  // A handshake offer is no dump of data: no device number to keep.
  Rig rig({.Paced = false, .HandshakeDump = true});
  PatchBank bank;
  EXPECT_EQ(ReceiveBulkDump(rig.port, 0, bank, {}).Device, -1);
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
    Rig rig(c.options);
    PatchBank bank;
    const TransferResult result = ReceiveBulkDump(rig.port, 0, bank, {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Packets, c.packets);
    EXPECT_EQ(result.ChecksumFailures, c.checksumFailures);
    // A handshake offer is turned down, so the synthesizer does not wait on.
    EXPECT_EQ(rig.d50.Counts().Rejections, c.status == TransferStatus::WrongFormat ? 1 : 0);
  }
  // Nobody at the dump button: a request for nothing just before keeps the
  // synthesizer from starting a dump, and the wait runs out.
  Rig rig;
  ASSERT_TRUE(SendExclusive(rig.port, D50::RequestMessage(0, {4, 0, 0}, {0, 0, 1})) ==
              SendStatus::Sent);
  PatchBank bank;
  const int64_t start = rig.clock.now;
  EXPECT_EQ(ReceiveBulkDump(rig.port, 0, bank, {}).Status, TransferStatus::NoAnswer);
  EXPECT_GE(rig.clock.now - start, 30'000'000);
}

TEST(Transfers, ReceiveOnAMergedCableTakesOnlyTheD50sOwnMessages) {
  // The wire as a MIDI merger hands it on: the dump with other instruments'
  // messages, real-time bytes and a note between its packets.
  const std::vector<Bytes> packets = RealBankPackets(DigitalDreamsDump);
  const Bytes yamaha = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  const Bytes mt32 = RolandMessage(0x12, {0x10, 0x00, 0x16}, {0x01}, 0x10);
  const Bytes otherUnit = RolandMessage(0x12, {0x02, 0x00, 0x00}, Bytes(256, 0x05), 0x03);
  // A Yamaha message that a note-on cuts short, before its F7.
  const Bytes cutByNote = {0xF0, 0x43, 0x10, 0x4C, 0x90, 0x3C, 0x40};
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, Bytes>> extras;  // before packet n
    TransferStatus status;
    int broken;
  } cases[] = {
      {"foreign messages first and between packets",
       {{0, yamaha}, {0, mt32}, {1, {0xFE, 0xF8}}, {40, otherUnit}, {70, cutByNote}, {135, yamaha}},
       TransferStatus::Complete,
       0},
      {"a note inside a packet cuts it short", {{51, {}}}, TransferStatus::Damaged, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ScriptLink cable(clock);
    SoftMpu mpu(cable, clock);
    MpuPort port{.Device = &mpu, .Time = &clock};
    ASSERT_TRUE(MpuReset(port));
    for (size_t k = 0; k < packets.size(); ++k) {
      for (const auto& [before, bytes] : c.extras)
        if (before == k)
          cable.atExclusiveIn.insert(cable.atExclusiveIn.end(), bytes.begin(), bytes.end());
      Bytes packet = packets[k];
      const bool cut = std::any_of(c.extras.begin(), c.extras.end(), [&](const auto& extra) {
        return extra.first == k && extra.second.empty();
      });
      if (cut) packet.insert(packet.begin() + 100, {0x90, 0x3C, 0x40});
      cable.atExclusiveIn.insert(cable.atExclusiveIn.end(), packet.begin(), packet.end());
    }
    PatchBank bank;
    const TransferResult result = ReceiveBulkDump(port, 0, bank, {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Packets, 136);
    EXPECT_EQ(result.BrokenPackets, c.broken);
    EXPECT_EQ(result.ChecksumFailures, 0);
    if (c.status != TransferStatus::Complete) continue;
    EXPECT_EQ(result.SkippedMessages, 5);
    for (size_t k = 0; k < packets.size(); ++k) {
      const uint8_t* at = D50::DumpPacketStart(bank, static_cast<int>(k));
      EXPECT_TRUE(std::equal(packets[k].begin() + 8, packets[k].end() - 2, at)) << k;
    }
  }
}

TEST(Transfers, SendPutsTheBankIntoTheMemoryThePauseApart) {
  Rig source;
  PatchBank bank;
  ASSERT_EQ(ReceiveBulkDump(source.port, 0, bank, {}).Status, TransferStatus::Complete);
  bank.PatchArea[5] = 77;  // an edit the target must end up with
  Rig rig;
  int packets = 0;
  const int64_t start = rig.clock.now;
  const TransferResult result =
      SendBulkDump(rig.port, 0, bank, 20, {.Progress = [&](int done, int) { packets = done; }});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(packets, 136);
  EXPECT_EQ(rig.d50.Counts().DataSets, 136);
  EXPECT_EQ(rig.d50.Memory()[5], 77);
  EXPECT_TRUE(std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                         rig.d50.Memory().begin() + PatchAreaSize));
  EXPECT_GE(rig.clock.now - start, 135 * 20'000);
}

TEST(Transfers, BankOrPatchWithABadByteIsRefusedBeforeTheFirstByte) {
  Rig source;
  PatchBank good;
  ASSERT_EQ(ReceiveBulkDump(source.port, 0, good, {}).Status, TransferStatus::Complete);
  // The first and the last data byte of the bank.
  PatchBank firstData = good, lastData = good;
  firstData.PatchArea.front() = 0x80;
  lastData.ReverbArea.back() = 0xFF;
  for (const PatchBank* bank : {&firstData, &lastData}) {
    Rig rig;
    const TransferResult result = SendBulkDump(rig.port, 0, *bank, 20, {});
    EXPECT_EQ(result.Status, TransferStatus::NotSevenBit);
    EXPECT_EQ(result.Packets, 0);
    EXPECT_EQ(rig.d50.Counts().DataSets + rig.d50.Counts().Ignored, 0);
  }
  // The table of addresses is not sent, so it is not looked at.
  PatchBank table = good;
  table.PacketAddressTable[135 * 3 + 2] = 0xF7;
  table.PacketAddressTable.back() = 0xFF;
  Rig rig;
  EXPECT_EQ(SendBulkDump(rig.port, 0, table, 20, {}).Status, TransferStatus::Complete);

  PatchImage patch;
  patch.At(448) = 0x80;
  EXPECT_EQ(SendTemporaryPatch(rig.port, 0, patch, {}).Status, TransferStatus::NotSevenBit);
  EXPECT_EQ(rig.d50.Counts().DataSets, 136);
}

TEST(Transfers, TheSynthesizerAnswersOnlyItsOwnDeviceNumber) {
  // A D-50 on basic channel 5 takes device number 4 only.
  Rig rig({.Paced = false, .Device = 4});
  PatchImage patch;
  patch.At(1) = 42;
  EXPECT_EQ(SendTemporaryPatch(rig.port, 0, patch, {}).Status, TransferStatus::Complete);
  EXPECT_EQ(rig.d50.Counts().Ignored, 2);
  EXPECT_NE(rig.d50.TemporaryArea()[0], 42);
  EXPECT_EQ(RequestTemporaryPatch(rig.port, 0, patch, {}).Status, TransferStatus::NoAnswer);

  EXPECT_EQ(SendTemporaryPatch(rig.port, 4, patch, {}).Status, TransferStatus::Complete);
  EXPECT_EQ(rig.d50.TemporaryArea()[0], 42);
  PatchImage back;
  EXPECT_EQ(RequestTemporaryPatch(rig.port, 4, back, {}).Status, TransferStatus::Complete);
  EXPECT_EQ(back.Bytes, patch.Bytes);
  // Its dump carries its own device number: a receive of another device
  // passes every packet over, the receive of its own takes them.
  PatchBank bank;
  const TransferResult other = ReceiveBulkDump(rig.port, 0, bank, {});
  EXPECT_EQ(other.Status, TransferStatus::Incomplete);
  EXPECT_EQ(other.Packets, 0);
  EXPECT_EQ(other.SkippedMessages, 136);
  EXPECT_EQ(other.OtherDevice, 4);
  const TransferResult own = ReceiveBulkDump(rig.port, 4, bank, {});
  EXPECT_EQ(own.Status, TransferStatus::Complete);
  EXPECT_EQ(own.Packets, 136);
  EXPECT_TRUE(std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), rig.d50.Memory().begin()));
}

TEST(Transfers, RequestAndSendOfTheTemporaryPatch) {
  Rig rig;
  PatchImage patch;
  TransferResult result = RequestTemporaryPatch(rig.port, 0, patch, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Packets, 2);
  EXPECT_TRUE(std::equal(patch.Bytes.begin(), patch.Bytes.end(), rig.d50.TemporaryArea().begin()));

  patch.At(400) = 9;
  result = SendTemporaryPatch(rig.port, 0, patch, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(rig.d50.TemporaryArea()[399], 9);

  // A synthesizer that answers only the first half leaves the request incomplete.
  Rig once({.Paced = false, .AnswerFirstRequestOnly = true});
  EXPECT_EQ(RequestTemporaryPatch(once.port, 0, patch, {}).Status, TransferStatus::Incomplete);
}
}  // namespace

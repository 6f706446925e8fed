// A port that goes away under the program (the JACK server stops, the USB
// cable is pulled): every wait and transfer ends at once instead of running
// out its bound, and what the link had to drop is counted.
#include <gtest/gtest.h>

#include "midi/port_watch.h"
#include "midi/soft_mpu.h"
#include "midi/transfers.h"
#include "midi/virtual_d50.h"
#include "script_link.h"
#include "transfer_rig.h"

namespace {
using Rig = TransferRig;

// Well inside the bounds the waits would otherwise run out: 2 s for a byte or
// an acknowledge, 30 s for the first byte of a dump.
constexpr int64_t AtOnce = 10'000;

TEST(PortGone, EveryWaitOfTheDriverEndsAtOnce) {
  struct Case {
    const char* name;
    bool (*wait)(MpuPort&);
  } cases[] = {
      {"a data byte written", [](MpuPort& port) { return MpuWriteData(port, 0xF0); }},
      {"a command and its acknowledge", [](MpuPort& port) { return MpuWriteCommand(port, 0x97); }},
      {"a byte read",
       [](MpuPort& port) {
         uint8_t byte = 0;
         return MpuReadByte(port, byte);
       }},
      {"the first byte of a dump",
       [](MpuPort& port) { return AwaitFirstByte(port, 30000, 1, {}); }},
      {"the first byte of an answer",
       [](MpuPort& port) { return AwaitFirstByte(port, 30000, 0, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.link.gone = true;
    EXPECT_TRUE(MpuGone(rig.port));
    const int64_t start = rig.clock.now;
    EXPECT_FALSE(c.wait(rig.port));
    EXPECT_LT(rig.clock.now - start, AtOnce);
  }
}

TEST(PortGone, WhatCameBeforeStillComesThrough) {
  FakeClock clock;
  ScriptLink script(clock);
  LeavingLink link(script);
  SoftMpu mpu(link, clock);
  MpuPort port{.Device = &mpu, .Time = &clock};
  ASSERT_TRUE(MpuWriteCommand(port, MpuCommands::ExclusiveIn));
  const Bytes rejection = {0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7};
  script.Arrive(rejection);
  link.gone = true;
  // The interface takes no byte any more, but hands over the message it has.
  EXPECT_NE(mpu.ReadStatus() & MpuStatus::CannotTake, 0);
  IncomingMessage got;
  EXPECT_EQ(ReadMessage(port, got), Incoming::Whole);
  EXPECT_EQ(Bytes(got.View().begin(), got.View().end()), rejection);
  uint8_t more = 0;
  EXPECT_FALSE(MpuReadByte(port, more));
}

TEST(PortGone, EveryTransferEndsAtOnceNotResponding) {
  struct Case {
    const char* name;
    TransferResult (*run)(MpuPort&);
  } cases[] = {
      {"receive a dump",
       [](MpuPort& port) {
         PatchBank bank;
         return ReceiveBulkDump(port, 0, bank, {});
       }},
      {"send a dump",
       [](MpuPort& port) {
         PatchBank bank;
         return SendBulkDump(port, 0, bank, DefaultBankPauseMs, {});
       }},
      {"request the patch",
       [](MpuPort& port) {
         PatchImage patch;
         return RequestTemporaryPatch(port, 0, patch, {});
       }},
      {"send the patch",
       [](MpuPort& port) {
         PatchImage patch;
         return SendTemporaryPatch(port, 0, patch, {});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.link.gone = true;
    const int64_t start = rig.clock.now;
    const TransferResult result = c.run(rig.port);
    EXPECT_EQ(result.Status, TransferStatus::NotResponding);
    EXPECT_EQ(result.Packets, 0);
    EXPECT_LT(rig.clock.now - start, AtOnce);
    EXPECT_EQ(rig.d50.Counts().DataSets + rig.d50.Counts().Requests, 0);
  }
}

TEST(PortGone, ADumpCutOffEndsIncompleteAtOnceAndCountsWhatWasDropped) {
  struct Case {
    const char* name;
    bool gone;           // the port goes when the dump runs dry
    size_t droppedThen;  // messages the link reports dropped then
    int64_t longestAfterDry;
  } cases[] = {
      {"the cable pulled after packet 40", true, 0, AtOnce},
      {"the link's buffer full: the rest dropped", false, 3, 2'100'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({.Paced = false, .DumpPackets = 40});
    rig.link.dropped = 5;  // before the receive: none of its business
    int64_t dryAt = -1;
    rig.link.whenDry = [&] {
      dryAt = rig.clock.now;
      rig.link.gone = c.gone;
      rig.link.dropped += c.droppedThen;
    };
    PatchBank bank;
    const TransferResult result = ReceiveBulkDump(rig.port, 0, bank, {});
    EXPECT_EQ(result.Status, TransferStatus::Incomplete);
    EXPECT_EQ(result.Packets, 40);
    EXPECT_EQ(result.DroppedMessages, c.droppedThen);
    ASSERT_GE(dryAt, 0);
    EXPECT_LT(rig.clock.now - dryAt, c.longestAfterDry);
  }
}

TEST(PortGone, ABankSendStopsWhereThePortWent) {
  Rig source;
  PatchBank bank;
  ASSERT_EQ(ReceiveBulkDump(source.port, 0, bank, {}).Status, TransferStatus::Complete);
  Rig rig;
  rig.link.goneAfterSends = 10;
  const int64_t start = rig.clock.now;
  const TransferResult result = SendBulkDump(rig.port, 0, bank, DefaultBankPauseMs, {});
  EXPECT_EQ(result.Status, TransferStatus::NotResponding);
  EXPECT_EQ(result.Packets, 10);
  EXPECT_EQ(rig.d50.Counts().DataSets, 10);
  // Ten packets on the cable (266 bytes at 320 us) and ten pauses, the last
  // before the packet that found the port gone; no bound run out.
  EXPECT_LT(rig.clock.now - start, 10 * (266 * 320 + DefaultBankPauseMs * 1000) + AtOnce);
}
// An ALSA port is watched by the sequencer address at the end of its name.
TEST(PortWatch, TakesTheAlsaAddressFromTheEndOfAPortName) {
  using Address = std::optional<std::pair<int, int>>;
  const std::pair<const char*, Address> cases[] = {
      {"Midi Through:Midi Through Port-0 14:0", std::pair{14, 0}},
      {"UM-ONE:UM-ONE MIDI 1 24:0", std::pair{24, 0}},
      {"Client 128:3", std::pair{128, 3}},
      {"d50peer:out", std::nullopt},  // a JACK name
      {"Synth 20:", std::nullopt},
      {"Synth :1", std::nullopt},
      {"Synth 300:0", std::nullopt},
      {"Synth 20:1x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, address] : cases) EXPECT_EQ(AlsaAddressOfPortName(name), address) << name;
}
}  // namespace

// Handshake transfers of the memory between the protocol and the virtual
// D-50, both ways, with the faults a cable and a synthesizer can have.
#include "midi/handshake_transfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "messages.h"
#include "script_link.h"
#include "transfer_rig.h"

namespace {
using Rig = TransferRig;

// A bank unlike the virtual D-50's own memory, so that what arrives shows.
PatchBank MadeBank() {
  PatchBank bank;
  for (size_t i = 0; i < bank.PatchArea.size(); ++i)
    bank.PatchArea[i] = static_cast<uint8_t>((i * 13 + 5) & 0x7F);
  for (size_t i = 0; i < bank.ReverbArea.size(); ++i)
    bank.ReverbArea[i] = static_cast<uint8_t>((i * 3 + 1) & 0x7F);
  return bank;
}

bool HoldsMemoryOf(const PatchBank& bank, const VirtualD50& d50) {
  return std::equal(bank.PatchArea.begin(), bank.PatchArea.end(), d50.Memory().begin()) &&
         std::equal(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                    d50.Memory().begin() + PatchAreaSize);
}

TEST(HandshakeTransfers, ReceiveTakesTheWholeMemoryAskedForOrOffered) {
  struct Case {
    const char* name;
    VirtualD50Options options;
  } cases[] = {
      {"asked for with RQD", {.Paced = false}},
      {"offered with WSD at the synthesizer's ENTER", {.Paced = false, .HandshakeDump = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.options);
    PatchBank bank;
    std::vector<int> progress;
    const TransferHooks hooks{.Progress = [&](int done, int total) {
      EXPECT_EQ(total, 136);
      progress.push_back(done);
    }};
    const TransferResult result = ReceiveHandshakeBank(rig.port, 0, bank, hooks);
    EXPECT_EQ(result.Status, TransferStatus::Complete);
    EXPECT_EQ(result.Packets, 136);
    EXPECT_TRUE(HoldsMemoryOf(bank, rig.d50));
    ASSERT_EQ(progress.size(), 137u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 136);
    // The table holds the addresses a dump of the memory carries.
    EXPECT_EQ(D50::LinearAddress(&bank.PacketAddressTable[0]), D50::MemoryAddress);
    EXPECT_EQ(D50::LinearAddress(&bank.PacketAddressTable[135 * 3]),
              D50::MemoryAddress + 135 * 256);
    // Every packet and the end acknowledged, and the synthesizer's transfer over.
    EXPECT_EQ(rig.d50.Counts().PacketsSent, 136);
    EXPECT_EQ(rig.d50.Counts().Rejections, 0);
  }
}

// Whatever goes wrong, the bank in memory stays as it was.
TEST(HandshakeTransfers, AReceiveThatFailsLeavesTheBankAsItWas) {
  struct Case {
    const char* name;
    VirtualD50Options options;
    int goneAfterSends;  // the program's messages before the port goes
    TransferStatus status;
    int packets;
    bool rejected;
    int rejectionsSent;
  } cases[] = {
      {"the cable pulled after 40 packets",
       {.Paced = false, .DumpPackets = 40},
       -1,
       TransferStatus::Incomplete,
       40,
       false,
       1},
      {"the synthesizer rejects it at packet 70",
       {.Paced = false, .RejectPacket = 70},
       -1,
       TransferStatus::Incomplete,
       69,
       true,
       0},
      // The request and twenty acknowledgements; the 21st packet was on its
      // way and comes in, but cannot be acknowledged.
      {"the port gone midway", {.Paced = false}, 21, TransferStatus::NotResponding, 21, false, 0},
      {"nothing comes",
       {.Paced = false, .DumpPackets = 0},
       -1,
       TransferStatus::NoAnswer,
       0,
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.options);
    rig.link.goneAfterSends = c.goneAfterSends;
    const PatchBank before = MadeBank();
    PatchBank bank = before;
    const TransferResult result = ReceiveHandshakeBank(rig.port, 0, bank, {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Packets, c.packets);
    EXPECT_EQ(result.Rejected, c.rejected);
    EXPECT_TRUE(bank.PatchArea == before.PatchArea && bank.ReverbArea == before.ReverbArea &&
                bank.PacketAddressTable == before.PacketAddressTable);
    // A synthesizer gone quiet is told the transfer is over.
    EXPECT_EQ(rig.d50.Counts().Rejections, c.rejectionsSent);
  }
}

TEST(HandshakeTransfers, ADamagedPacketIsAskedForAgainAndComesGood) {
  Rig rig({.Paced = false, .DamagedPacket = 5});
  PatchBank bank;
  const TransferResult result = ReceiveHandshakeBank(rig.port, 0, bank, {});
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Resent, 1);
  EXPECT_EQ(result.ChecksumFailures, 0);
  EXPECT_EQ(rig.d50.Counts().ErrorsReceived, 1);
  EXPECT_EQ(rig.d50.Counts().PacketsSent, 137);
  EXPECT_TRUE(HoldsMemoryOf(bank, rig.d50));
}

TEST(HandshakeTransfers, OneMemoryPatchBothWaysAndNothingBeside) {
  Rig rig;
  // Patch 23 is slot 10 (1-based: bank 2, number 3).
  std::array<uint8_t, PatchSize> patch{};
  ASSERT_EQ(ReceiveHandshake(rig.port, 0, D50::PatchMemory(10), patch, {}).Status,
            TransferStatus::Complete);
  EXPECT_TRUE(std::equal(patch.begin(), patch.end(), rig.d50.Memory().begin() + 10 * PatchSize));

  const std::array<uint8_t, VirtualD50::MemorySize> before = rig.d50.Memory();
  std::array<uint8_t, PatchSize> edited{};
  edited.fill(0x33);
  const TransferResult sent = SendHandshake(rig.port, 0, D50::PatchMemory(10), edited, {});
  EXPECT_EQ(sent.Status, TransferStatus::Complete);
  EXPECT_EQ(sent.Packets, 2);
  for (size_t i = 0; i < before.size(); ++i) {
    const bool inSlot = i >= 10 * PatchSize && i < 11 * PatchSize;
    ASSERT_EQ(rig.d50.Memory()[i], inSlot ? 0x33 : before[i]) << "at " << i;
  }
  EXPECT_EQ(rig.d50.Counts().EndsOfData, 1);
}

TEST(HandshakeTransfers, SendPutsTheBankIntoTheMemory) {
  Rig rig;
  const PatchBank bank = MadeBank();
  std::vector<int> progress;
  const TransferHooks hooks{.Progress = [&](int done, int) { progress.push_back(done); }};
  const TransferResult result = SendHandshakeBank(rig.port, 0, bank, hooks);
  EXPECT_EQ(result.Status, TransferStatus::Complete);
  EXPECT_EQ(result.Packets, 136);
  EXPECT_TRUE(HoldsMemoryOf(bank, rig.d50));
  EXPECT_EQ(rig.d50.Counts().PacketsTaken, 136);
  EXPECT_EQ(rig.d50.Counts().EndsOfData, 1);
  EXPECT_EQ(progress.size(), 136u);
  EXPECT_EQ(progress.back(), 136);
}

TEST(HandshakeTransfers, ASendEndsEachWayItCan) {
  struct Case {
    const char* name;
    VirtualD50Options options;
    int goneAfterSends;
    TransferStatus status;
    int packets;
    int resent;
    bool rejected;
  } cases[] = {
      {"an error once: the packet again",
       {.Paced = false, .ErrorPacket = 5},
       -1,
       TransferStatus::Complete,
       136,
       1,
       false},
      {"errors without end: given up",
       {.Paced = false, .ErrorPacket = 5, .ErrorTimes = 100},
       -1,
       TransferStatus::Damaged,
       4,
       HandshakeRetries,
       false},
      {"an ACK missing",
       {.Paced = false, .UnansweredPacket = 30},
       -1,
       TransferStatus::Incomplete,
       29,
       0,
       false},
      {"rejected midway",
       {.Paced = false, .RejectPacket = 60},
       -1,
       TransferStatus::Incomplete,
       59,
       0,
       true},
      // The offer and ten packets, then nothing more goes.
      {"the port gone", {.Paced = false}, 11, TransferStatus::NotResponding, 10, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.options);
    rig.link.goneAfterSends = c.goneAfterSends;
    const TransferResult result = SendHandshakeBank(rig.port, 0, MadeBank(), {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Packets, c.packets);
    EXPECT_EQ(result.Resent, c.resent);
    EXPECT_EQ(result.Rejected, c.rejected);
    EXPECT_EQ(rig.d50.Counts().PacketsTaken,
              c.status == TransferStatus::NotResponding ? 10 : c.packets);
  }
  // An offer nobody answers: a synthesizer not in its Bulk Load mode.
  Rig rig({.Paced = false, .Device = 3});
  EXPECT_EQ(SendHandshakeBank(rig.port, 0, MadeBank(), {}).Status, TransferStatus::NoAnswer);
  EXPECT_EQ(rig.d50.Counts().PacketsTaken, 0);
  PatchBank high = MadeBank();
  high.ReverbArea[9] = 0x80;
  EXPECT_EQ(SendHandshakeBank(rig.port, 0, high, {}).Status, TransferStatus::NotSevenBit);
}

// At wire speed both ways, a bank takes the cable's time for its bytes and
// the acknowledgements, with no pause between packets.
TEST(HandshakeTransfers, ABankMovesWithinATenthOfTheWireFloor) {
  constexpr int64_t Floor = D50::DumpBytes * D50::ByteMicros;  // 11.5 s
  for (bool send : {false, true}) {
    SCOPED_TRACE(send ? "send" : "receive");
    Rig rig({.Paced = true});
    PatchBank bank = MadeBank();
    const int64_t start = rig.clock.now;
    const TransferResult result = send ? SendHandshakeBank(rig.port, 0, bank, {})
                                       : ReceiveHandshakeBank(rig.port, 0, bank, {});
    ASSERT_EQ(result.Status, TransferStatus::Complete);
    const int64_t took = rig.clock.now - start;
    EXPECT_GT(took, Floor);
    EXPECT_LT(took, Floor + Floor / 10);
  }
}
}  // namespace

namespace {
// A synthesizer played from a script: each message the program sends is
// answered with the next group of messages.
class AnsweringLink final : public MidiLink {
 public:
  AnsweringLink(FakeClock& clock, std::vector<std::vector<Bytes>> answers)
      : script_(clock), answers_(std::move(answers)) {}
  void Send(const uint8_t* bytes, size_t count) override {
    script_.Send(bytes, count);
    if (next_ < answers_.size())
      for (const Bytes& m : answers_[next_++]) script_.Arrive(m);
  }
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    return script_.Receive(buffer, max, timeoutMicros);
  }
  // The command byte of each message the program sent.
  Bytes Commands() const {
    Bytes commands;
    for (const Bytes& m : script_.sent) commands.push_back(m.size() > 4 ? m[4] : 0);
    return commands;
  }

 private:
  ScriptLink script_;
  std::vector<std::vector<Bytes>> answers_;
  size_t next_ = 0;
};

Bytes Dat(int address, const Bytes& data, uint8_t device = 0) {
  return RolandMessage(
      0x42,
      {static_cast<uint8_t>(address >> 14 & 0x7F), static_cast<uint8_t>(address >> 7 & 0x7F),
       static_cast<uint8_t>(address & 0x7F)},
      data, device);
}
Bytes Signal(uint8_t command) {
  return {0xF0, 0x41, 0x00, 0x14, command, 0xF7};
}
}  // namespace

// One patch asked for (slot 0: 256 bytes, then 192) from a synthesizer that
// answers from a script: what the program answers each turn with, and how it ends.
TEST(HandshakeTransfers, AReceiveChecksEachPacketsPlaceAndSize) {
  constexpr int At = D50::MemoryAddress;
  const Bytes first(256, 0x11), second(192, 0x22);
  const Bytes wholeMemoryOffer =
      RolandMessage(0x40, {0x02, 0x00, 0x00}, {0x02, 0x0F, 0x00});  // not the patch asked for
  const Bytes dt1 = RolandMessage(0x12, {0, 0, 0}, Bytes(4, 0x05));
  constexpr uint8_t RQD = 0x41, ACK = 0x43, ERR = 0x4E, RJC = 0x4F;
  struct Case {
    const char* name;
    std::vector<std::vector<Bytes>> answers;
    TransferStatus status;
    Bytes sent;  // the commands of the program's messages
  } cases[] = {
      {"in order",
       {{Dat(At, first)}, {Dat(At + 256, second)}, {Signal(0x45)}},
       TransferStatus::Complete,
       {RQD, ACK, ACK, ACK}},
      {"the patch offered instead of answered, then given",
       {{RolandMessage(0x40, {0x02, 0x00, 0x00}, {0x00, 0x03, 0x40})},
        {Dat(At, first)},
        {Dat(At + 256, second)},
        {Signal(0x45)}},
       TransferStatus::Complete,
       {RQD, ACK, ACK, ACK, ACK}},
      {"the second packet first", {{Dat(At + 256, first)}}, TransferStatus::Incomplete, {RQD, RJC}},
      {"a packet more than the range",
       {{Dat(At, first)}, {Dat(At + 256, second)}, {Dat(At + 448, second)}},
       TransferStatus::Incomplete,
       {RQD, ACK, ACK, RJC}},
      {"the whole memory offered", {{wholeMemoryOffer}}, TransferStatus::Incomplete, {RQD, RJC}},
      {"the end before the last packet",
       {{Dat(At, first)}, {Signal(0x45)}},
       TransferStatus::Incomplete,
       {RQD, ACK, RJC}},
      {"a packet short: asked for again",
       {{Dat(At, Bytes(255, 0x11))}, {Dat(At, first)}, {Dat(At + 256, second)}, {Signal(0x45)}},
       TransferStatus::Complete,
       {RQD, ERR, ACK, ACK, ACK}},
      {"the temporary area and another unit's packet passed over",
       {{dt1, Dat(At, Bytes(256, 0x7F), 0x01), Dat(At, first)},
        {Dat(At + 256, second)},
        {Signal(0x45)}},
       TransferStatus::Complete,
       {RQD, ACK, ACK, ACK}},
      {"rejected by the synthesizer",
       {{Dat(At, first)}, {Signal(0x4F)}},
       TransferStatus::Incomplete,
       {RQD, ACK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    AnsweringLink link(clock, c.answers);
    SoftMpu mpu(link, clock, WirePacing::Off);
    MpuPort port{.Device = &mpu, .Time = &clock};
    ASSERT_TRUE(MpuReset(port));
    std::array<uint8_t, PatchSize> patch{};
    patch.fill(0x33);
    const TransferResult result = ReceiveHandshake(port, 0, D50::PatchMemory(0), patch, {});
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(link.Commands(), c.sent);
    if (c.status == TransferStatus::Complete) {
      EXPECT_TRUE(std::equal(first.begin(), first.end(), patch.begin()));
      EXPECT_TRUE(std::equal(second.begin(), second.end(), patch.begin() + 256));
    }
  }
}

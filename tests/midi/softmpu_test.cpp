#include "midi/soft_mpu.h"

#include <gtest/gtest.h>

#include "d50/d50_sysex.h"
#include "midi/midi_bytes.h"
#include "midi/mpu_port.h"
#include "script_link.h"

namespace {
struct MpuBench {
  FakeClock clock;
  ScriptLink link{clock};
  SoftMpu mpu{link, clock};

  // Everything the computer can read now.
  Bytes ReadAll() {
    Bytes got;
    while ((mpu.ReadStatus() & MpuStatus::NoData) == 0) got.push_back(mpu.ReadData());
    return got;
  }
  void Command(uint8_t command) {
    mpu.WriteCommand(command);
    ASSERT_EQ(ReadAll(), Bytes{MpuAcknowledge}) << "command " << int(command);
  }
  void Write(const Bytes& bytes) {
    for (uint8_t b : bytes) mpu.WriteData(b);
  }
};

TEST(SoftMpu, AcknowledgesEveryCommandAndNeverReportsFull) {
  MpuBench bench;
  for (uint8_t command : {0xFF, 0x32, 0x88, 0x89, 0xDF, 0x97, 0x96, 0x3F}) {
    EXPECT_EQ(bench.mpu.ReadStatus() & MpuStatus::CannotTake, 0);
    bench.Command(command);
  }
}

TEST(SoftMpu, TightIdleStatusReadsCostASliceButAWriteOrAPausedPollDoesNotWait) {
  MpuBench bench;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(bench.mpu.ReadStatus(), MpuStatus::NoData);
  EXPECT_EQ(bench.clock.now, 10 * SoftMpu::IdleSliceMicros);  // the first is no repeat
  for (int i = 0; i < 10; ++i) {
    bench.clock.SleepMicros(1000);  // a caller that pauses between polls
    bench.mpu.ReadStatus();
  }
  EXPECT_EQ(bench.clock.now, 10 * SoftMpu::IdleSliceMicros + 10 * 1000);
  MpuPort port;
  port.Device = &bench.mpu;
  port.Time = &bench.clock;
  ASSERT_TRUE(MpuWriteCommand(port, 0xDF));
  const int64_t before = bench.clock.now;
  for (uint8_t byte : RolandMessage(0x12, {0, 0, 0}, Bytes(256, 0)))
    ASSERT_TRUE(MpuWriteData(port, byte));
  EXPECT_EQ(bench.clock.now, before + 266 * D50::ByteMicros);  // the wire's time, nothing more
  EXPECT_EQ(bench.link.sent.size(), 1u);
}

// Notes the clock at each message it is handed.
class TimedLink final : public MidiLink {
 public:
  explicit TimedLink(FakeClock& clock) : clock_(clock) {}
  void Send(const uint8_t*, size_t) override { sentAt.push_back(clock_.now); }
  size_t Receive(uint8_t*, size_t, int64_t timeoutMicros) override {
    clock_.SleepMicros(timeoutMicros);
    return 0;
  }
  std::vector<int64_t> sentAt;

 private:
  FakeClock& clock_;
};

TEST(SoftMpu, PacesWhatItSendsToTheWire) {
  constexpr int64_t Gap = SoftMpu::MessageGapMicros;
  const Bytes block = RolandMessage(0x12, {0, 3, 0}, Bytes(64, 0x21));  // 74 bytes
  const int64_t wire = 74 * D50::ByteMicros;
  struct Case {
    const char* name;
    WirePacing pacing;
    int64_t pauseMicros;  // what the caller waits after each message comes back
    int64_t startsApart;  // from one message's start to the next one's
  } cases[] = {
      {"back to back, as + repeats in the editor", WirePacing::On, 0, wire + Gap},
      {"a short pause is topped up to the gap", WirePacing::On, 5'000, wire + Gap},
      {"a longer pause is the gap on the cable", WirePacing::On, 100'000, wire + 100'000},
      {"pacing off, for tests", WirePacing::Off, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    clock.now = 1'000'000;
    TimedLink link(clock);
    SoftMpu mpu(link, clock, c.pacing);
    std::vector<int64_t> returnedAt;
    for (int i = 0; i < 3; ++i) {
      mpu.WriteCommand(MpuCommands::SendSystemMessage);
      mpu.ReadData();  // the acknowledge
      for (uint8_t byte : block) mpu.WriteData(byte);
      returnedAt.push_back(clock.now);
      clock.SleepMicros(c.pauseMicros);
    }
    ASSERT_EQ(link.sentAt.size(), 3u);
    EXPECT_EQ(link.sentAt[0], 1'000'000);  // the first goes at once
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(link.sentAt[i], 1'000'000 + static_cast<int64_t>(i) * c.startsApart);
      // Sent counts from when the last byte has left the cable.
      EXPECT_EQ(returnedAt[i], link.sentAt[i] + (c.pacing == WirePacing::On ? wire : 0));
    }
  }
}

// The synthesizer's acknowledgement says it is ready: the message that
// answers it goes as soon as the cable is free, and only that one.
TEST(SoftMpu, AMessageAnsweringAnAcknowledgementKeepsNoGap) {
  const Bytes block = RolandMessage(0x42, {2, 0, 0}, Bytes(64, 0x21));
  const int64_t wire = 74 * D50::ByteMicros;
  FakeClock clock;
  TimedLink link(clock);
  SoftMpu mpu(link, clock);
  for (int i = 0; i < 3; ++i) {
    if (i == 1) mpu.NextAnswersAcknowledge();
    mpu.WriteCommand(MpuCommands::SendSystemMessage);
    mpu.ReadData();
    for (uint8_t byte : block) mpu.WriteData(byte);
  }
  ASSERT_EQ(link.sentAt.size(), 3u);
  EXPECT_EQ(link.sentAt[1] - link.sentAt[0], wire);
  EXPECT_EQ(link.sentAt[2] - link.sentAt[1], wire + SoftMpu::MessageGapMicros);
}

// A sleep that runs long hands a message over late: its bytes leave the cable
// late too, and the next message keeps the gap after them.
TEST(SoftMpu, AMessageHandedOverLateIsReckonedFromWhenItWent) {
  const Bytes block = RolandMessage(0x12, {0, 3, 0}, Bytes(64, 0x21));
  const int64_t wire = 74 * D50::ByteMicros;
  FakeClock clock;
  TimedLink link(clock);
  SoftMpu mpu(link, clock);
  for (int i = 0; i < 3; ++i) {
    if (i == 1) clock.lateWake = 3'000;  // the wait before the second message
    mpu.WriteCommand(MpuCommands::SendSystemMessage);
    mpu.ReadData();
    for (uint8_t byte : block) mpu.WriteData(byte);
  }
  ASSERT_EQ(link.sentAt.size(), 3u);
  EXPECT_EQ(link.sentAt[1] - link.sentAt[0], wire + SoftMpu::MessageGapMicros + 3'000);
  EXPECT_EQ(link.sentAt[2] - link.sentAt[1], wire + SoftMpu::MessageGapMicros);
}

// After 0xD0 one channel message goes out whole, and only one: the bytes
// after it, and data without a status before them, go nowhere.
TEST(SoftMpu, AChannelMessageGoesOutAfterItsCommand) {
  struct Case {
    const char* name;
    Bytes written;
    std::vector<Bytes> sent;
  } cases[] = {
      {"a note on", {0x93, 0x3C, 0x64, 0x3C}, {{0x93, 0x3C, 0x64}}},
      {"a program change", {0xC0, 0x05, 0x06}, {{0xC0, 0x05}}},
      {"data with no status", {0x3C, 0x40}, {}},
      {"an exclusive start", {0xF0, 0x41, 0xF7}, {}},
      {"cut short", {0x80, 0x3C}, {}},
      {"a status byte in its data", {0x90, 0x3C, 0xD0}, {}},
  };
  for (const Case& c : cases) {
    MpuBench bench;
    bench.Command(MpuCommands::SendChannelMessage);
    bench.Write(c.written);
    bench.Command(MpuCommands::ThruOff);
    bench.Write({0x90, 0x3C, 0x64});
    EXPECT_EQ(bench.link.sent, c.sent) << c.name;
  }
}

TEST(SoftMpu, NothingThatCameBeforeExclusiveInputIsHandedOver) {
  MpuBench bench;
  // More than one read of the link holds, and an exclusive message at its end.
  for (int i = 0; i < 5000; ++i) bench.link.Arrive({0x90, 0x3C, 0x40});
  bench.link.Arrive({0xF0, 0x41, 0x00, 0x14, 0x12, 0xF7});
  bench.Command(0x97);
  bench.link.Arrive({0xF0, 0x7F, 0xF7});
  EXPECT_EQ(bench.ReadAll(), (Bytes{0xFF, 0xF0, 0x7F, 0xF7}));
}

TEST(SoftMpu, SystemMessageCommandFramesOneExclusiveMessage) {
  MpuBench bench;
  const Bytes first = RolandMessage(0x12, {0, 3, 0}, Bytes(64, 0x21));
  const Bytes second = {0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7};
  bench.Write({0x90, 0x3C, 0x40});  // data with no command to carry it goes nowhere
  bench.Command(0xDF);
  bench.Write(first);
  bench.Write({0x11, 0x22});  // after F7 the message is over
  bench.Command(0xDF);
  bench.Write({0xF0, 0x41, 0x00});
  bench.Command(0x96);  // a command abandons the unfinished message
  bench.Write({0x14, 0xF7});
  bench.Command(0xDF);
  bench.Write(second);
  EXPECT_EQ(bench.link.sent, (std::vector<Bytes>{first, second}));
}

TEST(SoftMpu, ExclusiveInputHandsMessagesOverWithMarkerAsTheyArrive) {
  MpuBench bench;
  bench.link.Arrive({0xF0, 0x41, 0x01, 0xF7});  // before 0x97: not for the computer
  bench.Command(0x97);
  bench.link.Arrive({0xF0, 0x41, 0x00});
  EXPECT_EQ(bench.ReadAll(), (Bytes{0xFF, 0xF0, 0x41, 0x00}));
  bench.link.Arrive({0x14, 0x12, 0xF7, 0xF0, 0x41, 0xF7});
  EXPECT_EQ(bench.ReadAll(), (Bytes{0x14, 0x12, 0xF7, 0xFF, 0xF0, 0x41, 0xF7}));
  bench.link.Arrive({0xF0, 0x41, 0x00, 0x14});
  bench.ReadAll();
  bench.Command(0x96);  // cuts off the message being handed over
  bench.link.Arrive({0x12, 0x7F, 0xF7, 0xF0, 0x41, 0xF7});
  EXPECT_EQ(bench.ReadAll(), Bytes{});
  EXPECT_EQ(bench.link.exclusiveChanges, (std::vector<bool>{true, false}));
}

TEST(SoftMpu, RealTimeAndChannelMessagesAreNeverHandedOn) {
  MpuBench bench;
  bench.Command(0x97);
  bench.link.Arrive({0xFE, 0x90, 0x3C, 0x40, 0xF0, 0x41, 0xFE, 0xF8, 0x00, 0x14,
                     0xFE, 0xF7, 0xFE, 0xB0, 0x07, 0x64, 0xC0, 0x05, 0xFA, 0xFF});
  EXPECT_EQ(bench.ReadAll(), (Bytes{0xFF, 0xF0, 0x41, 0x00, 0x14, 0xF7}));
  EXPECT_TRUE(bench.link.sent.empty());
}

// Asked for (0x8B), channel messages come whole, running status written out,
// real-time bytes left out; 0x8A and a reset stop them again.
TEST(SoftMpu, ChannelMessagesAreHandedOnOnlyWhileAsked) {
  MpuBench bench;
  bench.Command(0x8B);
  bench.link.Arrive({0xC0, 0x05, 0xFE, 0x06, 0x90, 0x3C, 0xF8, 0x40, 0xC3});
  EXPECT_EQ(bench.ReadAll(), (Bytes{0xC0, 0x05, 0xC0, 0x06, 0x90, 0x3C, 0x40}));
  bench.link.Arrive({0x07});  // the end of the last program change
  EXPECT_EQ(bench.ReadAll(), (Bytes{0xC3, 0x07}));
  for (uint8_t off : {0x8A, 0xFF}) {
    bench.Command(0x8B);
    bench.Command(off);
    bench.link.Arrive({0xC0, 0x09});
    EXPECT_TRUE(bench.ReadAll().empty()) << int(off);
  }
}

TEST(SoftMpu, StatusByteInsideExclusiveEndsItUnclosed) {
  MpuBench bench;
  bench.Command(0x97);
  bench.link.Arrive({0xF0, 0x41, 0x90, 0x3C, 0x40, 0x7F, 0xF7});
  EXPECT_EQ(bench.ReadAll(), (Bytes{0xFF, 0xF0, 0x41}));
}

TEST(SoftMpu, ThruForwardsChannelMessagesOnly) {
  MpuBench bench;
  bench.link.Arrive({0x90, 0x3C, 0x40});
  bench.Command(0x89);
  bench.link.Arrive({0x90, 0x3C, 0x40, 0xFE, 0x3C, 0x00, 0xC0, 0x05, 0xF0, 0x41, 0xF7, 0xF1, 0x10,
                     0x7F, 0xE0, 0x00, 0x40, 0xF8});
  bench.ReadAll();
  bench.Command(0x88);
  bench.link.Arrive({0x80, 0x3C, 0x00});
  bench.ReadAll();
  EXPECT_EQ(bench.link.sent,
            (std::vector<Bytes>{
                {0x90, 0x3C, 0x40}, {0x90, 0x3C, 0x00}, {0xC0, 0x05}, {0xE0, 0x00, 0x40}}));
}

TEST(SoftMpu, LeavesThruToALinkThatForwardsByItself) {
  MpuBench bench;
  bench.link.forwardsThru = true;
  bench.Command(0x89);
  bench.link.Arrive({0x90, 0x3C, 0x40});
  bench.ReadAll();
  EXPECT_TRUE(bench.link.sent.empty());  // not twice
  bench.Command(0x88);
  bench.Command(0x89);
  bench.Command(0xFF);
  EXPECT_EQ(bench.link.thruAsked, (std::vector<bool>{true, false, true, false}));
}

TEST(SoftMpu, ResetClearsExclusiveInThruAndPendingOutput) {
  MpuBench bench;
  bench.Command(0x97);
  bench.Command(0x89);
  bench.Command(0xDF);
  bench.Write({0xF0, 0x41});
  bench.link.Arrive({0xF0, 0x41, 0x00});  // waiting, not yet read
  bench.mpu.ReadStatus();
  bench.mpu.WriteCommand(0xFF);
  EXPECT_EQ(bench.ReadAll(), Bytes{MpuAcknowledge});
  bench.Write({0x00, 0xF7});
  bench.link.Arrive({0x14, 0xF7, 0x90, 0x3C, 0x40, 0xF0, 0xF7});
  EXPECT_EQ(bench.ReadAll(), Bytes{});
  EXPECT_TRUE(bench.link.sent.empty());
  EXPECT_EQ(bench.link.exclusiveChanges, (std::vector<bool>{true, false}));
}

TEST(SoftMpu, HoldsAWholeBankArrivingAtOnce) {
  MpuBench bench;
  bench.Command(0x97);
  Bytes dump;
  for (int packet = 0; packet < 136; ++packet) {
    const Bytes bytes = RolandMessage(0x12, {2, 0, 0}, Bytes(packet < 135 ? 256 : 128, 0x55));
    dump.insert(dump.end(), bytes.begin(), bytes.end());
  }
  ASSERT_EQ(dump.size(), 36048u);
  bench.link.Arrive(dump);
  // Nothing read until every byte is in.
  for (int i = 0; i < 100; ++i) bench.mpu.ReadStatus();
  const Bytes got = bench.ReadAll();
  EXPECT_EQ(got.size(), 36048u + 136u);
  EXPECT_EQ(bench.mpu.DroppedMessages(), 0u);
}
}  // namespace

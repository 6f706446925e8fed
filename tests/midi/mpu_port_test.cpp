#include "midi/mpu_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "midi/exclusive.h"
#include "midi/transfers.h"

TEST(MpuReset, DrainsOneStaleByteAndGivesThreeTries) {
  using Bytes = std::vector<uint8_t>;
  struct Case {
    const char* name;
    Bytes stale;  // waiting before the reset
    bool acknowledge;
    Bytes answer;  // what the interface answers the reset with, after any acknowledge
    bool succeeds;
  } cases[] = {
      {"plain acknowledge", {}, true, {}, true},
      // Drained, so the two wrong answers leave the third try for the acknowledge.
      {"one stale byte is drained", {0x12}, false, {0x01, 0x02, 0xFE}, true},
      {"a second stale byte costs one try", {0x12, 0x34}, false, {0x56, 0xFE}, true},
      {"a second stale byte and two wrong answers", {0x12, 0x34}, false, {0x56, 0x78, 0xFE}, false},
      {"three wrong answers", {}, false, {0x01, 0x02, 0x03, 0xFE}, false},
      {"no acknowledge", {}, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.mpu.Incoming(c.stale);
    t.mpu.acknowledge = c.acknowledge;
    t.mpu.AfterCommand(MpuCommands::Reset, c.answer);
    EXPECT_EQ(MpuReset(t.p.mpu), c.succeeds);
    // The reset goes straight to the command port, interrupts left alone.
    ASSERT_EQ(t.mpu.events.size(), 1u);
    EXPECT_EQ(t.mpu.events[0], (MpuEvent{MpuEvent::Command, MpuCommands::Reset, false}));
    EXPECT_FALSE(t.p.mpu.InterruptsMasked);
  }
}

// The steps of an exclusive receive, pinned here once: the tests of the
// transfers above check what goes out on the wire and what the user sees.
TEST(ExclusiveInput, TheWaitRunsMaskedBetween97And96AtTheCostOfItsPolls) {
  struct Case {
    const char* name;
    int polls, pauseMs;
    int64_t micros;  // 0x97 to 0x96: each empty status read costs the fake 100 us
  } cases[] = {
      // A dump's wait: a 1 ms pause after each poll; then the read before 0x96.
      {"a bulk dump", DumpPolls, DumpPollPauseMs, 30'000 * 1'100 + 100},
      // An answer's wait: no pause.
      {"an answer to a request", AnswerPolls, 0, (30'000 + 1) * 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    EXPECT_TRUE(OpenExclusiveInput(t.p.mpu));
    EXPECT_FALSE(AwaitFirstByte(t.p.mpu, c.polls, c.pauseMs, {}));
    EXPECT_TRUE(CloseExclusiveInput(t.p.mpu));
    ASSERT_EQ(t.mpu.Commands(), (std::vector<uint8_t>{0x97, 0x96}));
    EXPECT_EQ(t.mpu.ExclusiveSpans(), std::vector<std::string>{"u<97>mu<96>"});
    EXPECT_FALSE(t.p.mpu.InterruptsMasked);
    const auto at = [&](uint8_t command) {
      for (size_t i = 0; i < t.mpu.events.size(); ++i)
        if (t.mpu.events[i].kind == MpuEvent::Command && t.mpu.events[i].byte == command)
          return t.mpu.eventTimes[i];
      return int64_t{-1};
    };
    EXPECT_EQ(at(0x96) - at(0x97), c.micros);
  }
}

TEST(ExclusiveInput, AMessageSentAfterTheCloseGoesOutUnmasked) {
  TestProgram t;
  EXPECT_TRUE(OpenExclusiveInput(t.p.mpu));
  EXPECT_TRUE(CloseExclusiveInput(t.p.mpu));
  EXPECT_EQ(SendExclusive(t.p.mpu, D50::RejectionMessage(0)), SendStatus::Sent);
  EXPECT_EQ(t.mpu.Commands(), (std::vector<uint8_t>{0x97, 0x96, 0xDF}));
  for (const MpuEvent& e : t.mpu.events) EXPECT_TRUE(e.kind == MpuEvent::Command || !e.masked);
}

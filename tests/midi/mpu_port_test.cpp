#include "midi/mpu_port.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"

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

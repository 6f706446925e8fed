// What the synthesizer sends on its own, as the program hears it through the
// software MPU-401: program changes of its channel and whole patches.
#include "midi/listening.h"

#include <gtest/gtest.h>

#include <vector>

#include "messages.h"
#include "midi/soft_mpu.h"
#include "script_link.h"

namespace {
struct Ear {
  Ear() {
    port.Device = &mpu;
    port.Time = &clock;
    EXPECT_TRUE(MpuReset(port));
    EXPECT_TRUE(StartListening(port));
  }
  // Everything heard until the script runs dry.
  std::vector<Heard> HearAll(uint8_t device = 0) {
    std::vector<Heard> all;
    for (;;) {
      const Heard heard = Listen(port, device, assembly, 50'000, {});
      if (heard.What == Heard::Kind::Nothing) return all;
      all.push_back(heard);
    }
  }
  FakeClock clock;
  ScriptLink link{clock};
  SoftMpu mpu{link, clock};
  MpuPort port;
  TemporaryAssembly assembly;
};

Bytes Half(uint8_t a1, uint8_t a2, const Bytes& data, uint8_t device = 0) {
  return RolandMessage(0x12, {0x00, a1, a2}, data, device);
}

TEST(Listening, HearsProgramChangesOfItsChannelOnly) {
  Ear ear;
  // Channel 1 twice (the second with running status), channel 2, a note, channel 1.
  ear.link.Arrive({0xC0, 0x05, 0x3F, 0xC1, 0x07, 0x90, 0x3C, 0x40, 0xC0, 0x40});
  std::vector<int> programs;
  for (const Heard& h : ear.HearAll()) {
    ASSERT_EQ(h.What, Heard::Kind::ProgramChange);
    programs.push_back(h.Program);
  }
  EXPECT_EQ(programs, (std::vector<int>{5, 0x3F, 0x40}));
  Ear two;
  two.link.Arrive({0xC0, 0x05, 0xC1, 0x07});
  const std::vector<Heard> heard = two.HearAll(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Program, 7);
}

TEST(Listening, APatchIsHeardOnceItsWholeTemporaryAreaHasCome) {
  const Bytes first(256, 0x11), second(192, 0x22);
  Bytes damaged = Half(0x02, 0x00, second);
  damaged[damaged.size() - 2] ^= 0x01;
  struct Case {
    const char* name;
    std::vector<Bytes> messages;
    int patches;
  } cases[] = {
      {"two halves", {Half(0x00, 0x00, first), Half(0x02, 0x00, second)}, 1},
      {"seven blocks of 64",
       {Half(0x00, 0x00, Bytes(64, 0x11)), Half(0x00, 0x40, Bytes(64, 0x11)),
        Half(0x01, 0x00, Bytes(64, 0x11)), Half(0x01, 0x40, Bytes(64, 0x11)),
        Half(0x02, 0x00, Bytes(64, 0x22)), Half(0x02, 0x40, Bytes(64, 0x22)),
        Half(0x03, 0x00, Bytes(64, 0x22))},
       1},
      {"a second half damaged", {Half(0x00, 0x00, first), damaged}, 0},
      {"another unit's", {Half(0x00, 0x00, first, 1), Half(0x02, 0x00, second, 1)}, 0},
      {"the second half alone", {Half(0x02, 0x00, second)}, 0},
      // A second patch begun over the first one's half: only whole ones count.
      {"a patch, then half of one, then a whole one",
       {Half(0x00, 0x00, first), Half(0x02, 0x00, second), Half(0x00, 0x00, first),
        Half(0x00, 0x00, first), Half(0x02, 0x00, second)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ear ear;
    for (const Bytes& m : c.messages) ear.link.Arrive(m);
    const std::vector<Heard> heard = ear.HearAll();
    ASSERT_EQ(static_cast<int>(heard.size()), c.patches);
    for (const Heard& h : heard) {
      EXPECT_EQ(h.What, Heard::Kind::Patch);
      EXPECT_EQ(h.Patch.Bytes[0], 0x11);
      EXPECT_EQ(h.Patch.Bytes[255], 0x11);
      EXPECT_EQ(h.Patch.Bytes[256], 0x22);
      EXPECT_EQ(h.Patch.Bytes[447], 0x22);
    }
  }
}
}  // namespace

// The MIDI waits return at once, as when they give up, once an end has been
// asked for: the program goes back up to main instead of running out their
// bounds. Each runs in a child, where the end asked for stays.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <functional>

#include "fakes.h"
#include "midi/exclusive.h"
#include "midi/soft_mpu.h"
#include "script_link.h"
#include "time/ending.h"

namespace {
// An interface that never answers nor hands a byte over: every wait runs to its bound.
struct Silent {
  Silent() {
    device.acknowledge = false;
    port.Device = &device;
    port.Time = &clock;
  }
  FakeClock clock;
  FakeMpuDevice device{clock};
  MpuPort port;
};

// Well under the shortest bound of the waits here (two seconds).
constexpr int64_t AtOnce = 50'000;
}  // namespace

TEST(EndingDeathTest, EveryMidiWaitReturnsAtOnceOnceAnEndIsAsked) {
  const struct {
    const char* name;
    std::function<bool(Silent&)> wait;  // true when it came back without what it waited for
  } waits[] = {
      {"a byte",
       [](Silent& silent) {
         uint8_t byte = 0;
         return !MpuReadByte(silent.port, byte);
       }},
      {"an acknowledge",
       [](Silent& silent) { return !MpuWriteCommand(silent.port, MpuCommands::ThruOn); }},
      {"the first byte of a dump",
       [](Silent& silent) { return !AwaitFirstByte(silent.port, 30000, 1, {}); }},
      {"the software interface's data",
       [](Silent& silent) {
         ScriptLink link(silent.clock);
         SoftMpu mpu(link, silent.clock);
         return !mpu.AwaitData(30'000'000);
       }},
  };
  for (const auto& w : waits) {
    SCOPED_TRACE(w.name);
    EXPECT_EXIT(
        {
          Silent silent;
          RequestEnd(SIGTERM);
          const bool gaveUp = w.wait(silent);
          std::exit(gaveUp && silent.clock.now < AtOnce ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

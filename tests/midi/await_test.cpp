#include <gtest/gtest.h>

#include "fakes.h"
#include "midi/exclusive.h"

namespace {
// A device that blocks for data: it records each wait and lets the clock run
// through it, handing a byte over once the clock reaches arrivalAt.
class BlockingDevice final : public MpuDevice {
 public:
  explicit BlockingDevice(FakeClock& clock) : clock_(clock) {}
  uint8_t ReadStatus() override {
    ++statusReads;
    return Arrived() ? 0 : MpuStatus::NoData;
  }
  uint8_t ReadData() override { return 0xFF; }
  void WriteData(uint8_t) override {}
  void WriteCommand(uint8_t) override {}
  bool CanAwaitData() const override { return true; }
  bool AwaitData(int64_t micros) override {
    ++waits;
    const int64_t until = clock_.now + micros;
    clock_.now = arrivalAt >= 0 && arrivalAt < until ? arrivalAt : until;
    return Arrived();
  }

  int64_t arrivalAt = -1;
  int waits = 0;
  int statusReads = 0;

 private:
  bool Arrived() const { return arrivalAt >= 0 && clock_.now >= arrivalAt; }
  FakeClock& clock_;
};
}  // namespace

TEST(AwaitFirstByte, ABlockingDeviceIsWaitedOnForAsLongAsTheCountedPollsTake) {
  struct Case {
    int pauseMs;
    int64_t expectedMicros;  // 30,000 polls: 100 us each, or 1 ms pauses
  } cases[] = {{0, 3'000'000}, {1, 30'000'000}};
  for (const Case& c : cases) {
    TestProgram t;
    BlockingDevice device(t.clock);
    t.p.mpu.Device = &device;
    EXPECT_FALSE(AwaitFirstByte(t.p.mpu, 30000, c.pauseMs, [&] { Present(t.p.screen); }));
    EXPECT_EQ(t.clock.now, c.expectedMicros);
    // A few wakes a second to keep the screen presented, not one per poll.
    EXPECT_EQ(device.waits, c.expectedMicros / 100'000);
    EXPECT_EQ(device.statusReads, 0);
    EXPECT_GE(t.terminal.presents, device.waits);
  }
}

TEST(AwaitFirstByte, TheFirstByteEndsTheWaitAtOnce) {
  TestProgram t;
  BlockingDevice device(t.clock);
  t.p.mpu.Device = &device;
  device.arrivalAt = 1'234'567;
  EXPECT_TRUE(AwaitFirstByte(t.p.mpu, 30000, 1, [&] { Present(t.p.screen); }));
  EXPECT_EQ(t.clock.now, 1'234'567);
}

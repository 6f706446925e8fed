// The software MPU-401 and the virtual D-50 together, driven through the port
// driver the way the receive loops drive them.
#include <gtest/gtest.h>

#include "fakes.h"
#include "messages.h"
#include "midi/mpu_port.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"

namespace {
struct Rig {
  explicit Rig(bool paced) : d50(clock, {.Paced = paced}) {
    port.Device = &mpu;
    port.Time = &clock;
  }
  FakeClock clock;
  VirtualD50 d50;
  SoftMpu mpu{d50, clock};
  MpuPort port;

  void SendExclusive(const Bytes& bytes) {
    ASSERT_TRUE(MpuWriteCommand(port, 0xDF));
    for (uint8_t b : bytes) ASSERT_TRUE(MpuWriteData(port, b));
  }
  // Counted polls for the first byte, then every byte with MpuReadByte.
  Bytes Await(size_t count, int polls) {
    Bytes got;
    int poll = 0;
    while (!MpuDataWaiting(port))
      if (++poll == polls) return got;
    for (uint8_t b; got.size() < count && MpuReadByte(port, b);) got.push_back(b);
    return got;
  }
};

TEST(MpuWithD50, CurrentPatchRequestGetsItsAnswerWithoutSensingBytes) {
  for (bool paced : {false, true}) {
    Rig rig(paced);
    ASSERT_TRUE(MpuReset(rig.port));
    rig.clock.now += 290'000;  // sensing is due while the answer is on the wire
    rig.SendExclusive(RolandMessage(0x11, {0, 0, 0}, {0, 2, 0}));
    ASSERT_TRUE(MpuWriteCommand(rig.port, 0x97));
    const Bytes got = rig.Await(9 + 256 + 2, 30'000);
    ASSERT_TRUE(MpuWriteCommand(rig.port, 0x96));
    ASSERT_EQ(got.size(), 267u) << paced;
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 9),
              (Bytes{0xFF, 0xF0, 0x41, 0x00, 0x14, 0x12, 0, 0, 0}));
    EXPECT_TRUE(std::equal(got.begin() + 9, got.end() - 2, rig.d50.TemporaryArea().begin()));
    EXPECT_EQ(got.back(), 0xF7);
    EXPECT_EQ(rig.d50.Counts().DumpsStarted, 0);
  }
}

TEST(MpuWithD50, WaitForADumpReceivesTheWholeBankAtWireSpeed) {
  Rig rig(true);
  ASSERT_TRUE(MpuReset(rig.port));
  ASSERT_TRUE(MpuWriteCommand(rig.port, 0x97));
  const int64_t start = rig.clock.now;
  const Bytes got = rig.Await(36048 + 136, 30'000);
  ASSERT_TRUE(MpuWriteCommand(rig.port, 0x96));
  ASSERT_EQ(got.size(), 36048u + 136u);
  // About a second for the user at the button, then the wire time.
  EXPECT_NEAR(static_cast<double>(rig.clock.now - start) / 1e6, 1.0 + 36048 * 320e-6, 0.05);
  size_t at = 0;
  for (int packet = 0; packet < 136; ++packet) {
    const size_t data = packet < 135 ? 256 : 128;
    ASSERT_EQ(got[at], 0xFF) << packet;
    EXPECT_EQ(got[at + 1], 0xF0);
    EXPECT_TRUE(std::equal(got.begin() + at + 9, got.begin() + at + 9 + data,
                           rig.d50.Memory().begin() + packet * 256));
    EXPECT_EQ(got[at + data + 10], 0xF7) << packet;
    at += data + 11;
  }
  EXPECT_EQ(rig.mpu.DroppedMessages(), 0u);
}
}  // namespace

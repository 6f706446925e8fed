#pragma once
// A link whose port goes away on cue, and the protocol's rig over it: the
// software MPU-401 and the virtual D-50, for the transfer and port tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "fakes.h"
#include "midi/midi_link.h"
#include "midi/mpu_port.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"

// Over another link: gone from the start, after some messages sent, or when
// what came in runs dry (whenDry runs then, once, and may count drops or make
// it gone). Gone, it sends nothing, never waits, and hands over only what the
// link below already had.
class LeavingLink final : public MidiLink {
 public:
  explicit LeavingLink(MidiLink& inner) : inner_(inner) {}
  void Send(const uint8_t* bytes, size_t count) override {
    if (gone) return;
    inner_.Send(bytes, count);
    if (++sends == goneAfterSends) gone = true;
  }
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    size_t received = inner_.Receive(buffer, max, 0);
    if (received == 0 && data > 0 && whenDry) std::exchange(whenDry, nullptr)();
    if (received == 0 && !gone) received = inner_.Receive(buffer, max, timeoutMicros);
    for (size_t i = 0; i < received; ++i) data += buffer[i] < 0xF8;  // real-time bytes are no data
    return received;
  }
  void ExclusiveInputChanged(bool on) override { inner_.ExclusiveInputChanged(on); }
  bool Gone() override { return gone; }
  size_t DroppedMessages() override { return dropped; }
  size_t UnsentMessages() override { return unsent; }

  bool gone = false;
  size_t dropped = 0;
  size_t unsent = 0;
  int sends = 0;
  int goneAfterSends = -1;
  size_t data = 0;
  std::function<void()> whenDry;

 private:
  MidiLink& inner_;
};

// The protocol on the software MPU-401 and the virtual D-50, reset and ready,
// with a port between them that stays until a test makes it go.
struct TransferRig {
  explicit TransferRig(VirtualD50Options options = {.Paced = false}) : d50(clock, options) {
    port.Device = &mpu;
    port.Time = &clock;
    EXPECT_TRUE(MpuReset(port));
  }
  FakeClock clock;
  VirtualD50 d50;
  LeavingLink link{d50};
  SoftMpu mpu{link, clock};
  MpuPort port;
};

#pragma once
// Helpers for the MIDI platform tests: a scripted link and message builders.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fakes.h"
#include "midi/midi_link.h"
#include "midi/mpu_port.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"

using Bytes = std::vector<uint8_t>;

// A link whose MIDI In is a script; an empty Receive costs its timeout on the clock.
class ScriptLink final : public MidiLink {
 public:
  explicit ScriptLink(FakeClock& clock) : clock_(clock) {}
  void Send(const uint8_t* bytes, size_t count) override {
    sent.emplace_back(bytes, bytes + count);
  }
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    if (incoming.empty()) {
      clock_.SleepMicros(timeoutMicros);
      return 0;
    }
    size_t n = 0;
    for (; n < max && !incoming.empty(); ++n) {
      buffer[n] = incoming.front();
      incoming.pop_front();
    }
    return n;
  }
  void ExclusiveInputChanged(bool on) override { exclusiveChanges.push_back(on); }
  bool ForwardThru(bool on) override {
    thruAsked.push_back(on);
    return forwardsThru;
  }
  void Arrive(const Bytes& bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

  std::deque<uint8_t> incoming;
  std::vector<Bytes> sent;
  std::vector<bool> exclusiveChanges;
  std::vector<bool> thruAsked;
  bool forwardsThru = false;  // a link that passes channel messages on by itself

 private:
  FakeClock& clock_;
};

// A link whose port goes away on cue, over another link: gone from the start,
// after some messages sent, or when what came in runs dry (whenDry runs then,
// once, and may count drops or make it gone). Gone, it sends nothing, never
// waits, and hands over only what the link below already had.
class LeavingLink final : public MidiLink {
 public:
  explicit LeavingLink(MidiLink& inner) : inner_(inner) {}
  void Send(const uint8_t* bytes, size_t count) override {
    if (gone) return;
    inner_.Send(bytes, count);
    if (++sends == goneAfterSends) gone = true;
  }
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    size_t n = inner_.Receive(buffer, max, 0);
    if (n == 0 && data > 0 && whenDry) {
      auto dry = std::move(whenDry);
      whenDry = nullptr;
      dry();
    }
    if (n == 0 && !gone) n = inner_.Receive(buffer, max, timeoutMicros);
    for (size_t i = 0; i < n; ++i) data += buffer[i] < 0xF8;  // real-time bytes are no data
    return n;
  }
  void ExclusiveInputChanged(bool on) override { inner_.ExclusiveInputChanged(on); }
  bool Gone() override { return gone; }
  size_t DroppedMessages() override { return dropped; }

  bool gone = false;
  size_t dropped = 0;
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

inline uint8_t RolandChecksum(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}

// A DT1 or RQ1 message with its checksum over address and body.
inline Bytes RolandMessage(uint8_t command, const Bytes& address, const Bytes& body,
                           uint8_t device = 0x00) {
  Bytes m = {0xF0, 0x41, device, 0x14, command};
  m.insert(m.end(), address.begin(), address.end());
  m.insert(m.end(), body.begin(), body.end());
  m.push_back(RolandChecksum(m.data() + 5, m.size() - 5));
  m.push_back(0xF7);
  return m;
}

// Splits a byte stream into exclusive messages, leaving out everything else.
inline std::vector<Bytes> ExclusiveMessages(const Bytes& stream) {
  std::vector<Bytes> messages;
  bool inside = false;
  for (uint8_t b : stream) {
    if (b == 0xF0) {
      messages.emplace_back();
      inside = true;
    }
    if (inside && b < 0xF8) messages.back().push_back(b);
    if (b == 0xF7) inside = false;
  }
  return messages;
}

inline Bytes ReadFile(const std::string& path) {
  Bytes bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The shared fixtures sit beside the repository, as for the end-to-end tests.
inline std::string RealDump(const char* name) {
  std::string here = __FILE__;
  here.erase(here.rfind("/tests/midi/"));
  return here + "/../shared/fixtures/real-syx/" + name;
}
constexpr const char* DescentDump =
    "knobkraft__D50_sound_bank_Descent_into_Madness_by_Carl_Johnson.syx";

#pragma once
// Helpers for the MIDI platform tests: a scripted link and message builders.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "fakes.h"
#include "midi/midi_link.h"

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

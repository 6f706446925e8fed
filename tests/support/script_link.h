#pragma once
// A MIDI link whose MIDI In is a script, for the MPU-401 and link tests.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "fakes.h"
#include "messages.h"
#include "midi/midi_link.h"

// An empty Receive costs its timeout on the clock.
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
    size_t received = 0;
    for (; received < max && !incoming.empty(); ++received) {
      buffer[received] = incoming.front();
      incoming.pop_front();
    }
    return received;
  }
  void ExclusiveInputChanged(bool on) override {
    exclusiveChanges.push_back(on);
    if (!on) return;
    Arrive(atExclusiveIn);
    atExclusiveIn.clear();
  }
  bool ForwardThru(bool on) override {
    thruAsked.push_back(on);
    return forwardsThru;
  }
  void Arrive(const Bytes& bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

  std::deque<uint8_t> incoming;
  // Bytes that arrive when the interface next opens its exclusive input, as a
  // dump does when the user presses the button then.
  Bytes atExclusiveIn;
  std::vector<Bytes> sent;
  std::vector<bool> exclusiveChanges;
  std::vector<bool> thruAsked;
  bool forwardsThru = false;  // a link that passes channel messages on by itself

 private:
  FakeClock& clock_;
};

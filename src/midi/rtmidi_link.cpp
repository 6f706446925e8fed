#include "midi/rtmidi_link.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "midi/byte_ring.h"

namespace {
constexpr const char* ClientName = "torvanellix";

bool ApiByName(const std::string& name, RtMidi::Api& api, std::string& error) {
  struct Named {
    const char* Name;
    RtMidi::Api Api;
  };
  static constexpr Named Apis[] = {{"", RtMidi::UNSPECIFIED},
                                   {"alsa", RtMidi::LINUX_ALSA},
                                   {"jack", RtMidi::UNIX_JACK},
                                   {"core", RtMidi::MACOSX_CORE},
                                   {"winmm", RtMidi::WINDOWS_MM}};
  for (const Named& n : Apis)
    if (name == n.Name) {
      api = n.Api;
      if (api == RtMidi::UNSPECIFIED) return true;
      std::vector<RtMidi::Api> compiled;
      RtMidi::getCompiledApi(compiled);
      if (std::find(compiled.begin(), compiled.end(), api) != compiled.end()) return true;
      error = "the MIDI API \"" + name + "\" is not available in this build of RtMidi";
      return false;
    }
  error = "unknown MIDI API \"" + name + "\" (use alsa, jack, core or winmm)";
  return false;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Errors go here instead of to the terminal or up as exceptions.
void KeepError(RtMidiError::Type type, const std::string& text, void* user) {
  if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
  *static_cast<std::string*>(user) = text;
}

std::vector<std::string> PortNames(RtMidi& midi) {
  std::vector<std::string> names;
  const unsigned count = midi.getPortCount();
  for (unsigned i = 0; i < count; ++i) names.push_back(midi.getPortName(i));
  return names;
}

// A number from the list, or the first port whose name holds the text.
bool FindPort(const std::vector<std::string>& names, const std::string& port, unsigned& index) {
  const bool number = !port.empty() && std::all_of(port.begin(), port.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  if (number) {
    // Digit by digit, so that no number is too long to take.
    size_t value = 0;
    for (char c : port) {
      value = value * 10 + static_cast<size_t>(c - '0');
      if (value >= names.size()) return false;
    }
    index = static_cast<unsigned>(value);
    return true;
  }
  const std::string wanted = Lower(port);
  for (unsigned i = 0; i < names.size(); ++i)
    if (Lower(names[i]).find(wanted) != std::string::npos) {
      index = i;
      return true;
    }
  return false;
}

class RtMidiLink final : public MidiLink {
 public:
  explicit RtMidiLink(RtMidi::Api api) : out_(api, ClientName), in_(api, ClientName) {
    in_.setErrorCallback(KeepError, &error_);
    out_.setErrorCallback(KeepError, &error_);
  }

  bool Open(const std::string& port, std::string& error) {
    // Both lists are read before either port of ours exists, so the numbers hold.
    const std::vector<std::string> inputs = PortNames(in_), outputs = PortNames(out_);
    unsigned inIndex = 0, outIndex = 0;
    if (!FindPort(inputs, port, inIndex)) {
      error = "no MIDI input port \"" + port + "\" (see --midi list)";
      return false;
    }
    if (!FindPort(outputs, port, outIndex)) {
      error = "no MIDI output port \"" + port + "\" (see --midi list)";
      return false;
    }
    // Exclusive messages in, and active sensing too: the interface filters it.
    in_.ignoreTypes(false, true, false);
    in_.setCallback(Arrived, this);
    in_.openPort(inIndex, std::string(ClientName) + " in");
    out_.openPort(outIndex, std::string(ClientName) + " out");
    if (!in_.isPortOpen() || !out_.isPortOpen()) {
      error = "cannot open MIDI port \"" + port + "\": " + error_;
      return false;
    }
    return true;
  }

  void Send(const uint8_t* bytes, size_t count) override {
    std::lock_guard lock(sendMutex_);
    out_.sendMessage(bytes, count);
  }

  bool ForwardThru(bool on) override {
    thru_ = on;
    return true;
  }

  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    std::unique_lock lock(mutex_);
    if (ring_.Empty() && timeoutMicros > 0)
      arrived_.wait_for(lock, std::chrono::microseconds(timeoutMicros),
                        [this] { return !ring_.Empty(); });
    return ring_.Pop(buffer, max);
  }

 private:
  // RtMidi's thread: copy and wake the program.
  static void Arrived(double, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<RtMidiLink*>(user);
    {
      std::lock_guard lock(self->mutex_);
      // A message that does not fit is dropped whole rather than cut.
      if (!self->ring_.Push(message->data(), message->size())) ++self->dropped_;
    }
    self->arrived_.notify_one();
    // MIDI Thru: channel messages go straight back out, whatever the program does.
    const bool channel = !message->empty() && (*message)[0] >= 0x80 && (*message)[0] < 0xF0;
    if (channel && self->thru_) {
      std::lock_guard lock(self->sendMutex_);
      self->out_.sendMessage(message);
    }
  }

  std::string error_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::mutex sendMutex_;  // the program and RtMidi's thread (for Thru) both send
  std::atomic<bool> thru_{false};
  ByteRing<65536> ring_;  // a whole bank arriving faster than MIDI speed
  size_t dropped_ = 0;
  // Last, so that RtMidi's thread starts after everything its callback
  // touches is made, and stops (the input closes first) before any of it goes.
  RtMidiOut out_;
  RtMidiIn in_;
};

// The APIs to try: the one asked for, or every one built in, in RtMidi's order.
std::vector<RtMidi::Api> Candidates(RtMidi::Api chosen) {
  if (chosen != RtMidi::UNSPECIFIED) return {chosen};
  std::vector<RtMidi::Api> compiled;
  RtMidi::getCompiledApi(compiled);
  return compiled;
}
}  // namespace

std::unique_ptr<MidiLink> OpenRtMidiLink(const std::string& port, const std::string& api,
                                         std::string& error) {
  RtMidi::Api chosen = RtMidi::UNSPECIFIED;
  if (!ApiByName(api, chosen, error)) return nullptr;
  // Without an API named, the first that is running and has the port wins.
  for (RtMidi::Api candidate : Candidates(chosen)) {
    try {
      auto link = std::make_unique<RtMidiLink>(candidate);
      if (link->Open(port, error)) return link;
    } catch (const RtMidiError& e) {
      error = "MIDI: " + e.getMessage();
    }
  }
  if (error.empty()) error = "no MIDI system is available";
  return nullptr;
}

std::string ListMidiPorts(const std::string& api) {
  RtMidi::Api chosen = RtMidi::UNSPECIFIED;
  std::string error;
  if (!ApiByName(api, chosen, error)) return error + "\n";
  std::string text;
  for (RtMidi::Api candidate : Candidates(chosen)) {
    const std::string name = RtMidi::getApiName(candidate);
    try {
      RtMidiIn in(candidate, ClientName);
      RtMidiOut out(candidate, ClientName);
      error.clear();
      in.setErrorCallback(KeepError, &error);
      out.setErrorCallback(KeepError, &error);
      const std::vector<std::string> inputs = PortNames(in), outputs = PortNames(out);
      text += "MIDI input ports (--midi-api " + name + "):\n";
      for (size_t i = 0; i < inputs.size(); ++i)
        text += "  " + std::to_string(i) + "  " + inputs[i] + "\n";
      if (inputs.empty()) text += "  (none)\n";
      text += "MIDI output ports (--midi-api " + name + "):\n";
      for (size_t i = 0; i < outputs.size(); ++i)
        text += "  " + std::to_string(i) + "  " + outputs[i] + "\n";
      if (outputs.empty()) text += "  (none)\n";
      if (!error.empty()) text += "MIDI: " + error + "\n";
    } catch (const RtMidiError& e) {
      text += "MIDI (--midi-api " + name + "): " + e.getMessage() + "\n";
    }
  }
  text +=
      "--midi N opens input port N and output port N; --midi NAME opens the first input\n"
      "and the first output port whose names contain NAME (upper or lower case alike).\n";
  return text;
}

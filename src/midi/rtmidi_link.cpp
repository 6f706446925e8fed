#include "midi/rtmidi_link.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "midi/arrivals.h"
#include "midi/midi_systems.h"
#include "midi/port_watch.h"

namespace {
constexpr const char* ClientName = "torvanellix";

struct NamedApi {
  const char* Name;   // as --midi-api takes it
  const char* Label;  // as a user knows the system
  RtMidi::Api Api;
};
constexpr NamedApi Apis[] = {{"alsa", "ALSA", RtMidi::LINUX_ALSA},
                             {"jack", "JACK", RtMidi::UNIX_JACK},
                             {"core", "CoreMIDI", RtMidi::MACOSX_CORE},
                             {"winmm", "Windows MIDI", RtMidi::WINDOWS_MM}};

const NamedApi* ApiNamed(const std::string& name) {
  for (const NamedApi& n : Apis)
    if (name == n.Name) return &n;
  return nullptr;
}

const NamedApi* ApiOf(RtMidi::Api api) {
  for (const NamedApi& n : Apis)
    if (api == n.Api) return &n;
  return nullptr;
}

// The systems to try: the one asked for, or every one built in, in RtMidi's order.
Outcome<std::vector<const NamedApi*>> Candidates(const std::string& name) {
  std::vector<RtMidi::Api> compiled;
  RtMidi::getCompiledApi(compiled);
  const NamedApi* chosen = name.empty() ? nullptr : ApiNamed(name);
  if (!name.empty() && chosen == nullptr)
    return {.Error = "unknown MIDI API \"" + name + "\" (use alsa, jack, core or winmm)"};
  std::vector<const NamedApi*> out;
  for (RtMidi::Api api : compiled)
    if (const NamedApi* named = ApiOf(api);
        named != nullptr && (chosen == nullptr || chosen == named))
      out.push_back(named);
  if (chosen != nullptr && out.empty())
    return {.Error = "the MIDI API \"" + name + "\" is not available in this build of RtMidi"};
  return {.Value = out};
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What a send came to, as RtMidi's error callback reports it.
struct SendFailure {
  bool Failed = false;
  std::string Text;
};

// Errors go here instead of to the terminal or up as exceptions.
void KeepError(RtMidiError::Type type, const std::string& text, void* user) {
  if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
  *static_cast<std::string*>(user) = text;
}

// What RtMidi prints before an error callback can be set (while one of its
// objects is being made) is taken here instead of reaching the terminal.
class CerrTaken {
 public:
  CerrTaken() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CerrTaken() { std::cerr.rdbuf(old_); }
  CerrTaken(const CerrTaken&) = delete;
  CerrTaken& operator=(const CerrTaken&) = delete;

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

// An RtMidi object of the API, made quietly.
template <typename Midi>
std::unique_ptr<Midi> Quietly(RtMidi::Api api) {
  CerrTaken quiet;
  return std::make_unique<Midi>(api, ClientName);
}

std::vector<std::string> PortNames(RtMidi& midi) {
  std::vector<std::string> names;
  const unsigned count = midi.getPortCount();
  for (unsigned i = 0; i < count; ++i) names.push_back(midi.getPortName(i));
  return names;
}

// A system's input and output as RtMidi objects, with what it says of itself.
struct SystemPorts {
  MidiSystem System;
  std::unique_ptr<RtMidiIn> In;
  std::unique_ptr<RtMidiOut> Out;
  std::string Error;  // what RtMidi reported, for its error callback
};

// Probes the system and, when it is there, lists its ports. RtMidi's objects
// are made only for a system that is there, and quietly.
void OpenSystem(const NamedApi& api, SystemPorts& ports) {
  MidiSystem& system = ports.System;
  system.Api = api.Name;
  system.Name = api.Label;
  const Outcome<> probed = ProbeMidiSystem(api.Name);
  system.Available = probed.Ok();
  system.Why = probed.Error;
  if (!system.Available) return;
  try {
    ports.In = Quietly<RtMidiIn>(api.Api);
    ports.Out = Quietly<RtMidiOut>(api.Api);
  } catch (const RtMidiError& failure) {
    system.Available = false;
    system.Why = failure.getMessage();
    ports.In.reset();
    ports.Out.reset();
    return;
  }
  ports.In->setErrorCallback(KeepError, &ports.Error);
  ports.Out->setErrorCallback(KeepError, &ports.Error);
  system.Inputs = PortNames(*ports.In);
  system.Outputs = PortNames(*ports.Out);
}

// A number from the list, or the first port whose name holds the text.
bool FindPort(const std::vector<std::string>& names, const std::string& port, unsigned& index) {
  const bool number = !port.empty() && std::all_of(port.begin(), port.end(), [](char digit) {
    return std::isdigit(static_cast<unsigned char>(digit));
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

// What RtMidi says of a failed send (a warning: its queue full, the port
// closed) marks the send as failed; the link counts it.
void NoteSendError(RtMidiError::Type type, const std::string& text, void* user) {
  auto* failure = static_cast<SendFailure*>(user);
  failure->Failed = true;
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) failure->Text = text;
}

class RtMidiLink final : public MidiLink {
 public:
  // Its own RtMidi objects, made after everything RtMidi's thread touches:
  // the thread starts with the input's client (JACK's at once).
  explicit RtMidiLink(const NamedApi& api)
      : api_(api.Name), out_(Quietly<RtMidiOut>(api.Api)), in_(Quietly<RtMidiIn>(api.Api)) {
    in_->setErrorCallback(KeepError, &error_);
    out_->setErrorCallback(NoteSendError, &sendFailure_);
  }
  // The watch, the callback and the forwarding thread must stop before what
  // they touch goes.
  ~RtMidiLink() override {
    watch_.reset();
    in_->cancelCallback();
    in_->closePort();
    if (thruThread_.joinable()) {
      stopping_.store(true);
      arrivals_.WakeThru();
      thruThread_.join();
    }
  }
  RtMidiLink(const RtMidiLink&) = delete;
  RtMidiLink& operator=(const RtMidiLink&) = delete;

  Outcome<> Open(unsigned inIndex, const std::string& inName, unsigned outIndex,
                 const std::string& outName) {
    // Exclusive messages in, and active sensing too: the interface filters it.
    in_->ignoreTypes(false, true, false);
    in_->setCallback(Arrived, &arrivals_);
    in_->openPort(inIndex, std::string(ClientName) + " in");
    out_->openPort(outIndex, std::string(ClientName) + " out");
    if (!in_->isPortOpen() || !out_->isPortOpen())
      return {.Error = "cannot open the MIDI ports \"" + inName + "\" and \"" + outName +
                       "\": " + (error_.empty() ? sendFailure_.Text : error_)};
    thruThread_ = std::thread([this] { ForwardThruMessages(); });
    watch_ = std::make_unique<PortWatch>(api_, std::vector<std::string>{inName, outName},
                                         [this] { arrivals_.PortGone(); });
    return {};
  }

  void Send(const uint8_t* bytes, size_t count) override {
    std::lock_guard lock(sendMutex_);
    sendFailure_.Failed = false;
    out_->sendMessage(bytes, count);
    if (sendFailure_.Failed) ++unsent_;
  }

  bool ForwardThru(bool on) override {
    arrivals_.SetThru(on);
    return true;
  }

  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override {
    return arrivals_.Receive(buffer, max, timeoutMicros);
  }

  bool Gone() override { return arrivals_.Gone(); }
  size_t DroppedMessages() override { return arrivals_.Dropped(); }
  size_t UnsentMessages() override { return unsent_.load() + arrivals_.ThruDropped(); }

 private:
  // RtMidi's thread, real-time under JACK: into the queues, nothing more.
  static void Arrived(double, std::vector<unsigned char>* message, void* user) {
    static_cast<Arrivals*>(user)->Arrived(message->data(), message->size());
  }

  // MIDI Thru from a thread of ours, so that it works while the program is
  // busy elsewhere (a key wait polls no port) and RtMidi's send, which may
  // wait for room, never holds up the real-time thread.
  void ForwardThruMessages() {
    std::array<uint8_t, 3> message{};
    while (!stopping_.load())
      if (const size_t count = arrivals_.NextThru(message.data(), 100'000); count > 0)
        Send(message.data(), count);
  }

  std::string api_;
  std::string error_;
  Arrivals arrivals_;
  std::mutex sendMutex_;     // the program's thread and the forwarding thread both send
  SendFailure sendFailure_;  // under sendMutex_
  std::atomic<size_t> unsent_{0};
  std::atomic<bool> stopping_{false};
  std::thread thruThread_;
  std::unique_ptr<PortWatch> watch_;
  // Last, so that RtMidi's thread stops (the input goes first) before
  // anything its callback touches goes.
  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<RtMidiIn> in_;
};

const char* Footer =
    "--midi N opens input port N and output port N; --midi NAME opens the first input\n"
    "and the first output port whose names contain NAME (upper or lower case alike).\n";
}  // namespace

Outcome<std::unique_ptr<MidiLink>> OpenRtMidiLink(const std::string& port, const std::string& api) {
  const Outcome<std::vector<const NamedApi*>> candidates = Candidates(api);
  if (!candidates.Ok()) return {.Error = candidates.Error};
  // Without an API named, the first system that is there and has the port wins.
  std::string systems, oneWay;
  for (const NamedApi* candidate : candidates.Value) {
    SystemPorts ports;
    OpenSystem(*candidate, ports);
    systems += DescribeMidiSystem(ports.System);
    if (!ports.System.Available) continue;
    unsigned in = 0, out = 0;
    const bool hasIn = FindPort(ports.System.Inputs, port, in);
    const bool hasOut = FindPort(ports.System.Outputs, port, out);
    if (hasIn && hasOut) {
      const std::string inName = ports.System.Inputs[in], outName = ports.System.Outputs[out];
      // The listing's objects go first: the link makes its own, and no port
      // of ours exists yet, so the numbers hold.
      ports.In.reset();
      ports.Out.reset();
      try {
        auto link = std::make_unique<RtMidiLink>(*candidate);
        Outcome<> opened = link->Open(in, inName, out, outName);
        if (!opened.Ok()) return {.Error = opened.Error};
        return {.Value = std::move(link)};
      } catch (const RtMidiError& failure) {
        return {.Error = "cannot open the MIDI port \"" + port + "\": " + failure.getMessage()};
      }
    }
    // A port there one way only is named as such, the first time it is found.
    if (hasIn != hasOut && oneWay.empty())
      oneWay = std::string("no MIDI ") + (hasIn ? "output" : "input") + " port \"" + port +
               "\" in " + ports.System.Name + " (only an " + (hasIn ? "input" : "output") +
               " port)";
  }
  Outcome<std::unique_ptr<MidiLink>> none{
      .Error = (oneWay.empty() ? "no MIDI port \"" + port + "\"" : oneWay) +
               "; the MIDI systems have:\n" + systems};
  if (none.Error.back() == '\n') none.Error.pop_back();
  return none;
}

std::string ListMidiPorts(const std::string& api) {
  const Outcome<std::vector<const NamedApi*>> candidates = Candidates(api);
  if (!candidates.Ok()) return candidates.Error + "\n";
  std::string text;
  for (const NamedApi* candidate : candidates.Value) {
    SystemPorts ports;
    OpenSystem(*candidate, ports);
    text += DescribeMidiSystem(ports.System);
  }
  return text + Footer;
}

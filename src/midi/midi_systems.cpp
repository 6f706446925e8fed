#include "midi/midi_systems.h"

#include <cstdlib>
#include <mutex>

#ifdef TVX_HAVE_JACK
#include <jack/jack.h>
#endif
#ifdef TVX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {
#ifdef TVX_HAVE_JACK
// Without a server JACK prints a dozen lines for every client that tries to
// connect; what went wrong comes back in the status bits instead.
void IgnoreJack(const char*) {}

Outcome<> ProbeJack() {
  jack_status_t status{};
  jack_client_t* client = jack_client_open("torvanellix", JackNoStartServer, &status);
  if (client != nullptr) {
    jack_client_close(client);
    return {};
  }
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  const std::string named =
      server != nullptr && *server != '\0' ? std::string(" \"") + server + "\"" : std::string();
  return {.Error = (status & JackServerFailed) != 0
                       ? "no JACK server" + named + " is running"
                       : "the JACK server" + named + " refused a client"};
}
#endif

#ifdef TVX_HAVE_ALSA
// ALSA prints "ALSA lib ..." for every failed open; the error code says it.
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

Outcome<> ProbeAlsa() {
  snd_seq_t* seq = nullptr;
  const int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
  if (err >= 0) {
    snd_seq_close(seq);
    return {};
  }
  return {.Error = std::string("cannot open the sequencer (") + snd_strerror(err) + ")"};
}
#endif

std::string PortLines(const char* direction, const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += std::string("  ") + direction + std::to_string(i) + "  " + names[i] + "\n";
  return text;
}
}  // namespace

void QuietMidiLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef TVX_HAVE_JACK
    jack_set_error_function(IgnoreJack);
    jack_set_info_function(IgnoreJack);
#endif
#ifdef TVX_HAVE_ALSA
    snd_lib_error_set_handler(IgnoreAlsa);
#endif
  });
}

Outcome<> ProbeMidiSystem(const std::string& api) {
  QuietMidiLibraries();
#ifdef TVX_HAVE_JACK
  if (api == "jack") return ProbeJack();
#endif
#ifdef TVX_HAVE_ALSA
  if (api == "alsa") return ProbeAlsa();
#endif
  (void)api;
  return {};
}

std::string DescribeMidiSystem(const MidiSystem& system) {
  std::string text = system.Name + " (--midi-api " + system.Api + "): ";
  if (!system.Available) return text + "not available: " + system.Why + "\n";
  text += "available";
  if (system.Inputs.empty() && system.Outputs.empty()) text += ", no ports";
  text += "\n";
  return text + PortLines("input  ", system.Inputs) + PortLines("output ", system.Outputs);
}

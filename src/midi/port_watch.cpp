#include "midi/port_watch.h"

#include <chrono>

#include "midi/midi_systems.h"

#ifdef TVX_HAVE_JACK
#include <jack/jack.h>
#endif
#ifdef TVX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

std::optional<std::pair<int, int>> AlsaAddressOfPortName(const std::string& name) {
  const size_t space = name.rfind(' ');
  const std::string last = name.substr(space == std::string::npos ? 0 : space + 1);
  const size_t colon = last.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == last.size()) return std::nullopt;
  int numbers[2] = {0, 0};
  const std::string parts[2] = {last.substr(0, colon), last.substr(colon + 1)};
  for (int i = 0; i < 2; ++i)
    for (char c : parts[i]) {
      if (c < '0' || c > '9') return std::nullopt;
      numbers[i] = numbers[i] * 10 + (c - '0');
      // Sequencer clients and ports are numbered below 256; more is a name.
      if (numbers[i] > 255) return std::nullopt;
    }
  return std::make_pair(numbers[0], numbers[1]);
}

PortWatch::PortWatch(const std::string& api, std::vector<std::string> ports,
                     std::function<void()> gone)
    : ports_(std::move(ports)), gone_(std::move(gone)) {
  QuietMidiLibraries();
#ifdef TVX_HAVE_JACK
  if (api == "jack") {
    // A client of our own, for the server's word that it stops; RtMidi's
    // clients do not listen for it.
    jack_status_t status{};
    jack_ = jack_client_open("torvanellix-watch", JackNoStartServer, &status);
    if (jack_ != nullptr)
      jack_on_shutdown(
          jack_, [](void* self) { static_cast<PortWatch*>(self)->Gone(); }, this);
  }
#endif
#ifdef TVX_HAVE_ALSA
  if (api == "alsa") {
    for (const std::string& name : ports_)
      if (const auto address = AlsaAddressOfPortName(name)) alsaPorts_.push_back(*address);
    if (!alsaPorts_.empty() &&
        snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
      seq_ = nullptr;
  }
#endif
  (void)api;
  if (jack_ != nullptr || seq_ != nullptr) thread_ = std::thread(&PortWatch::Run, this);
}

PortWatch::~PortWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
#ifdef TVX_HAVE_JACK
  if (jack_ != nullptr) jack_client_close(jack_);
#endif
#ifdef TVX_HAVE_ALSA
  if (seq_ != nullptr) snd_seq_close(seq_);
#endif
}

void PortWatch::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_ && !reported_) {
    wake_.wait_for(lock, std::chrono::milliseconds(CheckEveryMs));
    if (stopping_ || reported_) break;
    lock.unlock();
    const bool there = PortsThere();
    if (!there) Gone();
    lock.lock();
  }
}

bool PortWatch::PortsThere() {
#ifdef TVX_HAVE_JACK
  if (jack_ != nullptr)
    for (const std::string& name : ports_)
      if (jack_port_by_name(jack_, name.c_str()) == nullptr) return false;
#endif
#ifdef TVX_HAVE_ALSA
  if (seq_ != nullptr) {
    snd_seq_port_info_t* info = nullptr;
    if (snd_seq_port_info_malloc(&info) < 0) return true;
    bool there = true;
    for (const auto& [client, port] : alsaPorts_)
      if (snd_seq_get_any_port_info(seq_, client, port, info) < 0) there = false;
    snd_seq_port_info_free(info);
    return there;
  }
#endif
  return true;
}

void PortWatch::Gone() {
  {
    std::lock_guard lock(mutex_);
    if (reported_) return;
    reported_ = true;
  }
  wake_.notify_all();
  gone_();
}

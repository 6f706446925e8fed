#pragma once
// Notices that a port RtMidi has open goes away: the JACK server stops, a USB
// interface is pulled out. RtMidi says neither (its JACK port list even goes
// on showing a stopped server's ports), so a watch of our own asks the system.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The libraries' own names for their handles.
struct _jack_client;  // NOLINT(bugprone-reserved-identifier)
struct _snd_seq;      // NOLINT(bugprone-reserved-identifier)

// An ALSA sequencer address from the end of a port name as RtMidi gives it
// ("Client:Port 24:0"); nothing when the name does not end in one.
std::optional<std::pair<int, int>> AlsaAddressOfPortName(const std::string& name);

class PortWatch {
 public:
  // Watches the ports, named as RtMidi lists them, of a system named as
  // --midi-api takes it ("alsa", "jack"). gone is called once, from another
  // thread, when the first of them goes. What it cannot watch it never
  // reports gone.
  PortWatch(const std::string& api, std::vector<std::string> ports, std::function<void()> gone);
  ~PortWatch();
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;

  // How often the ports are looked for: a few times a second.
  static constexpr int CheckEveryMs = 250;

 private:
  void Run();
  bool PortsThere();
  void Gone();

  std::vector<std::string> ports_;
  std::function<void()> gone_;
  _jack_client* jack_ = nullptr;
  _snd_seq* seq_ = nullptr;
  std::vector<std::pair<int, int>> alsaPorts_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool reported_ = false;
  std::thread thread_;
};

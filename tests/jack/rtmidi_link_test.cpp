// The RtMidi link over a real JACK server (tests/e2e/with_jack.py starts a
// private one): what arrives goes from RtMidi's thread through the link's
// queue to the program's thread, and MIDI Thru is sent by the link's own
// forwarding thread while the program's thread sends too.
// A peer in this process stands in for the synthesizer, on ports of its own.
#include "midi/rtmidi_link.h"

#include <gtest/gtest.h>
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace {
using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr const char* PeerName = "tvxpeer";
const Bytes NoteOn = {0x90, 0x3C, 0x40}, NoteOff = {0x80, 0x3C, 0x00};

struct Peer {
  Peer() {
    in.ignoreTypes(false, true, true);
    in.setCallback(Arrived, this);
    out.openVirtualPort("out");
    in.openVirtualPort("in");
  }
  void Send(const Bytes& m) { out.sendMessage(m.data(), m.size()); }
  // What has come to the peer, once nothing more has come for a while.
  std::vector<Bytes> Received() {
    for (size_t count = SIZE_MAX;;) {
      std::this_thread::sleep_for(milliseconds(300));
      std::lock_guard lock(mutex);
      if (received.size() == count) return std::exchange(received, {});
      count = received.size();
    }
  }
  static void Arrived(double, std::vector<unsigned char>* m, void* user) {
    Peer& peer = *static_cast<Peer*>(user);
    std::lock_guard lock(peer.mutex);
    peer.received.emplace_back(m->begin(), m->end());
  }
  std::mutex mutex;
  std::vector<Bytes> received;
  // Last, so that JACK's thread stops before what its callback touches goes.
  RtMidiOut out{RtMidi::UNIX_JACK, PeerName};
  RtMidiIn in{RtMidi::UNIX_JACK, PeerName};
};

struct OverJack : ::testing::Test {
  void SetUp() override {
    Outcome<std::unique_ptr<MidiLink>> opened = OpenRtMidiLink(PeerName, "jack");
    ASSERT_TRUE(opened.Ok()) << opened.Error;
    ASSERT_NE(opened.Value, nullptr);
    link = std::move(opened.Value);
    // Connected both ways before the test proper: a message each way, sent
    // again until it comes, for a new client may miss its first periods.
    uint8_t buffer[64];
    bool in = false, out = false;
    for (int i = 0; i < 20 && !in; ++i) {
      peer.Send(NoteOff);
      in = link->Receive(buffer, sizeof buffer, 100'000) > 0;
    }
    for (int i = 0; i < 20 && !out; ++i) {
      link->Send(NoteOff.data(), NoteOff.size());
      out = !peer.Received().empty();
    }
    ASSERT_TRUE(in && out) << "no connection with the peer both ways";
    while (link->Receive(buffer, sizeof buffer, 100'000) > 0) {
    }
  }
  // What the program's thread takes in: count bytes, or less after a quiet second.
  Bytes Take(size_t count) {
    Bytes got;
    uint8_t buffer[1000];
    while (got.size() < count) {
      const size_t n = link->Receive(buffer, sizeof buffer, 1'000'000);
      if (n == 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  Peer peer;
  std::unique_ptr<MidiLink> link;
};

// A bank as an unpaced peer plays it: bursts that one JACK period takes in,
// each after an active sensing byte.
std::vector<std::vector<Bytes>> Bursts(const std::vector<Bytes>& packets) {
  std::vector<std::vector<Bytes>> bursts;
  size_t bytes = 0;
  for (const Bytes& p : packets) {
    if (bursts.empty() || bytes + p.size() > 8000) {
      bursts.push_back({{0xFE}});
      bytes = 1;
    }
    bursts.back().push_back(p);
    bytes += p.size();
  }
  return bursts;
}
}  // namespace

// Every real bank, played while the program's thread reads what has come.
TEST_F(OverJack, AWholeBankFromAnUnpacedPeerArrivesWholeAndInOrder) {
  for (const std::string& name : RealBanks()) {
    SCOPED_TRACE(name);
    const std::vector<std::vector<Bytes>> bursts = Bursts(RealBankPackets(name));
    Bytes expected;
    for (const auto& burst : bursts)
      for (const Bytes& m : burst) expected.insert(expected.end(), m.begin(), m.end());
    std::thread playing([&] {
      for (const auto& burst : bursts) {
        for (const Bytes& m : burst) peer.Send(m);
        std::this_thread::sleep_for(milliseconds(6));
      }
    });
    const Bytes got = Take(expected.size());
    playing.join();
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
  }
}

// The program's thread, waiting, wakes when a message comes, not at the end
// of its wait; with nothing coming it waits about as long as it asked.
TEST_F(OverJack, AWaitEndsWhenAMessageArrives) {
  std::thread later([&] {
    std::this_thread::sleep_for(milliseconds(100));
    peer.Send(NoteOn);
  });
  uint8_t buffer[16];
  const auto start = Steady::now();
  const size_t n = link->Receive(buffer, sizeof buffer, 10'000'000);
  const auto waited = Steady::now() - start;
  later.join();
  EXPECT_EQ(Bytes(buffer, buffer + n), NoteOn);
  EXPECT_LT(waited, std::chrono::seconds(5));

  const auto quiet = Steady::now();
  EXPECT_EQ(link->Receive(buffer, sizeof buffer, 200'000), 0u);
  EXPECT_GE(Steady::now() - quiet, milliseconds(190));
}

// With Thru on, the link's forwarding thread sends channel messages back out,
// while the program's thread sends its own and reads nothing; exclusive messages are not
// passed on. With Thru off, only what the program sends goes out.
TEST_F(OverJack, ThruPassesChannelMessagesOnWhileTheProgramSendsItsOwn) {
  const Bytes request = {0xF0, 0x41, 0x00, 0x14, 0x11, 0x00, 0x00,
                         0x00, 0x00, 0x03, 0x40, 0x3D, 0xF7};
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "Thru on" : "Thru off");
    EXPECT_TRUE(link->ForwardThru(on));
    std::thread playing([&] {
      for (int i = 0; i < 20; ++i) {
        peer.Send(NoteOn);
        peer.Send(request);
        peer.Send(NoteOff);
      }
    });
    for (int i = 0; i < 20; ++i) link->Send(request.data(), request.size());
    playing.join();
    int notes = 0, requests = 0;
    for (const Bytes& m : peer.Received()) {
      notes += m == NoteOn || m == NoteOff;
      requests += m == request;
    }
    EXPECT_EQ(notes, on ? 40 : 0);
    EXPECT_EQ(requests, 20);  // the program's own, never the peer's passed back
    EXPECT_EQ(Take(20 * (2 * 3 + request.size())).size(), 20 * (2 * 3 + request.size()));
  }
}

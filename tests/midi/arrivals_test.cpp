// The queues between the thread that receives from a port and the program's
// threads, with real threads: nothing is lost without being counted, no
// message comes cut, and a wait wakes for what it waits for.
#include "midi/arrivals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "messages.h"

namespace {
using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Message number n: an exclusive message of its own length and bytes, so
// that one cut short or run together with another shows.
Bytes Numbered(int number) {
  Bytes bytes = {0xF0, 0x7D, static_cast<uint8_t>(number >> 14 & 0x7F),
                 static_cast<uint8_t>(number >> 7 & 0x7F), static_cast<uint8_t>(number & 0x7F)};
  const int filler = number * 37 % 300;
  for (int i = 0; i < filler; ++i) bytes.push_back(static_cast<uint8_t>((number + i) & 0x7F));
  bytes.push_back(0xF7);
  return bytes;
}

// Cuts a stream into its exclusive messages.
std::vector<Bytes> Messages(const Bytes& stream) {
  std::vector<Bytes> messages;
  for (uint8_t byte : stream) {
    if (byte == 0xF0) messages.emplace_back();
    if (messages.empty()) {
      ADD_FAILURE() << "a byte before any message";
      continue;
    }
    messages.back().push_back(byte);
  }
  return messages;
}
}  // namespace

// The receiving thread floods the queue while the reader takes a little at a
// time with pauses: every message is read whole and in order, or counted as
// dropped, and the two add up to what was sent.
TEST(Arrivals, AFloodIsReadWholeOrCountedAsDropped) {
  constexpr int Sent = 20000;  // about 3 MB: many times the queue
  const auto arrivals = std::make_unique<Arrivals>();
  std::thread receiving([&] {
    for (int n = 0; n < Sent; ++n) {
      const Bytes bytes = Numbered(n);
      arrivals->Arrived(bytes.data(), bytes.size());
      if (n % 64 == 0) std::this_thread::yield();
    }
  });
  Bytes stream;
  std::vector<uint8_t> buffer(700);
  bool quiet = false;
  while (!quiet) {
    const size_t received = arrivals->Receive(buffer.data(), buffer.size(), 200'000);
    stream.insert(stream.end(), buffer.begin(), buffer.begin() + static_cast<long>(received));
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    quiet = received == 0;
  }
  receiving.join();
  // What came after the reader last looked.
  while (const size_t received = arrivals->Receive(buffer.data(), buffer.size(), 0))
    stream.insert(stream.end(), buffer.begin(), buffer.begin() + static_cast<long>(received));

  const std::vector<Bytes> delivered = Messages(stream);
  int last = -1;
  for (const Bytes& m : delivered) {
    ASSERT_GE(m.size(), 6u);
    const int number = m[2] << 14 | m[3] << 7 | m[4];
    ASSERT_GT(number, last) << "out of order";
    ASSERT_EQ(m, Numbered(number)) << "message " << number << " came changed";
    last = number;
  }
  EXPECT_EQ(delivered.size() + arrivals->Dropped(), size_t{Sent});
  EXPECT_GT(arrivals->Dropped(), 0u) << "the flood never filled the queue";
  EXPECT_GT(delivered.size(), Arrivals::Capacity / 400) << "the reader took too little";
}

TEST(Arrivals, AMessageThatDoesNotFitWholeIsDroppedWholeAndTheNextFits) {
  const auto arrivals = std::make_unique<Arrivals>();
  const Bytes big(Arrivals::Capacity - 2, 0x01);
  arrivals->Arrived(big.data(), big.size());
  const Bytes three = {0x90, 0x3C, 0x40}, two = {0xC0, 0x05};
  arrivals->Arrived(three.data(), three.size());  // one byte short of room
  arrivals->Arrived(two.data(), two.size());
  EXPECT_EQ(arrivals->Dropped(), 1u);
  std::vector<uint8_t> out(Arrivals::Capacity);
  ASSERT_EQ(arrivals->Receive(out.data(), out.size(), 0), Arrivals::Capacity);
  EXPECT_EQ(Bytes(out.end() - 2, out.end()), two);
}

// A wait ends when its reason comes from another thread, not at its bound.
TEST(Arrivals, AWaitWakesForAMessageOrAPortGoneAndOtherwiseRunsItsTime) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "port gone" : "message");
    const auto arrivals = std::make_unique<Arrivals>();
    const Bytes note = {0x90, 0x3C, 0x40};
    std::thread later([&] {
      std::this_thread::sleep_for(milliseconds(50));
      if (gone)
        arrivals->PortGone();
      else
        arrivals->Arrived(note.data(), note.size());
    });
    uint8_t buffer[8];
    const auto start = Steady::now();
    const size_t received = arrivals->Receive(buffer, sizeof buffer, 20'000'000);
    const auto waited = Steady::now() - start;
    later.join();
    EXPECT_EQ(Bytes(buffer, buffer + received), gone ? Bytes{} : note);
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(arrivals->Gone(), gone);
  }
  // Wake-ups of messages already read do not cut the next wait short.
  const auto arrivals = std::make_unique<Arrivals>();
  const Bytes note = {0x80, 0x3C, 0x00};
  for (int i = 0; i < 50; ++i) arrivals->Arrived(note.data(), note.size());
  uint8_t buffer[256];
  EXPECT_EQ(arrivals->Receive(buffer, sizeof buffer, 0), 150u);
  const auto quiet = Steady::now();
  EXPECT_EQ(arrivals->Receive(buffer, sizeof buffer, 100'000), 0u);
  EXPECT_GE(Steady::now() - quiet, milliseconds(95));
}

// Thru takes the channel messages only, while it is on, in order; what its
// full queue cannot take is counted.
TEST(Arrivals, ThruTakesChannelMessagesWhileOnAndCountsWhatFindsNoRoom) {
  const auto arrivals = std::make_unique<Arrivals>();
  const std::vector<Bytes> played = {
      {0x90, 0x3C, 0x40}, {0xF0, 0x41, 0x10, 0x14, 0x11, 0xF7}, {0xFE}, {0xC3, 0x07}, {0xF8}};
  const auto play = [&] {
    for (const Bytes& m : played) arrivals->Arrived(m.data(), m.size());
  };
  play();  // Thru off
  arrivals->SetThru(true);
  play();
  std::vector<Bytes> forwarded;
  uint8_t message[3];
  while (const size_t length = arrivals->NextThru(message, 1000))
    forwarded.emplace_back(message, message + length);
  EXPECT_EQ(forwarded, (std::vector<Bytes>{played[0], played[3]}));

  const Bytes note = {0x90, 0x3C, 0x40};
  const size_t fit = Arrivals::ThruCapacity / 4;
  for (size_t i = 0; i < fit + 3; ++i) arrivals->Arrived(note.data(), note.size());
  EXPECT_EQ(arrivals->ThruDropped(), 3u);
}

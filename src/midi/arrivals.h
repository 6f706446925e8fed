#pragma once
// What a port receives, carried from the thread that receives it (RtMidi's,
// which JACK runs in real time) to the program's threads without a lock:
// whole messages for the reader, channel messages for MIDI Thru on a queue
// of their own, a count of those that found no room. The receiving side
// takes no lock, allocates nothing and makes no system call but the wake-up,
// sem_post, which is safe even in a signal handler.
#include <semaphore.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "midi/spsc_ring.h"

// A wake-up for one waiting thread, counted, without a lock.
class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  void Post();
  // Forgets the wake-ups already posted: what they were for is looked at next.
  void Forget();
  // Until a wake-up is posted or the steady clock reaches the deadline (in
  // microseconds); false when the deadline came first.
  bool WaitUntil(int64_t deadlineMicros);

 private:
  sem_t semaphore_{};
};

// The steady clock in microseconds, as the waits here count it.
int64_t SteadyMicros();

class Arrivals {
 public:
  // Room for a whole bank (36,048 bytes) arriving faster than MIDI speed.
  static constexpr size_t Capacity = 65536;
  // Enough channel messages for Thru to ride out a slow send.
  static constexpr size_t ThruCapacity = 4096;

  // The receiving thread: one complete message as it came. One that does not
  // fit whole is dropped and counted.
  void Arrived(const uint8_t* bytes, size_t count);
  // Any thread: the port has gone away; every wait ends at once.
  void PortGone();

  // The reading thread: up to max bytes, waiting up to timeoutMicros for the
  // first; what the port had before it went still comes.
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros);
  bool Gone() const { return gone_.load(); }
  size_t Dropped() const { return dropped_.load(); }

  // Channel messages go to the Thru queue as well while this is on.
  void SetThru(bool on) { thruOn_.store(on); }
  // The forwarding thread: the next channel message for Thru into message
  // (three bytes at most), waiting up to timeoutMicros; its length, or 0.
  size_t NextThru(uint8_t* message, int64_t timeoutMicros);
  // Wakes the forwarding thread, for it to look at what else it waits for.
  void WakeThru() { thruArrived_.Post(); }
  // Channel messages Thru could not take, its queue full.
  size_t ThruDropped() const { return thruDropped_.load(); }

 private:
  SpscRing<Capacity> ring_;
  SpscRing<ThruCapacity> thru_;  // each message after a byte of its length
  Wakeup arrived_;
  Wakeup thruArrived_;
  std::atomic<bool> thruOn_{false};
  std::atomic<bool> gone_{false};
  std::atomic<size_t> dropped_{0};
  std::atomic<size_t> thruDropped_{0};
};

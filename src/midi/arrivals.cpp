#include "midi/arrivals.h"

#include <cerrno>
#include <chrono>
#include <ctime>

Wakeup::Wakeup() {
  sem_init(&semaphore_, 0, 0);
}

Wakeup::~Wakeup() {
  sem_destroy(&semaphore_);
}

void Wakeup::Post() {
  sem_post(&semaphore_);
}

void Wakeup::Forget() {
  while (sem_trywait(&semaphore_) == 0) {
  }
}

bool Wakeup::WaitUntil(int64_t deadlineMicros) {
  const timespec deadline{static_cast<time_t>(deadlineMicros / 1'000'000),
                          static_cast<long>(deadlineMicros % 1'000'000 * 1000)};
  for (;;) {
    if (sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &deadline) == 0) return true;
    if (errno != EINTR) return false;
  }
}

int64_t SteadyMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

void Arrivals::Arrived(const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  if (!ring_.Push(bytes, count)) ++dropped_;
  arrived_.Post();
  const bool channel = bytes[0] >= 0x80 && bytes[0] < 0xF0 && count <= 3;
  if (!channel || !thruOn_.load()) return;
  uint8_t entry[4] = {static_cast<uint8_t>(count)};
  for (size_t i = 0; i < count; ++i) entry[1 + i] = bytes[i];
  if (!thru_.Push(entry, 1 + count)) ++thruDropped_;
  thruArrived_.Post();
}

void Arrivals::PortGone() {
  gone_.store(true);
  arrived_.Post();
}

size_t Arrivals::Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) {
  // Each message posts a wake-up: those already read need not wake us again.
  arrived_.Forget();
  if (ring_.Empty() && timeoutMicros > 0) {
    const int64_t deadline = SteadyMicros() + timeoutMicros;
    while (ring_.Empty() && !Gone() && arrived_.WaitUntil(deadline)) {
    }
  }
  return ring_.Pop(buffer, max);
}

size_t Arrivals::NextThru(uint8_t* message, int64_t timeoutMicros) {
  uint8_t length = 0;
  if (thru_.Empty() && !thruArrived_.WaitUntil(SteadyMicros() + timeoutMicros)) return 0;
  if (thru_.Pop(&length, 1) == 0) return 0;
  return thru_.Pop(message, length);
}

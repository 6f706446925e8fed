#pragma once
// A fixed-size queue of bytes between exactly two threads: one pushes, the
// other pops, and neither waits for the other or allocates. RtMidi's callback
// runs on JACK's real-time thread, where a lock could hold it behind the
// program's thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

template <size_t Capacity>
class SpscRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
  static_assert(std::atomic<size_t>::is_always_lock_free);

 public:
  // The pushing thread only. All or nothing, so a message is never stored in
  // part; false when it does not fit.
  bool Push(const uint8_t* data, size_t count) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    if (count > Capacity - (tail - head)) return false;
    for (size_t i = 0; i < count; ++i) bytes_[(tail + i) & (Capacity - 1)] = data[i];
    tail_.store(tail + count, std::memory_order_release);
    return true;
  }

  // The popping thread only.
  bool Empty() const {
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_acquire);
  }
  size_t Pop(uint8_t* out, size_t max) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    const size_t count = tail - head < max ? tail - head : max;
    for (size_t i = 0; i < count; ++i) out[i] = bytes_[(head + i) & (Capacity - 1)];
    head_.store(head + count, std::memory_order_release);
    return count;
  }

 private:
  std::array<uint8_t, Capacity> bytes_{};
  // Both only grow; the mask maps them into the array. Apart, so that the
  // two threads do not share a cache line.
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

#pragma once
// A fixed-size first-in first-out queue of bytes; the MIDI paths hold whole
// banks in these rather than growing containers.
#include <array>
#include <cstddef>
#include <cstdint>

template <size_t Capacity>
class ByteRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  size_t Size() const { return tail_ - head_; }
  size_t Free() const { return Capacity - Size(); }
  bool Empty() const { return head_ == tail_; }
  void Clear() { head_ = tail_ = 0; }

  // False, and nothing stored, when the byte does not fit.
  bool Push(uint8_t byte) {
    if (Size() == Capacity) return false;
    bytes_[tail_++ & (Capacity - 1)] = byte;
    return true;
  }
  // All or nothing, so a message is never stored in part.
  bool Push(const uint8_t* data, size_t count) {
    if (count > Free()) return false;
    for (size_t i = 0; i < count; ++i) bytes_[tail_++ & (Capacity - 1)] = data[i];
    return true;
  }
  uint8_t Pop() { return bytes_[head_++ & (Capacity - 1)]; }
  size_t Pop(uint8_t* out, size_t max) {
    size_t count = 0;
    while (count < max && !Empty()) out[count++] = Pop();
    return count;
  }

 private:
  std::array<uint8_t, Capacity> bytes_{};
  size_t head_ = 0;  // both only grow; the mask maps them into the array
  size_t tail_ = 0;
};

#pragma once
// Exclusive messages as the tests build and take them apart, worked out here
// rather than with the program's own code, so that a fault there shows.
#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline uint8_t RolandChecksum(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}

// A DT1 or RQ1 message with its checksum over address and body.
inline Bytes RolandMessage(uint8_t command, const Bytes& address, const Bytes& body,
                           uint8_t device = 0x00) {
  Bytes message = {0xF0, 0x41, device, 0x14, command};
  message.insert(message.end(), address.begin(), address.end());
  message.insert(message.end(), body.begin(), body.end());
  message.push_back(RolandChecksum(message.data() + 5, message.size() - 5));
  message.push_back(0xF7);
  return message;
}

// Splits a byte stream into exclusive messages, leaving out everything else.
inline std::vector<Bytes> ExclusiveMessages(const Bytes& stream) {
  std::vector<Bytes> messages;
  bool inside = false;
  for (uint8_t b : stream) {
    if (b == 0xF0) {
      messages.emplace_back();
      inside = true;
    }
    if (inside && b < 0xF8) messages.back().push_back(b);
    if (b == 0xF7) inside = false;
  }
  return messages;
}

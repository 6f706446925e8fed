#pragma once
// Exclusive messages taken out of a text or a MIDI file, with the place in
// the file that each byte came from, so that a break is reported where the
// user can find it.
#include <cstdint>
#include <string>
#include <vector>

struct ExclusiveStream {
  std::vector<uint8_t> Bytes;     // the messages one after another, F0 ... F7
  std::vector<uint32_t> Offsets;  // Offsets[i]: where Bytes[i] stands in the input
  std::string Error;              // one line; empty when the input was taken apart
  long ErrorOffset = -1;          // where it went wrong in the input
  bool Ok() const { return Error.empty(); }
};

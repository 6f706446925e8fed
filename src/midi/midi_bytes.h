#pragma once
// The shape of MIDI's own byte stream, as every parser of it here reads it.
#include <cstddef>
#include <cstdint>

namespace Midi {
constexpr uint8_t SysEx = 0xF0, EndOfExclusive = 0xF7, FirstRealTime = 0xF8;
constexpr bool IsStatus(uint8_t byte) {
  return byte >= 0x80;
}
// True when none of the bytes has its top bit set, so that none of them can
// end a message or start another inside it.
constexpr bool AllData(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (IsStatus(bytes[i])) return false;
  return true;
}

// Data bytes that follow a status byte: one for program change and channel
// pressure, two for the other channel messages, and for the system common
// messages one (time code, song select), two (song position) or none. An
// exclusive message runs to its end and has no count: 0 here as well.
constexpr int DataBytes(uint8_t status) {
  if (status < SysEx) {
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
  }
  if (status == 0xF2) return 2;
  return status == 0xF1 || status == 0xF3 ? 1 : 0;
}
}  // namespace Midi

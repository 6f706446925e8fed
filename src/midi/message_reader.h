#pragma once
// One exclusive message as the interface hands it in, marker and all, for the
// protocols that take messages whole rather than by counted position.
#include <array>
#include <cstdint>
#include <span>

#include "d50/d50_sysex.h"
#include "midi/mpu_port.h"

// Room for the longest message a D-50 sends (a DAT or DT1 of 256 bytes).
constexpr int LongestMessage = D50::MessageOverhead + D50::MaxData;

struct ReadMessageResult {
  enum class Ending { Whole, Overlong, Silent, Gone } Ends = Ending::Silent;
  std::array<uint8_t, LongestMessage> Bytes{};
  int Length = 0;
  std::span<const uint8_t> Message() const { return {Bytes.data(), static_cast<size_t>(Length)}; }
};

// After the marker: the message from 0xF0 to 0xF7, each byte within the
// port's bound. One cut short by the next starts again there; one longer
// than any of the synthesizer's is read to its end and Overlong.
ReadMessageResult ReadMessageAfterMarker(MpuPort& port);

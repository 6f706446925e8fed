#pragma once
// Roland exclusive messages through the MPU-401: sending them, the incoming
// brackets and reads. The messages themselves are built by the D-50 codec.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "d50/exclusive_codec.h"
#include "midi/mpu_port.h"
#include "patch/patch_image.h"

enum class [[nodiscard]] SendStatus{
    Sent,
    // A byte between 0xF0 and 0xF7 had its top bit set: it would end the
    // message early (0xF7) or reset the synthesizer (0xFF). Nothing was written.
    NotSevenBit,
    NotResponding,  // the interface stopped taking bytes
};
// 0xDF, then the message byte by byte. Stops as soon as the interface stops
// taking bytes, so that a caller does not go on into a dead interface.
SendStatus SendExclusive(MpuPort& port, const D50::Message& message);

// Incoming exclusive messages are passed on from 0x97 to 0x96, with
// interrupts masked from the acknowledge of the one until just before the other.
// Each is false when the interface did not acknowledge its command (the
// brackets are kept either way).
[[nodiscard]] bool OpenExclusiveInput(MpuPort& port);
[[nodiscard]] bool CloseExclusiveInput(MpuPort& port);

// Called now and then while the program waits on the interface, so that a
// screen above can keep itself presented; may be empty.
using IdleHook = std::function<void()>;

// Polls for the first byte of an answer or dump, pausing pauseMs after each
// poll that finds nothing; false when none came within the polls, or at once
// when the port behind the interface has gone or the program is to end.
[[nodiscard]] bool AwaitFirstByte(MpuPort& port, int polls, int pauseMs, const IdleHook& idle);
// The exclusive messages the interface hands in while its input is open,
// each after its marker, read one at a time. The marker of the next message
// read in place of F7 is kept for the next read.
struct IncomingMessage {
  std::array<uint8_t, D50::MessageOverhead + D50::MaxData> Bytes{};
  size_t Length = 0;
  bool MarkerRead = false;
  std::span<const uint8_t> View() const { return {Bytes.data(), Length}; }
};
enum class Incoming : uint8_t {
  Whole,     // F0 to F7
  CutShort,  // the next message began before this one's F7: its start is kept
  TooLong,   // longer than any D-50 message: its start is kept, the rest read past
  TimedOut,  // no byte within the port's bound (or the port went)
};
[[nodiscard]] Incoming ReadMessage(MpuPort& port, IncomingMessage& message);

// Sends one block of the EditBuffer to its place in the temporary area as one DT1.
SendStatus SendPatchBlock(MpuPort& port, uint8_t device, const PatchImage& editBuffer,
                          PatchBlock block);

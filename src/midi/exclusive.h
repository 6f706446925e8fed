#pragma once
// Roland exclusive messages as the program speaks them to the D-50: the
// checksum, the block and whole-patch sends, the current-patch request.
#include <array>
#include <cstdint>

#include "midi/mpu_port.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

namespace Exclusive {
constexpr uint8_t Start = 0xF0, Roland = 0x41, Device = 0x00, ModelD50 = 0x14, End = 0xF7;
constexpr uint8_t DataSet = 0x12, Request = 0x11, Rejection = 0x4F;
constexpr int MaxData = 256;
}  // namespace Exclusive

// Three 7-bit bytes, most significant first.
using ExclusiveAddress = std::array<uint8_t, 3>;

// One outgoing message, from 0xF0 to 0xF7.
struct ExclusiveMessage {
  std::array<uint8_t, 8 + Exclusive::MaxData + 2> Bytes{};
  int Length = 0;
};

uint8_t ExclusiveChecksum(uint16_t runningSum);
// DT1 with up to 256 data bytes; RQ1 for size bytes from an address; RJC.
ExclusiveMessage DataSetMessage(const ExclusiveAddress& address, const uint8_t* data, int count);
ExclusiveMessage RequestMessage(const ExclusiveAddress& address, const ExclusiveAddress& size);
ExclusiveMessage RejectionMessage();
// 0xDF, then the message byte by byte; false as soon as the interface stops
// taking bytes, so that a caller does not go on into a dead interface.
bool SendExclusive(MpuPort& port, const ExclusiveMessage& message);

// Incoming exclusive messages are passed on from 0x97 to 0x96, with
// interrupts masked from the acknowledge of the one until just before the other.
void OpenExclusiveInput(MpuPort& port);
void CloseExclusiveInput(MpuPort& port);
// Polls for the first byte of an answer or dump, pausing pauseMs after each
// poll that finds nothing; false when none came within the polls.
bool AwaitFirstByte(Screen& s, MpuPort& port, int polls, int pauseMs);
// The next count bytes, each awaited within the port's bound, into out
// (nullptr: skipped); false on a time-out.
bool ReadExclusiveBytes(MpuPort& port, uint8_t* out, int count);

// Sends the EditBuffer's block of the given editor page (0..6) as one DT1.
void SendPatchBlock(MpuPort& port, const PatchImage& editBuffer, int editPage);
// Shows "Sending Patch! " at the position and sends the buffer as two DT1s.
void SendWholePatch(Screen& s, MpuPort& port, const PatchImage& sendBuffer, int column, int row);
// Asks the synthesizer for its temporary patch and stores it in the EditBuffer;
// messages go to row 25 in the current text colours.
void RequestCurrentPatch(Screen& s, MpuPort& port, PatchImage& editBuffer);

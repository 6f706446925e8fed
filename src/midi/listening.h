#pragma once
// What the synthesizer sends on its own while the program listens: the
// program changes of its panel, on its basic channel, and its temporary area
// as DT1 messages when a patch is chosen there with exclusive messages on.
#include <array>
#include <cstdint>
#include <span>

#include "midi/exclusive.h"
#include "midi/mpu_port.h"
#include "patch/patch_image.h"

// The temporary area as it arrives in pieces: a whole patch once every one
// of its 448 bytes has come since a piece from its start began it.
struct TemporaryAssembly {
  PatchImage Patch;
  std::array<bool, PatchSize> Have{};
  int Count = 0;  // of the bytes in Have
};
// Takes a DT1's data for the temporary area; true when it completes a patch
// (then the assembly starts again). Data outside the area is passed over.
bool Assemble(TemporaryAssembly& assembly, int address, std::span<const uint8_t> data);

struct Heard {
  enum class Kind { Nothing, ProgramChange, Patch, Gone } What = Kind::Nothing;
  int Program = 0;   // ProgramChange: 0-127
  PatchImage Patch;  // Patch: the temporary area, whole
};

// Exclusive and channel messages passed to the computer, and no longer;
// false when the interface did not acknowledge it.
[[nodiscard]] bool StartListening(MpuPort& port);
[[nodiscard]] bool StopListening(MpuPort& port);
// The next program change on the device's channel, or the next whole patch,
// within waitMicros (Nothing then); Gone once the port has gone. Other
// channels, other messages and DT1 that fail their checksum are passed over.
Heard Listen(MpuPort& port, uint8_t device, TemporaryAssembly& assembly, int64_t waitMicros,
             const IdleHook& idle);

#pragma once
// Standard MIDI Files (format 0 or 1): the system-exclusive events they hold,
// F0 events and the F7 events that continue them, in the order of time.
#include <cstdint>
#include <span>

#include "formats/exclusive_stream.h"

// True when the file starts with an "MThd" chunk.
bool LooksLikeMidiFile(std::span<const uint8_t> file);
ExclusiveStream MidiFileExclusive(std::span<const uint8_t> file);

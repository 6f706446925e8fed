#pragma once
// The tone's structure as a picture: its two partials, synth or PCM, and how
// they meet: mixed, or partial 1 mixed with the ring modulator's product of
// the two.
#include <array>
#include <cstdint>
#include <string>

struct StructureKind {
  bool Partial1Pcm, Partial2Pcm, Ring;
};
// Structure numbers 1-7 are stored as 0-6; other bytes have no kind.
bool StructureOf(uint8_t stored, StructureKind& kind);

constexpr int StructureRows = 3;
// Three rows of code page 437 text; a byte outside 0-6 gives a "?" picture.
std::array<std::string, StructureRows> StructureLines(uint8_t stored);

#include "editor/structure_picture.h"

#include "editor/envelope_picture.h"

namespace {
constexpr std::array<StructureKind, 7> Structures{{
    {false, false, false},  // 1: S + S
    {false, false, true},   // 2: S + ring(S, S)
    {true, false, false},   // 3: P + S
    {true, false, true},    // 4: P + ring(P, S)
    {false, true, true},    // 5: S + ring(S, P)
    {true, true, false},    // 6: P + P
    {true, true, true},     // 7: P + ring(P, P)
}};

std::string Box(int partial, bool pcm) {
  return std::string("[P") + static_cast<char>('0' + partial) + (pcm ? " PCM  ]" : " Synth]");
}

std::string Run(int count, uint8_t glyph = Lines::Horizontal) {
  return std::string(static_cast<size_t>(count), static_cast<char>(glyph));
}
}  // namespace

bool StructureOf(uint8_t stored, StructureKind& kind) {
  if (stored >= Structures.size()) return false;
  kind = Structures[stored];
  return true;
}

std::array<std::string, StructureRows> StructureLines(uint8_t stored) {
  StructureKind kind{};
  if (!StructureOf(stored, kind)) return {"[P1 ?    ]", "", "[P2 ?    ]"};
  std::array<std::string, StructureRows> rows;
  rows[0] = Box(1, kind.Partial1Pcm) + Run(2);
  rows[2] = Box(2, kind.Partial2Pcm) + Run(2) + Run(1, Lines::UpLeft);
  const std::string indent(rows[0].size(), ' ');
  if (!kind.Ring) {
    rows[0] += Run(1, Lines::DownLeft);
    rows[1] = indent + Run(1, Lines::TeeRight) + Run(11) + "(+)" + Run(2) + " OUT";
    return rows;
  }
  // Partial 1 goes on alone above, and into the ring modulator with partial 2.
  rows[0] += Run(1, Lines::TeeDown) + Run(10) + Run(1, Lines::DownLeft);
  rows[1] = indent + Run(1, Lines::TeeRight) + Run(1) + "[RING]" + Run(3) + Run(1, Lines::TeeUp) +
            "(+)" + Run(2) + " OUT";
  return rows;
}

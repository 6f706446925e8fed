#include "sound/blend.h"

#include "d50/parameter_model.h"

namespace {
// Whether a parameter's values lie on a line, so that one between two means
// something between their sounds.
bool Interpolated(const PatchParameter& p) {
  if (p.Group == ParameterGroup::Structure || p.Group == ParameterGroup::PlayMode) return false;
  return p.Display == DisplayKind::Number || p.Display == DisplayKind::Signed ||
         p.Display == DisplayKind::Note;
}
}  // namespace

PatchImage BlendPatches(const PatchImage& a, const PatchImage& b, int ratio) {
  PatchImage out = ratio <= 50 ? a : b;
  for (const PatchParameter& p : Parameters()) {
    if (!Interpolated(p)) continue;
    const int at = p.Position();
    // Rounded half up, in whole numbers, so every machine gives the same byte.
    out.At(at) = static_cast<uint8_t>((a.At(at) * (100 - ratio) + b.At(at) * ratio + 50) / 100);
  }
  return out;
}

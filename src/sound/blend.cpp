#include "sound/blend.h"

#include "d50/parameter_model.h"

namespace {
// Whether a parameter's values lie on a line, so that one between two means
// something between their sounds.
bool Interpolated(const PatchParameter& parameter) {
  if (parameter.Group == ParameterGroup::Structure || parameter.Group == ParameterGroup::PlayMode)
    return false;
  return parameter.Display == DisplayKind::Number || parameter.Display == DisplayKind::Signed ||
         parameter.Display == DisplayKind::Note;
}
}  // namespace

PatchImage BlendPatches(const PatchImage& first, const PatchImage& second, int ratio) {
  PatchImage out = ratio <= 50 ? first : second;
  for (const PatchParameter& p : Parameters()) {
    if (!Interpolated(p)) continue;
    const int at = p.Position();
    // Rounded half up, in whole numbers, so every machine gives the same byte.
    out.At(at) =
        static_cast<uint8_t>((first.At(at) * (100 - ratio) + second.At(at) * ratio + 50) / 100);
  }
  return out;
}

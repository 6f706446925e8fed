#pragma once
// A patch between two: numbers interpolated at a ratio, everything that is
// not a number on a line (labels, bias points, names, the structure and the
// unused bytes) from the nearer of the two.
#include "patch/patch_image.h"

// ratio 0-100: 0 gives first, 100 gives second; first is the nearer up to 50.
PatchImage BlendPatches(const PatchImage& first, const PatchImage& second, int ratio);

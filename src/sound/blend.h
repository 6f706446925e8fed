#pragma once
// A patch between two: numbers interpolated at a ratio, everything that is
// not a number on a line (labels, bias points, names, the structure and the
// unused bytes) from the nearer of the two.
#include "patch/patch_image.h"

// ratio 0-100: 0 gives a, 100 gives b; a is the nearer up to 50.
PatchImage BlendPatches(const PatchImage& a, const PatchImage& b, int ratio);

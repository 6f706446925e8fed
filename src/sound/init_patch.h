#pragma once
// The starting sound: a sawtooth through an open filter with a plain organ
// envelope, no modulation, chorus and reverb dry. The repository keeps it as
// a patch file too (src/sound/init.syx, written by `torvanellix init`); a
// test holds the two alike.
#include <span>
#include <string_view>

#include "patch/patch_image.h"
#include "sound/tone_parts.h"

// One value of the starting sound: a path's last part (inside each partial,
// each tone common, or the patch) and its value as show prints it.
struct InitValue {
  std::string_view Path;
  std::string_view Value;
};
// What each partial, each tone common and the patch common hold; every
// value not named here is stored as 0.
std::span<const InitValue> InitPartialValues();
std::span<const InitValue> InitToneValues();
std::span<const InitValue> InitPatchValues();

// The starting sound as a patch image.
const PatchImage& InitialPatch();
// The part of patch set to the starting sound's: a partial keeps its tone's
// name, a tone takes the starting tone's name.
void InitialisePart(PatchImage& patch, TonePart part);

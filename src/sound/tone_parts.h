#pragma once
// The parts of a patch that are copied, pasted and initialised as one: the
// whole patch, a tone (its common block and both partials, its name with
// them) or one partial (the tone's name stays where it is).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "patch/patch_image.h"

enum class ToneSide : uint8_t { Upper, Lower };
enum class PartKind : uint8_t { Patch, Tone, Partial };

struct TonePart {
  PartKind Kind = PartKind::Patch;
  ToneSide Of = ToneSide::Upper;  // for a tone or a partial
  int Partial = 1;                // 1 or 2, for a partial
  bool operator==(const TonePart&) const = default;
};

// The part a block stands for where one block is shown: the patch common
// block the whole patch, a tone's common block the tone, a partial itself.
TonePart PartOfBlock(PatchBlock block);

// The blocks of a part, in image order: seven, three or one.
std::span<const PatchBlock> PartBlocks(TonePart part);

// "" the patch, "upper", "lower", "upper.partial1" ... "lower.partial2";
// nothing for any other text.
std::optional<TonePart> ParseTonePart(std::string_view text);
// The same texts back; "patch" for the whole patch.
std::string TonePartName(TonePart part);

// What was copied, kept until the next copy (it outlives one edit).
struct Clipboard {
  bool Filled = false;
  PartKind Kind = PartKind::Patch;
  PatchImage Bytes{};  // the part's blocks, each at its place in an image
  ToneSide From = ToneSide::Upper;
  int FromPartial = 1;
};

Clipboard CopyPart(const PatchImage& patch, TonePart part);
// The clipboard's part written over the target, which must be of its kind
// (a tone onto a tone, a partial onto a partial, a patch onto a patch);
// false, and the patch unchanged, when it is not or the clipboard is empty.
bool PastePart(const Clipboard& clipboard, PatchImage& patch, TonePart target);
// The upper and lower tones trade places, names and all.
void SwapTones(PatchImage& patch);

#include "sound/tone_parts.h"

#include <algorithm>

namespace {
using enum PatchBlock;
constexpr std::array<PatchBlock, 7> AllBlocks = {UpperPartial1, UpperPartial2, UpperCommon,
                                                 LowerPartial1, LowerPartial2, LowerCommon,
                                                 PatchCommon};

// The first block of a tone: its partials follow it, then its common block.
int ToneStart(ToneSide tone) {
  return tone == ToneSide::Upper ? 0 : 3;
}

void CopyBlock(const PatchImage& from, PatchBlock source, PatchImage& to, PatchBlock target) {
  std::copy_n(from.Block(source), BlockSize, to.Block(target));
}
}  // namespace

TonePart PartOfBlock(PatchBlock block) {
  const int index = static_cast<int>(block);
  if (block == PatchCommon) return {};
  const ToneSide tone = index < 3 ? ToneSide::Upper : ToneSide::Lower;
  if (index % 3 == 2) return {PartKind::Tone, tone};
  return {PartKind::Partial, tone, index % 3 + 1};
}

std::span<const PatchBlock> PartBlocks(TonePart part) {
  const std::span<const PatchBlock> all(AllBlocks);
  switch (part.Kind) {
    case PartKind::Patch:
      return all;
    case PartKind::Tone:
      return all.subspan(static_cast<size_t>(ToneStart(part.Of)), 3);
    case PartKind::Partial:
      return all.subspan(static_cast<size_t>(ToneStart(part.Of) + part.Partial - 1), 1);
  }
  return {};
}

std::optional<TonePart> ParseTonePart(std::string_view text) {
  if (text.empty()) return TonePart{};
  const std::string_view tone = text.substr(0, text.find('.'));
  TonePart part{PartKind::Tone};
  if (tone == "upper")
    part.Of = ToneSide::Upper;
  else if (tone == "lower")
    part.Of = ToneSide::Lower;
  else
    return std::nullopt;
  if (tone.size() == text.size()) return part;
  const std::string_view partial = text.substr(tone.size() + 1);
  if (partial != "partial1" && partial != "partial2") return std::nullopt;
  part.Kind = PartKind::Partial;
  part.Partial = partial.back() - '0';
  return part;
}

std::string TonePartName(TonePart part) {
  if (part.Kind == PartKind::Patch) return "patch";
  std::string name = part.Of == ToneSide::Upper ? "upper" : "lower";
  if (part.Kind == PartKind::Partial) name += ".partial" + std::to_string(part.Partial);
  return name;
}

Clipboard CopyPart(const PatchImage& patch, TonePart part) {
  Clipboard clipboard{true, part.Kind};
  clipboard.From = part.Of;
  clipboard.FromPartial = part.Partial;
  for (PatchBlock block : PartBlocks(part)) CopyBlock(patch, block, clipboard.Bytes, block);
  return clipboard;
}

bool PastePart(const Clipboard& clipboard, PatchImage& patch, TonePart target) {
  if (!clipboard.Filled || clipboard.Kind != target.Kind) return false;
  const TonePart source{clipboard.Kind, clipboard.From, clipboard.FromPartial};
  const std::span<const PatchBlock> from = PartBlocks(source), to = PartBlocks(target);
  for (size_t i = 0; i < from.size(); ++i) CopyBlock(clipboard.Bytes, from[i], patch, to[i]);
  return true;
}

void SwapTones(PatchImage& patch) {
  const PatchImage before = patch;
  const std::span<const PatchBlock> upper = PartBlocks({PartKind::Tone, ToneSide::Upper});
  const std::span<const PatchBlock> lower = PartBlocks({PartKind::Tone, ToneSide::Lower});
  for (size_t i = 0; i < upper.size(); ++i) {
    CopyBlock(before, upper[i], patch, lower[i]);
    CopyBlock(before, lower[i], patch, upper[i]);
  }
}

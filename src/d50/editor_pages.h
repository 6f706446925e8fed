#pragma once
// The patch block each of the editor's seven pages edits, and so sends:
// page 0 the patch common block, then the lower and upper tones' common
// blocks and partials as F1-F3 and F5-F7 reach them.
#include <array>
#include <optional>

#include "patch/patch_image.h"

namespace D50 {
constexpr std::array<PatchBlock, 7> EditPageBlocks = {
    PatchBlock::PatchCommon,   PatchBlock::LowerCommon,   PatchBlock::UpperCommon,
    PatchBlock::LowerPartial1, PatchBlock::UpperPartial1, PatchBlock::LowerPartial2,
    PatchBlock::UpperPartial2,
};
constexpr int EditPageCount = static_cast<int>(EditPageBlocks.size());

// The block of page 0-6; none for any other page.
constexpr std::optional<PatchBlock> BlockOfEditPage(int page) {
  if (page < 0 || page >= EditPageCount) return std::nullopt;
  return EditPageBlocks[static_cast<size_t>(page)];
}
}  // namespace D50

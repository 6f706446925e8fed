#pragma once
// The synthesizer's 6-bit character code for patch and tone names, and the
// names as text: the one decoder of them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "patch/patch_image.h"

namespace D50 {
using CharCode = uint8_t;

// A patch name opens the patch common block, a tone name its tone common block.
constexpr int PatchNameLength = 18;
constexpr int ToneNameLength = 10;

// Codes 0-63 are blank, A-Z, a-z, 1-9, 0 and -; any other code shows as a blank.
char CharToAscii(CharCode code);
// A character the synthesizer cannot show becomes a blank.
CharCode AsciiToChar(char ascii);

// The codes as the synthesizer shows them, blanks and all.
std::string NameText(std::span<const uint8_t> codes);
// The same without trailing blanks, as the commands print names.
std::string TrimmedNameText(std::span<const uint8_t> codes);
// The text padded with blanks (or cut) to the codes' length, in the code.
void StoreNameText(std::span<uint8_t> codes, std::string_view text);

// The patch's own name and the name of the tone whose common block is given.
std::span<const uint8_t, PatchNameLength> PatchNameCodes(const PatchImage& patch);
std::span<const uint8_t, ToneNameLength> ToneNameCodes(const PatchImage& patch,
                                                       PatchBlock toneCommon);
}  // namespace D50

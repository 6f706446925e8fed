#pragma once
// How the commands name patches: FILE:NN, with NN from 11 to 88 as on the
// synthesizer (the bank digit, then the number digit, each 1-8), or FILE alone
// when the file holds one patch; and a patch's name as text.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "d50/name_codec.h"
#include "patch/patch_image.h"
#include "time/outcome.h"

struct PatchRef {
  std::string File;
  int Index = -1;  // 0-63; -1: the file as a whole
  bool WholeFile() const { return Index < 0; }
};

// A text ending in a colon and two digits names a patch, and the digits must
// then be a patch number; any other text is a file name. Or the reason.
Outcome<PatchRef> ParsePatchRef(std::string_view text);
// "11" for patch 0, "88" for patch 63.
std::string PatchNumberName(int index);
// "FILE:NN", or FILE for the file as a whole.
std::string PatchRefName(const PatchRef& ref);

// The patch name's character codes, kept where many names wait to be shown.
using PatchNameCodes = std::array<uint8_t, D50::PatchNameLength>;
PatchNameCodes NameCodesOf(const PatchImage& patch);

// The patch name, and the upper and lower tone names, without trailing blanks.
std::string PatchNameText(const PatchImage& patch);
std::string UpperToneNameText(const PatchImage& patch);
std::string LowerToneNameText(const PatchImage& patch);

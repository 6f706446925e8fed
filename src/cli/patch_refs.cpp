#include "cli/patch_refs.h"

#include <algorithm>
#include <cctype>

#include "d50/name_codec.h"

Outcome<PatchRef> ParsePatchRef(std::string_view text) {
  const size_t colon = text.rfind(':');
  const std::string_view digits = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  const bool numbered = digits.size() == 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
                        std::isdigit(static_cast<unsigned char>(digits[1]));
  if (!numbered) {
    if (text.empty()) return {.Error = "an empty file name"};
    return {.Value = {.File = std::string(text)}};
  }
  if (colon == 0) return {.Error = std::string(text) + ": no file before the patch number"};
  if (!IsPatchDigit(digits[0]) || !IsPatchDigit(digits[1]))
    return {.Error = std::string(text) + ": patch " + std::string(digits) +
                     " does not exist (11-88: bank digit and number digit each 1-8)"};
  return {.Value = {.File = std::string(text.substr(0, colon)),
                    .Index = PatchIndex({static_cast<uint8_t>(digits[0] - '0'),
                                         static_cast<uint8_t>(digits[1] - '0')})}};
}

std::string PatchNumberName(int index) {
  const PatchNumber number = PatchNumberOfIndex(index);
  return {static_cast<char>('0' + number.Bank), static_cast<char>('0' + number.Number)};
}

std::string PatchRefName(const PatchRef& ref) {
  return ref.WholeFile() ? ref.File : ref.File + ":" + PatchNumberName(ref.Index);
}

std::string PatchNameText(const PatchImage& patch) {
  return D50::TrimmedNameText(D50::PatchNameCodes(patch));
}

std::string UpperToneNameText(const PatchImage& patch) {
  return D50::TrimmedNameText(D50::ToneNameCodes(patch, PatchBlock::UpperCommon));
}

std::string LowerToneNameText(const PatchImage& patch) {
  return D50::TrimmedNameText(D50::ToneNameCodes(patch, PatchBlock::LowerCommon));
}

PatchNameCodes NameCodesOf(const PatchImage& patch) {
  PatchNameCodes codes;
  std::ranges::copy(D50::PatchNameCodes(patch), codes.begin());
  return codes;
}

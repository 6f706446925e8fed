#include "browser/library.h"

#include <cctype>
#include <string_view>

#include "d50/parameter_model.h"
#include "disk/file_walk.h"
#include "formats/bank_file.h"
#include "patch/d50_char.h"

namespace {
uint64_t MaskedHash(const PatchImage& patch, const SoundMask& mask) {
  // FNV-1a over the parameter bytes only.
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < PatchSize; ++i) {
    hash ^= static_cast<uint64_t>(patch.Bytes[i] & (mask[i] ? 0xFF : 0x00));
    hash *= 1099511628211ull;
  }
  return hash;
}

bool SameSound(const PatchImage& a, const PatchImage& b, const SoundMask& mask) {
  for (size_t i = 0; i < PatchSize; ++i)
    if (mask[i] && a.Bytes[i] != b.Bytes[i]) return false;
  return true;
}

uint32_t SoundNumber(Library& library, const PatchImage& patch, const SoundMask& mask) {
  const uint64_t hash = MaskedHash(patch, mask);
  const auto [first, last] = library.SoundsByHash.equal_range(hash);
  for (auto it = first; it != last; ++it)
    if (SameSound(library.Patches[library.SoundFirst[it->second]].Patch, patch, mask)) {
      ++library.SoundCount[it->second];
      return it->second;
    }
  const auto number = static_cast<uint32_t>(library.SoundCount.size());
  library.SoundCount.push_back(1);
  library.SoundFirst.push_back(static_cast<uint32_t>(library.Patches.size()));
  library.SoundsByHash.emplace(hash, number);
  return number;
}

void AddPatch(Library& library, const PatchImage& patch, uint32_t file, int slot,
              const SoundMask& mask) {
  LibraryPatch entry;
  entry.Patch = patch;
  entry.File = file;
  entry.Slot = static_cast<int8_t>(slot);
  const uint8_t* codes = patch.Block(PatchBlock::PatchCommon);
  for (size_t i = 0; i < PatchNameLength; ++i) {
    entry.Name[i] = D50CharToAscii(codes[i]);
    entry.Folded[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(entry.Name[i])));
  }
  entry.Sound = SoundNumber(library, patch, mask);
  library.Patches.push_back(entry);
}
}  // namespace

SoundMask ParameterBytes() {
  SoundMask mask{};
  for (const PatchParameter& p : Parameters())
    if (!p.IsName() && !p.IsUnused()) mask[static_cast<size_t>(p.Position() - 1)] = 1;
  return mask;
}

void AddToLibrary(Library& library, const std::string& path, const ReadResult& read,
                  const SoundMask& mask) {
  const auto file = static_cast<uint32_t>(library.Files.size());
  library.Files.push_back({path, read.Layout, read.HasReverb});
  if (!HoldsWholeBank(read.Layout)) return AddPatch(library, read.Patch, file, -1, mask);
  for (int i = 0; i < PatchCount; ++i) AddPatch(library, PatchOf(read, i), file, i, mask);
}

Library ReadLibrary(const std::vector<std::string>& paths, const SoundMask& mask,
                    const ReadProgress& progress) {
  Library library;
  std::vector<std::string> errors;
  const std::vector<FoundFile> files = FilesUnder(paths, errors);
  for (const std::string& e : errors) {
    const size_t colon = e.rfind(": ");
    library.Refused.push_back({e.substr(0, colon), e.substr(colon + 2)});
  }
  library.Patches.reserve(files.size() * PatchCount);
  for (size_t i = 0; i < files.size(); ++i) {
    const ReadResult read = ReadBankFile(files[i].Path);
    if (read.Ok())
      AddToLibrary(library, files[i].Path, read, mask);
    else
      library.Refused.push_back({files[i].Path, read.Error});
    if (progress) progress(i + 1, files.size());
  }
  return library;
}

std::string SlotText(int slot) {
  if (slot < 0) return "--";
  const PatchNumber n = PatchNumberOfIndex(slot);
  return {static_cast<char>('0' + n.Bank), static_cast<char>('0' + n.Number)};
}

std::string NameText(const LibraryPatch& patch) {
  std::string text(patch.Name.begin(), patch.Name.end());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

#pragma once
// Every patch of every bank and patch file under the folders, read once into
// memory with what the list, the filter and the duplicates need of each.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d50/name_codec.h"
#include "formats/bank_layouts.h"
#include "patch/patch_image.h"

// Which bytes make the sound: 1 where the byte is a parameter, 0 for the
// names and the unused bytes, which two copies of one sound may differ in.
using SoundMask = std::array<uint8_t, PatchSize>;
// The parameter model's: every byte but the names and the unused ones.
SoundMask ParameterBytes();

struct LibraryFile {
  std::string Path;
  BankLayout Layout = BankLayout::Image;
  bool HasReverb = false;
};

struct RefusedFile {
  std::string Path;
  std::string Reason;  // one line
};

struct LibraryPatch {
  PatchImage Patch;
  std::array<char, D50::PatchNameLength> Folded{};  // the name in lower case, for the filter
  uint32_t File = 0;                                // into Library::Files
  int8_t Slot = -1;                                 // 0-63 in a bank; -1 for a file of one patch
  uint32_t Sound = 0;                               // patches alike in their masked bytes share it
};

constexpr uint32_t NoSound = UINT32_MAX;
struct SoundSlot {
  uint64_t Hash = 0;
  uint32_t Sound = NoSound;
};

struct Library {
  std::vector<LibraryFile> Files;
  std::vector<RefusedFile> Refused;
  std::vector<LibraryPatch> Patches;
  std::vector<uint32_t> SoundCount;   // patches of each sound
  std::vector<uint32_t> SoundFirst;   // the first patch of each sound
  std::vector<SoundSlot> SoundTable;  // the sounds by their hash, for adding patches
};

// Called after each file with the files done and the files found.
using ReadProgress = std::function<void(size_t done, size_t total)>;

// Reads each path: a file as itself, a directory with every file beneath it
// in name order. A file that holds no bank or patch is counted as refused
// with its reason; so is a path that is not there.
Library ReadLibrary(const std::vector<std::string>& paths, const SoundMask& mask,
                    const ReadProgress& progress = {}, ReadOptions options = {});

// Adds the patches of one read file (as ReadBankBytes gave it).
void AddToLibrary(Library& library, const std::string& path, const ReadResult& read,
                  const SoundMask& mask);

// "11".."88", or "--" for a file of one patch.
std::string SlotText(int slot);
// The name as shown, all its characters.
std::string ShownName(const PatchImage& patch);
// The name without trailing blanks.
std::string NameText(const LibraryPatch& patch);

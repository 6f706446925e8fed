#include "browser/library.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string_view>
#include <thread>

#include "d50/parameter_model.h"
#include "disk/file_walk.h"
#include "formats/bank_file.h"

namespace {
constexpr size_t ReadBlock = 64;  // files read before they are added: 2.3 MB of decoded banks

// A patch's parameter bytes as words, the others zero: compared and hashed
// eight bytes at a time.
constexpr size_t SoundWords = PatchSize / 8;
using Words = std::array<uint64_t, SoundWords>;

Words MaskWords(const SoundMask& mask) {
  std::array<uint8_t, PatchSize> bytes;
  for (size_t i = 0; i < PatchSize; ++i) bytes[i] = mask[i] ? 0xFF : 0x00;
  Words words;
  std::memcpy(words.data(), bytes.data(), PatchSize);
  return words;
}

Words Masked(const PatchImage& patch, const Words& mask) {
  Words words;
  std::memcpy(words.data(), patch.Bytes.data(), PatchSize);
  for (size_t i = 0; i < SoundWords; ++i) words[i] &= mask[i];
  return words;
}

// Four lanes, so that the multiplications do not wait on each other.
uint64_t Hash(const Words& words) {
  std::array<uint64_t, 4> lane{1, 2, 3, 4};
  for (size_t i = 0; i < SoundWords; i += 4)
    for (size_t j = 0; j < 4; ++j) lane[j] = (lane[j] ^ words[i + j]) * 0x9E3779B97F4A7C15ull;
  uint64_t hash = 0;
  for (const uint64_t l : lane) hash = (hash ^ (l >> 29) ^ l) * 0xBF58476D1CE4E5B9ull;
  return hash;
}

bool SameSound(const PatchImage& patch, const Words& sound, const Words& mask) {
  for (size_t i = 0; i < SoundWords; ++i) {
    uint64_t word;
    std::memcpy(&word, &patch.Bytes[i * 8], 8);
    if ((word & mask[i]) != sound[i]) return false;
  }
  return true;
}

// An open table of the sounds by their hash, kept at most half full.
void GrowSoundTable(Library& library) {
  std::vector<SoundSlot> old(std::max<size_t>(1024, library.SoundTable.size() * 2));
  old.swap(library.SoundTable);
  const size_t wrap = library.SoundTable.size() - 1;
  for (const SoundSlot& slot : old) {
    if (slot.Sound == NoSound) continue;
    size_t at = slot.Hash & wrap;
    while (library.SoundTable[at].Sound != NoSound) at = (at + 1) & wrap;
    library.SoundTable[at] = slot;
  }
}

// The sound of the library's last patch, numbered anew when it has none yet.
uint32_t SoundNumber(Library& library, const Words& mask) {
  const Words sound = Masked(library.Patches.back().Patch, mask);
  const uint64_t hash = Hash(sound);
  if (2 * (library.SoundCount.size() + 1) > library.SoundTable.size()) GrowSoundTable(library);
  const size_t wrap = library.SoundTable.size() - 1;
  size_t at = hash & wrap;
  for (; library.SoundTable[at].Sound != NoSound; at = (at + 1) & wrap) {
    const SoundSlot& slot = library.SoundTable[at];
    if (slot.Hash != hash ||
        !SameSound(library.Patches[library.SoundFirst[slot.Sound]].Patch, sound, mask))
      continue;
    ++library.SoundCount[slot.Sound];
    return slot.Sound;
  }
  const auto number = static_cast<uint32_t>(library.SoundCount.size());
  library.SoundTable[at] = {hash, number};
  library.SoundCount.push_back(1);
  library.SoundFirst.push_back(static_cast<uint32_t>(library.Patches.size() - 1));
  return number;
}

void AddPatch(Library& library, const uint8_t* patch, uint32_t file, int slot, const Words& mask) {
  LibraryPatch& entry = library.Patches.emplace_back();
  std::memcpy(entry.Patch.Bytes.data(), patch, PatchSize);
  entry.File = file;
  entry.Slot = static_cast<int8_t>(slot);
  const auto codes = D50::PatchNameCodes(entry.Patch);
  for (size_t i = 0; i < codes.size(); ++i) {
    const char character = D50::CharToAscii(codes[i]);
    entry.Folded[i] =
        character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
  }
  entry.Sound = SoundNumber(library, mask);
}
}  // namespace

SoundMask ParameterBytes() {
  SoundMask mask{};
  for (const PatchParameter& p : Parameters())
    if (!p.IsName() && !p.IsUnused()) mask[static_cast<size_t>(p.Position() - 1)] = 1;
  return mask;
}

void AddToLibrary(Library& library, const std::string& path, const ReadResult& read,
                  const SoundMask& soundMask) {
  const Words mask = MaskWords(soundMask);
  const auto file = static_cast<uint32_t>(library.Files.size());
  library.Files.push_back({path, read.Layout, read.HasReverb});
  if (!HoldsWholeBank(read.Layout))
    return AddPatch(library, read.Patch.Bytes.data(), file, -1, mask);
  for (int i = 0; i < PatchCount; ++i)
    AddPatch(library, &read.Bank.PatchArea[static_cast<size_t>(i * PatchSize)], file, i, mask);
}

Library ReadLibrary(const std::vector<std::string>& paths, const SoundMask& mask,
                    const ReadProgress& progress, ReadOptions options) {
  Library library;
  std::vector<std::string> errors;
  const std::vector<FoundFile> files = FilesUnder(paths, errors);
  for (const std::string& e : errors) {
    const size_t colon = e.rfind(": ");
    library.Refused.push_back({e.substr(0, colon), e.substr(colon + 2)});
  }
  library.Patches.reserve(files.size() * PatchCount);
  // The files are read and decoded a block at a time on a few threads while
  // this one adds the block before, in the files' order.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  auto readBlock = [&](std::vector<ReadResult>& into, size_t first) {
    const size_t count = std::min(ReadBlock, files.size() - first);
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i = next++; i < count; i = next++)
        into[i] = ReadBankFile(files[first + i].Path, options);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
  };
  std::vector<ReadResult> current(std::min(files.size(), ReadBlock)), ahead(current.size());
  if (!files.empty()) readBlock(current, 0);
  for (size_t first = 0; first < files.size(); first += ReadBlock) {
    std::thread reading;
    if (first + ReadBlock < files.size())
      reading = std::thread(readBlock, std::ref(ahead), first + ReadBlock);
    const size_t count = std::min(ReadBlock, files.size() - first);
    for (size_t i = 0; i < count; ++i) {
      const std::string& path = files[first + i].Path;
      if (current[i].Ok())
        AddToLibrary(library, path, current[i], mask);
      else
        library.Refused.push_back({path, current[i].Error});
    }
    if (progress) progress(first + count, files.size());
    if (reading.joinable()) reading.join();
    current.swap(ahead);
  }
  return library;
}

std::string SlotText(int slot) {
  if (slot < 0) return "--";
  const PatchNumber number = PatchNumberOfIndex(slot);
  return {static_cast<char>('0' + number.Bank), static_cast<char>('0' + number.Number)};
}

std::string ShownName(const PatchImage& patch) {
  return D50::NameText(D50::PatchNameCodes(patch));
}

std::string NameText(const LibraryPatch& patch) {
  return D50::TrimmedNameText(D50::PatchNameCodes(patch.Patch));
}

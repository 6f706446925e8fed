#pragma once
// One D-50 patch as the synthesizer holds it in its temporary area, and the
// bank buffer that a bulk dump fills.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int PatchSize = 448;
constexpr int BlockSize = 64;

// The seven 64-byte blocks of a patch, in the order the synthesizer keeps them.
enum class PatchBlock : uint8_t {
  UpperPartial1,
  UpperPartial2,
  UpperCommon,
  LowerPartial1,
  LowerPartial2,
  LowerCommon,
  PatchCommon,
};

// First 1-based position of a block inside a PatchImage.
constexpr int BlockStart(PatchBlock block) {
  return static_cast<int>(block) * BlockSize + 1;
}

struct PatchImage {
  std::array<uint8_t, PatchSize> Bytes{};

  // Positions are counted 1-448, as everywhere in the program.
  uint8_t& At(int position) { return Bytes[static_cast<size_t>(position - 1)]; }
  uint8_t At(int position) const { return Bytes[static_cast<size_t>(position - 1)]; }
  uint8_t* Block(PatchBlock block) { return &Bytes[static_cast<size_t>(BlockStart(block) - 1)]; }
  const uint8_t* Block(PatchBlock block) const {
    return &Bytes[static_cast<size_t>(BlockStart(block) - 1)];
  }
};
static_assert(sizeof(PatchImage) == PatchSize);

constexpr int PatchCount = 64;
constexpr int PatchAreaSize = PatchCount * PatchSize;  // 28,672
constexpr int ReverbAreaSize = 6016;
constexpr int PacketAddressTableSize = 512;
constexpr int PacketCount = 136;

// The three areas lie directly after one another; a bank file is their image.
struct PatchBank {
  std::array<uint8_t, PatchAreaSize> PatchArea{};
  std::array<uint8_t, ReverbAreaSize> ReverbArea{};
  std::array<uint8_t, PacketAddressTableSize> PacketAddressTable{};
};
static_assert(sizeof(PatchBank) == 35200);

// A patch number is two digits 1-8: the bank digit, then the number digit.
struct PatchNumber {
  uint8_t Bank = 1;
  uint8_t Number = 1;
  bool operator==(const PatchNumber&) const = default;
};

constexpr bool IsPatchDigit(char character) {
  return character >= '1' && character <= '8';
}
constexpr int PatchIndex(PatchNumber number) {
  return 8 * (number.Bank - 1) + (number.Number - 1);
}
constexpr PatchNumber PatchNumberOfIndex(int index) {
  return {static_cast<uint8_t>(index / 8 + 1), static_cast<uint8_t>(index % 8 + 1)};
}
// Byte offset of a patch in the PatchArea.
constexpr int PatchOffset(uint8_t bankDigit, uint8_t numberDigit) {
  return (bankDigit - 1) * 3584 + (numberDigit - 1) * PatchSize;
}
constexpr int PatchOffset(PatchNumber number) {
  return PatchOffset(number.Bank, number.Number);
}

// Program-wide patch state. The EditBuffer follows the bank directly because a
// bank file carries its first 128 bytes after the bank.
struct PatchData {
  PatchBank Bank;
  PatchImage EditBuffer;
  PatchImage SavedPatch;
  PatchImage SendBuffer;
  bool BankFilled = false;
  PatchNumber CurrentPatchNumber{1, 1};
};

constexpr int BankFileSize = 35328;  // 276 records of 128 bytes
constexpr int BankFileRecords = 276;
constexpr int BankRecordSize = 128;

// The memory image that starts at the bank: the bank and the EditBuffer behind it.
uint8_t* BankMemory(PatchData& data);
constexpr size_t BankMemorySize = sizeof(PatchBank) + sizeof(PatchImage);

// Copies between a bank slot and a patch buffer.
void CopyBankToPatch(const PatchBank& bank, PatchNumber number, PatchImage& patch);
void CopyPatchToBank(const PatchImage& patch, PatchBank& bank, PatchNumber number);
void InitialisePatchData(PatchData& data);

// A bulk dump receive fed whatever bytes the interface hands over after 0x97.
// Whatever they are, the bank afterwards is either exactly as before (flags
// included) or, when at least a whole dump's worth of bytes came, the first
// packet is a data set and every packet passes its checksum, the 136 packets
// counted out of the input by position.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fakes.h"
#include "librarian/bank_transfer.h"
#include "require.h"

namespace {
constexpr size_t kHeader = 6, kTrailer = 2;
constexpr size_t kDumpBytes = 135 * (kHeader + 3 + 256 + kTrailer) + kHeader + 3 + 128 + kTrailer;

// The bank the dump in the input must leave, counted byte by byte.
void CountOut(const uint8_t* in, PatchBank& bank) {
  for (int packet = 0; packet < PacketCount; ++packet) {
    in += kHeader;
    std::memcpy(&bank.PacketAddressTable[static_cast<size_t>(packet) * 3], in, 3);
    in += 3;
    const size_t length = packet == PacketCount - 1 ? 128 : 256;
    uint8_t* to = packet < 112 ? bank.PatchArea.data() + packet * 256
                               : bank.ReverbArea.data() + (packet - 112) * 256;
    std::memcpy(to, in, length);
    in += length + kTrailer;
  }
}

// Address, data and checksum of every packet, counted by position, add up to
// a multiple of 128.
bool ChecksumsSound(const uint8_t* in) {
  for (int packet = 0; packet < PacketCount; ++packet) {
    in += kHeader;
    const size_t length = packet == PacketCount - 1 ? 128 : 256;
    unsigned sum = 0;
    for (size_t i = 0; i < 3 + length + 1; ++i) sum += in[i];
    if (sum % 128 != 0) return false;
    in += 3 + length + kTrailer;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh program for every input, so no run leaves anything for the next.
  const auto t = std::make_unique<TestProgram>();
  ShowWindow(t->p.screen, t->p.shell.BankMenuWindow);
  Program& p = t->p;

  // A bank that is already there, so an untouched one can be told apart.
  for (size_t i = 0; i < BankMemorySize; ++i) BankMemory(p.patch)[i] = static_cast<uint8_t>(i * 7);
  p.patch.BankFilled = false;
  p.patch.CurrentPatchNumber = {4, 5};
  const PatchBank before = p.patch.Bank;

  t->terminal.Type("Y");
  t->mpu.AfterCommand(MpuCommands::ExclusiveIn, std::vector<uint8_t>(data, data + size));
  ReceiveBank(p.screen, p.mpu, p.midi, p.patch);

  const bool complete = size >= kDumpBytes && data[kHeader - 1] == 0x12 && ChecksumsSound(data);
  if (!complete) {
    REQUIRE(std::memcmp(&p.patch.Bank, &before, sizeof before) == 0);
    REQUIRE(!p.patch.BankFilled);
    REQUIRE(p.patch.CurrentPatchNumber == PatchNumber{4, 5});
  } else {
    PatchBank expected = before;
    CountOut(data, expected);
    REQUIRE(std::memcmp(&p.patch.Bank, &expected, sizeof expected) == 0);
    REQUIRE(p.patch.BankFilled);
    REQUIRE(p.patch.CurrentPatchNumber == PatchNumber{1, 1});
  }
  // Exclusive input is switched off again on every path, and interrupts unmasked.
  const std::vector<uint8_t> commands = t->mpu.Commands();
  REQUIRE(!commands.empty() && commands[0] == MpuCommands::ExclusiveIn);
  bool closed = false;
  for (uint8_t c : commands) closed = closed || c == MpuCommands::ExclusiveOff;
  REQUIRE(closed && !p.mpu.InterruptsMasked);
  return 0;
}

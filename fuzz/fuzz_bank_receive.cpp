// A bulk dump receive fed whatever bytes the interface hands over after 0x97.
// Whatever they are, the bank afterwards is either exactly as before (flags
// included) or replaced by a bank whose 136 packets all came, in their order,
// as sound data sets of the program's device: the right address, seven-bit
// data and checksum. A dump that is exactly the interface's form of a sound
// dump is always taken, byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "d50/dump_plan.h"
#include "d50/exclusive_codec.h"
#include "fakes.h"
#include "librarian/bank_transfer.h"
#include "require.h"

namespace {
constexpr uint8_t Marker = 0xFF;  // the interface's mark before each message it hands over

// The data set that carries the bank's packet to the device, as the synthesizer sends it.
D50::Message PacketMessage(const PatchBank& bank, uint8_t device, int packet) {
  return D50::DataSetMessage(device, D50::SevenBitAddress(D50::DumpPacketAddress(packet)),
                             D50::DumpPacketStart(bank, packet), D50::DumpPacketSize(packet));
}

// The bank's 136 packets are found in the input, each after the one before.
bool PacketsCameInOrder(std::span<const uint8_t> in, const PatchBank& bank, uint8_t device) {
  auto from = in.begin();
  for (int packet = 0; packet < D50::DumpPackets; ++packet) {
    const D50::Message message = PacketMessage(bank, device, packet);
    const auto found = std::search(from, in.end(), message.View().begin(), message.View().end());
    if (found == in.end()) return false;
    from = found + message.Length;
  }
  return true;
}

// The input is, from its start, a marked sound dump for the device: the bank
// that dump carries, or nothing.
bool SoundDump(std::span<const uint8_t> in, uint8_t device, const PatchBank& base,
               PatchBank& carried) {
  carried = base;
  size_t at = 0;
  for (int packet = 0; packet < D50::DumpPackets; ++packet) {
    const size_t length = static_cast<size_t>(D50::DumpPacketSize(packet));
    const size_t body = 1 + D50::HeaderBytes + D50::AddressBytes;
    if (in.size() < at + body + length + 2 || in[at] != Marker) return false;
    const uint8_t* data = &in[at + body];
    if (!std::all_of(data, data + length, [](uint8_t b) { return b < 0x80; })) return false;
    const D50::Message message =
        D50::DataSetMessage(device, D50::SevenBitAddress(D50::DumpPacketAddress(packet)), data,
                            static_cast<int>(length));
    if (!std::equal(message.View().begin(), message.View().end(),
                    in.begin() + static_cast<long>(at) + 1))
      return false;
    std::copy(data, data + length, D50::DumpPacketStart(carried, packet));
    std::copy(&in[at + body - D50::AddressBytes], &in[at + body],
              &carried.PacketAddressTable[static_cast<size_t>(packet * D50::AddressBytes)]);
    at += 1 + static_cast<size_t>(message.Length);
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh program for every input, so no run leaves anything for the next.
  const auto t = std::make_unique<TestProgram>();
  ShowWindow(t->p.screen, t->p.shell.BankMenuWindow);
  Program& program = t->p;
  const std::span<const uint8_t> in(data, size);

  // A bank that is already there, so an untouched one can be told apart.
  for (size_t i = 0; i < BankMemorySize; ++i)
    BankMemory(program.patch)[i] = static_cast<uint8_t>(i * 7);
  program.patch.BankFilled = false;
  program.patch.CurrentPatchNumber = {4, 5};
  const PatchBank before = program.patch.Bank;

  t->terminal.Type("Y");
  t->mpu.AfterCommand(MpuCommands::ExclusiveIn, std::vector<uint8_t>(in.begin(), in.end()));
  ReceiveBank(program.screen, program.mpu, program.midi, program.patch);

  const uint8_t device = program.midi.Device;
  const bool unchanged = std::memcmp(&program.patch.Bank, &before, sizeof before) == 0;
  if (unchanged) {
    REQUIRE(!program.patch.BankFilled);
    REQUIRE(program.patch.CurrentPatchNumber == PatchNumber{4, 5});
  } else {
    REQUIRE(program.patch.BankFilled);
    REQUIRE(program.patch.CurrentPatchNumber == PatchNumber{1, 1});
    REQUIRE(D50::FirstMisplacedPacket(program.patch.Bank) == -1);
    REQUIRE(PacketsCameInOrder(in, program.patch.Bank, device));
  }
  PatchBank carried;
  if (SoundDump(in, device, before, carried))
    REQUIRE(std::memcmp(&program.patch.Bank, &carried, sizeof carried) == 0 &&
            program.patch.BankFilled);

  // Exclusive input is switched off again on every path, and interrupts unmasked.
  const std::vector<uint8_t> commands = t->mpu.Commands();
  REQUIRE(!commands.empty() && commands[0] == MpuCommands::ExclusiveIn);
  bool closed = false;
  for (uint8_t c : commands) closed = closed || c == MpuCommands::ExclusiveOff;
  REQUIRE(closed && !program.mpu.InterruptsMasked);
  return 0;
}

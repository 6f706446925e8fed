#include "midi/bank_transfer.h"

#include <cctype>

#include "midi/exclusive.h"

namespace {
constexpr int DumpPolls = 30000;  // with a 1 ms pause each: about 30 seconds
constexpr int PacketData = 256;
constexpr int LastPacketData = 128;
constexpr int PatchPackets = PatchAreaSize / PacketData;
static_assert(PatchPackets * PacketData == PatchAreaSize);
static_assert((PacketCount - PatchPackets - 1) * PacketData + LastPacketData == ReverbAreaSize);
static_assert(PacketCount * 3 <= PacketAddressTableSize);

constexpr int PacketHeader = 6;   // marker, 0xF0, maker, device, model, command
constexpr int PacketTrailer = 2;  // checksum, 0xF7

// Packets fill the PatchArea and then the ReverbArea, one after another.
template <typename Bank>
auto* PacketStart(Bank& bank, int packet) {
  return packet < PatchPackets ? bank.PatchArea.data() + packet * PacketData
                               : bank.ReverbArea.data() + (packet - PatchPackets) * PacketData;
}
constexpr int PacketSize(int packet) {
  return packet == PacketCount - 1 ? LastPacketData : PacketData;
}

bool IsYes(Screen& s) {
  return std::toupper(GetKey(s)) == 'Y';
}

void Ask(Screen& s, const char* question, int cursorColumn) {
  WriteAt(s, 20, 20, question, 0, 0, WriteModes::CharactersOnly);
  PlaceCursor(s, cursorColumn, 20);
}

// Two lines at the left of the bank menu's message rows.
void ShowTwoLines(Screen& s, const char* first, const char* second) {
  MoveTo(s, 3, 15);
  WriteText(s, first);
  MoveTo(s, 3, 16);
  WriteText(s, second);
}

enum class DumpResult { Complete, WrongFormat, Incomplete };

// Counts the bytes of each packet by position; only the first packet's
// command byte is looked at.
DumpResult ReceiveDump(MpuPort& port, PatchBank& bank) {
  for (int packet = 0; packet < PacketCount; ++packet) {
    uint8_t header[PacketHeader];
    if (!ReadExclusiveBytes(port, header, PacketHeader)) return DumpResult::Incomplete;
    if (packet == 0 && header[PacketHeader - 1] != Exclusive::DataSet)
      return DumpResult::WrongFormat;
    uint8_t* address = &bank.PacketAddressTable[static_cast<size_t>(packet * 3)];
    if (!ReadExclusiveBytes(port, address, 3) ||
        !ReadExclusiveBytes(port, PacketStart(bank, packet), PacketSize(packet)) ||
        !ReadExclusiveBytes(port, nullptr, PacketTrailer))
      return DumpResult::Incomplete;
  }
  return DumpResult::Complete;
}
}  // namespace

void ReceiveBank(Screen& s, MpuPort& port, PatchData& data) {
  Ask(s, "Receive D-50 Patches?  (Y/N)", 49);
  if (!IsYes(s)) return;
  WriteAt(s, 4, 20, "Waiting for PATCHES - * Data Transfer *  [ BULK DUMP.O ]", 0, 0,
          WriteModes::CharactersOnly);
  PlaceCursor(s, 60, 20);
  Present(s);
  OpenExclusiveInput(port);
  if (!AwaitFirstByte(s, port, DumpPolls, 1)) {
    CloseExclusiveInput(port);
    ShowTwoLines(s, "NOT RECEIVING MIDI DATA!  Are the MIDI Cables Connected?",
                 "Did you initiate a Bulk Dump from the D-50?  (See P.63) ");
    FlushKeys(s);
    GetKey(s);
    return;
  }
  WriteAt(s, 4, 20, "                Receiving D-50 PATCH BANK...            ", 0, 0,
          WriteModes::CharactersOnly);
  PlaceCursor(s, 48, 20);
  Present(s);

  // The dump goes into a copy and replaces the bank only once all 136 packets
  // are in, so a dump that stops short leaves the bank as it was (the unused
  // end of the address table included).
  PatchBank received = data.Bank;
  switch (ReceiveDump(port, received)) {
    case DumpResult::Complete:
      CloseExclusiveInput(port);
      data.Bank = received;
      data.BankFilled = true;
      data.CurrentPatchNumber = PatchNumber{1, 1};
      MoveTo(s, 8, 15);
      WriteText(s, "MIDI DATA RECEIVED!  Hit any key to continue...");
      Beep(s);
      GetKey(s);
      return;
    case DumpResult::WrongFormat:
      PlaceCursor(s, 4, 20);
      WriteText(s, "Incorrect Format - Hold Data Transfer Button for One-Way");
      PlaceCursor(s, 4, 21);
      WriteText(s, "Data Dump!  See Roland Adv. Manual Pg.63 - One-Way Mode. ");
      CloseExclusiveInput(port);
      SendExclusive(port, RejectionMessage());
      GetKey(s);
      return;
    case DumpResult::Incomplete:
      ShowTwoLines(s, "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way.",
                   "Nothing was changed.  Hit any key to continue...");
      CloseExclusiveInput(port);
      FlushKeys(s);
      GetKey(s);
      return;
  }
}

void SendBank(Screen& s, MpuPort& port, const PatchData& data) {
  Ask(s, "Send D-50 Patches?  (Y/N)", 46);
  if (!IsYes(s)) return;
  if (!data.BankFilled) {
    MoveTo(s, 3, 15);
    WriteText(s, "Patch Bank Buffer is empty!  Hit any key to continue...");
    GetKey(s);
    return;
  }
  MoveTo(s, 19, 15);
  WriteText(s, "SENDING D-50 PATCH BANK...");
  Present(s);
  const PatchBank& bank = data.Bank;
  for (int packet = 0; packet < PacketCount; ++packet) {
    if (packet > 0) Wait(s, 100);
    const uint8_t* table = &bank.PacketAddressTable[static_cast<size_t>(packet * 3)];
    const ExclusiveAddress address{table[0], table[1], table[2]};
    if (!SendExclusive(port,
                       DataSetMessage(address, PacketStart(bank, packet), PacketSize(packet)))) {
      // An interface that stops taking bytes would otherwise cost the bound
      // on every remaining byte and end in "sent".
      ShowTwoLines(s, "MIDI INTERFACE NOT RESPONDING!  The bank was not all sent.",
                   "Hit any key to continue...");
      FlushKeys(s);
      GetKey(s);
      return;
    }
  }
  MoveTo(s, 19, 15);
  WriteText(s, "MIDI DATA SENT!           ");
  MoveTo(s, 34, 15);
  Beep(s);
  Wait(s, 1000);
}

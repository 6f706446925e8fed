#include "librarian/bank_transfer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "formats/bank_layouts.h"
#include "midi/handshake_transfers.h"
#include "midi/transfers.h"

namespace {
bool IsYes(Screen& s) {
  return std::toupper(GetKey(s)) == 'Y';
}

void Ask(Screen& s, const char* question, int cursorColumn) {
  WriteAt(s, 20, 20, question, 0, 0, WriteModes::CharactersOnly);
  PlaceCursor(s, cursorColumn, 20);
}

// Two lines at the left of the bank menu's message rows.
void ShowTwoLines(Screen& s, const std::string& first, const char* second) {
  MoveTo(s, 3, 15);
  WriteText(s, first);
  MoveTo(s, 3, 16);
  WriteText(s, second);
}

// A message that nothing follows but the key that takes it away.
void ShowTwoLinesAndWait(Screen& s, const std::string& first, const char* second) {
  ShowTwoLines(s, first, second);
  FlushKeys(s);
  GetKey(s);
}

// What was wrong with a damaged dump: packets that came broken, which no
// checksum can vouch for, before those that failed it.
std::string DamageText(const TransferResult& result) {
  if (result.BrokenPackets > 0)
    return std::to_string(result.BrokenPackets) +
           (result.BrokenPackets == 1 ? " packet" : " packets") + " cut short or out of place.";
  return std::to_string(result.ChecksumFailures) + " packets failed their checksum.";
}

// A basic channel as the messages show it: "01".
std::string TwoDigits(int channel) {
  return {static_cast<char>('0' + channel / 10), static_cast<char>('0' + channel % 10)};
}

// Above the message of a transfer that came short, why: messages the port
// had no room for, or could not send. Cut to the window's width.
void ShowLost(Screen& s, const std::string& why) {
  std::string text = why + ".";
  text.resize(std::min<size_t>(text.size(), 60));
  WriteAt(s, 4, 19, text, 0, 0, WriteModes::CharactersOnly);
}
}  // namespace

void ReceiveBank(Screen& s, MpuPort& port, const MidiSettings& midi, PatchData& data) {
  Ask(s, "Receive D-50 Patches?  (Y/N)", 49);
  if (!IsYes(s)) return;
  WriteAt(s, 4, 20, "Waiting for PATCHES - * Data Transfer *  [ BULK DUMP.O ]", 0, 0,
          WriteModes::CharactersOnly);
  PlaceCursor(s, 60, 20);
  Present(s);

  // The dump goes into a copy and replaces the bank only once all 136 packets
  // are in and sound, so a dump that stops short or comes damaged leaves the
  // bank as it was (the unused end of the address table included).
  PatchBank received = data.Bank;
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  hooks.Progress = [&s](int done, int) {
    if (done > 0) return;
    WriteAt(s, 4, 20, "                Receiving D-50 PATCH BANK...            ", 0, 0,
            WriteModes::CharactersOnly);
    PlaceCursor(s, 48, 20);
    Present(s);
  };
  // With --handshake the same screens stand over the handshake transfer.
  const TransferResult result = midi.Handshake
                                    ? ReceiveHandshakeBank(port, midi.Device, received, hooks)
                                    : ReceiveBulkDump(port, midi.Device, received, hooks);
  switch (result.Status) {
    case TransferStatus::Complete:
      data.Bank = received;
      data.BankFilled = true;
      data.CurrentPatchNumber = PatchNumber{1, 1};
      MoveTo(s, 8, 15);
      WriteText(s, "MIDI DATA RECEIVED!  Hit any key to continue...");
      Beep(s);
      GetKey(s);
      return;
    case TransferStatus::NoAnswer:
      ShowTwoLines(s, "NOT RECEIVING MIDI DATA!  Are the MIDI Cables Connected?",
                   "Did you initiate a Bulk Dump from the D-50?  (See P.63) ");
      FlushKeys(s);
      GetKey(s);
      return;
    case TransferStatus::WrongFormat:
      PlaceCursor(s, 4, 20);
      WriteText(s, "Incorrect Format - Hold Data Transfer Button for One-Way");
      PlaceCursor(s, 4, 21);
      WriteText(s, "Data Dump!  See Roland Adv. Manual Pg.63 - One-Way Mode. ");
      GetKey(s);
      return;
    case TransferStatus::Damaged:
      ShowTwoLinesAndWait(s, "MIDI DATA DAMAGED!  " + DamageText(result),
                          "Nothing was changed.  Hit any key to continue...");
      return;
    case TransferStatus::Incomplete:
    case TransferStatus::NotSevenBit:
    case TransferStatus::NotSent:
      if (result.Packets == 0 && result.OtherDevice >= 0) {
        ShowTwoLinesAndWait(
            s,
            "WRONG DEVICE!  The Bulk Dump came on BasicCH: " + TwoDigits(result.OtherDevice + 1) +
                ", not " + TwoDigits(midi.Device + 1) + ".",
            "Nothing was changed.  Hit any key to continue...");
        return;
      }
      if (result.DroppedMessages > 0) ShowLost(s, DroppedMessagesText(result.DroppedMessages));
      ShowTwoLinesAndWait(s, "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way.",
                          "Nothing was changed.  Hit any key to continue...");
      return;
    case TransferStatus::NotResponding:
      ShowTwoLinesAndWait(s, "MIDI INTERFACE NOT RESPONDING!  The MIDI port has gone away.",
                          "Nothing was changed.  Hit any key to continue...");
      return;
  }
}

void SendBank(Screen& s, MpuPort& port, const MidiSettings& midi, const PatchData& data) {
  Ask(s, "Send D-50 Patches?  (Y/N)", 46);
  if (!IsYes(s)) return;
  if (!data.BankFilled) {
    MoveTo(s, 3, 15);
    WriteText(s, "Patch Bank Buffer is empty!  Hit any key to continue...");
    GetKey(s);
    return;
  }
  // Patches loaded as singles into a bank that never had reverb data: the
  // synthesizer would take zeros as its reverb types, and packets to no address.
  if (ReverbAreaEmpty(data.Bank)) {
    ShowTwoLinesAndWait(s, "NO REVERB DATA IN THE BANK!  Nothing was sent.",
                        "Load a whole bank first.  Hit any key to continue...");
    return;
  }
  MoveTo(s, 19, 15);
  WriteText(s, "SENDING D-50 PATCH BANK...");
  Present(s);
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  const TransferResult result =
      midi.Handshake ? SendHandshakeBank(port, midi.Device, data.Bank, hooks)
                     : SendBulkDump(port, midi.Device, data.Bank, midi.BankPauseMs, hooks);
  switch (result.Status) {
    case TransferStatus::Complete:
      if (result.UnsentMessages == 0) break;
      // The interface took every byte, but the port behind it could not send them all.
      ShowLost(s, UnsentMessagesText(result.UnsentMessages));
      ShowTwoLinesAndWait(s, "MIDI DATA NOT ALL SENT!  The port could not send it all.",
                          "Hit any key to continue...");
      return;
    case TransferStatus::NotSevenBit:
      // Checked before the first packet: such a byte would cut a message short
      // (0xF7) or reset the synthesizer (0xFF).
      ShowTwoLinesAndWait(s, "BANK DATA DAMAGED!  Bytes above 127 - nothing was sent.",
                          "Hit any key to continue...");
      return;
    default:
      // An interface that stops taking bytes would otherwise cost the bound
      // on every remaining byte and end in "sent".
      ShowTwoLinesAndWait(s, "MIDI INTERFACE NOT RESPONDING!  The bank was not all sent.",
                          "Hit any key to continue...");
      return;
  }
  MoveTo(s, 19, 15);
  WriteText(s, "MIDI DATA SENT!           ");
  MoveTo(s, 34, 15);
  Beep(s);
  Wait(s, 1000);
}

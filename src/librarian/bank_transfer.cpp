#include "librarian/bank_transfer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "formats/bank_layouts.h"
#include "midi/handshake_transfers.h"
#include "midi/transfers.h"

namespace {
bool IsYes(Screen& screen) {
  return std::toupper(GetKey(screen)) == 'Y';
}

void Ask(Screen& screen, const char* question, int cursorColumn) {
  WriteAt(screen, 20, 20, question, 0, 0, WriteModes::CharactersOnly);
  PlaceCursor(screen, cursorColumn, 20);
}

// Two lines at the left of the bank menu's message rows.
void ShowTwoLines(Screen& screen, const std::string& first, const char* second) {
  MoveTo(screen, 3, 15);
  WriteText(screen, first);
  MoveTo(screen, 3, 16);
  WriteText(screen, second);
}

// A message that nothing follows but the key that takes it away.
void ShowTwoLinesAndWait(Screen& screen, const std::string& first, const char* second) {
  ShowTwoLines(screen, first, second);
  FlushKeys(screen);
  GetKey(screen);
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
void ShowLost(Screen& screen, const std::string& why) {
  std::string text = why + ".";
  text.resize(std::min<size_t>(text.size(), 60));
  WriteAt(screen, 4, 19, text, 0, 0, WriteModes::CharactersOnly);
}
}  // namespace

void ReceiveBank(Screen& screen, MpuPort& port, const MidiSettings& midi, PatchData& data) {
  Ask(screen, "Receive D-50 Patches?  (Y/N)", 49);
  if (!IsYes(screen)) return;
  WriteAt(screen, 4, 20, "Waiting for PATCHES - * Data Transfer *  [ BULK DUMP.O ]", 0, 0,
          WriteModes::CharactersOnly);
  PlaceCursor(screen, 60, 20);
  Present(screen);

  // The dump goes into a copy and replaces the bank only once all 136 packets
  // are in and sound, so a dump that stops short or comes damaged leaves the
  // bank as it was (the unused end of the address table included).
  PatchBank received = data.Bank;
  TransferHooks hooks;
  hooks.Idle = [&screen] { Present(screen); };
  hooks.Progress = [&screen](int done, int) {
    if (done > 0) return;
    WriteAt(screen, 4, 20, "                Receiving D-50 PATCH BANK...            ", 0, 0,
            WriteModes::CharactersOnly);
    PlaceCursor(screen, 48, 20);
    Present(screen);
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
      MoveTo(screen, 8, 15);
      WriteText(screen, "MIDI DATA RECEIVED!  Hit any key to continue...");
      Beep(screen);
      GetKey(screen);
      return;
    case TransferStatus::NoAnswer:
      ShowTwoLines(screen, "NOT RECEIVING MIDI DATA!  Are the MIDI Cables Connected?",
                   "Did you initiate a Bulk Dump from the D-50?  (See P.63) ");
      FlushKeys(screen);
      GetKey(screen);
      return;
    case TransferStatus::WrongFormat:
      PlaceCursor(screen, 4, 20);
      WriteText(screen, "Incorrect Format - Hold Data Transfer Button for One-Way");
      PlaceCursor(screen, 4, 21);
      WriteText(screen, "Data Dump!  See Roland Adv. Manual Pg.63 - One-Way Mode. ");
      GetKey(screen);
      return;
    case TransferStatus::Damaged:
      ShowTwoLinesAndWait(screen, "MIDI DATA DAMAGED!  " + DamageText(result),
                          "Nothing was changed.  Hit any key to continue...");
      return;
    case TransferStatus::Incomplete:
    case TransferStatus::NotSevenBit:
    case TransferStatus::NotSent:
      if (result.Packets == 0 && result.OtherDevice >= 0) {
        ShowTwoLinesAndWait(
            screen,
            "WRONG DEVICE!  The Bulk Dump came on BasicCH: " + TwoDigits(result.OtherDevice + 1) +
                ", not " + TwoDigits(midi.Device + 1) + ".",
            "Nothing was changed.  Hit any key to continue...");
        return;
      }
      if (result.DroppedMessages > 0) ShowLost(screen, DroppedMessagesText(result.DroppedMessages));
      ShowTwoLinesAndWait(screen, "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way.",
                          "Nothing was changed.  Hit any key to continue...");
      return;
    case TransferStatus::NotResponding:
      ShowTwoLinesAndWait(screen, "MIDI INTERFACE NOT RESPONDING!  The MIDI port has gone away.",
                          "Nothing was changed.  Hit any key to continue...");
      return;
  }
}

void SendBank(Screen& screen, MpuPort& port, const MidiSettings& midi, const PatchData& data) {
  Ask(screen, "Send D-50 Patches?  (Y/N)", 46);
  if (!IsYes(screen)) return;
  if (!data.BankFilled) {
    MoveTo(screen, 3, 15);
    WriteText(screen, "Patch Bank Buffer is empty!  Hit any key to continue...");
    GetKey(screen);
    return;
  }
  // Patches loaded as singles into a bank that never had reverb data: the
  // synthesizer would take zeros as its reverb types, and packets to no address.
  if (ReverbAreaEmpty(data.Bank)) {
    ShowTwoLinesAndWait(screen, "NO REVERB DATA IN THE BANK!  Nothing was sent.",
                        "Load a whole bank first.  Hit any key to continue...");
    return;
  }
  MoveTo(screen, 19, 15);
  WriteText(screen, "SENDING D-50 PATCH BANK...");
  Present(screen);
  TransferHooks hooks;
  hooks.Idle = [&screen] { Present(screen); };
  const TransferResult result =
      midi.Handshake ? SendHandshakeBank(port, midi.Device, data.Bank, hooks)
                     : SendBulkDump(port, midi.Device, data.Bank, midi.BankPauseMs, hooks);
  switch (result.Status) {
    case TransferStatus::Complete:
      if (result.UnsentMessages == 0) break;
      // The interface took every byte, but the port behind it could not send them all.
      ShowLost(screen, UnsentMessagesText(result.UnsentMessages));
      ShowTwoLinesAndWait(screen, "MIDI DATA NOT ALL SENT!  The port could not send it all.",
                          "Hit any key to continue...");
      return;
    case TransferStatus::NotSevenBit:
      // Checked before the first packet: such a byte would cut a message short
      // (0xF7) or reset the synthesizer (0xFF).
      ShowTwoLinesAndWait(screen, "BANK DATA DAMAGED!  Bytes above 127 - nothing was sent.",
                          "Hit any key to continue...");
      return;
    default:
      // An interface that stops taking bytes would otherwise cost the bound
      // on every remaining byte and end in "sent".
      ShowTwoLinesAndWait(screen, "MIDI INTERFACE NOT RESPONDING!  The bank was not all sent.",
                          "Hit any key to continue...");
      return;
  }
  MoveTo(screen, 19, 15);
  WriteText(screen, "MIDI DATA SENT!           ");
  MoveTo(screen, 34, 15);
  Beep(screen);
  Wait(screen, 1000);
}

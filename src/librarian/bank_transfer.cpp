#include "librarian/bank_transfer.h"

#include <algorithm>
#include <cctype>
#include <string>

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
void ShowTwoLines(Screen& s, const char* first, const char* second) {
  MoveTo(s, 3, 15);
  WriteText(s, first);
  MoveTo(s, 3, 16);
  WriteText(s, second);
}

// Above the incomplete message, why the dump came short: messages the port
// had no room for. Cut to the window's width.
void ShowDropped(Screen& s, size_t count) {
  std::string text = std::to_string(count) +
                     (count == 1 ? " MIDI message was" : " MIDI messages were") +
                     " dropped: the input buffer was full.";
  text.resize(std::min<size_t>(text.size(), 60));
  WriteAt(s, 4, 19, text, 0, 0, WriteModes::CharactersOnly);
}
}  // namespace

void ReceiveBank(Screen& s, MpuPort& port, PatchData& data) {
  Ask(s, "Receive D-50 Patches?  (Y/N)", 49);
  if (!IsYes(s)) return;
  WriteAt(s, 4, 20, "Waiting for PATCHES - * Data Transfer *  [ BULK DUMP.O ]", 0, 0,
          WriteModes::CharactersOnly);
  PlaceCursor(s, 60, 20);
  Present(s);

  // The dump goes into a copy and replaces the bank only once all 136 packets
  // are in, so a dump that stops short leaves the bank as it was (the unused
  // end of the address table included).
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
  const TransferResult result = ReceiveBulkDump(port, received, hooks);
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
    case TransferStatus::Incomplete:
      if (result.DroppedMessages > 0) ShowDropped(s, result.DroppedMessages);
      ShowTwoLines(s, "MIDI DATA INCOMPLETE!  The Bulk Dump stopped part-way.",
                   "Nothing was changed.  Hit any key to continue...");
      FlushKeys(s);
      GetKey(s);
      return;
    case TransferStatus::NotResponding:
      ShowTwoLines(s, "MIDI INTERFACE NOT RESPONDING!  The MIDI port has gone away.",
                   "Nothing was changed.  Hit any key to continue...");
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
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  if (SendBulkDump(port, data.Bank, SendPauseMs, hooks).Status != TransferStatus::Complete) {
    // An interface that stops taking bytes would otherwise cost the bound
    // on every remaining byte and end in "sent".
    ShowTwoLines(s, "MIDI INTERFACE NOT RESPONDING!  The bank was not all sent.",
                 "Hit any key to continue...");
    FlushKeys(s);
    GetKey(s);
    return;
  }
  MoveTo(s, 19, 15);
  WriteText(s, "MIDI DATA SENT!           ");
  MoveTo(s, 34, 15);
  Beep(s);
  Wait(s, 1000);
}

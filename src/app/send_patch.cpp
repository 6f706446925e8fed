#include "app/send_patch.h"

void SendWholePatch(Screen& s, MpuPort& port, const MidiSettings& midi,
                    const PatchImage& sendBuffer, int column, int row) {
  PlaceCursor(s, column, row);
  WriteText(s, "Sending Patch! ");
  Present(s);
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  const TransferResult sent = SendTemporaryPatch(port, midi.Device, sendBuffer, hooks);
  if (sent.Status == TransferStatus::NotSevenBit)
    ShowPatchNotSent(s, column, row, BytesAbove127);
  else if (sent.Status != TransferStatus::Complete || sent.UnsentMessages > 0)
    ShowPatchNotSent(s, column, row, MidiNotResponding);
}

void ShowPatchNotSent(Screen& s, int column, int row, const char* why) {
  PlaceCursor(s, column, row);
  WriteText(s, std::string("PATCH NOT SENT! - ") + why + "  Hit any key...");
  FlushKeys(s);
  GetKey(s);
}

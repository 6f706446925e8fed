#include "app/send_patch.h"

void SendWholePatch(Screen& screen, MpuPort& port, const MidiSettings& midi,
                    const PatchImage& sendBuffer, int column, int row) {
  PlaceCursor(screen, column, row);
  WriteText(screen, "Sending Patch! ");
  Present(screen);
  TransferHooks hooks;
  hooks.Idle = [&screen] { Present(screen); };
  const TransferResult sent = SendTemporaryPatch(port, midi.Device, sendBuffer, hooks);
  if (sent.Status == TransferStatus::NotSevenBit)
    ShowPatchNotSent(screen, column, row, BytesAbove127);
  else if (sent.Status != TransferStatus::Complete || sent.UnsentMessages > 0)
    ShowPatchNotSent(screen, column, row, MidiNotResponding);
}

void ShowPatchNotSent(Screen& screen, int column, int row, const char* why) {
  PlaceCursor(screen, column, row);
  WriteText(screen, std::string("PATCH NOT SENT! - ") + why + "  Hit any key...");
  FlushKeys(screen);
  GetKey(screen);
}

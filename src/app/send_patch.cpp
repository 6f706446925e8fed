#include "app/send_patch.h"

void SendWholePatch(Screen& s, MpuPort& port, const MidiSettings& midi,
                    const PatchImage& sendBuffer, int column, int row) {
  PlaceCursor(s, column, row);
  WriteText(s, "Sending Patch! ");
  Present(s);
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  if (SendTemporaryPatch(port, midi.Device, sendBuffer, hooks).Status ==
      TransferStatus::NotSevenBit)
    ShowPatchNotSent(s, column, row);
}

void ShowPatchNotSent(Screen& s, int column, int row) {
  PlaceCursor(s, column, row);
  WriteText(s, "PATCH NOT SENT! - Bytes above 127.  Hit any key...");
  FlushKeys(s);
  GetKey(s);
}

#include "app/send_patch.h"

#include "midi/transfers.h"

void SendWholePatch(Screen& s, MpuPort& port, const PatchImage& sendBuffer, int column, int row) {
  PlaceCursor(s, column, row);
  WriteText(s, "Sending Patch! ");
  Present(s);
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  SendTemporaryPatch(port, sendBuffer, hooks);
}

#pragma once
// The whole-patch send as the librarian and the editor show it.
#include "midi/mpu_port.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

// Shows "Sending Patch! " at the position and sends the buffer as two DT1s.
void SendWholePatch(Screen& s, MpuPort& port, const PatchImage& sendBuffer, int column, int row);

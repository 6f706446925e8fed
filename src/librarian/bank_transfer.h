#pragma once
// The whole bank as a one-way bulk dump, received and sent, inside the bank
// menu's window.
#include "midi/mpu_port.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

void ReceiveBank(Screen& s, MpuPort& port, PatchData& data);
void SendBank(Screen& s, MpuPort& port, const PatchData& data);

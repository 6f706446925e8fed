#pragma once
// The whole bank as a one-way bulk dump, received and sent, inside the bank
// menu's window.
#include "midi/mpu_port.h"
#include "midi/transfers.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

void ReceiveBank(Screen& screen, MpuPort& port, const MidiSettings& midi, PatchData& data);
void SendBank(Screen& screen, MpuPort& port, const MidiSettings& midi, const PatchData& data);

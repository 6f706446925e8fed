#pragma once
// Roland exclusive messages as the program speaks them to the D-50: the
// checksum, the block and whole-patch sends, the current-patch request.
#include <cstdint>

#include "midi/mpu_port.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

uint8_t ExclusiveChecksum(uint16_t runningSum);
// Sends the EditBuffer's block of the given editor page (0..6) as one DT1.
void SendPatchBlock(MpuPort& port, const PatchImage& editBuffer, int editPage);
// Shows "Sending Patch! " at the position and sends the buffer as two DT1s.
void SendWholePatch(Screen& s, MpuPort& port, const PatchImage& sendBuffer, int column, int row);
// Asks the synthesizer for its temporary patch and stores it in the EditBuffer;
// messages go to row 25 in the current text colours.
void RequestCurrentPatch(Screen& s, MpuPort& port, PatchImage& editBuffer);

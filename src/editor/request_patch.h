#pragma once
// The synthesizer's current patch into the editor.
#include "midi/mpu_port.h"
#include "midi/transfers.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

// Asks the synthesizer for its temporary patch and stores it in the EditBuffer;
// messages go to row 25 in the current text colours.
void RequestCurrentPatch(Screen& screen, MpuPort& port, const MidiSettings& midi,
                         PatchImage& editBuffer);

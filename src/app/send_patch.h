#pragma once
// The whole-patch send as the librarian and the editor show it.
#include "midi/mpu_port.h"
#include "midi/transfers.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

// Shows "Sending Patch! " at the position and sends the buffer as two DT1s. A
// patch with bytes above 127 is not sent, and one that did not go out whole
// (the interface or its port not taking it): a message at the same place says
// so and waits for a key.
void SendWholePatch(Screen& screen, MpuPort& port, const MidiSettings& midi,
                    const PatchImage& sendBuffer, int column, int row);

// Why a patch or a block was not sent, for the message below.
constexpr const char* BytesAbove127 = "Bytes above 127.";
constexpr const char* MidiNotResponding = "MIDI not responding.";
// What a patch send that did not go out shows, at the place of its
// "Sending Patch! "; the key that takes it away is read here.
void ShowPatchNotSent(Screen& screen, int column, int row, const char* why);

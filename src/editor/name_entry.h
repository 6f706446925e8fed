#pragma once
// Renaming the patch or one of its tones on the editor's prompt row. Both run
// inside the key loop's prompt-line frame and leave the EditorWindow current.
#include "app/program.h"

enum class Tone : uint8_t { Lower, Upper };

void EnterPatchName(Program& program);
void EnterToneName(Program& program, Tone tone);

#pragma once
#include "app/program.h"

void EditPatch(Program& program);
// The editor on one patch from elsewhere (the library browser): it edits a
// copy in the EditBuffer and leaves in patch what the user kept.
void EditPatchImage(Program& program, PatchImage& patch);

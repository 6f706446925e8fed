// PLACEHOLDER: replaced by the real implementation
#include "editor/edit_patch.h"
void EditPatch(Program&) {}

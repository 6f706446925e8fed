// PLACEHOLDER: replaced by the real implementation
#include "librarian/patch_operations.h"
void SendPatch(Program&) {}
void PickPatch(Program&) {}
void ExchangePatches(Program&) {}

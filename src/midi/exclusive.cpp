// PLACEHOLDER: replaced by the real implementation
#include "midi/exclusive.h"
uint8_t ExclusiveChecksum(uint16_t sum) { return static_cast<uint8_t>((128 - (sum % 128)) % 128); }
void SendPatchBlock(MpuPort&, const PatchImage&, int) {}
void SendWholePatch(Screen&, MpuPort&, const PatchImage&, int, int) {}
void RequestCurrentPatch(Screen&, MpuPort&, PatchImage&) {}

// PLACEHOLDER: replaced by the real implementation
#include "midi/bank_transfer.h"
void ReceiveBank(Screen&, MpuPort&, PatchData&) {}
void SendBank(Screen&, MpuPort&, const PatchData&) {}

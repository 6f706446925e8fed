// PLACEHOLDER: replaced by the real implementation
#include "librarian/bank_display.h"
void BankDisplay(Program&) {}
void DrawBankNames(Program&) {}

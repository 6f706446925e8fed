// PLACEHOLDER: replaced by the real implementation
#include "disk/bank_files.h"
void SaveBank(Program&, std::string_view, std::string_view, uint8_t*, int) {}
void LoadBank(Program&, std::string_view, std::string_view, uint8_t*, int) {}

// PLACEHOLDER: replaced by the real implementation
#include "disk/directory.h"
void DiskDirectory(Program&, std::string_view) {}

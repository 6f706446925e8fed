// PLACEHOLDER: replaced by the real implementation
#include "editor/parameters.h"
bool IncrementParameter(Program&, int, int) { return false; }
bool DecrementParameter(Program&, int, int) { return false; }

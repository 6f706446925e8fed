#pragma once
// The parameters of the seven editor pages, looked up by the cursor cell.
#include "shell/program.h"

// Cursor cells are columns and rows inside the EditorWindow's interior.
// Each returns false when the cell carries no parameter on the current page;
// neither sends anything.
bool IncrementParameter(Program& p, int cellColumn, int cellRow);
bool DecrementParameter(Program& p, int cellColumn, int cellRow);

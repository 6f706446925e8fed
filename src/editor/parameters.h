#pragma once
// The parameters of the seven editor pages, looked up by the cursor cell.
#include "app/program.h"
#include "editor/catalogues.h"

// Cursor cells are columns and rows inside the EditorWindow's interior.
// Each returns false when the cell carries no parameter on the current page;
// neither sends anything.
bool IncrementParameter(Program& program, int cellColumn, int cellRow);
bool DecrementParameter(Program& program, int cellColumn, int cellRow);

// The page's row at a cursor cell, or null when the cell (or the page) has none.
const ParameterRow* FindParameter(int page, int cellColumn, int cellRow);
// The 1-based EditBuffer position of a row's byte on a page (0..6).
int ParameterPosition(int page, const ParameterRow& row);
// Rewrites the row's line, label and value, as characters only.
void ShowParameter(Program& program, int page, const ParameterRow& row);

// The body of a page: its heading, its section titles in the page's colours
// and all its parameter lines. Nothing for a page outside 0..6.
void DrawPageBody(Program& program, int page);

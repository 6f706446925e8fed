#pragma once
// A value typed on a complete page: digits, a sign, then Enter. The entry
// shows on the prompt row while it is open; a number outside the range is
// refused there and nothing changes.
#include "app/program.h"

// Opens the entry or adds a digit. On a line whose values are labels, the
// prompt row says to step them instead.
void TypeDigit(Program& program, char digit);
void TypeSign(Program& program, bool negative);
void EraseDigit(Program& program);
// Closes the entry without a change and gives the prompt line back.
void CancelTyped(Program& program);
// Sets the line's byte from the entry; true when it changed the patch.
bool EnterTyped(Program& program);

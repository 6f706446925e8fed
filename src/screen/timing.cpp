#include "screen/screen.h"

void Present(Screen& s) {
  if (s.Term != nullptr) s.Term->Present(s);
}

void Wait(Screen& s, int milliseconds) {
  Present(s);
  if (s.Time != nullptr) s.Time->SleepMicros(static_cast<int64_t>(milliseconds) * 1000);
}

// A terminal has no speaker to tune; its bell is the nearest thing, and the
// tone's length is kept as a pause.
void Beep(Screen& s) {
  if (s.Term != nullptr) s.Term->Bell();
  Wait(s, 100);
}

#include "screen/screen.h"

void Present(Screen& screen) {
  if (screen.Term != nullptr) screen.Term->Present(screen);
}

void Wait(Screen& screen, int milliseconds) {
  Present(screen);
  if (screen.Time != nullptr) screen.Time->SleepMicros(static_cast<int64_t>(milliseconds) * 1000);
}

// A terminal has no speaker to tune; its bell is the nearest thing, and the
// tone's length is kept as a pause.
void Beep(Screen& screen) {
  if (screen.Term != nullptr) screen.Term->Bell();
  Wait(screen, 100);
}

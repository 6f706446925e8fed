#include "screen/screen.h"

void Present(Screen& s) {
  if (s.Term != nullptr) s.Term->Present(s);
}

void Wait(Screen& s, int milliseconds) {
  Present(s);
  if (s.Time != nullptr) s.Time->SleepMicros(static_cast<int64_t>(milliseconds) * 1000);
}

// A terminal has no speaker to tune; its bell is the nearest thing.
void ToneOn(Screen& s, int /*hertz*/) {
  if (s.Term != nullptr) s.Term->Bell();
}

void ToneOff(Screen& /*s*/) {}

void Beep(Screen& s) {
  ToneOn(s, 880);
  Wait(s, 100);
  ToneOff(s);
}

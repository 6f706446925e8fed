#include "app/play_note.h"

bool PlayTestNote(MpuPort& port, const AuditionMessages& note) {
  bool taken = true;
  for (uint8_t b : note.On) taken = MpuWriteData(port, b) && taken;
  port.Time->SleepMicros(int64_t{note.LengthMs} * 1000);
  for (uint8_t b : note.Off) taken = MpuWriteData(port, b) && taken;
  return taken;
}

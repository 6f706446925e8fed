#include "app/play_note.h"

bool PlayTestNote(MpuPort& port, const AuditionMessages& note) {
  bool taken = MpuWriteCommand(port, MpuCommands::SendChannelMessage);
  for (uint8_t b : note.On) taken = MpuWriteData(port, b) && taken;
  port.Time->SleepMicros(int64_t{note.LengthMs} * 1000);
  bool ended = MpuWriteCommand(port, MpuCommands::SendChannelMessage);
  for (uint8_t b : note.Off) ended = MpuWriteData(port, b) && ended;
  return taken && ended;
}

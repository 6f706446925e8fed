#include "cli/midi_session.h"

#include "cli/commands.h"

bool Start(const CommandLine& line, Session& s) {
  std::string error;
  if (!OpenMidiConnection(line.Settings, s.Clock, s.Connection, error)) {
    Complain(error);
    return false;
  }
  if (s.Connection.Mpu == nullptr) {
    Complain(s.Connection.LinkError);
    return false;
  }
  s.Port.Device = s.Connection.Mpu.get();
  s.Port.Time = &s.Clock;
  if (!MpuReset(s.Port)) {
    s.Port.Device = nullptr;
    Complain("the MIDI interface did not answer its reset");
    return false;
  }
  MpuWriteCommand(s.Port, MpuCommands::SwitchOn32);
  MpuWriteCommand(s.Port, MpuCommands::ThruOff);
  return true;
}

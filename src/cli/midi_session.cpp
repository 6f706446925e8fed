#include "cli/midi_session.h"

#include "cli/commands.h"

ConnectedPort::~ConnectedPort() {
  if (Port.Device != nullptr && !MpuWriteCommand(Port, MpuCommands::Reset))
    Complain("the MIDI interface did not acknowledge its reset at the end");
}

bool Start(const CommandLine& line, ConnectedPort& midi) {
  if (Complained(OpenMidiConnection(line.Settings, midi.Clock, midi.Connection))) return false;
  if (midi.Connection.Mpu == nullptr) {
    Complain(midi.Connection.LinkError);
    return false;
  }
  midi.Port.Device = midi.Connection.Mpu.get();
  midi.Port.Time = &midi.Clock;
  if (!MpuReset(midi.Port)) {
    midi.Port.Device = nullptr;
    Complain("the MIDI interface did not answer its reset");
    return false;
  }
  if (!MpuWriteCommand(midi.Port, MpuCommands::SwitchOn32) ||
      !MpuWriteCommand(midi.Port, MpuCommands::ThruOff)) {
    Complain("the MIDI interface did not acknowledge its set-up");
    return false;
  }
  return true;
}

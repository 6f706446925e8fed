#pragma once
// The synthesizer as a command talks to it: the connection the options
// choose and the interface on it, reset on the way out.
#include "cli/command_line.h"
#include "cli/midi_connection.h"
#include "midi/mpu_port.h"
#include "time/clock.h"

struct Session {
  SystemClock Clock;
  MidiConnection Connection;
  MpuPort Port;
  ~Session() {
    if (Port.Device != nullptr) MpuWriteCommand(Port, MpuCommands::Reset);
  }
};

// The interface reset and set up as the full-screen program sets it up;
// false once the reason is on stderr.
bool Start(const CommandLine& line, Session& s);

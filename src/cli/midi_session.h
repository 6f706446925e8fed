#pragma once
// The synthesizer as a command talks to it: the connection the options
// choose and the interface's port on it, reset when it goes.
#include "cli/command_line.h"
#include "cli/midi_connection.h"
#include "midi/mpu_port.h"
#include "time/clock.h"

struct ConnectedPort {
  SystemClock Clock;
  MidiConnection Connection;
  MpuPort Port;
  ConnectedPort() = default;
  ConnectedPort(const ConnectedPort&) = delete;
  ConnectedPort& operator=(const ConnectedPort&) = delete;
  ~ConnectedPort();
};

// The interface reset and set up as the full-screen program sets it up;
// false once the reason is on stderr.
bool Start(const CommandLine& line, ConnectedPort& midi);

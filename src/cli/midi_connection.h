#pragma once
// The MIDI side the options choose, built in one place for the full-screen
// program and the commands alike: the virtual D-50 or a real port, the log
// around it, and the software MPU-401 on top.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/options.h"
#include "midi/logging_link.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"
#include "time/clock.h"
#include "time/outcome.h"

struct MidiConnection {
  std::unique_ptr<VirtualD50> Synthesizer;
  std::unique_ptr<MidiLink> Port;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> LogFile{nullptr, std::fclose};
  std::unique_ptr<LoggingLink> Logging;
  std::unique_ptr<SoftMpu> Mpu;  // null when the port did not open
  std::string LinkError;         // why it did not

  // Everything put away, top down: the ports closed (a JACK client leaves the
  // graph), the log complete.
  void Close() {
    Mpu.reset();
    Logging.reset();
    LogFile.reset();
    Port.reset();
    Synthesizer.reset();
  }
};

// The reason for what must stop the program at once: a virtual
// bank that cannot be read, a log that cannot be written. A port that does
// not open leaves Mpu null and says why in LinkError.
Outcome<> OpenMidiConnection(const Options& options, Clock& clock, MidiConnection& connection);

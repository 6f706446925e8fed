#pragma once
// What RtMidi does not say for itself: whether a MIDI system (ALSA, JACK) is
// there and why not, without the ALSA, JACK and RtMidi libraries printing on
// the terminal, and which ports each one has.
#include <string>
#include <vector>

#include "time/outcome.h"

// Routes the ALSA and JACK libraries' own messages away from the terminal.
// Once is enough; later calls do nothing.
void QuietMidiLibraries();

// Whether the system named as --midi-api takes it ("alsa", "jack") can be
// used now; if not, why not, in a few words. A system with no probe of ours
// counts as there: RtMidi then says what is wrong when its ports are listed.
Outcome<> ProbeMidiSystem(const std::string& api);

// One MIDI system as --midi list shows it.
struct MidiSystem {
  std::string Api;   // as --midi-api takes it
  std::string Name;  // as a user knows it: "ALSA", "JACK"
  bool Available = false;
  std::string Why;  // when not available
  std::vector<std::string> Inputs, Outputs;
};

// One line for the system (whether it is available, and why not), then one
// line for each of its ports, with the number that --midi takes.
std::string DescribeMidiSystem(const MidiSystem& system);

#pragma once
// A real MIDI port through RtMidi, input and output alike.
#include <memory>
#include <string>

#include "midi/midi_link.h"
#include "time/outcome.h"

// Opens the port given as a number from ListMidiPorts or a part of its name,
// or says why not.
Outcome<std::unique_ptr<MidiLink>> OpenRtMidiLink(const std::string& port, const std::string& api);
// One line per port: its number and name, for --midi list.
std::string ListMidiPorts(const std::string& api);

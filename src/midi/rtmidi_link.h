#pragma once
// A real MIDI port through RtMidi, input and output alike.
#include <memory>
#include <string>

#include "midi/midi_link.h"

// Opens the port given as a number from ListMidiPorts or a part of its name.
std::unique_ptr<MidiLink> OpenRtMidiLink(const std::string& port, const std::string& api,
                                         std::string& error);
// One line per port: its number and name, for --midi list.
std::string ListMidiPorts(const std::string& api);

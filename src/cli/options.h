#pragma once
// The options of the full-screen program, which every command takes too
// where they mean something to it (the MIDI ones).
#include <string>

#include "app/disk_state.h"

struct Options {
  std::string Midi = "virtual";  // a port number, part of a port name, "virtual" or "list"
  std::string MidiApi;           // alsa, jack, core, winmm; empty: RtMidi's choice
  std::string MidiLog;           // file for the MIDI log; empty: none
  std::string VirtualBank;       // a whole bank in any layout for the virtual D-50
  bool VirtualPaced = true;      // the virtual D-50 at wire speed (off for fast tests)
  bool Monochrome = false;
  bool Version = false;
  DriveMap Drives;
};

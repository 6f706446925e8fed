#pragma once
// The options of the full-screen program, which every command takes too
// where they mean something to it (the MIDI ones), and the defaults a user
// sets once in the environment.
#include <functional>
#include <string>

#include "app/disk_state.h"
#include "midi/transfers.h"

struct Options {
  std::string Midi = "virtual";  // a port number, part of a port name, "virtual" or "list"
  std::string MidiApi;           // empty: the first that works
  std::string MidiLog;           // file for the MIDI log; empty: none
  std::string VirtualBank;       // a whole bank in any layout for the virtual D-50
  bool VirtualPaced = true;      // the virtual D-50 at wire speed (off for fast tests)
  // The synthesizer's basic channel, 1-16; its messages carry Device - 1.
  int Device = 1;
  bool DeviceChosen = false;  // by --device or the environment, not the default
  // A TORVANELLIX_DEVICE that is no basic channel: an error for what uses the
  // device (the screen, the commands that write or send messages), no matter
  // to the others.
  std::string DeviceProblem;
  int SendPauseMs = DefaultBankPauseMs;  // between the packets of a bank sent
  bool WirePaced = true;   // what goes out keeps MIDI speed (off only for tests and soaks)
  bool Handshake = false;  // banks move with the synthesizer's handshake, not one-way
  std::string TestNote;    // the editor's test note, NOTE[,VELOCITY[,MS]]; empty: C4,100,400
  bool Audition = false;   // the editor plays the test note after each mutation
  bool Monochrome = false;
  bool Version = false;
  DriveMap Drives;
};

// The environment's variables by name; null for one that is not set.
using Environment = std::function<const char*(const char*)>;
// TORVANELLIX_MIDI and TORVANELLIX_DEVICE give --midi and --device when the
// command line does not.
constexpr const char* MidiVariable = "TORVANELLIX_MIDI";
constexpr const char* DeviceVariable = "TORVANELLIX_DEVICE";

#pragma once
// The one command line of the program: with a command, that command runs and
// the program ends; without one, the full-screen program starts. Both are
// read by one parser, strictly: an unknown option, a flag given a value or an
// option where a value belongs is a usage error.
#include <string>
#include <vector>

#include "cli/options.h"

struct CommandArguments {
  std::vector<std::string> Operands;  // the command's files, patches and texts, in order
  bool Json = false;
  bool AcceptChecksums = false;
  bool Verbose = false;  // find and dupes: name each file passed over
  std::string Layout;    // --layout
  std::string Reverb;    // --reverb FILE
  std::string Output;    // -o OUT
  bool Paths = false;    // --path
  // The commands on sounds: empty or -1 where not given.
  int Amount = -1;       // --amount, percent of each range
  std::string Groups;    // --groups LIST
  std::string Seed;      // --seed S
  int Count = 1;         // --count N
  int Ratio = -1;        // --ratio R
  std::string Tone;      // --tone upper|lower
  int Partial = 0;       // --partial 1|2
  std::string TestNote;  // --test-note NOTE[,VELOCITY[,MS]]
  int MemorySlot = -1;   // --memory NN as a slot 0-63; -1: the temporary area
};

struct CommandLine {
  Options Settings;
  std::string Command;  // empty: the full-screen program
  CommandArguments Arguments;
};

struct ParseResult {
  enum Kind { Run, Help, Error } Outcome = Run;
  std::string Text;  // the help to print, or a one-line error
};

// The environment (TORVANELLIX_MIDI, TORVANELLIX_DEVICE) gives what the
// arguments leave out; a bad value there is an error that names the variable.
ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& line,
                             const Environment& environment = {});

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

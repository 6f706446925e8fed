// torvanellix: the command line, the platform under the program, and the run.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/program.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/midi_connection.h"
#include "cli/screen_session.h"
#include "formats/pending_files.h"
#include "midi/rtmidi_link.h"
#include "shell/startup.h"

namespace {
int Fail(const std::string& message) {
  std::fprintf(stderr, "torvanellix: %s\n", message.c_str());
  return 2;
}

// Output that did not reach its file (a full disk) is a failure, not a result.
int Flushed(int code) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return code;
  std::fprintf(stderr, "torvanellix: cannot write the output: %s\n", std::strerror(errno));
  return ExitFailure;
}

int Run(int argc, char** argv) {
  CommandLine line;
  const ParseResult parsed =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line,
                       [](const char* name) -> const char* { return std::getenv(name); });
  if (parsed.Outcome == ParseResult::Error) return Fail(parsed.Text);
  if (parsed.Outcome == ParseResult::Help) {
    std::fputs(parsed.Text.c_str(), stdout);
    return Flushed(0);
  }
  if (line.Settings.Version) {
    std::printf("torvanellix %s\n", TVX_VERSION);
    return Flushed(0);
  }
  if (line.Settings.Midi == "list") {
    std::fputs(ListMidiPorts(line.Settings.MidiApi).c_str(), stdout);
    return Flushed(0);
  }
  // A file that grows past the size limit must fail its write (and show the
  // write error), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!line.Command.empty()) {
    // A command ended while it writes leaves no temporary file beside its target.
    RemovePendingFilesOnEndingSignals();
    return Flushed(RunCommand(line));
  }
  return RunOnScreen(line.Settings, RunProgram);
}
}  // namespace

// Errors inside the program are results with a reason; an exception is only
// what a library throws at start-up (or memory running out). It is taken
// here, once: the terminal is given back as the screen's stack unwinds.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
}

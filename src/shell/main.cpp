// torvanellix: the command line, the platform under the program, and the run.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/midi_connection.h"
#include "formats/pending_files.h"
#include "midi/rtmidi_link.h"
#include "screen/curses_terminal.h"
#include "shell/startup.h"
#include "time/clock.h"
#include "time/ending.h"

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

// The full-screen program on the terminal and the MIDI side the options chose.
int RunScreen(const Options& options) {
  if (!options.DeviceProblem.empty()) return Fail(options.DeviceProblem);
  SystemClock clock;
  MidiConnection midi;
  std::string error;
  if (!OpenMidiConnection(options, clock, midi, error)) return Fail(error);

  CursesTerminal terminal;
  const bool mono = options.Monochrome || std::getenv("NO_COLOR") != nullptr;
  if (!terminal.Open(mono, error)) return Fail(error);

  // Large (the screen's grids and the bank buffers): on the heap, for the run.
  const auto program = std::make_unique<Program>();
  Program& p = *program;
  p.screen.Term = &terminal;
  p.screen.Time = &clock;
  p.screen.ColourDisplay = terminal.ColourDisplay();
  p.mpu.Device = midi.Mpu.get();
  p.mpu.Time = &clock;
  p.midi = {.Device = static_cast<uint8_t>(options.Device - 1),
            .BankPauseMs = options.SendPauseMs,
            .Handshake = options.Handshake};
  p.disk.Drives = options.Drives;

  // A signal that ends the program makes its waits return; it comes back
  // here, and ends by the signal once the terminal and the ports are put away.
  const int code = RunProgram(p);
  terminal.Close();
  if (const int signal = RequestedEnd(); signal != 0) {
    midi.Close();
    EndBySignal(signal);
  }
  if (code != 0) {
    // The message stays readable on the terminal once the screen is given back.
    std::printf("%s\n", MpuFailureText);
    std::fflush(stdout);
    std::fprintf(stderr, "torvanellix: %s\n",
                 midi.Mpu == nullptr ? midi.LinkError.c_str()
                                     : "the MIDI interface did not answer its reset");
  }
  if (code == 0 && !p.shell.EndResetAcknowledged)
    std::fprintf(stderr,
                 "torvanellix: the MIDI interface did not acknowledge its reset at the end\n");
  midi.Close();
  return code;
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
  return RunScreen(line.Settings);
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

#include "cli/screen_session.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cli/midi_connection.h"
#include "screen/curses_terminal.h"
#include "sound/audition.h"
#include "time/clock.h"
#include "time/ending.h"

namespace {
int Fail(const std::string& message) {
  std::fprintf(stderr, "torvanellix: %s\n", message.c_str());
  return 2;
}
}  // namespace

bool StartInterface(MpuPort& port) {
  // An interface that does not acknowledge its set-up is one that did not initialise.
  return port.Device != nullptr && MpuReset(port) &&
         MpuWriteCommand(port, MpuCommands::SwitchOn32) &&
         MpuWriteCommand(port, MpuCommands::ThruOff);
}

int RunOnScreen(const Options& options, const std::function<int(Program& program)>& run) {
  if (!options.DeviceProblem.empty()) return Fail(options.DeviceProblem);
  SystemClock clock;
  MidiConnection midi;
  if (const Outcome<> opened = OpenMidiConnection(options, clock, midi); !opened.Ok())
    return Fail(opened.Error);

  CursesTerminal terminal;
  const bool mono = options.Monochrome || std::getenv("NO_COLOR") != nullptr;
  if (const Outcome<> opened = terminal.Open(mono); !opened.Ok()) return Fail(opened.Error);

  // Large (the screen's grids and the bank buffers): on the heap, for the run.
  const auto held = std::make_unique<Program>();
  Program& program = *held;
  program.screen.Term = &terminal;
  program.screen.Time = &clock;
  program.screen.ColourDisplay = terminal.ColourDisplay();
  program.mpu.Device = midi.Mpu.get();
  program.mpu.Time = &clock;
  program.midi = {.Device = static_cast<uint8_t>(options.Device - 1),
                  .BankPauseMs = options.SendPauseMs,
                  .Handshake = options.Handshake};
  program.disk.Drives = options.Drives;
  // The option was checked as it was read.
  if (!options.TestNote.empty()) program.sound.Note = ParseTestNote(options.TestNote).Value;
  program.sound.Audition = options.Audition;

  // A signal that ends the program makes its waits return; it comes back
  // here, and ends by the signal once the terminal and the ports are put away.
  const int code = run(program);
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
  if (code == 0 && !program.shell.EndResetAcknowledged)
    std::fprintf(stderr,
                 "torvanellix: the MIDI interface did not acknowledge its reset at the end\n");
  midi.Close();
  return code;
}

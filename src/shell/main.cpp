// torvanellix: the command line, the platform under the program, and the run.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "midi/logging_link.h"
#include "midi/rtmidi_link.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"
#include "screen/clock.h"
#include "screen/curses_terminal.h"
#include "screen/ending.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "shell/virtual_bank.h"

namespace {
int Fail(const std::string& message) {
  std::fprintf(stderr, "torvanellix: %s\n", message.c_str());
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error,
                    [](const char* name) -> const char* { return std::getenv(name); })) {
    std::fprintf(stderr, "torvanellix: %s\n%s", error.c_str(), UsageText().c_str());
    return 2;
  }
  if (options.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("torvanellix %s\n", TVX_VERSION);
    return 0;
  }
  if (options.Midi == "list") {
    std::fputs(ListMidiPorts(options.MidiApi).c_str(), stdout);
    return 0;
  }

  // A file that grows past the size limit must fail its write (and show the
  // write error), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);

  SystemClock clock;
  const auto device = static_cast<uint8_t>(options.Device - 1);
  std::unique_ptr<VirtualD50> synthesizer;
  std::unique_ptr<MidiLink> port;
  MidiLink* link = nullptr;
  std::string linkError;
  if (options.Midi == "virtual") {
    synthesizer = std::make_unique<VirtualD50>(
        clock, VirtualD50Options{.Paced = options.VirtualPaced, .Device = device});
    if (!options.VirtualBank.empty() && !LoadVirtualBank(options.VirtualBank, *synthesizer, error))
      return Fail(error);
    link = synthesizer.get();
  } else {
    port = OpenRtMidiLink(options.Midi, options.MidiApi, linkError);
    link = port.get();
  }

  std::FILE* logFile = nullptr;
  std::unique_ptr<LoggingLink> logging;
  if (!options.MidiLog.empty() && link != nullptr) {
    logFile = std::fopen(options.MidiLog.c_str(), "w");
    if (logFile == nullptr) return Fail("cannot write the MIDI log " + options.MidiLog);
    logging = std::make_unique<LoggingLink>(*link, clock, logFile, device);
    link = logging.get();
  }
  std::unique_ptr<SoftMpu> mpu;
  if (link != nullptr)
    mpu = std::make_unique<SoftMpu>(*link, clock,
                                    options.WirePaced ? WirePacing::On : WirePacing::Off);

  // The MIDI side put away: ports closed (a JACK client leaves the graph), the
  // log complete.
  auto closeMidi = [&] {
    mpu.reset();
    logging.reset();
    port.reset();
    synthesizer.reset();
    if (logFile != nullptr) std::fclose(logFile);
    logFile = nullptr;
  };
  CursesTerminal terminal;
  // A signal that ends the program ends it at its next wait, through these.
  SetEndSteps([&] {
    terminal.Close();
    closeMidi();
  });
  const bool mono = options.Monochrome || std::getenv("NO_COLOR") != nullptr;
  if (!terminal.Open(mono, error)) {
    SetEndSteps(nullptr);
    return Fail(error);
  }

  // Large (the screen's grids and the bank buffers): on the heap, for the run.
  const auto program = std::make_unique<Program>();
  Program& p = *program;
  p.screen.Term = &terminal;
  p.screen.Time = &clock;
  p.screen.ColourDisplay = terminal.ColourDisplay();
  p.mpu.Device = mpu.get();
  p.mpu.Time = &clock;
  p.midi = {.Device = device, .BankPauseMs = options.SendPauseMs};
  p.disk.Drives = options.Drives;

  const int code = RunProgram(p);
  SetEndSteps(nullptr);
  terminal.Close();
  if (code != 0) {
    // The message stays readable on the terminal once the screen is given back.
    std::printf("%s\n", MpuFailureText);
    std::fflush(stdout);
    std::fprintf(
        stderr, "torvanellix: %s\n",
        link == nullptr ? linkError.c_str() : "the MIDI interface did not answer its reset");
  }
  closeMidi();
  return code;
}

// serve and listen: the synthesizer's panel as the player of a bank on disk,
// and as a source of patches kept as they are chosen there.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "cli/commands.h"
#include "cli/midi_session.h"
#include "cli/output_files.h"
#include "cli/sources.h"
#include "d50/dump_plan.h"
#include "midi/listening.h"
#include "midi/transfers.h"
#include "time/ending.h"

namespace {
// Keys and the end are looked at this often while nothing comes.
constexpr int64_t ListenSliceMicros = 100'000;
constexpr char EscapeKey = 0x1B;

// The keys of a terminal on stdin, each as it is pressed (Ctrl-C still a
// signal); stdin from elsewhere is read as it is.
struct Keys {
  bool Terminal = false;
  bool Open = true;  // false once stdin has ended
  termios Saved{};
};

void TakeKeys(Keys& k) {
  k.Terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &k.Saved) == 0;
  if (!k.Terminal) return;
  termios raw = k.Saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void GiveKeysBack(Keys& k) {
  if (k.Terminal) tcsetattr(STDIN_FILENO, TCSANOW, &k.Saved);
  k.Terminal = false;
}

bool EscapePressed(Keys& k) {
  while (k.Open) {
    pollfd in{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & (POLLIN | POLLHUP)) == 0) return false;
    char chunk[64];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
      k.Open = k.Terminal;  // a pipe that ended has no more keys
      return false;
    }
    for (ssize_t i = 0; i < n; ++i)
      if (chunk[i] == EscapeKey) return true;
  }
  return false;
}

extern "C" void OnCommandEndingSignal(int signal) {
  RequestEnd(signal);
}

// Ctrl-C and the ending signals end the command at its next wait, through
// the steps it has set (the port closed, what it holds written).
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnCommandEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Listening from here until the command returns or the end comes.
struct Listening {
  Session s;
  Keys keys;
  TemporaryAssembly assembly;
};

bool StartListeningSession(const CommandLine& line, Listening& l) {
  if (!Start(line, l.s)) return false;
  TakeKeys(l.keys);
  CatchEndingSignals();
  StartListening(l.s.Port);
  return true;
}

void StopListeningSession(Listening& l) {
  SetEndSteps({});
  StopListening(l.s.Port);
  GiveKeysBack(l.keys);
}

// The port closed as the process ends by a signal, with nothing left to the
// destructors that will not run.
void CloseForEnd(Listening& l) {
  GiveKeysBack(l.keys);
  MpuWriteCommand(l.s.Port, MpuCommands::Reset);
  l.s.Port.Device = nullptr;
  l.s.Connection.Close();
}

// Until Escape: the next program change or patch heard; false at Escape, or
// when the port went (code then says so).
bool HeardNext(Listening& l, const CommandLine& line, Heard& heard, int& code) {
  while (!EscapePressed(l.keys)) {
    heard = Listen(l.s.Port, WriteDevice(line), l.assembly, ListenSliceMicros, {});
    if (heard.What == Heard::Kind::Gone) {
      Complain("the MIDI port went away");
      code = ExitFailure;
      return false;
    }
    if (heard.What != Heard::Kind::Nothing) return true;
  }
  return false;
}

std::string PatchLine(int index, const PatchImage& patch) {
  const PatchNumber n = PatchNumberOfIndex(index);
  return std::to_string(n.Bank) + std::to_string(n.Number) + "  " + PatchNameText(patch);
}
}  // namespace

int RunServe(const CommandLine& line) {
  const std::string& file = line.Arguments.Operands.at(0);
  Source source;
  std::string error;
  if (!LoadSource(file, ReadingOptions(line), source, error)) {
    Complain(error);
    return ExitFailure;
  }
  if (!HoldsWholeBank(source.Read.Layout)) {
    Complain(source.Path + ": " + ContentText(source.Read) + ", not a bank");
    return ExitFailure;
  }
  Listening l;
  if (!StartListeningSession(line, l)) return ExitFailure;
  SetEndSteps([&l] { CloseForEnd(l); });
  std::fprintf(stderr,
               "serve: %s: program changes 0-63 play patches 11-88; Escape or Ctrl-C ends\n",
               file.c_str());
  int code = ExitOk;
  Heard h;
  while (HeardNext(l, line, h, code)) {
    if (h.What != Heard::Kind::ProgramChange) continue;
    if (h.Program >= PatchCount) {
      std::printf("program %d: no patch (0-63 play 11-88)\n", h.Program);
      std::fflush(stdout);
      continue;
    }
    PatchImage patch;
    CopyBankToPatch(source.Read.Bank, PatchNumberOfIndex(h.Program), patch);
    const TransferStatus sent = SendTemporaryPatch(l.s.Port, WriteDevice(line), patch, {}).Status;
    const char* failed = sent == TransferStatus::Complete ? ""
                         : sent == TransferStatus::NotSevenBit
                             ? " (bytes above 127: not sent)"
                             : " (the interface stopped: not sent)";
    std::printf("program %d: %s%s\n", h.Program, PatchLine(h.Program, patch).c_str(), failed);
    std::fflush(stdout);
  }
  StopListeningSession(l);
  return code;
}

int RunListen(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  const std::string& out = a.Operands.at(0);
  std::string error;
  OutputChoice choice;
  if (!ChooseOutput(out, a.Layout, true, choice, error)) {
    Complain(error);
    return ExitUsage;
  }
  // The patches carry no reverb data: as singles unless they come from --reverb.
  if (a.Layout.empty() && a.Reverb.empty() && choice.Layout == BankLayout::Bulk)
    choice.Layout = BankLayout::Singles;
  PatchBank bank;
  BankExtras extras;
  if (!SettleReverb(a.Reverb, ReadingOptions(line), choice.Layout,
                    out + ": the patches heard carry no reverb data", bank, extras, error)) {
    Complain(error);
    return ExitFailure;
  }
  if (!CanWriteOutput(out, error)) {
    Complain(error);
    return ExitFailure;
  }
  Listening l;
  if (!StartListeningSession(line, l)) return ExitFailure;
  int kept = 0;
  auto write = [&] {
    if (kept == 0) {
      std::fputs("listen: no patch came; nothing written\n", stderr);
      return true;
    }
    D50::SetDumpAddresses(bank);
    if (WriteOutput(out, BankOutputBytes(choice, bank, extras, WriteDevice(line)), error)) {
      std::fprintf(stderr, "listen: %d patches written to %s\n", kept, out.c_str());
      return true;
    }
    Complain(error);
    return false;
  };
  // What has arrived is written before a signal ends the command.
  SetEndSteps([&] {
    write();
    CloseForEnd(l);
  });
  std::fprintf(stderr, "listen: choose patches on the synthesizer; Escape or Ctrl-C writes %s\n",
               out.c_str());
  int code = ExitOk;
  Heard h;
  while (HeardNext(l, line, h, code)) {
    if (h.What != Heard::Kind::Patch) continue;
    if (kept == PatchCount) {
      std::printf("the bank is full: %s not kept\n", PatchNameText(h.Patch).c_str());
    } else {
      CopyPatchToBank(h.Patch, bank, PatchNumberOfIndex(kept));
      std::printf("%s\n", PatchLine(kept++, h.Patch).c_str());
    }
    std::fflush(stdout);
  }
  StopListeningSession(l);
  return write() ? code : ExitFailure;
}

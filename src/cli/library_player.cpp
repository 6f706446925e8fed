// serve and listen: the synthesizer's panel as the player of a bank on disk,
// and as a source of patches kept as they are chosen there.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/midi_session.h"
#include "cli/output_files.h"
#include "cli/sources.h"
#include "d50/dump_plan.h"
#include "midi/exclusive.h"
#include "midi/listening.h"
#include "midi/midi_bytes.h"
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
  bool Open = true;      // false once stdin has ended
  bool Escaped = false;  // Escape came: it counts until the command ends
  termios Saved{};
};

void TakeKeys(Keys& keys) {
  keys.Terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &keys.Saved) == 0;
  if (!keys.Terminal) return;
  termios raw = keys.Saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void GiveKeysBack(Keys& keys) {
  if (keys.Terminal) tcsetattr(STDIN_FILENO, TCSANOW, &keys.Saved);
  keys.Terminal = false;
}

bool EscapePressed(Keys& keys) {
  while (keys.Open && !keys.Escaped) {
    pollfd in{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & (POLLIN | POLLHUP)) == 0) return false;
    char chunk[64];
    const ssize_t received = read(STDIN_FILENO, chunk, sizeof chunk);
    if (received <= 0) {
      keys.Open = keys.Terminal;  // a pipe that ended has no more keys
      return false;
    }
    for (ssize_t i = 0; i < received; ++i) keys.Escaped = keys.Escaped || chunk[i] == EscapeKey;
  }
  return keys.Escaped;
}

extern "C" void OnCommandEndingSignal(int signal) {
  RequestEnd(signal);
}

// Ctrl-C and the ending signals make the waits return; the command puts
// everything away (the port closed, what it holds written) and then ends by
// the signal.
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnCommandEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// After a command that a signal ended, with everything put away.
int EndedBy(int code) {
  if (const int signal = RequestedEnd(); signal != 0) EndBySignal(signal);
  return code;
}

// Listening from here until the command returns.
struct Listening {
  ConnectedPort midi;
  Keys keys;
  TemporaryAssembly assembly;
  ~Listening() {
    GiveKeysBack(keys);
    if (midi.Port.Device != nullptr && !StopListening(midi.Port))
      Complain("the MIDI interface did not acknowledge the end of listening");
  }
};

bool StartListeningSession(const CommandLine& line, Listening& listening) {
  if (!Start(line, listening.midi)) return false;
  if (!StartListening(listening.midi.Port)) {
    Complain("the MIDI interface did not acknowledge listening");
    return false;
  }
  TakeKeys(listening.keys);
  CatchEndingSignals();
  return true;
}

// Until Escape or a signal: the next program change or patch heard within
// waitMicros (Nothing after it); false at the end, or when the port went
// (code then says so).
bool HeardNext(Listening& listening, const CommandLine& line, int64_t waitMicros, Heard& heard,
               int& code) {
  if (RequestedEnd() != 0 || EscapePressed(listening.keys)) return false;
  heard = Listen(listening.midi.Port, WriteDevice(line), listening.assembly, waitMicros, {});
  if (heard.What != Heard::Kind::Gone) return RequestedEnd() == 0;
  Complain("the MIDI port went away");
  code = ExitFailure;
  return false;
}

std::string PatchLine(int index, const PatchImage& patch) {
  const PatchNumber number = PatchNumberOfIndex(index);
  return std::to_string(number.Bank) + std::to_string(number.Number) + "  " + PatchNameText(patch);
}

// Program changes heard, the newest last, and the bank they choose from.
struct Requests {
  std::vector<int> Programs;
  const PatchBank* Bank = nullptr;
};

// The patch into the temporary area as two DT1, listening through the
// pause between them, so that no program change that comes meanwhile is
// lost to the acknowledge of the next command.
bool SendListening(Listening& listening, const CommandLine& line, const PatchImage& patch,
                   Requests& requests, int& code) {
  const uint8_t* bytes = patch.Bytes.data();
  const D50::Address second = D50::AddressOfPosition(D50::WholePatchFirstHalf + 1);
  if (SendExclusive(listening.midi.Port,
                    D50::DataSetMessage(WriteDevice(line), D50::AddressOfPosition(1), bytes,
                                        D50::WholePatchFirstHalf)) != SendStatus::Sent)
    return false;
  const int64_t until = listening.midi.Clock.NowMicros() + int64_t{PatchHalvesPauseMs} * 1000;
  for (int64_t left = until - listening.midi.Clock.NowMicros(); left > 0;
       left = until - listening.midi.Clock.NowMicros()) {
    Heard heard;
    if (!HeardNext(listening, line, left, heard, code)) break;
    if (heard.What == Heard::Kind::ProgramChange) requests.Programs.push_back(heard.Program);
  }
  return SendExclusive(listening.midi.Port, D50::DataSetMessage(WriteDevice(line), second,
                                                                bytes + D50::WholePatchFirstHalf,
                                                                D50::WholePatchSecondHalf)) ==
         SendStatus::Sent;
}

int Serve(const CommandLine& line) {
  const std::string& file = line.Arguments.Operands.at(0);
  const Outcome<Source> loaded = LoadSource(file, ReadingOptions(line));
  if (Complained(loaded)) return ExitFailure;
  const Source& source = loaded.Value;
  if (!HoldsWholeBank(source.Read.Layout)) {
    Complain(source.Path + ": " + ContentText(source.Read) + ", not a bank");
    return ExitFailure;
  }
  Listening listening;
  if (!StartListeningSession(line, listening)) return ExitFailure;
  std::fprintf(stderr,
               "serve: %s: program changes 0-63 play patches 11-88; Escape or Ctrl-C ends\n",
               file.c_str());
  int code = ExitOk;
  Requests requests;
  Heard heard;
  for (;;) {
    if (requests.Programs.empty()) {
      if (!HeardNext(listening, line, ListenSliceMicros, heard, code)) break;
      if (heard.What == Heard::Kind::ProgramChange) requests.Programs.push_back(heard.Program);
      continue;
    }
    // Only the newest change is played; those before it had their turn passed over.
    const std::vector<int> programs = std::exchange(requests.Programs, {});
    for (size_t i = 0; i < programs.size(); ++i) {
      const int program = programs[i];
      if (program >= PatchCount) {
        std::printf("program %d: no patch (0-63 play 11-88)\n", program);
        continue;
      }
      PatchImage patch;
      CopyBankToPatch(source.Read.Bank, PatchNumberOfIndex(program), patch);
      const bool last = i + 1 == programs.size();
      const char* note = "";
      if (!last)
        note = " (passed over for a later change)";
      else if (!Midi::AllData(patch.Bytes.data(), patch.Bytes.size()))
        note = " (bytes above 127: not sent)";
      else if (!SendListening(listening, line, patch, requests, code))
        note = " (the interface stopped: not sent)";
      std::printf("program %d: %s%s\n", program, PatchLine(program, patch).c_str(), note);
    }
    std::fflush(stdout);
  }
  return code;
}

int Listen(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  const std::string& out = arguments.Operands.at(0);
  const Outcome<OutputChoice> chosen = ChooseOutput(out, arguments.Layout, true);
  if (Complained(chosen)) return ExitUsage;
  OutputChoice choice = chosen.Value;
  // The patches carry no reverb data: as singles unless they come from --reverb.
  if (arguments.Layout.empty() && arguments.Reverb.empty() && choice.Layout == BankLayout::Bulk)
    choice.Layout = BankLayout::Singles;
  PatchBank bank;
  BankExtras extras;
  if (Complained(SettleReverb(arguments.Reverb, ReadingOptions(line), choice.Layout,
                              out + ": the patches heard carry no reverb data", bank, extras)) ||
      Complained(CanWriteOutput(out)))
    return ExitFailure;
  int kept = 0, code = ExitOk;
  {
    Listening listening;
    if (!StartListeningSession(line, listening)) return ExitFailure;
    std::fprintf(stderr, "listen: choose patches on the synthesizer; Escape or Ctrl-C writes %s\n",
                 out.c_str());
    Heard heard;
    while (HeardNext(listening, line, ListenSliceMicros, heard, code)) {
      if (heard.What != Heard::Kind::Patch) continue;
      if (kept == PatchCount) {
        std::printf("the bank is full: %s not kept\n", PatchNameText(heard.Patch).c_str());
      } else {
        CopyPatchToBank(heard.Patch, bank, PatchNumberOfIndex(kept));
        std::printf("%s\n", PatchLine(kept++, heard.Patch).c_str());
      }
      std::fflush(stdout);
    }
  }
  // The port is closed; what arrived is written, however the listening ended.
  if (kept == 0) {
    std::fputs("listen: no patch came; nothing written\n", stderr);
    return code;
  }
  D50::SetDumpAddresses(bank);
  if (Complained(WriteOutput(out, BankOutputBytes(choice, bank, extras, WriteDevice(line)))))
    return ExitFailure;
  std::fprintf(stderr, "listen: %d patches written to %s\n", kept, out.c_str());
  return code;
}
}  // namespace

int RunServe(const CommandLine& line) {
  return EndedBy(Serve(line));
}

int RunListen(const CommandLine& line) {
  return EndedBy(Listen(line));
}

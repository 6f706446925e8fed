// receive, send, get and put: the synthesizer over the MIDI port the options
// choose, through the same protocol functions as the full-screen program.
#include <unistd.h>

#include "cli/commands.h"
#include "cli/midi_connection.h"
#include "cli/output_files.h"
#include "cli/sources.h"
#include "midi/transfers.h"

namespace {
// The open MIDI connection and the interface's port on it, reset when it goes.
struct ConnectedPort {
  SystemClock Clock;
  MidiConnection Connection;
  MpuPort Port;
  ConnectedPort() = default;
  ConnectedPort(const ConnectedPort&) = delete;
  ConnectedPort& operator=(const ConnectedPort&) = delete;
  ~ConnectedPort() {
    if (Port.Device != nullptr && !MpuWriteCommand(Port, MpuCommands::Reset))
      Complain("the MIDI interface did not acknowledge its reset at the end");
  }
};

// The interface reset and set up as the full-screen program sets it up.
bool Start(const CommandLine& line, ConnectedPort& midi) {
  std::string error;
  if (!OpenMidiConnection(line.Settings, midi.Clock, midi.Connection, error)) {
    Complain(error);
    return false;
  }
  if (midi.Connection.Mpu == nullptr) {
    Complain(midi.Connection.LinkError);
    return false;
  }
  midi.Port.Device = midi.Connection.Mpu.get();
  midi.Port.Time = &midi.Clock;
  if (!MpuReset(midi.Port)) {
    midi.Port.Device = nullptr;
    Complain("the MIDI interface did not answer its reset");
    return false;
  }
  if (!MpuWriteCommand(midi.Port, MpuCommands::SwitchOn32) ||
      !MpuWriteCommand(midi.Port, MpuCommands::ThruOff)) {
    Complain("the MIDI interface did not acknowledge its set-up");
    return false;
  }
  return true;
}

// Progress on stderr: rewritten in place on a terminal, a line a packet otherwise.
TransferHooks ProgressHooks(const char* what) {
  const bool terminal = isatty(STDERR_FILENO) != 0;
  return {.Progress = [what, terminal](int done, int total) {
    if (terminal)
      std::fprintf(stderr, "\r%s: %d of %d packets", what, done, total);
    else
      std::fprintf(stderr, "%s: %d of %d packets\n", what, done, total);
    if (terminal && done == total) std::fputc('\n', stderr);
  }};
}

// What was sent last has left the wire, and the synthesizer has taken it,
// before the port closes.
void LetItArrive(ConnectedPort& midi) {
  midi.Clock.SleepMicros(int64_t{PatchHalvesPauseMs} * 1000);
}

// Why a dump came short, when the port dropped messages on the way.
std::string DroppedText(const TransferResult& r) {
  return r.DroppedMessages == 0 ? std::string()
                                : " (" + DroppedMessagesText(r.DroppedMessages) + ")";
}

// Whether what came may be written: never with a packet that came broken;
// with wrong checksums only when the user asked to keep them, and said either way.
bool Checked(const CommandLine& line, const TransferResult& result, int total) {
  const std::string of = " of " + std::to_string(total) + " packets";
  if (result.BrokenPackets > 0) {
    Complain(std::to_string(result.BrokenPackets) + of +
             " came cut short or out of place; nothing written");
    return false;
  }
  if (result.ChecksumFailures == 0) return true;
  const std::string failed =
      std::to_string(result.ChecksumFailures) + of + " came with wrong checksums";
  if (line.Arguments.AcceptChecksums) {
    Complain(failed + "; kept, as --accept-checksums asks");
    return true;
  }
  Complain(failed + "; nothing written (--accept-checksums keeps them)");
  return false;
}
// Before any wait: the layout OUT and --layout choose, and a file there that
// can be written. ExitOk, or the exit code once the reason is on stderr.
int OutputBeforeWaiting(const CommandLine& line, bool bank, OutputChoice& choice) {
  const std::string& out = line.Arguments.Operands.at(0);
  std::string error;
  if (!ChooseOutput(out, line.Arguments.Layout, bank, choice, error)) {
    Complain(error);
    return ExitUsage;
  }
  if (!CanWriteOutput(out, error)) {
    Complain(error);
    return ExitFailure;
  }
  return ExitOk;
}
}  // namespace

int RunReceive(const CommandLine& line) {
  const std::string& out = line.Arguments.Operands.at(0);
  OutputChoice choice;
  std::string error;
  if (const int code = OutputBeforeWaiting(line, true, choice); code != ExitOk) return code;
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  std::fputs("receive: waiting for the bulk dump\n", stderr);
  PatchBank bank;
  const TransferResult r =
      ReceiveBulkDump(midi.Port, WriteDevice(line), bank, ProgressHooks("receive"));
  switch (r.Status) {
    case TransferStatus::Complete:
      break;
    case TransferStatus::NoAnswer:
      Complain("no bulk dump came; nothing written");
      return ExitFailure;
    case TransferStatus::WrongFormat:
      Complain("a handshake transfer came, not a one-way dump, and was refused; nothing written");
      return ExitFailure;
    case TransferStatus::Damaged:  // Checked below says how many, or keeps them
      break;
    case TransferStatus::NotResponding:
      if (r.Packets == 0) {
        Complain("the MIDI port went away before a dump came; nothing written");
        return ExitFailure;
      }
      [[fallthrough]];
    case TransferStatus::Incomplete:
    case TransferStatus::NotSevenBit:
    case TransferStatus::NotSent:
      if (r.Packets == 0 && r.OtherDevice >= 0) {
        Complain("the dump came from basic channel " + std::to_string(r.OtherDevice + 1) +
                 ", not " + std::to_string(line.Settings.Device) + " (give --device " +
                 std::to_string(r.OtherDevice + 1) + "); nothing written");
        return ExitFailure;
      }
      Complain("the dump stopped after " + std::to_string(r.Packets) + " of " +
               std::to_string(D50::DumpPackets) + " packets" + DroppedText(r) +
               "; nothing written");
      return ExitFailure;
  }
  if (!Checked(line, r, D50::DumpPackets)) return ExitFailure;
  // The reverb data came with the dump, whatever they hold.
  const BankExtras extras{.HasReverb = true};
  if (!WriteOutput(out, BankOutputBytes(choice, bank, extras, KeptDevice(line, r.Device)), error)) {
    Complain(error);
    return ExitFailure;
  }
  return ExitOk;
}

int RunSend(const CommandLine& line) {
  const CommandArguments& a = line.Arguments;
  Source source;
  std::string error;
  if (!LoadSource(a.Operands.at(0), ReadingOptions(line), source, error)) {
    Complain(error);
    return ExitFailure;
  }
  if (!HoldsWholeBank(source.Read.Layout)) {
    Complain(source.Path + ": " + ContentText(source.Read) + ", not a bank (put sends one patch)");
    return ExitFailure;
  }
  PatchBank bank = source.Read.Bank;
  BankExtras extras{.HasReverb = source.Read.HasReverb};
  if (!SettleReverb(a.Reverb, ReadingOptions(line), BankLayout::Bulk,
                    source.Path + " has no reverb data", bank, extras, error)) {
    Complain(error);
    return ExitFailure;
  }
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  const TransferResult r = SendBulkDump(midi.Port, WriteDevice(line), bank,
                                        line.Settings.SendPauseMs, ProgressHooks("send"));
  if (r.Status == TransferStatus::NotSevenBit) {
    Complain(source.Path + ": bytes above 127 in the bank's data; nothing sent");
    return ExitFailure;
  }
  if (r.Status != TransferStatus::Complete) {
    Complain("the MIDI interface stopped taking bytes after " + std::to_string(r.Packets) + " of " +
             std::to_string(D50::DumpPackets) + " packets");
    return ExitFailure;
  }
  if (r.UnsentMessages > 0) {
    Complain("the bank was not sent whole: " + UnsentMessagesText(r.UnsentMessages));
    return ExitFailure;
  }
  LetItArrive(midi);
  return ExitOk;
}

int RunGet(const CommandLine& line) {
  const std::string& out = line.Arguments.Operands.at(0);
  OutputChoice choice;
  std::string error;
  if (const int code = OutputBeforeWaiting(line, false, choice); code != ExitOk) return code;
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  PatchImage patch;
  const TransferResult r = RequestTemporaryPatch(midi.Port, WriteDevice(line), patch, {});
  if (r.Status == TransferStatus::NoAnswer) {
    Complain("the synthesizer did not answer the patch request; nothing written");
    return ExitFailure;
  }
  if (r.Status == TransferStatus::NotResponding) {
    Complain("the MIDI port went away; nothing written");
    return ExitFailure;
  }
  if (r.Status == TransferStatus::NotSent) {
    Complain("the patch request could not be sent: the MIDI interface is not responding");
    return ExitFailure;
  }
  if (r.Status != TransferStatus::Complete && r.Status != TransferStatus::Damaged) {
    Complain("the answer to the patch request stopped part-way; nothing written");
    return ExitFailure;
  }
  if (!Checked(line, r, r.Packets)) return ExitFailure;
  if (!WriteOutput(out, PatchOutputBytes(choice, patch, WriteDevice(line)), error)) {
    Complain(error);
    return ExitFailure;
  }
  return ExitOk;
}

int RunPut(const CommandLine& line) {
  PatchRef ref;
  Source source;
  PatchImage patch;
  int code = ExitOk;
  if (!ReadNamedPatch(line, line.Arguments.Operands.at(0), ref, source, patch, code)) return code;
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  const TransferResult r = SendTemporaryPatch(midi.Port, WriteDevice(line), patch, {});
  if (r.Status == TransferStatus::NotSevenBit) {
    Complain(ref.File + ": bytes above 127 in the patch; nothing sent");
    return ExitFailure;
  }
  if (r.Status != TransferStatus::Complete) {
    Complain("the MIDI interface stopped taking bytes; the patch was not sent whole");
    return ExitFailure;
  }
  if (r.UnsentMessages > 0) {
    Complain("the patch was not sent whole: " + UnsentMessagesText(r.UnsentMessages));
    return ExitFailure;
  }
  LetItArrive(midi);
  return ExitOk;
}

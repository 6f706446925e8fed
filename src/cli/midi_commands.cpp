// receive, send, get and put: the synthesizer over the MIDI port the options
// choose, through the same protocol functions as the full-screen program.
#include <unistd.h>

#include "app/play_note.h"
#include "cli/commands.h"
#include "cli/midi_session.h"
#include "cli/output_files.h"
#include "cli/sources.h"
#include "midi/handshake_transfers.h"
#include "midi/transfers.h"

namespace {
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
std::string DroppedText(const TransferResult& result) {
  return result.DroppedMessages == 0 ? std::string()
                                     : " (" + DroppedMessagesText(result.DroppedMessages) + ")";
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
// Why a handshake transfer of total packets did not complete; empty when it did.
std::string HandshakeFailure(const TransferResult& result, int total) {
  const std::string after =
      " after " + std::to_string(result.Packets) + " of " + std::to_string(total) + " packets";
  switch (result.Status) {
    case TransferStatus::Complete:
      return {};
    case TransferStatus::NoAnswer:
      return "the synthesizer did not answer (is it in its DATA TRANSFER mode?)";
    case TransferStatus::Damaged:
      return "a packet stayed damaged after " + std::to_string(HandshakeRetries) +
             " times again; the transfer was ended" + after;
    case TransferStatus::NotResponding:
      return "the MIDI port went away" + after;
    case TransferStatus::NotSevenBit:
      return "bytes above 127 in the data";
    default:
      return (result.Rejected ? "the synthesizer rejected the transfer" : "the transfer stopped") +
             after + DroppedText(result);
  }
}

// True when a handshake transfer came whole; otherwise says why, and what
// became of the data.
bool HandshakeDone(const TransferResult& result, int total, bool receiving) {
  const std::string why = HandshakeFailure(result, total);
  if (why.empty()) return true;
  Complain(why + (receiving            ? "; nothing written"
                  : result.Packets > 0 ? "; the synthesizer's memory holds part of it"
                                       : "; nothing sent"));
  return false;
}

void WaitingForHandshake(const char* what) {
  std::fprintf(stderr, "%s: waiting for the synthesizer (DATA TRANSFER, B.DUMP, ENTER)\n", what);
}

// The one-way dump into bank; false once the reason is on stderr.
bool ReceivedOneWay(ConnectedPort& midi, const CommandLine& line, PatchBank& bank, int& device) {
  std::fputs("receive: waiting for the bulk dump\n", stderr);
  const TransferResult result =
      ReceiveBulkDump(midi.Port, WriteDevice(line), bank, ProgressHooks("receive"));
  switch (result.Status) {
    case TransferStatus::Complete:
      break;
    case TransferStatus::NoAnswer:
      Complain("no bulk dump came; nothing written");
      return false;
    case TransferStatus::WrongFormat:
      Complain("a handshake transfer came, not a one-way dump, and was refused; nothing written");
      return false;
    case TransferStatus::Damaged:  // Checked below says how many, or keeps them
      break;
    case TransferStatus::NotResponding:
      if (result.Packets == 0) {
        Complain("the MIDI port went away before a dump came; nothing written");
        return false;
      }
      [[fallthrough]];
    case TransferStatus::Incomplete:
    case TransferStatus::NotSevenBit:
    case TransferStatus::NotSent:
      if (result.Packets == 0 && result.OtherDevice >= 0) {
        Complain("the dump came from basic channel " + std::to_string(result.OtherDevice + 1) +
                 ", not " + std::to_string(line.Settings.Device) + " (give --device " +
                 std::to_string(result.OtherDevice + 1) + "); nothing written");
        return false;
      }
      Complain("the dump stopped after " + std::to_string(result.Packets) + " of " +
               std::to_string(D50::DumpPackets) + " packets" + DroppedText(result) +
               "; nothing written");
      return false;
  }
  device = result.Device;
  return Checked(line, result, D50::DumpPackets);
}

// Only the synthesizer of the device takes part in a handshake.
bool ReceivedByHandshake(ConnectedPort& midi, const CommandLine& line, PatchBank& bank,
                         int& device) {
  device = WriteDevice(line);
  WaitingForHandshake("receive");
  const TransferResult result =
      ReceiveHandshakeBank(midi.Port, WriteDevice(line), bank, ProgressHooks("receive"));
  return HandshakeDone(result, D50::DumpPackets, true);
}

// The temporary patch asked for with RQ1; false once the reason is on stderr.
bool RequestedTemporary(ConnectedPort& midi, const CommandLine& line, PatchImage& patch) {
  const TransferResult result = RequestTemporaryPatch(midi.Port, WriteDevice(line), patch, {});
  if (result.Status == TransferStatus::NoAnswer) {
    Complain("the synthesizer did not answer the patch request; nothing written");
    return false;
  }
  if (result.Status == TransferStatus::NotResponding) {
    Complain("the MIDI port went away; nothing written");
    return false;
  }
  if (result.Status == TransferStatus::NotSent) {
    Complain("the patch request could not be sent: the MIDI interface is not responding");
    return false;
  }
  if (result.Status != TransferStatus::Complete && result.Status != TransferStatus::Damaged) {
    Complain("the answer to the patch request stopped part-way; nothing written");
    return false;
  }
  return Checked(line, result, result.Packets);
}

// Before any wait: the layout OUT and --layout choose, and a file there that
// can be written. ExitOk, or the exit code once the reason is on stderr.
int OutputBeforeWaiting(const CommandLine& line, bool bank, OutputChoice& choice) {
  const std::string& out = line.Arguments.Operands.at(0);
  const Outcome<OutputChoice> chosen = ChooseOutput(out, line.Arguments.Layout, bank);
  if (Complained(chosen)) return ExitUsage;
  choice = chosen.Value;
  return Complained(CanWriteOutput(out)) ? ExitFailure : ExitOk;
}
}  // namespace

int RunReceive(const CommandLine& line) {
  const std::string& out = line.Arguments.Operands.at(0);
  OutputChoice choice;
  if (const int code = OutputBeforeWaiting(line, true, choice); code != ExitOk) return code;
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  PatchBank bank;
  int device = -1;  // the one the dump came with
  const bool received = line.Settings.Handshake ? ReceivedByHandshake(midi, line, bank, device)
                                                : ReceivedOneWay(midi, line, bank, device);
  if (!received) return ExitFailure;
  // The reverb data came with the dump, whatever they hold.
  const BankExtras extras{.HasReverb = true};
  if (Complained(WriteOutput(out, BankOutputBytes(choice, bank, extras, KeptDevice(line, device)))))
    return ExitFailure;
  return ExitOk;
}

int RunSend(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  const Outcome<Source> loaded = LoadSource(arguments.Operands.at(0), ReadingOptions(line));
  if (Complained(loaded)) return ExitFailure;
  const Source& source = loaded.Value;
  if (!HoldsWholeBank(source.Read.Layout)) {
    Complain(source.Path + ": " + ContentText(source.Read) + ", not a bank (put sends one patch)");
    return ExitFailure;
  }
  PatchBank bank = source.Read.Bank;
  BankExtras extras{.HasReverb = source.Read.HasReverb};
  if (Complained(SettleReverb(arguments.Reverb, ReadingOptions(line), BankLayout::Bulk,
                              source.Path + " has no reverb data", bank, extras)))
    return ExitFailure;
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  if (line.Settings.Handshake) {
    const TransferResult result =
        SendHandshakeBank(midi.Port, WriteDevice(line), bank, ProgressHooks("send"));
    return HandshakeDone(result, D50::DumpPackets, false) ? ExitOk : ExitFailure;
  }
  const TransferResult result = SendBulkDump(midi.Port, WriteDevice(line), bank,
                                             line.Settings.SendPauseMs, ProgressHooks("send"));
  if (result.Status == TransferStatus::NotSevenBit) {
    Complain(source.Path + ": bytes above 127 in the bank's data; nothing sent");
    return ExitFailure;
  }
  if (result.Status != TransferStatus::Complete) {
    Complain("the MIDI interface stopped taking bytes after " + std::to_string(result.Packets) +
             " of " + std::to_string(D50::DumpPackets) + " packets");
    return ExitFailure;
  }
  if (result.UnsentMessages > 0) {
    Complain("the bank was not sent whole: " + UnsentMessagesText(result.UnsentMessages));
    return ExitFailure;
  }
  LetItArrive(midi);
  return ExitOk;
}

int RunGet(const CommandLine& line) {
  const std::string& out = line.Arguments.Operands.at(0);
  OutputChoice choice;
  if (const int code = OutputBeforeWaiting(line, false, choice); code != ExitOk) return code;
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  PatchImage patch;
  const int slot = line.Arguments.MemorySlot;
  if (slot >= 0) {
    WaitingForHandshake("get");
    const D50::MemoryRange range = D50::PatchMemory(slot);
    const TransferResult result =
        ReceiveHandshake(midi.Port, WriteDevice(line), range, patch.Bytes, {});
    if (!HandshakeDone(result, D50::HandshakePackets(range), true)) return ExitFailure;
  } else if (!RequestedTemporary(midi, line, patch)) {
    return ExitFailure;
  }
  if (Complained(WriteOutput(out, PatchOutputBytes(choice, patch, WriteDevice(line)))))
    return ExitFailure;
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
  if (const int slot = line.Arguments.MemorySlot; slot >= 0) {
    const D50::MemoryRange range = D50::PatchMemory(slot);
    const TransferResult result =
        SendHandshake(midi.Port, WriteDevice(line), range, patch.Bytes, {});
    return HandshakeDone(result, D50::HandshakePackets(range), false) ? ExitOk : ExitFailure;
  }
  const TransferResult result = SendTemporaryPatch(midi.Port, WriteDevice(line), patch, {});
  if (result.Status == TransferStatus::NotSevenBit) {
    Complain(ref.File + ": bytes above 127 in the patch; nothing sent");
    return ExitFailure;
  }
  if (result.Status != TransferStatus::Complete) {
    Complain("the MIDI interface stopped taking bytes; the patch was not sent whole");
    return ExitFailure;
  }
  if (result.UnsentMessages > 0) {
    Complain("the patch was not sent whole: " + UnsentMessagesText(result.UnsentMessages));
    return ExitFailure;
  }
  LetItArrive(midi);
  return ExitOk;
}

int RunPlay(const CommandLine& line) {
  TestNote note;
  // The command's own --test-note, or the program's.
  const std::string& text =
      line.Arguments.TestNote.empty() ? line.Settings.TestNote : line.Arguments.TestNote;
  if (!text.empty()) {
    const Outcome<TestNote> parsed = ParseTestNote(text);
    if (!parsed.Ok()) {
      Complain("--test-note: " + parsed.Error);
      return ExitUsage;
    }
    note = parsed.Value;
  }
  ConnectedPort midi;
  if (!Start(line, midi)) return ExitFailure;
  if (!PlayTestNote(midi.Port, Audition(note, line.Settings.Device))) {
    Complain("the MIDI interface stopped taking bytes; the note may not have ended");
    return ExitFailure;
  }
  LetItArrive(midi);
  return ExitOk;
}

#include "midi/transfers.h"

#include <algorithm>

#include "d50/dump_plan.h"
#include "midi/midi_bytes.h"

namespace {
void Report(const TransferHooks& hooks, int done, int total) {
  if (hooks.Progress) hooks.Progress(done, total);
}

void Pause(MpuPort& port, const TransferHooks& hooks, int ms) {
  if (hooks.Idle) hooks.Idle();
  port.Time->SleepMicros(int64_t{ms} * 1000);
}

// The next message of the D-50 that the program speaks to (of any device
// when device is AnyDevice), whole or broken; every other exclusive message
// on the cable (another maker's, another model's, another unit's) is passed
// over and counted. False on a time-out.
constexpr int AnyDevice = -1;
bool NextOwnMessage(MpuPort& port, int device, IncomingMessage& message, Incoming& how,
                    D50::ParsedMessage& parsed, TransferResult& result) {
  for (;;) {
    how = ReadMessage(port, message);
    if (how == Incoming::TimedOut) return false;
    parsed = how == Incoming::Whole ? D50::ParseMessage(message.View())
                                    : D50::ParseHeader(message.View());
    const bool own = parsed.Kind == D50::MessageKind::ThisModel &&
                     (device == AnyDevice || parsed.Device == device);
    if (own) return true;
    if (parsed.Kind == D50::MessageKind::ThisModel) result.OtherDevice = parsed.Device;
    ++result.SkippedMessages;
  }
}

// Takes the dump's packets in their order, each to the place the dump plan
// gives it; a packet that came cut short, of another size or to another
// address is counted broken and its data left out. Only the first message
// of the synthesizer is looked at for the mode of the transfer.
TransferResult ReadDump(MpuPort& port, uint8_t device, PatchBank& bank,
                        const TransferHooks& hooks) {
  TransferResult result;
  IncomingMessage message;
  Incoming how = Incoming::Whole;
  D50::ParsedMessage parsed;
  while (result.Packets < D50::DumpPackets) {
    if (!NextOwnMessage(port, device, message, how, parsed, result)) {
      result.Status = TransferStatus::Incomplete;
      return result;
    }
    if (parsed.Command != D50::DataSet) {
      if (result.Packets == 0) {
        result.Status = TransferStatus::WrongFormat;
        return result;
      }
      ++result.SkippedMessages;
      continue;
    }
    const int packet = result.Packets++;
    if (packet == 0) result.Device = parsed.Device;
    const bool inPlace = how == Incoming::Whole && parsed.Addressed &&
                         D50::LinearAddress(parsed.At) == D50::DumpPacketAddress(packet) &&
                         parsed.Body.size() == static_cast<size_t>(D50::DumpPacketSize(packet));
    if (inPlace) {
      std::copy(parsed.Body.begin(), parsed.Body.end(), D50::DumpPacketStart(bank, packet));
      std::copy(parsed.At.begin(), parsed.At.end(),
                &bank.PacketAddressTable[static_cast<size_t>(packet * D50::AddressBytes)]);
      if (!parsed.ChecksumRight) ++result.ChecksumFailures;
    } else {
      ++result.BrokenPackets;
    }
    Report(hooks, result.Packets, D50::DumpPackets);
  }
  return result;
}

// One half of the temporary patch asked for and read, after a request: a
// DT1 of the synthesizer with count data bytes, of whatever device it came.
bool ReadAnswer(MpuPort& port, uint8_t* data, int count, TransferResult& result) {
  IncomingMessage message;
  Incoming how = Incoming::Whole;
  D50::ParsedMessage parsed;
  for (;;) {
    if (!NextOwnMessage(port, AnyDevice, message, how, parsed, result)) return false;
    if (how == Incoming::Whole && parsed.Command == D50::DataSet && parsed.Addressed) break;
    ++result.SkippedMessages;
  }
  if (parsed.Body.size() != static_cast<size_t>(count)) return false;
  std::copy(parsed.Body.begin(), parsed.Body.end(), data);
  if (!parsed.ChecksumRight) ++result.ChecksumFailures;
  ++result.Packets;
  return true;
}

// A wait for the first byte that ended empty: the time ran out, or the port went.
TransferStatus NothingCame(MpuPort& port) {
  return MpuGone(port) ? TransferStatus::NotResponding : TransferStatus::NoAnswer;
}

constexpr D50::Address SizeOf(int bytes) {
  return D50::SevenBitAddress(bytes);
}
constexpr D50::Address SecondHalfAddress = D50::AddressOfPosition(D50::WholePatchFirstHalf + 1);

TransferStatus Failed(SendStatus status) {
  return status == SendStatus::NotSevenBit ? TransferStatus::NotSevenBit
                                           : TransferStatus::NotResponding;
}

// Every data byte the 136 packets of the bank would carry.
bool BankIsSevenBit(const PatchBank& bank) {
  return Midi::AllData(bank.PatchArea.data(), bank.PatchArea.size()) &&
         Midi::AllData(bank.ReverbArea.data(), bank.ReverbArea.size());
}
}  // namespace

// The interface's acknowledge of the closing bracket matters to a transfer
// that has not failed already: one that did not give it may still pass
// exclusive messages on.
void CloseTransferInput(MpuPort& port, TransferResult& result) {
  if (!CloseExclusiveInput(port) && result.Status == TransferStatus::Complete)
    result.Status = TransferStatus::NotResponding;
}

LinkCounts::LinkCounts(MpuPort& port)
    : Dropped(port.Device->DroppedMessages()), Unsent(port.Device->UnsentMessages()) {}

void LinkCounts::Into(MpuPort& port, TransferResult& result) const {
  result.DroppedMessages = port.Device->DroppedMessages() - Dropped;
  result.UnsentMessages += port.Device->UnsentMessages() - Unsent;
}

std::string DroppedMessagesText(size_t count) {
  return std::to_string(count) + (count == 1 ? " MIDI message was" : " MIDI messages were") +
         " dropped: the input buffer was full";
}

std::string UnsentMessagesText(size_t count) {
  return std::to_string(count) + (count == 1 ? " MIDI message" : " MIDI messages") +
         " could not be sent";
}

TransferResult ReceiveBulkDump(MpuPort& port, uint8_t device, PatchBank& scratch,
                               const TransferHooks& hooks) {
  const LinkCounts counts(port);
  TransferResult result;
  if (!OpenExclusiveInput(port)) {
    result.Status = TransferStatus::NotResponding;
  } else if (!AwaitFirstByte(port, DumpPolls, DumpPollPauseMs, hooks.Idle)) {
    result.Status = NothingCame(port);
  } else {
    Report(hooks, 0, D50::DumpPackets);
    result = ReadDump(port, device, scratch, hooks);
  }
  CloseTransferInput(port, result);
  if (result.Status == TransferStatus::WrongFormat &&
      SendExclusive(port, D50::RejectionMessage(device)) != SendStatus::Sent)
    ++result.UnsentMessages;
  if (result.Status == TransferStatus::Complete &&
      (result.ChecksumFailures > 0 || result.BrokenPackets > 0))
    result.Status = TransferStatus::Damaged;
  counts.Into(port, result);
  return result;
}

TransferResult SendBulkDump(MpuPort& port, uint8_t device, const PatchBank& bank, int pauseMs,
                            const TransferHooks& hooks) {
  TransferResult result;
  if (!BankIsSevenBit(bank)) {
    result.Status = TransferStatus::NotSevenBit;
    return result;
  }
  const LinkCounts counts(port);
  for (int packet = 0; packet < D50::DumpPackets; ++packet) {
    if (packet > 0) Pause(port, hooks, pauseMs);
    // The synthesizer's own addresses, whatever the bank's table holds.
    const D50::Address address = D50::SevenBitAddress(D50::DumpPacketAddress(packet));
    const SendStatus sent =
        SendExclusive(port, D50::DataSetMessage(device, address, D50::DumpPacketStart(bank, packet),
                                                D50::DumpPacketSize(packet)));
    if (sent != SendStatus::Sent) {
      result.Status = Failed(sent);
      break;
    }
    ++result.Packets;
    Report(hooks, result.Packets, D50::DumpPackets);
  }
  counts.Into(port, result);
  return result;
}

TransferResult RequestTemporaryPatch(MpuPort& port, uint8_t device, PatchImage& received,
                                     const TransferHooks& hooks) {
  TransferResult result;
  const LinkCounts counts(port);
  // A request that did not go out asked nothing: no answer is waited for.
  const auto ask = [&](const D50::Address& address, int size) {
    if (SendExclusive(port, D50::RequestMessage(device, address, SizeOf(size))) == SendStatus::Sent)
      return true;
    result.Status = MpuGone(port) ? TransferStatus::NotResponding : TransferStatus::NotSent;
    return false;
  };
  bool complete = false;
  if (ask(D50::AddressOfPosition(1), D50::WholePatchFirstHalf)) {
    if (!OpenExclusiveInput(port))
      result.Status = TransferStatus::NotResponding;
    else if (!AwaitFirstByte(port, AnswerPolls, 0, hooks.Idle))
      result.Status = NothingCame(port);
    else
      complete = ReadAnswer(port, &received.At(1), D50::WholePatchFirstHalf, result);
    complete = CloseExclusiveInput(port) && complete;
  }
  if (complete && ask(SecondHalfAddress, D50::WholePatchSecondHalf)) {
    complete =
        OpenExclusiveInput(port) && ReadAnswer(port, &received.At(D50::WholePatchFirstHalf + 1),
                                               D50::WholePatchSecondHalf, result);
    complete = CloseExclusiveInput(port) && complete;
  }
  if (result.Status == TransferStatus::Complete && !complete)
    result.Status = TransferStatus::Incomplete;
  else if (result.Status == TransferStatus::Complete && result.ChecksumFailures > 0)
    result.Status = TransferStatus::Damaged;
  counts.Into(port, result);
  return result;
}

TransferResult SendTemporaryPatch(MpuPort& port, uint8_t device, const PatchImage& patch,
                                  const TransferHooks& hooks) {
  TransferResult result;
  const uint8_t* bytes = patch.Bytes.data();
  // Both halves are checked before the first goes out.
  if (!Midi::AllData(bytes, patch.Bytes.size())) {
    result.Status = TransferStatus::NotSevenBit;
    return result;
  }
  const LinkCounts counts(port);
  SendStatus sent = SendExclusive(port, D50::DataSetMessage(device, D50::AddressOfPosition(1),
                                                            bytes, D50::WholePatchFirstHalf));
  if (sent == SendStatus::Sent) {
    ++result.Packets;
    Pause(port, hooks, PatchHalvesPauseMs);
    sent = SendExclusive(
        port, D50::DataSetMessage(device, SecondHalfAddress, bytes + D50::WholePatchFirstHalf,
                                  D50::WholePatchSecondHalf));
  }
  if (sent != SendStatus::Sent)
    result.Status = Failed(sent);
  else
    ++result.Packets;
  counts.Into(port, result);
  return result;
}

#include "midi/transfers.h"

#include "d50/dump_plan.h"
#include "midi/midi_bytes.h"

namespace {
constexpr int PacketHeader = 6;   // marker, 0xF0, maker, device, model, command
constexpr int PacketTrailer = 2;  // checksum, 0xF7

void Report(const TransferHooks& hooks, int done, int total) {
  if (hooks.Progress) hooks.Progress(done, total);
}

void Pause(MpuPort& port, const TransferHooks& hooks, int ms) {
  if (hooks.Idle) hooks.Idle();
  port.Time->SleepMicros(int64_t{ms} * 1000);
}

// Reads one message's address, body and trailer after its header; counts a
// checksum that does not make the three a multiple of 128.
bool ReadBody(MpuPort& port, uint8_t* address, uint8_t* body, int count, TransferResult& result) {
  uint8_t trailer[PacketTrailer];
  if (!ReadExclusiveBytes(port, address, D50::AddressBytes) ||
      !ReadExclusiveBytes(port, body, count) || !ReadExclusiveBytes(port, trailer, PacketTrailer))
    return false;
  unsigned sum = 0;
  for (int i = 0; i < D50::AddressBytes; ++i) sum += address[i];
  for (int i = 0; i < count; ++i) sum += body[i];
  if (D50::Checksum(sum) != trailer[0]) ++result.ChecksumFailures;
  return true;
}

// Counts the bytes of each packet by position; only the first packet's
// command byte is looked at.
TransferResult ReadDump(MpuPort& port, PatchBank& bank, const TransferHooks& hooks) {
  TransferResult result;
  for (int packet = 0; packet < D50::DumpPackets; ++packet) {
    uint8_t header[PacketHeader];
    if (!ReadExclusiveBytes(port, header, PacketHeader)) {
      result.Status = TransferStatus::Incomplete;
      return result;
    }
    if (packet == 0 && header[PacketHeader - 1] != D50::DataSet) {
      result.Status = TransferStatus::WrongFormat;
      return result;
    }
    uint8_t* address = &bank.PacketAddressTable[static_cast<size_t>(packet * D50::AddressBytes)];
    if (!ReadBody(port, address, D50::DumpPacketStart(bank, packet), D50::DumpPacketSize(packet),
                  result)) {
      result.Status = TransferStatus::Incomplete;
      return result;
    }
    ++result.Packets;
    Report(hooks, result.Packets, D50::DumpPackets);
  }
  return result;
}

// One half of the temporary patch asked for and read, after a request.
bool ReadAnswer(MpuPort& port, uint8_t* data, int count, TransferResult& result) {
  uint8_t address[D50::AddressBytes];
  if (!ReadExclusiveBytes(port, nullptr, PacketHeader) ||
      !ReadBody(port, address, data, count, result))
    return false;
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

// The interface's acknowledge of the closing bracket matters to a transfer
// that has not failed already: one that did not give it may still pass
// exclusive messages on.
void Close(MpuPort& port, TransferResult& result) {
  if (!CloseExclusiveInput(port) && result.Status == TransferStatus::Complete)
    result.Status = TransferStatus::NotResponding;
}

// What the port lost both ways since the counts were taken.
struct LinkCounts {
  explicit LinkCounts(MpuPort& port)
      : Dropped(port.Device->DroppedMessages()), Unsent(port.Device->UnsentMessages()) {}
  void Into(MpuPort& port, TransferResult& result) const {
    result.DroppedMessages = port.Device->DroppedMessages() - Dropped;
    result.UnsentMessages += port.Device->UnsentMessages() - Unsent;
  }
  size_t Dropped, Unsent;
};

// Every address and data byte the 136 packets of the bank would carry.
bool BankIsSevenBit(const PatchBank& bank) {
  return Midi::AllData(bank.PatchArea.data(), bank.PatchArea.size()) &&
         Midi::AllData(bank.ReverbArea.data(), bank.ReverbArea.size()) &&
         Midi::AllData(bank.PacketAddressTable.data(), D50::DumpPackets * D50::AddressBytes);
}
}  // namespace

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
    result = ReadDump(port, scratch, hooks);
  }
  Close(port, result);
  if (result.Status == TransferStatus::WrongFormat &&
      SendExclusive(port, D50::RejectionMessage(device)) != SendStatus::Sent)
    ++result.UnsentMessages;
  if (result.Status == TransferStatus::Complete && result.ChecksumFailures > 0)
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
    const uint8_t* table =
        &bank.PacketAddressTable[static_cast<size_t>(packet * D50::AddressBytes)];
    const D50::Address address{table[0], table[1], table[2]};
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

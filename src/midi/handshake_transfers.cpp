#include "midi/handshake_transfers.h"

#include <algorithm>
#include <array>
#include <utility>

#include "d50/dump_plan.h"
#include "midi/message_reader.h"
#include "midi/midi_bytes.h"

namespace {
using D50::HandshakeKind;

// Messages that are no part of the transfer (the temporary area sent as the
// user plays) passed over while one answer is awaited.
constexpr int StrayMessages = 16;

enum class Wait { Got, Silent, Gone };

struct Incoming {
  ReadMessageResult Raw;
  D50::HandshakeRead Read;
};

void Report(const TransferHooks& hooks, int done, int total) {
  if (hooks.Progress) hooks.Progress(done, total);
}

Wait ReadMessage(MpuPort& port, int polls, int pauseMs, const TransferHooks& hooks, Incoming& in) {
  if (!AwaitFirstByte(port, polls, pauseMs, hooks.Idle))
    return MpuGone(port) ? Wait::Gone : Wait::Silent;
  in.Raw = ReadMessageAfterMarker(port);
  using Ending = ReadMessageResult::Ending;
  if (in.Raw.Ends == Ending::Gone || in.Raw.Ends == Ending::Silent)
    return in.Raw.Ends == Ending::Gone ? Wait::Gone : Wait::Silent;
  in.Read =
      in.Raw.Ends == Ending::Whole ? D50::ReadHandshake(in.Raw.Message()) : D50::HandshakeRead{};
  return Wait::Got;
}

// The next handshake message from this synthesizer, passing over the rest.
Wait ReadHandshakeMessage(MpuPort& port, uint8_t device, int polls, int pauseMs,
                          const TransferHooks& hooks, Incoming& in) {
  for (int stray = 0; stray <= StrayMessages; ++stray) {
    const Wait wait = ReadMessage(port, polls, pauseMs, hooks, in);
    if (wait != Wait::Got) return wait;
    if (in.Read.Kind != HandshakeKind::Other && in.Read.Device == device) return wait;
  }
  return Wait::Silent;
}

SendStatus Send(MpuPort& port, const D50::Message& message, bool answersAcknowledge = false) {
  if (answersAcknowledge) port.Device->NextAnswersAcknowledge();
  return SendExclusive(port, message);
}

bool Signal(MpuPort& port, uint8_t command, uint8_t device) {
  return Send(port, D50::SignalMessage(command, device)) == SendStatus::Sent;
}

TransferStatus Ended(Wait wait) {
  return wait == Wait::Gone ? TransferStatus::NotResponding : TransferStatus::Incomplete;
}

// The exchange of a receive, with the interface's input open.
TransferResult Receive(MpuPort& port, uint8_t device, const D50::MemoryRange& range,
                       std::span<uint8_t> into, const TransferHooks& hooks) {
  TransferResult result;
  if (Send(port, D50::RangeMessage(D50::RequestData, device, range)) != SendStatus::Sent) {
    result.Status = TransferStatus::NotResponding;
    return result;
  }
  const int total = D50::HandshakePackets(range);
  Incoming in;
  // The user may still have to go to the synthesizer and start its dump.
  if (const Wait wait = ReadHandshakeMessage(port, device, DumpPolls, DumpPollPauseMs, hooks, in);
      wait != Wait::Got) {
    result.Status = wait == Wait::Gone ? TransferStatus::NotResponding : TransferStatus::NoAnswer;
    return result;
  }
  Report(hooks, 0, total);
  int errors = 0;  // of the packet now expected
  for (;;) {
    const D50::HandshakeRead& message = in.Read;
    const int packet = result.Packets;
    switch (message.Kind) {
      case HandshakeKind::WantToSend:
        // The user started the dump on the synthesizer: it must offer what was asked.
        if (packet > 0 || !(message.Range == range) || !message.ChecksumGood) {
          Signal(port, D50::Rejection, device);
          result.Status = TransferStatus::Incomplete;
          return result;
        }
        Signal(port, D50::Acknowledge, device);
        break;
      case HandshakeKind::Data: {
        const int at = packet * D50::HandshakePacketData;
        if (packet == total ||
            (message.ChecksumGood && message.Range.Address != range.Address + at)) {
          Signal(port, D50::Rejection, device);  // data for another place: it cannot go on
          result.Status = TransferStatus::Incomplete;
          return result;
        }
        if (!message.ChecksumGood ||
            message.Range.Size != D50::HandshakePacketSize(range, packet)) {
          if (++errors > HandshakeRetries) {
            Signal(port, D50::Rejection, device);
            result.ChecksumFailures = 1;
            result.Status = TransferStatus::Damaged;
            return result;
          }
          ++result.Resent;
          Signal(port, D50::CommunicationError, device);
          break;
        }
        std::copy(message.Payload.begin(), message.Payload.end(), into.begin() + at);
        errors = 0;
        ++result.Packets;
        Report(hooks, result.Packets, total);
        if (!Signal(port, D50::Acknowledge, device)) {
          result.Status = TransferStatus::NotResponding;
          return result;
        }
        break;
      }
      case HandshakeKind::EndOfData:
        if (packet == total) {
          Signal(port, D50::Acknowledge, device);
          return result;
        }
        Signal(port, D50::Rejection, device);
        result.Status = TransferStatus::Incomplete;
        return result;
      case HandshakeKind::Rejection:
        result.Rejected = true;
        result.Status = TransferStatus::Incomplete;
        return result;
      default:
        break;  // nothing a receiver answers
    }
    if (const Wait wait = ReadHandshakeMessage(port, device, AnswerPolls, 0, hooks, in);
        wait != Wait::Got) {
      // A synthesizer that went quiet may still be waiting: tell it the transfer is over.
      if (wait == Wait::Silent) Signal(port, D50::Rejection, device);
      result.Status = Ended(wait);
      return result;
    }
  }
}

// The answer to what was just sent: ACK, ERR or RJC; anything else is passed over.
Wait AwaitAnswer(MpuPort& port, uint8_t device, const TransferHooks& hooks, Incoming& in) {
  for (;;) {
    const Wait wait = ReadHandshakeMessage(port, device, AnswerPolls, 0, hooks, in);
    if (wait != Wait::Got) return wait;
    const HandshakeKind kind = in.Read.Kind;
    if (kind == HandshakeKind::Acknowledge || kind == HandshakeKind::Error ||
        kind == HandshakeKind::Rejection)
      return wait;
  }
}

TransferResult Offer(MpuPort& port, uint8_t device, const D50::MemoryRange& range,
                     std::span<const uint8_t> from, const TransferHooks& hooks) {
  TransferResult result;
  if (Send(port, D50::RangeMessage(D50::WantToSend, device, range)) != SendStatus::Sent) {
    result.Status = TransferStatus::NotResponding;
    return result;
  }
  Incoming in;
  if (const Wait wait = AwaitAnswer(port, device, hooks, in); wait != Wait::Got) {
    result.Status = wait == Wait::Gone ? TransferStatus::NotResponding : TransferStatus::NoAnswer;
    return result;
  }
  if (in.Read.Kind != HandshakeKind::Acknowledge) {
    result.Rejected = in.Read.Kind == HandshakeKind::Rejection;
    result.Status = TransferStatus::Incomplete;
    return result;
  }
  const int total = D50::HandshakePackets(range);
  for (int packet = 0; packet <= total; ++packet) {
    // Each message after an ACK follows as soon as the one before has left the cable.
    bool answers = true;
    for (int errors = 0;; ++errors) {
      const int at = packet * D50::HandshakePacketData;
      const D50::Message message =
          packet < total ? D50::DataMessage(device, range.Address + at, from.data() + at,
                                            D50::HandshakePacketSize(range, packet))
                         : D50::SignalMessage(D50::EndOfData, device);
      if (Send(port, message, answers) != SendStatus::Sent) {
        result.Status = TransferStatus::NotResponding;
        return result;
      }
      const Wait wait = AwaitAnswer(port, device, hooks, in);
      if (wait != Wait::Got) {
        if (wait == Wait::Silent) Signal(port, D50::Rejection, device);
        result.Status = Ended(wait);
        return result;
      }
      if (in.Read.Kind == HandshakeKind::Acknowledge) break;
      if (in.Read.Kind == HandshakeKind::Rejection) {
        result.Rejected = true;
        result.Status = TransferStatus::Incomplete;
        return result;
      }
      if (errors == HandshakeRetries) {
        Signal(port, D50::Rejection, device);
        result.ChecksumFailures = 1;
        result.Status = TransferStatus::Damaged;
        return result;
      }
      ++result.Resent;
      answers = false;  // an error is no acknowledgement: the packet again keeps the gap
    }
    if (packet < total) {
      ++result.Packets;
      Report(hooks, result.Packets, total);
    }
  }
  return result;
}

// The memory as the bank holds it: the patches, then the reverb types.
using Memory = std::array<uint8_t, D50::MemorySize>;

// Either side of the handshake runs with exclusive input open (the other side's
// acknowledgements come in on it), closed again on every path, and counts what
// the link lost meanwhile.
template <typename Transfer>
TransferResult WithExclusiveInput(MpuPort& port, Transfer transfer) {
  const LinkCounts counts(port);
  TransferResult result;
  if (!OpenExclusiveInput(port))
    result.Status = TransferStatus::NotResponding;
  else
    result = transfer();
  CloseTransferInput(port, result);
  counts.Into(port, result);
  return result;
}
}  // namespace

TransferResult ReceiveHandshake(MpuPort& port, uint8_t device, const D50::MemoryRange& range,
                                std::span<uint8_t> into, const TransferHooks& hooks) {
  if (std::cmp_less(into.size(), range.Size)) return {.Status = TransferStatus::Incomplete};
  return WithExclusiveInput(port, [&] { return Receive(port, device, range, into, hooks); });
}

TransferResult SendHandshake(MpuPort& port, uint8_t device, const D50::MemoryRange& range,
                             std::span<const uint8_t> from, const TransferHooks& hooks) {
  if (std::cmp_less(from.size(), range.Size)) return {.Status = TransferStatus::Incomplete};
  if (!Midi::AllData(from.data(), from.size())) return {.Status = TransferStatus::NotSevenBit};
  return WithExclusiveInput(port, [&] { return Offer(port, device, range, from, hooks); });
}

TransferResult ReceiveHandshakeBank(MpuPort& port, uint8_t device, PatchBank& scratch,
                                    const TransferHooks& hooks) {
  Memory memory{};
  const TransferResult result = ReceiveHandshake(port, device, D50::WholeMemory, memory, hooks);
  if (result.Status != TransferStatus::Complete) return result;
  std::copy_n(memory.begin(), PatchAreaSize, scratch.PatchArea.begin());
  std::copy_n(memory.begin() + PatchAreaSize, ReverbAreaSize, scratch.ReverbArea.begin());
  D50::SetDumpAddresses(scratch);  // the addresses a dump of the memory carries
  return result;
}

TransferResult SendHandshakeBank(MpuPort& port, uint8_t device, const PatchBank& bank,
                                 const TransferHooks& hooks) {
  Memory memory{};
  std::copy(bank.PatchArea.begin(), bank.PatchArea.end(), memory.begin());
  std::copy(bank.ReverbArea.begin(), bank.ReverbArea.end(), memory.begin() + PatchAreaSize);
  return SendHandshake(port, device, D50::WholeMemory, memory, hooks);
}

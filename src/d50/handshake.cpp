#include "d50/handshake.h"

#include <algorithm>

namespace D50 {
namespace {
HandshakeKind KindOf(uint8_t command) {
  switch (command) {
    case WantToSend:
      return HandshakeKind::WantToSend;
    case RequestData:
      return HandshakeKind::RequestData;
    case Data:
      return HandshakeKind::Data;
    case Acknowledge:
      return HandshakeKind::Acknowledge;
    case EndOfData:
      return HandshakeKind::EndOfData;
    case CommunicationError:
      return HandshakeKind::Error;
    case Rejection:
      return HandshakeKind::Rejection;
    default:
      return HandshakeKind::Other;
  }
}
}  // namespace

Message RangeMessage(uint8_t command, uint8_t device, const MemoryRange& range) {
  const Address size = SevenBitAddress(range.Size);
  return BuildMessage(
      {.Device = device, .Command = command, .At = SevenBitAddress(range.Address), .Body = size});
}

Message DataMessage(uint8_t device, int address, const uint8_t* data, int count) {
  return BuildMessage({.Device = device,
                       .Command = Data,
                       .At = SevenBitAddress(address),
                       .Body = {data, static_cast<size_t>(std::clamp(count, 0, MaxData))}});
}

Message SignalMessage(uint8_t command, uint8_t device) {
  return BuildMessage({.Device = device, .Command = command, .Addressed = false});
}

HandshakeRead ReadHandshake(std::span<const uint8_t> message) {
  HandshakeRead read;
  const ParsedMessage parsed = ParseMessage(message);
  if (parsed.Kind != MessageKind::ThisModel) return read;
  const HandshakeKind kind = KindOf(parsed.Command);
  const bool addressed = kind == HandshakeKind::WantToSend || kind == HandshakeKind::RequestData ||
                         kind == HandshakeKind::Data;
  // Each command has its one shape: a range's size is three bytes, a packet
  // has data, the others nothing after the command.
  if (kind == HandshakeKind::Other || parsed.Addressed != addressed ||
      (kind == HandshakeKind::Data && parsed.Body.empty()) ||
      (addressed && kind != HandshakeKind::Data && parsed.Body.size() != AddressBytes))
    return read;
  read.Kind = kind;
  read.Device = parsed.Device;
  if (!addressed) return read;
  read.ChecksumGood = parsed.ChecksumRight;
  if (kind == HandshakeKind::Data) {
    read.Range = {LinearAddress(parsed.At), static_cast<int>(parsed.Body.size())};
    read.Payload = parsed.Body;
  } else {
    read.Range = {LinearAddress(parsed.At), LinearAddress(parsed.Body.data())};
  }
  return read;
}
}  // namespace D50

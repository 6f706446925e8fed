#include "d50/handshake.h"

namespace D50 {
namespace {
void Append(HandshakeMessage& m, uint8_t byte) {
  m.Bytes[static_cast<size_t>(m.Length++)] = byte;
}

HandshakeMessage Header(uint8_t command, uint8_t device) {
  HandshakeMessage m;
  for (uint8_t b : {ExclusiveStart, Roland, device, Model, command}) Append(m, b);
  return m;
}

// The address, the body and the checksum that makes them a multiple of 128.
HandshakeMessage Checked(uint8_t command, uint8_t device, int address, const uint8_t* body,
                         int count) {
  HandshakeMessage m = Header(command, device);
  for (uint8_t b : SevenBitAddress(address)) Append(m, b);
  for (int i = 0; i < count; ++i) Append(m, body[i]);
  m.Bytes[static_cast<size_t>(m.Length)] = Checksum(&m.Bytes[HeaderBytes], m.Length - HeaderBytes);
  ++m.Length;
  Append(m, ExclusiveEnd);
  return m;
}

constexpr int SignalLength = HeaderBytes + 1;
constexpr int RangeLength = MessageOverhead + AddressBytes;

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

HandshakeMessage RangeMessage(uint8_t command, uint8_t device, const MemoryRange& range) {
  const Address size = SevenBitAddress(range.Size);
  return Checked(command, device, range.Address, size.data(), AddressBytes);
}

HandshakeMessage DataMessage(uint8_t device, int address, const uint8_t* data, int count) {
  return Checked(Data, device, address, data, count < 0 ? 0 : count > MaxData ? MaxData : count);
}

HandshakeMessage SignalMessage(uint8_t command, uint8_t device) {
  HandshakeMessage m = Header(command, device);
  Append(m, ExclusiveEnd);
  return m;
}

HandshakeRead ReadHandshake(std::span<const uint8_t> m) {
  HandshakeRead read;
  const size_t n = m.size();
  if (n < SignalLength || m[0] != ExclusiveStart || m[n - 1] != ExclusiveEnd || m[1] != Roland ||
      m[3] != Model)
    return read;
  for (size_t i = 1; i + 1 < n; ++i)
    if (m[i] >= 0x80) return read;
  const HandshakeKind kind = KindOf(m[4]);
  read.Device = m[2];
  switch (kind) {
    case HandshakeKind::WantToSend:
    case HandshakeKind::RequestData:
      if (n != RangeLength) return read;
      read.Range = {LinearAddress(&m[HeaderBytes]), LinearAddress(&m[HeaderBytes + AddressBytes])};
      break;
    case HandshakeKind::Data:
      if (n < MessageOverhead + 1 || n > MessageOverhead + MaxData) return read;
      read.Range = {LinearAddress(&m[HeaderBytes]), static_cast<int>(n) - MessageOverhead};
      read.Payload = m.subspan(HeaderBytes + AddressBytes, n - MessageOverhead);
      break;
    case HandshakeKind::Other:
      return read;
    default:
      if (n != SignalLength) return read;
      read.Kind = kind;
      return read;
  }
  read.Kind = kind;
  read.ChecksumGood = Checksum(&m[HeaderBytes], static_cast<int>(n) - HeaderBytes - 1) == 0;
  return read;
}
}  // namespace D50

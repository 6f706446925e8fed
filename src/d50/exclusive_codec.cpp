#include "d50/exclusive_codec.h"

#include <algorithm>

namespace D50 {
namespace {
constexpr uint8_t FirstStatus = 0x80;
}  // namespace

size_t WriteMessage(const MessageFields& fields, std::span<uint8_t> out) {
  size_t length = 0;
  for (uint8_t b : {ExclusiveStart, Roland, fields.Device, Model, fields.Command})
    out[length++] = b;
  if (fields.Addressed) {
    const size_t sumFrom = length;
    for (uint8_t b : fields.At) out[length++] = b;
    for (uint8_t b : fields.Body) out[length++] = b;
    out[length] = Checksum(&out[sumFrom], static_cast<int>(length - sumFrom));
    ++length;
  }
  out[length++] = ExclusiveEnd;
  return length;
}

void AppendMessage(std::vector<uint8_t>& out, const MessageFields& fields) {
  const size_t at = out.size();
  out.resize(at + MessageSize(fields));
  WriteMessage(fields, std::span(out).subspan(at));
}

Message BuildMessage(MessageFields fields) {
  fields.Body = fields.Body.first(std::min(fields.Body.size(), size_t{MaxData}));
  Message message;
  message.Length = static_cast<int>(WriteMessage(fields, message.Bytes));
  return message;
}

Message DataSetMessage(uint8_t device, const Address& address, const uint8_t* data, int count) {
  return BuildMessage({.Device = device,
                       .Command = DataSet,
                       .At = address,
                       .Body = {data, static_cast<size_t>(std::clamp(count, 0, MaxData))}});
}

Message RequestMessage(uint8_t device, const Address& address, const Address& size) {
  return BuildMessage({.Device = device, .Command = Request, .At = address, .Body = size});
}

Message RejectionMessage(uint8_t device) {
  return BuildMessage({.Device = device, .Command = Rejection, .Addressed = false});
}

ParsedMessage ParseHeader(std::span<const uint8_t> start) {
  ParsedMessage parsed;
  const std::span<const uint8_t> header = start.first(std::min(start.size(), size_t{HeaderBytes}));
  if (header.size() < 2 || header[0] != ExclusiveStart ||
      std::any_of(header.begin() + 1, header.end(), [](uint8_t b) { return b >= FirstStatus; }))
    return parsed;
  if (header[1] != Roland) {
    parsed.Kind = MessageKind::OtherMaker;
    return parsed;
  }
  if (header.size() < 4) return parsed;
  if (header[3] != Model) {
    parsed.Kind = MessageKind::OtherModel;
    return parsed;
  }
  if (header.size() < HeaderBytes) return parsed;
  parsed.Kind = MessageKind::ThisModel;
  parsed.Device = header[2];
  parsed.Command = header[4];
  return parsed;
}

ParsedMessage ParseMessage(std::span<const uint8_t> message) {
  if (message.size() < 3 || message.front() != ExclusiveStart || message.back() != ExclusiveEnd ||
      std::any_of(message.begin() + 1, message.end() - 1,
                  [](uint8_t b) { return b >= FirstStatus; }))
    return {};
  ParsedMessage parsed = ParseHeader(message.first(message.size() - 1));
  if (parsed.Kind != MessageKind::ThisModel) return parsed;
  parsed.Addressed = message.size() >= static_cast<size_t>(MessageOverhead);
  if (!parsed.Addressed && message.size() != HeaderBytes + 1) return {};
  if (!parsed.Addressed) return parsed;
  std::copy_n(message.begin() + HeaderBytes, AddressBytes, parsed.At.begin());
  const size_t checksumAt = message.size() - 2;
  parsed.Body =
      message.subspan(HeaderBytes + AddressBytes, checksumAt - HeaderBytes - AddressBytes);
  parsed.ChecksumRight =
      Checksum(&message[HeaderBytes], static_cast<int>(checksumAt - HeaderBytes)) ==
      message[checksumAt];
  return parsed;
}
}  // namespace D50

#include "d50/exclusive_codec.h"

#include <algorithm>

namespace D50 {
namespace {
constexpr uint8_t FirstStatus = 0x80;
}  // namespace

size_t WriteMessage(const MessageFields& fields, std::span<uint8_t> out) {
  size_t n = 0;
  for (uint8_t b : {ExclusiveStart, Roland, fields.Device, Model, fields.Command}) out[n++] = b;
  if (fields.Addressed) {
    const size_t sumFrom = n;
    for (uint8_t b : fields.At) out[n++] = b;
    for (uint8_t b : fields.Body) out[n++] = b;
    out[n] = Checksum(&out[sumFrom], static_cast<int>(n - sumFrom));
    ++n;
  }
  out[n++] = ExclusiveEnd;
  return n;
}

void AppendMessage(std::vector<uint8_t>& out, const MessageFields& fields) {
  const size_t at = out.size();
  out.resize(at + MessageSize(fields));
  WriteMessage(fields, std::span(out).subspan(at));
}

Message BuildMessage(MessageFields fields) {
  fields.Body = fields.Body.first(std::min(fields.Body.size(), size_t{MaxData}));
  Message m;
  m.Length = static_cast<int>(WriteMessage(fields, m.Bytes));
  return m;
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

ParsedMessage ParseHeader(std::span<const uint8_t> m) {
  ParsedMessage p;
  const std::span<const uint8_t> header = m.first(std::min(m.size(), size_t{HeaderBytes}));
  if (header.size() < 2 || header[0] != ExclusiveStart ||
      std::any_of(header.begin() + 1, header.end(), [](uint8_t b) { return b >= FirstStatus; }))
    return p;
  if (header[1] != Roland) {
    p.Kind = MessageKind::OtherMaker;
    return p;
  }
  if (header.size() < 4) return p;
  if (header[3] != Model) {
    p.Kind = MessageKind::OtherModel;
    return p;
  }
  if (header.size() < HeaderBytes) return p;
  p.Kind = MessageKind::ThisModel;
  p.Device = header[2];
  p.Command = header[4];
  return p;
}

ParsedMessage ParseMessage(std::span<const uint8_t> m) {
  if (m.size() < 3 || m.front() != ExclusiveStart || m.back() != ExclusiveEnd ||
      std::any_of(m.begin() + 1, m.end() - 1, [](uint8_t b) { return b >= FirstStatus; }))
    return {};
  ParsedMessage p = ParseHeader(m.first(m.size() - 1));
  if (p.Kind != MessageKind::ThisModel) return p;
  p.Addressed = m.size() >= static_cast<size_t>(MessageOverhead);
  if (!p.Addressed && m.size() != HeaderBytes + 1) return {};
  if (!p.Addressed) return p;
  std::copy_n(m.begin() + HeaderBytes, AddressBytes, p.At.begin());
  const size_t checksumAt = m.size() - 2;
  p.Body = m.subspan(HeaderBytes + AddressBytes, checksumAt - HeaderBytes - AddressBytes);
  p.ChecksumRight =
      Checksum(&m[HeaderBytes], static_cast<int>(checksumAt - HeaderBytes)) == m[checksumAt];
  return p;
}
}  // namespace D50

#pragma once
// The Roland exclusive messages of this model, built and taken apart: the one
// codec of DT1, RQ1 and every other command the D-50 speaks. A message is
//   F0 41 device 14 command [address body checksum] F7
// where the bracket is there for every command that carries an address (DT1,
// RQ1, WSD, RQD, DAT) and absent for those that do not (ACK, EOD, ERR, RJC).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "d50/d50_sysex.h"

namespace D50 {
struct MessageFields {
  uint8_t Device = DefaultDevice;
  uint8_t Command = DataSet;
  bool Addressed = true;  // false: nothing between the command and F7
  Address At{};
  std::span<const uint8_t> Body{};  // data for DT1 and DAT, a size for RQ1, WSD and RQD
};

constexpr size_t MessageSize(const MessageFields& fields) {
  return fields.Addressed ? MessageOverhead + fields.Body.size() : HeaderBytes + 1;
}

// Writes the message into out, which holds MessageSize(fields) bytes or more;
// returns the bytes written.
size_t WriteMessage(const MessageFields& fields, std::span<uint8_t> out);
void AppendMessage(std::vector<uint8_t>& out, const MessageFields& fields);

// One message that the wire carries: up to 256 bytes of body.
struct Message {
  std::array<uint8_t, MessageOverhead + MaxData> Bytes{};
  int Length = 0;
  std::span<const uint8_t> View() const { return {Bytes.data(), static_cast<size_t>(Length)}; }
};
// The message, its body cut to 256 bytes.
Message BuildMessage(MessageFields fields);

// DT1 with up to 256 data bytes; RQ1 for size bytes from an address; RJC.
// Each for the synthesizer of the given device number.
Message DataSetMessage(uint8_t device, const Address& address, const uint8_t* data, int count);
Message RequestMessage(uint8_t device, const Address& address, const Address& size);
Message RejectionMessage(uint8_t device);

enum class MessageKind : uint8_t {
  ThisModel,   // a whole message of the D-50, of any device and command
  OtherMaker,  // an exclusive message of another maker
  OtherModel,  // a Roland message of another model
  Malformed,   // no F0 ... F7, a status byte inside, or a D-50 header with no D-50 shape
};

struct ParsedMessage {
  MessageKind Kind = MessageKind::Malformed;
  uint8_t Device = 0;
  uint8_t Command = 0;
  bool Addressed = false;
  Address At{};
  std::span<const uint8_t> Body{};  // points into the parsed bytes
  bool ChecksumRight = false;       // address, body and checksum make a multiple of 128
};
// One message from F0 to F7 taken apart; the fields beyond Kind are set for
// ThisModel only.
ParsedMessage ParseMessage(std::span<const uint8_t> message);
// Whose a message is, from its first bytes alone, for one that came cut short
// or too long to take whole: Kind, Device and Command; Malformed when too few
// bytes came to tell.
ParsedMessage ParseHeader(std::span<const uint8_t> start);
}  // namespace D50

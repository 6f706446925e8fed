#include "midi/listening.h"

#include <algorithm>

#include "d50/exclusive_codec.h"
#include "midi/message_reader.h"
#include "midi/midi_bytes.h"

namespace {
constexpr uint8_t ProgramChange = 0xC0;

// A DT1 of this synthesizer with a right checksum: its address and data.
bool DataSetOf(std::span<const uint8_t> message, uint8_t device, int& address,
               std::span<const uint8_t>& data) {
  const D50::ParsedMessage m = D50::ParseMessage(message);
  if (m.Kind != D50::MessageKind::ThisModel || m.Device != device || m.Command != D50::DataSet ||
      !m.Addressed || !m.ChecksumRight)
    return false;
  address = D50::LinearAddress(m.At);
  data = m.Body;
  return true;
}
}  // namespace

bool Assemble(TemporaryAssembly& a, int address, std::span<const uint8_t> data) {
  if (address == 0) a = TemporaryAssembly{};  // a new patch begins
  for (size_t i = 0; i < data.size(); ++i) {
    const int at = address + static_cast<int>(i);
    if (at < 0 || at >= PatchSize) continue;
    a.Patch.Bytes[static_cast<size_t>(at)] = data[i];
    if (!a.Have[static_cast<size_t>(at)]) ++a.Count;
    a.Have[static_cast<size_t>(at)] = true;
  }
  if (a.Count < PatchSize) return false;
  const PatchImage whole = a.Patch;
  a = TemporaryAssembly{};
  a.Patch = whole;
  return true;
}

bool StartListening(MpuPort& port) {
  return OpenExclusiveInput(port) && MpuWriteCommand(port, MpuCommands::ChannelIn);
}

bool StopListening(MpuPort& port) {
  const bool channelOff = MpuWriteCommand(port, MpuCommands::ChannelOff);
  return CloseExclusiveInput(port) && channelOff;
}

Heard Listen(MpuPort& port, uint8_t device, TemporaryAssembly& assembly, int64_t waitMicros,
             const IdleHook& idle) {
  Heard heard;
  const int64_t deadline = port.Time->NowMicros() + waitMicros;
  for (;;) {
    const int64_t left = deadline - port.Time->NowMicros();
    const int polls = static_cast<int>(std::max<int64_t>(1, left / MpuPollMicros));
    if (left <= 0 || !AwaitFirstByte(port, polls, 0, idle)) {
      if (MpuGone(port)) heard.What = Heard::Kind::Gone;
      return heard;
    }
    uint8_t byte = 0;
    if (!MpuReadByte(port, byte)) continue;
    if (byte == MpuExclusiveMarker) {
      const ReadMessageResult m = ReadMessageAfterMarker(port);
      int address = 0;
      std::span<const uint8_t> data;
      if (m.Ends == ReadMessageResult::Ending::Whole &&
          DataSetOf(m.Message(), device, address, data) && Assemble(assembly, address, data)) {
        heard.What = Heard::Kind::Patch;
        heard.Patch = assembly.Patch;
        return heard;
      }
      continue;
    }
    if (!Midi::IsStatus(byte)) continue;  // the rest of a message passed over
    uint8_t value = 0;
    if ((byte & 0xF0) == ProgramChange && (byte & 0x0F) == device && MpuReadByte(port, value)) {
      heard.What = Heard::Kind::ProgramChange;
      heard.Program = value;
      return heard;
    }
  }
}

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
  const D50::ParsedMessage parsed = D50::ParseMessage(message);
  if (parsed.Kind != D50::MessageKind::ThisModel || parsed.Device != device ||
      parsed.Command != D50::DataSet || !parsed.Addressed || !parsed.ChecksumRight)
    return false;
  address = D50::LinearAddress(parsed.At);
  data = parsed.Body;
  return true;
}
}  // namespace

bool Assemble(TemporaryAssembly& assembly, int address, std::span<const uint8_t> data) {
  if (address == 0) assembly = TemporaryAssembly{};  // a new patch begins
  for (size_t i = 0; i < data.size(); ++i) {
    const int at = address + static_cast<int>(i);
    if (at < 0 || at >= PatchSize) continue;
    assembly.Patch.Bytes[static_cast<size_t>(at)] = data[i];
    if (!assembly.Have[static_cast<size_t>(at)]) ++assembly.Count;
    assembly.Have[static_cast<size_t>(at)] = true;
  }
  if (assembly.Count < PatchSize) return false;
  const PatchImage whole = assembly.Patch;
  assembly = TemporaryAssembly{};
  assembly.Patch = whole;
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
      const ReadMessageResult result = ReadMessageAfterMarker(port);
      int address = 0;
      std::span<const uint8_t> data;
      if (result.Ends == ReadMessageResult::Ending::Whole &&
          DataSetOf(result.Message(), device, address, data) && Assemble(assembly, address, data)) {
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

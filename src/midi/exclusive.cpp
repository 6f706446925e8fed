#include "midi/exclusive.h"

#include <algorithm>

namespace {
constexpr int AnswerPolls = 30000;
constexpr int AnswerHeader = 9;   // marker, 0xF0, maker, device, model, command, address
constexpr int AnswerTrailer = 2;  // checksum, 0xF7

// The block each editor page shows, and so sends.
constexpr PatchBlock PageBlocks[] = {
    PatchBlock::PatchCommon,   PatchBlock::LowerCommon,   PatchBlock::UpperCommon,
    PatchBlock::LowerPartial1, PatchBlock::UpperPartial1, PatchBlock::LowerPartial2,
    PatchBlock::UpperPartial2,
};
constexpr int PageCount = sizeof PageBlocks / sizeof PageBlocks[0];

// A patch lies in the synthesizer's temporary area from address 0 on, 128
// bytes to each middle address byte.
constexpr ExclusiveAddress AddressOfPosition(int position) {
  return {0, static_cast<uint8_t>((position - 1) / 128),
          static_cast<uint8_t>((position - 1) % 128)};
}

constexpr int FirstHalf = 256;
constexpr int SecondHalf = PatchSize - FirstHalf;
constexpr ExclusiveAddress SecondHalfAddress = AddressOfPosition(FirstHalf + 1);

void Append(ExclusiveMessage& m, uint8_t byte) {
  m.Bytes[static_cast<size_t>(m.Length++)] = byte;
}

ExclusiveMessage Header(uint8_t command) {
  ExclusiveMessage m;
  for (uint8_t b :
       {Exclusive::Start, Exclusive::Roland, Exclusive::Device, Exclusive::ModelD50, command})
    Append(m, b);
  return m;
}

// Address and body, then the checksum that makes them a multiple of 128.
ExclusiveMessage Checked(uint8_t command, const ExclusiveAddress& address, const uint8_t* body,
                         int count) {
  ExclusiveMessage m = Header(command);
  uint16_t sum = 0;
  for (uint8_t b : address) {
    Append(m, b);
    sum = static_cast<uint16_t>(sum + b);
  }
  for (int i = 0; i < count; ++i) {
    Append(m, body[i]);
    sum = static_cast<uint16_t>(sum + body[i]);
  }
  Append(m, ExclusiveChecksum(sum));
  Append(m, Exclusive::End);
  return m;
}

bool ReceiveAnswer(MpuPort& port, uint8_t* data, int count) {
  return ReadExclusiveBytes(port, nullptr, AnswerHeader) && ReadExclusiveBytes(port, data, count) &&
         ReadExclusiveBytes(port, nullptr, AnswerTrailer);
}

void ShowOnPromptRow(Screen& s, const char* text) {
  PlaceCursor(s, 5, 25);
  WriteText(s, text);
  FlushKeys(s);
  GetKey(s);
}
}  // namespace

uint8_t ExclusiveChecksum(uint16_t sum) {
  return static_cast<uint8_t>((128 - (sum % 128)) % 128);
}

ExclusiveMessage DataSetMessage(const ExclusiveAddress& address, const uint8_t* data, int count) {
  return Checked(Exclusive::DataSet, address, data, std::clamp(count, 0, Exclusive::MaxData));
}

ExclusiveMessage RequestMessage(const ExclusiveAddress& address, const ExclusiveAddress& size) {
  return Checked(Exclusive::Request, address, size.data(), static_cast<int>(size.size()));
}

ExclusiveMessage RejectionMessage() {
  ExclusiveMessage m = Header(Exclusive::Rejection);
  Append(m, Exclusive::End);
  return m;
}

bool SendExclusive(MpuPort& port, const ExclusiveMessage& message) {
  if (!MpuWriteCommand(port, MpuCommands::SendSystemMessage)) return false;
  for (int i = 0; i < message.Length; ++i)
    if (!MpuWriteData(port, message.Bytes[static_cast<size_t>(i)])) return false;
  return true;
}

void OpenExclusiveInput(MpuPort& port) {
  MpuWriteCommand(port, MpuCommands::ExclusiveIn);
  MaskInterrupts(port);
}

void CloseExclusiveInput(MpuPort& port) {
  UnmaskInterrupts(port);
  MpuWriteCommand(port, MpuCommands::ExclusiveOff);
}

bool AwaitFirstByte(Screen& s, MpuPort& port, int polls, int pauseMs) {
  if (port.Device->CanAwaitData()) {
    // The counted polls become one blocking wait as long as they would take,
    // which the first byte ends at once and which costs no CPU. It wakes a
    // few times a second to keep the screen presented (a resize repaints).
    constexpr int64_t kPresentEvery = 100'000;
    const int64_t each = pauseMs > 0 ? int64_t{pauseMs} * 1000 : MpuPollMicros;
    const int64_t deadline = port.Time->NowMicros() + polls * each;
    for (int64_t left = polls * each; left > 0; left = deadline - port.Time->NowMicros()) {
      Present(s);
      if (port.Device->AwaitData(left < kPresentEvery ? left : kPresentEvery)) return true;
    }
    return false;
  }
  for (int poll = 0; poll < polls; ++poll) {
    if (MpuDataWaiting(port)) return true;
    if (pauseMs > 0) Wait(s, pauseMs);
  }
  return false;
}

bool ReadExclusiveBytes(MpuPort& port, uint8_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t byte = 0;
    if (!MpuReadByte(port, byte)) return false;
    if (out != nullptr) out[i] = byte;
  }
  return true;
}

void SendPatchBlock(MpuPort& port, const PatchImage& editBuffer, int editPage) {
  if (editPage < 0 || editPage >= PageCount) return;
  const PatchBlock block = PageBlocks[editPage];
  SendExclusive(port, DataSetMessage(AddressOfPosition(BlockStart(block)), editBuffer.Block(block),
                                     BlockSize));
}

void SendWholePatch(Screen& s, MpuPort& port, const PatchImage& sendBuffer, int column, int row) {
  PlaceCursor(s, column, row);
  WriteText(s, "Sending Patch! ");
  Present(s);
  if (!SendExclusive(port,
                     DataSetMessage(AddressOfPosition(1), sendBuffer.Bytes.data(), FirstHalf)))
    return;
  Wait(s, 100);
  SendExclusive(port,
                DataSetMessage(SecondHalfAddress, sendBuffer.Bytes.data() + FirstHalf, SecondHalf));
}

void RequestCurrentPatch(Screen& s, MpuPort& port, PatchImage& editBuffer) {
  // Both halves land in a scratch image first: an answer that stops short
  // must not leave the editor with half a new patch.
  PatchImage received = editBuffer;
  Present(s);
  SendExclusive(port, RequestMessage(AddressOfPosition(1), {0x00, 0x02, 0x00}));
  OpenExclusiveInput(port);
  if (!AwaitFirstByte(s, port, AnswerPolls, 0)) {
    CloseExclusiveInput(port);
    ShowOnPromptRow(s, "NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: 01   MIDI-3  Exclu: ON ? ");
    return;
  }
  bool complete = ReceiveAnswer(port, &received.At(1), FirstHalf);
  CloseExclusiveInput(port);
  if (complete) {
    SendExclusive(port, RequestMessage(SecondHalfAddress, {0x00, 0x01, 0x40}));
    OpenExclusiveInput(port);
    complete = ReceiveAnswer(port, &received.At(FirstHalf + 1), SecondHalf);
    CloseExclusiveInput(port);
  }
  if (!complete) {
    ShowOnPromptRow(s, "PATCH NOT RECEIVED COMPLETELY! - Edit Buffer unchanged.  Hit any key...");
    return;
  }
  editBuffer = received;
}

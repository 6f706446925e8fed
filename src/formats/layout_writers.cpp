// The writers of every layout: DT1 messages with fresh checksums, the bank
// image, and the encodings of messages as hex text and as a MIDI file.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "d50/dump_plan.h"
#include "d50/exclusive_codec.h"
#include "formats/bank_layouts.h"

namespace {
constexpr int SingleBlocks = PatchSize / BlockSize;

void AppendDataSet(std::vector<uint8_t>& out, uint8_t device, int address, const uint8_t* data,
                   int count) {
  D50::AppendMessage(out, {.Device = device,
                           .Command = D50::DataSet,
                           .At = D50::SevenBitAddress(address),
                           .Body = {data, static_cast<size_t>(count)}});
}

// Exclusive data must stay 7-bit: a byte of 0xF7 would end the message early.
bool FindHighByte(const uint8_t* data, int count, int& at) {
  const uint8_t* high = std::find_if(data, data + count, [](uint8_t v) { return v >= 0x80; });
  at = static_cast<int>(high - data);
  return high != data + count;
}

std::string PatchName(int index) {
  const PatchNumber number = PatchNumberOfIndex(index);
  return "patch " + std::to_string(number.Bank) + std::to_string(number.Number);
}

// Empty when every byte is 7-bit; otherwise which byte is not.
std::string CheckPatches(const uint8_t* patches, int count) {
  int at = 0;
  if (!FindHighByte(patches, count * PatchSize, at)) return {};
  char value[8];
  std::snprintf(value, sizeof value, "%02Xh", patches[at]);
  return (count == 1 ? std::string("the patch") : PatchName(at / PatchSize)) + " holds " + value +
         " at position " + std::to_string(at % PatchSize + 1) + ", above 7 bits";
}

bool CheckDevice(uint8_t device, WriteResult& out) {
  if (device <= D50::MaxDevice) return true;
  out.Error = "device number " + std::to_string(device) + " is outside 0-15";
  return false;
}

// The messages one by one: [start, end) of each F0 ... F7.
template <class Each>
bool ForEachMessage(std::span<const uint8_t> bytes, Each each) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != D50::ExclusiveStart) return false;
    const auto end =
        std::find(bytes.begin() + static_cast<long>(at) + 1, bytes.end(), D50::ExclusiveEnd);
    if (end == bytes.end()) return false;
    const size_t next = static_cast<size_t>(end - bytes.begin()) + 1;
    each(bytes.subspan(at, next - at));
    at = next;
  }
  return true;
}

void AppendVariableLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A quarter note of 500 ticks at 500,000 microseconds: one tick is a millisecond.
constexpr uint16_t TicksPerQuarter = 500;
constexpr uint32_t MicrosPerQuarter = 500'000;

uint32_t WireMillis(size_t bytes) {
  return static_cast<uint32_t>((D50::WireMicros(static_cast<int64_t>(bytes)) + 999) / 1000);
}
}  // namespace

std::vector<uint8_t> ImageBytes(const PatchBank& bank,
                                std::span<const uint8_t, BankRecordSize> editBufferStart) {
  std::vector<uint8_t> out;
  out.reserve(BankFileSize);
  out.insert(out.end(), bank.PatchArea.begin(), bank.PatchArea.end());
  out.insert(out.end(), bank.ReverbArea.begin(), bank.ReverbArea.end());
  out.insert(out.end(), bank.PacketAddressTable.begin(), bank.PacketAddressTable.end());
  out.insert(out.end(), editBufferStart.begin(), editBufferStart.end());
  return out;
}

WriteResult BulkBytes(const PatchBank& bank, uint8_t device) {
  WriteResult out;
  if (!CheckDevice(device, out)) return out;
  if (ReverbAreaEmpty(bank)) {
    out.Error = "no reverb data: a bulk dump needs the reverb area of a bank that has one";
    return out;
  }
  out.Error = CheckPatches(bank.PatchArea.data(), PatchCount);
  int at = 0;
  if (out.Ok() && FindHighByte(bank.ReverbArea.data(), ReverbAreaSize, at))
    out.Error = "reverb data byte " + std::to_string(at + 1) + " is above 7 bits";
  if (!out.Ok()) return out;
  out.Bytes.reserve(D50::DumpBytes);
  for (int packet = 0; packet < D50::DumpPackets; ++packet)
    AppendDataSet(out.Bytes, device, D50::DumpPacketAddress(packet),
                  D50::DumpPacketStart(bank, packet), D50::DumpPacketSize(packet));
  return out;
}

WriteResult SinglesBytes(const PatchBank& bank, uint8_t device) {
  WriteResult out;
  if (!CheckDevice(device, out)) return out;
  out.Error = CheckPatches(bank.PatchArea.data(), PatchCount);
  if (!out.Ok()) return out;
  for (int patch = 0; patch < PatchCount; ++patch)
    for (int block = 0; block < SingleBlocks; ++block)
      AppendDataSet(out.Bytes, device, block * BlockSize,
                    bank.PatchArea.data() + patch * PatchSize + block * BlockSize, BlockSize);
  return out;
}

WriteResult SingleBytes(const PatchImage& patch, BankLayout layout, uint8_t device) {
  WriteResult out;
  if (!CheckDevice(device, out)) return out;
  out.Error = CheckPatches(patch.Bytes.data(), 1);
  if (!out.Ok()) return out;
  const uint8_t* data = patch.Bytes.data();
  switch (layout) {
    case BankLayout::Single518:
      for (int block = 0; block < SingleBlocks; ++block)
        AppendDataSet(out.Bytes, device, block * BlockSize, data + block * BlockSize, BlockSize);
      break;
    case BankLayout::Single468:
      AppendDataSet(out.Bytes, device, 0, data, D50::WholePatchFirstHalf);
      AppendDataSet(out.Bytes, device, D50::WholePatchFirstHalf, data + D50::WholePatchFirstHalf,
                    D50::WholePatchSecondHalf);
      break;
    case BankLayout::Single458:
      AppendDataSet(out.Bytes, device, 0, data, PatchSize);
      break;
    default:
      out.Error = std::string(LayoutName(layout)) + " is not a layout of one patch";
      break;
  }
  return out;
}

WriteResult HexTextBytes(std::span<const uint8_t> messages) {
  WriteResult out;
  static constexpr char Digits[] = "0123456789ABCDEF";
  out.Bytes.reserve(messages.size() * 3);
  const bool whole = ForEachMessage(messages, [&](std::span<const uint8_t> message) {
    for (size_t i = 0; i < message.size(); ++i) {
      if (i > 0) out.Bytes.push_back(' ');
      out.Bytes.push_back(static_cast<uint8_t>(Digits[message[i] >> 4]));
      out.Bytes.push_back(static_cast<uint8_t>(Digits[message[i] & 0x0F]));
    }
    out.Bytes.push_back('\n');
  });
  if (!whole) {
    out.Bytes.clear();
    out.Error = "not a series of exclusive messages";
  }
  return out;
}

WriteResult MidiFileBytes(std::span<const uint8_t> messages, int pauseMs) {
  WriteResult out;
  std::vector<uint8_t> track;
  // The tempo first, so that every player counts ticks as milliseconds.
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
  AppendBigEndian(track, MicrosPerQuarter, 3);
  uint32_t delta = 0;
  const uint32_t pause = static_cast<uint32_t>(std::max(pauseMs, 0));
  const bool whole = ForEachMessage(messages, [&](std::span<const uint8_t> message) {
    AppendVariableLength(track, delta);
    track.push_back(D50::ExclusiveStart);
    AppendVariableLength(track, static_cast<uint32_t>(message.size() - 1));
    track.insert(track.end(), message.begin() + 1, message.end());
    delta = WireMillis(message.size()) + pause;
  });
  if (!whole || messages.empty()) {
    out.Error = "not a series of exclusive messages";
    return out;
  }
  // The track lasts until the last message has left the wire.
  AppendVariableLength(track, delta - pause);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  out.Bytes = {'M', 'T', 'h', 'd'};
  AppendBigEndian(out.Bytes, 6, 4);
  AppendBigEndian(out.Bytes, 0, 2);  // format 0
  AppendBigEndian(out.Bytes, 1, 2);  // one track
  AppendBigEndian(out.Bytes, TicksPerQuarter, 2);
  out.Bytes.insert(out.Bytes.end(), {'M', 'T', 'r', 'k'});
  AppendBigEndian(out.Bytes, static_cast<uint32_t>(track.size()), 4);
  out.Bytes.insert(out.Bytes.end(), track.begin(), track.end());
  return out;
}

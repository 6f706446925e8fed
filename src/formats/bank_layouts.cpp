#include "formats/bank_layouts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "d50/dump_plan.h"
#include "formats/hex_text.h"
#include "formats/midi_file.h"

namespace {
constexpr size_t ShortestImage = sizeof(PatchBank);
constexpr size_t LongestImage = BankFileSize;
constexpr int SingleBlocks = PatchSize / BlockSize;  // 7 DT1 of 64 bytes

constexpr std::string_view LayoutNames[] = {"image",      "bulk",       "singles",    "single-518",
                                            "single-468", "single-458", "patches-468"};
// The bytes of one patch as single-468: two messages of 256 and 192 data bytes.
constexpr size_t Single468Bytes =
    D50::WholePatchFirstHalf + D50::WholePatchSecondHalf + 2 * D50::MessageOverhead;
constexpr std::string_view EncodingNames[] = {"binary", "hex", "midi"};

// Where each packet of a layout goes and how many data bytes it carries.
struct PacketPlan {
  int Address;
  int Size;
};

int PacketsOf(BankLayout layout) {
  switch (layout) {
    case BankLayout::Bulk:
      return D50::DumpPackets;
    case BankLayout::Singles:
      return PatchCount * SingleBlocks;
    case BankLayout::Single518:
      return SingleBlocks;
    case BankLayout::Single468:
      return 2;
    case BankLayout::Patches468:
      return 2 * PatchCount;  // at most; the file's size tells how many
    case BankLayout::Single458:
    case BankLayout::Image:
      break;
  }
  return 1;
}

PacketPlan PlanOf(BankLayout layout, int packet) {
  switch (layout) {
    case BankLayout::Bulk:
      return {D50::DumpPacketAddress(packet), D50::DumpPacketSize(packet)};
    case BankLayout::Singles:
    case BankLayout::Single518:
      return {packet % SingleBlocks * BlockSize, BlockSize};
    case BankLayout::Single468:
    case BankLayout::Patches468:
      return packet % 2 == 0 ? PacketPlan{0, D50::WholePatchFirstHalf}
                             : PacketPlan{D50::WholePatchFirstHalf, D50::WholePatchSecondHalf};
    case BankLayout::Single458:
    case BankLayout::Image:
      break;
  }
  return {0, PatchSize};
}

// Where in the bank or patch a packet's data belongs.
uint8_t* Destination(ReadResult& result, int packet, const PacketPlan& plan) {
  switch (result.Layout) {
    case BankLayout::Bulk:
      return D50::DumpPacketStart(result.Bank, packet);
    case BankLayout::Singles:
      return result.Bank.PatchArea.data() + packet / SingleBlocks * PatchSize + plan.Address;
    case BankLayout::Patches468:
      return result.Bank.PatchArea.data() + packet / 2 * PatchSize + plan.Address;
    default:
      return result.Patch.Bytes.data() + plan.Address;
  }
}

// The messages of one layout, walked packet by packet against the plan.
class ExclusiveReader {
 public:
  ExclusiveReader(std::span<const uint8_t> bytes, const uint32_t* offsets, long end,
                  BankEncoding encoding)
      : bytes_(bytes), offsets_(offsets), end_(end), encoding_(encoding) {}

  ReadResult Read(ReadOptions options);

 private:
  long OffsetOf(size_t at) const {
    if (at >= bytes_.size()) return end_;
    return offsets_ != nullptr ? static_cast<long>(offsets_[at]) : static_cast<long>(at);
  }
  // Ends the read: the packet and the input position where the layout breaks.
  void Break(ReadResult& result, int packet, size_t at, const std::string& what) const {
    result.BreakPacket = packet;
    result.BreakOffset = OffsetOf(at);
    const char* unit = encoding_ == BankEncoding::HexText ? "character" : "byte";
    result.Error = what + " (" + unit + " " + std::to_string(result.BreakOffset) + ")";
  }
  // The first byte of 0x80 or more from `from` on, or the size.
  size_t StatusFrom(size_t from) const {
    // Eight data bytes at a time: searching a large collection reads little else.
    constexpr uint64_t TopBits = 0x8080808080808080u;
    for (uint64_t word = 0; from + sizeof word <= bytes_.size(); from += sizeof word) {
      std::memcpy(&word, &bytes_[from], sizeof word);
      if ((word & TopBits) != 0) break;
    }
    while (from < bytes_.size() && bytes_[from] < 0x80) ++from;
    return from;
  }
  bool ChooseLayout(ReadResult& result);
  // True when a message at `at` brings the first 256 bytes of a patch to the
  // temporary area, as the second of several single-468 patches does.
  bool StartsWholePatch(size_t at) const {
    const size_t body = at + D50::HeaderBytes + D50::AddressBytes;
    if (body >= bytes_.size() || bytes_[at] != D50::ExclusiveStart || StatusFrom(at + 1) < body ||
        D50::LinearAddress(&bytes_[at + D50::HeaderBytes]) != 0)
      return false;
    return StatusFrom(body) == body + D50::WholePatchFirstHalf + 1;
  }
  // How many packets the chosen layout has in this file.
  int PacketsHere(BankLayout layout) const;
  bool ReadPacket(ReadResult& result, int packet, size_t& at);

  std::span<const uint8_t> bytes_;
  const uint32_t* offsets_;
  long end_;
  BankEncoding encoding_;
};

// The first message tells which layout the file claims to be.
bool ExclusiveReader::ChooseLayout(ReadResult& result) {
  const std::span<const uint8_t> bytes = bytes_;
  if (bytes.empty() || bytes[0] != D50::ExclusiveStart) {
    Break(result, 1, 0, "not exclusive data: no F0 at the start");
    return false;
  }
  const size_t header = StatusFrom(1);
  if (header < D50::HeaderBytes) {
    Break(result, 1, header, "packet 1 is cut short after " + std::to_string(header) + " bytes");
    return false;
  }
  if (bytes[1] != D50::Roland) {
    result.Error = "not Roland exclusive data (maker " + HexByteText(bytes[1]) + ")";
    return false;
  }
  if (bytes[3] != D50::Model) {
    result.Error =
        "a different Roland synthesizer (model " + HexByteText(bytes[3]) + "), not a D-50";
    return false;
  }
  if (bytes[2] > D50::MaxDevice) {
    result.Error = "device number " + HexByteText(bytes[2]) + ", where a D-50 has 00h-0Fh";
    return false;
  }
  if (bytes[4] != D50::DataSet) {
    result.Error = "D-50 messages of command " + HexByteText(bytes[4]) + ", not data sets (12h)";
    return false;
  }
  result.Device = bytes[2];
  const size_t end = StatusFrom(D50::HeaderBytes);
  const int data = static_cast<int>(end) - D50::HeaderBytes - D50::AddressBytes - 1;
  if (end >= bytes.size() || bytes[end] != D50::ExclusiveEnd || data < 0) {
    Break(result, 1, end, "packet 1 is not a whole message");
    return false;
  }
  const int address = D50::LinearAddress(&bytes[D50::HeaderBytes]);
  const size_t single518 = SingleBlocks * static_cast<size_t>(BlockSize + D50::MessageOverhead);
  if (address == D50::MemoryAddress && data == D50::DumpPacketData) {
    result.Layout = BankLayout::Bulk;
  } else if (address == 0 && data == BlockSize) {
    result.Layout = bytes.size() > single518 ? BankLayout::Singles : BankLayout::Single518;
  } else if (address == 0 && data == D50::WholePatchFirstHalf) {
    result.Layout =
        StartsWholePatch(Single468Bytes) ? BankLayout::Patches468 : BankLayout::Single468;
  } else if (address == 0 && data == PatchSize) {
    result.Layout = BankLayout::Single458;
  } else {
    Break(result, 1, D50::HeaderBytes,
          "packet 1 brings " + std::to_string(data) + " bytes to " + AddressText(address) +
              ", the start of no D-50 layout");
    return false;
  }
  return true;
}

int ExclusiveReader::PacketsHere(BankLayout layout) const {
  if (layout != BankLayout::Patches468) return PacketsOf(layout);
  // A patch cut short at the end still counts, so that its packet is named.
  const size_t patches = (bytes_.size() + Single468Bytes - 1) / Single468Bytes;
  return 2 * static_cast<int>(std::min<size_t>(patches, PatchCount));
}

// One DT1 of the plan at `at`; moves `at` past it.
bool ExclusiveReader::ReadPacket(ReadResult& result, int packet, size_t& at) {
  const std::span<const uint8_t> bytes = bytes_;
  // The packet's number goes into the text only when it breaks.
  auto fail = [&](size_t where, const std::string& what) {
    Break(result, packet + 1, where, "packet " + std::to_string(packet + 1) + what);
    return false;
  };
  const PacketPlan plan = PlanOf(result.Layout, packet);
  if (at >= bytes.size())
    return fail(at, " of " + std::to_string(PacketsHere(result.Layout)) + " is missing");
  if (bytes[at] != D50::ExclusiveStart) return fail(at, " does not start with F0");
  const size_t header = StatusFrom(at + 1);
  if (header < at + D50::HeaderBytes + D50::AddressBytes) return fail(header, " is cut short");
  const uint8_t* message = &bytes[at];
  if (message[1] != D50::Roland || message[3] != D50::Model || message[4] != D50::DataSet)
    return fail(at + 1, " is not a D-50 data set");
  if (message[2] != result.Device)
    return fail(at + 2, " has device number " + HexByteText(message[2]) + " where packet 1 has " +
                            HexByteText(result.Device));
  const int address = D50::LinearAddress(message + D50::HeaderBytes);
  if (address != plan.Address)
    return fail(at + D50::HeaderBytes, " goes to " + AddressText(address) + " where " +
                                           AddressText(plan.Address) + " belongs");
  const size_t body = at + D50::HeaderBytes + D50::AddressBytes;
  const size_t end = StatusFrom(body);
  const size_t expectedEnd = body + static_cast<size_t>(plan.Size) + 1;  // the checksum
  if (end < expectedEnd && end < bytes.size() && bytes[end] != D50::ExclusiveEnd)
    return fail(end, " holds " + HexByteText(bytes[end]) + " among its data bytes");
  if (end < expectedEnd)
    return fail(end, " is short: " + std::to_string(end > body ? end - body - 1 : 0) +
                         " data bytes where " + std::to_string(plan.Size) + " belong");
  if (end > expectedEnd)
    return fail(expectedEnd, " is longer than " + std::to_string(plan.Size) + " data bytes");
  if (end >= bytes.size() || bytes[end] != D50::ExclusiveEnd)
    return fail(end, " does not end with F7");
  const uint8_t expected = D50::Checksum(message + D50::HeaderBytes, D50::AddressBytes + plan.Size);
  const uint8_t found = bytes[end - 1];
  if (expected != found) result.ChecksumFaults.push_back({packet + 1, expected, found});
  std::memcpy(Destination(result, packet, plan), &bytes[body], static_cast<size_t>(plan.Size));
  if (result.Layout == BankLayout::Bulk) {
    std::memcpy(&result.Bank.PacketAddressTable[static_cast<size_t>(packet * D50::AddressBytes)],
                message + D50::HeaderBytes, D50::AddressBytes);
  }
  at = end + 1;
  return true;
}

ReadResult ExclusiveReader::Read(ReadOptions options) {
  ReadResult result;
  result.Encoding = encoding_;
  if (!ChooseLayout(result)) return result;
  const int packets = PacketsHere(result.Layout);
  size_t at = 0;
  for (int packet = 0; packet < packets; ++packet)
    if (!ReadPacket(result, packet, at)) return result;
  result.Packets = packets;
  if (at < bytes_.size()) {
    Break(result, packets + 1, at,
          (packets == 1
               ? std::string("more data after the one packet of a ")
               : "more data after the last of the " + std::to_string(packets) + " packets of a ") +
              std::string(LayoutName(result.Layout)) + " layout");
    return result;
  }
  const bool refused = !result.ChecksumFaults.empty() && !options.AcceptChecksums &&
                       result.Layout != BankLayout::Single458;
  if (refused) {
    result.Error = ChecksumFaultsText(result);
    result.Bank = PatchBank{};
    result.Patch = PatchImage{};
    return result;
  }
  result.Patches = HoldsWholeBank(result.Layout)             ? PatchCount
                   : result.Layout == BankLayout::Patches468 ? packets / 2
                                                             : 1;
  result.HasReverb = CarriesReverb(result.Layout) && !ReverbAreaEmpty(result.Bank);
  return result;
}

// A bank image carries only 7-bit values in its patch and reverb areas; a
// file of that size with other bytes is something else.
ReadResult ReadImage(std::span<const uint8_t> bytes) {
  ReadResult result;
  const size_t data = PatchAreaSize + ReverbAreaSize;
  const auto high =
      std::find_if(bytes.begin(), bytes.begin() + data, [](uint8_t v) { return v >= 0x80; });
  if (high != bytes.begin() + data) {
    const long at = high - bytes.begin();
    result.BreakOffset = at;
    result.Error = std::to_string(bytes.size()) + " bytes, the size of a bank image, but byte " +
                   std::to_string(at) + " is " + HexByteText(*high) +
                   ", above 7 bits: not a bank image";
    return result;
  }
  std::memcpy(result.Bank.PatchArea.data(), bytes.data(), PatchAreaSize);
  std::memcpy(result.Bank.ReverbArea.data(), bytes.data() + PatchAreaSize, ReverbAreaSize);
  std::memcpy(result.Bank.PacketAddressTable.data(), bytes.data() + data, PacketAddressTableSize);
  result.ImageTailSize = static_cast<int>(bytes.size() - ShortestImage);
  std::memcpy(result.ImageTail.data(), bytes.data() + ShortestImage,
              static_cast<size_t>(result.ImageTailSize));
  result.Layout = BankLayout::Image;
  result.Patches = PatchCount;
  result.HasReverb = !ReverbAreaEmpty(result.Bank);
  return result;
}

ReadResult ReadStream(const ExclusiveStream& stream, long end, BankEncoding encoding,
                      ReadOptions options) {
  if (!stream.Ok()) {
    ReadResult result;
    result.Encoding = encoding;
    result.Error = stream.Error;
    result.BreakOffset = stream.ErrorOffset;
    return result;
  }
  return ExclusiveReader(stream.Bytes, stream.Offsets.data(), end, encoding).Read(options);
}
}  // namespace

std::string HexByteText(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value & 0xFFu);
  return text;
}

std::string AddressText(int linear) {
  const D50::Address address = D50::SevenBitAddress(linear);
  char text[12];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X", address[0], address[1], address[2]);
  return text;
}

std::string_view LayoutName(BankLayout layout) {
  return LayoutNames[static_cast<size_t>(layout)];
}

std::string_view EncodingName(BankEncoding encoding) {
  return EncodingNames[static_cast<size_t>(encoding)];
}

bool LayoutOfName(std::string_view name, BankLayout& layout) {
  for (size_t i = 0; i < std::size(LayoutNames); ++i) {
    if (LayoutNames[i] != name) continue;
    layout = static_cast<BankLayout>(i);
    return true;
  }
  return false;
}

ReadResult ReadBankBytes(std::span<const uint8_t> bytes, ReadOptions options) {
  const long size = static_cast<long>(bytes.size());
  if (bytes.empty()) {
    ReadResult result;
    result.Error = "an empty file";
    return result;
  }
  if (bytes[0] == D50::ExclusiveStart)
    return ExclusiveReader(bytes, nullptr, size, BankEncoding::Binary).Read(options);
  const bool imageSize = bytes.size() >= ShortestImage && bytes.size() <= LongestImage;
  if (imageSize) {
    ReadResult image = ReadImage(bytes);
    if (image.Ok()) return image;
  }
  if (LooksLikeMidiFile(bytes))
    return ReadStream(MidiFileExclusive(bytes), size, BankEncoding::MidiFile, options);
  if (LooksLikeHexText(bytes))
    return ReadStream(DecodeHexText(bytes), size, BankEncoding::HexText, options);
  if (imageSize) return ReadImage(bytes);
  ReadResult result;
  result.Error = std::to_string(bytes.size()) +
                 " bytes of no D-50 layout: neither exclusive messages, hex text, a MIDI file"
                 " nor a bank image";
  return result;
}

std::string ChecksumFaultsText(const ReadResult& result) {
  if (result.ChecksumFaults.empty()) return {};
  const ChecksumFault& first = result.ChecksumFaults.front();
  return "wrong checksum in " + std::to_string(result.ChecksumFaults.size()) + " of " +
         std::to_string(result.Packets) + " packets (packet " + std::to_string(first.Packet) +
         " has " + HexByteText(first.Found) + " where " + HexByteText(first.Expected) + " belongs)";
}

PatchImage PatchOf(const ReadResult& result, int index) {
  if (!NumbersItsPatches(result)) return result.Patch;
  PatchImage patch;
  const size_t at = static_cast<size_t>(std::clamp(index, 0, result.Patches - 1)) * PatchSize;
  std::memcpy(patch.Bytes.data(), result.Bank.PatchArea.data() + at, PatchSize);
  return patch;
}

bool ReverbAreaEmpty(const PatchBank& bank) {
  return std::all_of(bank.ReverbArea.begin(), bank.ReverbArea.end(),
                     [](uint8_t v) { return v == 0; });
}

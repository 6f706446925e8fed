#pragma once
// Every layout in which D-50 banks and patches are kept in files, recognised
// by what the bytes hold (never by the file's name), and written whole.
//
//   image      35,200-35,328 bytes: the bank buffer as it lies in memory, and
//              behind it up to 128 bytes of the EditBuffer (our .D50 file)
//   bulk       36,048 bytes: the one-way dump, 136 DT1 from 02-00-00
//   singles    33,152 bytes: 64 patches, each as 7 DT1 of 64 bytes to the
//              temporary area; the slot is the position; no reverb data
//   single-518 one patch as those 7 DT1
//   single-468 one patch as 2 DT1 of 256 + 192 bytes (a patch request's answer)
//   single-458 one patch as one DT1 of 448 bytes
//   patches-468 2 to 64 patches in a row, each as single-468 (the answers
//              of as many patch requests, kept in one file); numbered 11 on
//
// The exclusive layouts are also read as hex text ("F0 41 00 14 12 ...") and
// from the system-exclusive events of a Standard MIDI File (format 0 or 1).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "d50/d50_sysex.h"
#include "patch/patch_image.h"

enum class BankLayout : uint8_t {
  Image,
  Bulk,
  Singles,
  Single518,
  Single468,
  Single458,
  Patches468
};
enum class BankEncoding : uint8_t { Binary, HexText, MidiFile };

// "image", "bulk", "singles", "single-518", "single-468", "single-458", "patches-468".
std::string_view LayoutName(BankLayout layout);
// "binary", "hex", "midi".
std::string_view EncodingName(BankEncoding encoding);
// The layout of a name as LayoutName gives it; false for any other name.
bool LayoutOfName(std::string_view name, BankLayout& layout);
// "12h": a byte as the messages about the data name it.
std::string HexByteText(unsigned value);
// "02-00-00": an address as three 7-bit bytes.
std::string AddressText(int linear);
// Image, bulk and singles hold 64 patches; the others one.
constexpr bool HoldsWholeBank(BankLayout layout) {
  return layout == BankLayout::Image || layout == BankLayout::Bulk || layout == BankLayout::Singles;
}
// Only the image and the bulk dump carry the reverb area.
constexpr bool CarriesReverb(BankLayout layout) {
  return layout == BankLayout::Image || layout == BankLayout::Bulk;
}

struct ReadOptions {
  // Keep the data of packets whose checksum is wrong (they are listed either way).
  bool AcceptChecksums = false;
};

struct ChecksumFault {
  int Packet = 0;        // 1-based, in the order of the file
  uint8_t Expected = 0;  // the checksum the packet's address and data call for
  uint8_t Found = 0;     // the one it carries
};

struct [[nodiscard]] ReadResult {
  std::string Error;  // one line, without the file's name; empty when the data was read
  BankLayout Layout = BankLayout::Image;
  BankEncoding Encoding = BankEncoding::Binary;
  int Device = -1;  // the messages' device number, 0x00-0x0F; -1 for an image
  int Patches =
      0;  // 64 for a whole bank, 1 for a single patch, 2-64 for patches-468, 0 when refused
  int Packets = 0;         // exclusive messages in the layout (0 for an image)
  bool HasReverb = false;  // Bank.ReverbArea holds the synthesizer's reverb data
  // Whole banks: the PatchArea; with the reverb data the ReverbArea too; the
  // PacketAddressTable of an image as it was saved, of a bulk dump as it came.
  // Areas a layout does not carry are zero. The patches of patches-468 come
  // first in the PatchArea, in their order.
  PatchBank Bank;
  PatchImage Patch;  // a single patch
  // An image's bytes behind the bank (the start of an EditBuffer), as many as the file holds.
  std::array<uint8_t, BankRecordSize> ImageTail{};
  int ImageTailSize = 0;
  // Every packet whose checksum is wrong. Unless AcceptChecksums is set, any
  // of them refuses the file, except in the single-458 shape, whose files in
  // the wild often carry a checksum that is not the synthesizer's.
  std::vector<ChecksumFault> ChecksumFaults;
  // Where a damaged layout breaks: the packet (1-based; 0 before the first)
  // and the byte offset in the input as given (in hex text the character, in
  // a MIDI file the file's byte). -1 when nothing broke.
  int BreakPacket = 0;
  long BreakOffset = -1;

  bool Ok() const { return Error.empty(); }
};

// Reads any layout in any encoding.
ReadResult ReadBankBytes(std::span<const uint8_t> bytes, ReadOptions options = {});
// "wrong checksum in 2 of 136 packets (packet 5 has 12h where 13h belongs)";
// empty when every checksum is right.
std::string ChecksumFaultsText(const ReadResult& result);
// Patch 0-63 of a whole bank (0 to Patches - 1 of patches-468), or the
// single patch (any index).
PatchImage PatchOf(const ReadResult& result, int index);
// A whole bank or patches-468: its patches go by numbers, 11 on.
inline bool NumbersItsPatches(const ReadResult& result) {
  return result.Patches > 1;
}

// What a writer made, or why it made nothing.
struct [[nodiscard]] WriteResult {
  std::vector<uint8_t> Bytes;
  std::string Error;  // one line; empty when written
  bool Ok() const { return Error.empty(); }
};

// The 35,328-byte image: the bank and the first 128 bytes of an EditBuffer.
std::vector<uint8_t> ImageBytes(const PatchBank& bank,
                                std::span<const uint8_t, BankRecordSize> editBufferStart);
// True when the reverb area is all zero, as a bank that never had reverb data
// holds it. The bulk writer refuses such a bank rather than write zeros.
bool ReverbAreaEmpty(const PatchBank& bank);
// The one-way dump of the patch and reverb areas, at the synthesizer's own
// addresses, with fresh checksums. Refused when the reverb area is empty or
// a byte is above 7 bits.
WriteResult BulkBytes(const PatchBank& bank, uint8_t device = D50::DefaultDevice);
// The 64 patches of the PatchArea as singles.
WriteResult SinglesBytes(const PatchBank& bank, uint8_t device = D50::DefaultDevice);
// One patch as single-518, single-468 or single-458 (other layouts are refused).
WriteResult SingleBytes(const PatchImage& patch, BankLayout layout,
                        uint8_t device = D50::DefaultDevice);

// Exclusive messages as hex text: one message a line, "F0 41 00 14 12 ... F7".
WriteResult HexTextBytes(std::span<const uint8_t> messages);
// Exclusive messages as a format-0 MIDI file for a sequencer to play into the
// synthesizer: each message waits for the previous one to have left the wire
// at 31,250 baud, and pauseMs more.
constexpr int MidiFilePauseMs = 100;
WriteResult MidiFileBytes(std::span<const uint8_t> messages, int pauseMs = MidiFilePauseMs);

// Hex text and MIDI files: the same messages read the same in every writing,
// and a break is found at its place in the text or the file.
#include <string>

#include "formats/hex_text.h"
#include "formats/midi_file.h"
#include "formats_support.h"

namespace {
Bytes Text(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string HexOf(const Bytes& bytes, const char* separator, const char* prefix, bool lower) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, lower ? "%02x" : "%02X", bytes[i]);
    if (i > 0) out += bytes[i - 1] == 0xF7 ? "\r\n" : separator;
    out += prefix;
    out += digits;
  }
  return out;
}

void AppendNumber(Bytes& out, uint32_t value) {
  Bytes groups;
  do {
    groups.insert(groups.begin(),
                  static_cast<uint8_t>((value & 0x7F) | (groups.empty() ? 0 : 0x80)));
    value >>= 7;
  } while (value != 0);
  out.insert(out.end(), groups.begin(), groups.end());
}

Bytes Chunk(const char* type, const Bytes& body) {
  Bytes out(type, type + 4);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(body.size() >> shift));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Header(int format, int tracks) {
  return Chunk("MThd",
               {0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks), 0x01, 0xE0});
}

// A track event: delta, status, a length when it has one, the data.
void Event(Bytes& track, uint32_t delta, uint8_t status, const Bytes& data, bool counted) {
  AppendNumber(track, delta);
  track.push_back(status);
  if (counted) AppendNumber(track, static_cast<uint32_t>(data.size()));
  track.insert(track.end(), data.begin(), data.end());
}

const Bytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
}  // namespace

TEST(HexText, EveryWritingOfTheSameBytesReadsAlike) {
  const PatchImage patch = MadePatch(7);
  const Bytes single = Take(SingleBytes(patch, BankLayout::Single518, 0x03));
  const Bytes hex = Take(HexTextBytes(single));
  const std::string ours(hex.begin(), hex.end());
  EXPECT_EQ(ours.substr(0, 24), "F0 41 03 14 12 00 00 00 ");
  EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 7);
  const std::string writings[] = {
      ours,
      HexOf(single, " ", "", true),
      HexOf(single, ", ", "0x", false),
      "\xEF\xBB\xBF\n  " + HexOf(single, "\t", "0X", true) + "\n\n",
      HexOf(single, "", "", false),  // one run of digits per message
  };
  for (const std::string& text : writings) {
    const ReadResult result = ReadBankBytes(Text(text));
    ASSERT_TRUE(result.Ok()) << result.Error << " in " << text.substr(0, 40);
    EXPECT_EQ(result.Encoding, BankEncoding::HexText);
    EXPECT_EQ(result.Layout, BankLayout::Single518);
    EXPECT_EQ(result.Device, 3);
    EXPECT_EQ(result.Patch.Bytes, patch.Bytes);
  }
}

TEST(HexText, ABreakIsToldAtItsCharacter) {
  struct Case {
    std::string Text;
    std::string Error;
    long Offset;
  } cases[] = {
      {"F0 41 0G 14", "hex text: 'G' is not a hex digit at character 7", 7},
      {"F0 41 004 14", "hex text: an odd number of hex digits at character 6", 6},
      {"F0 0x 41", "hex text: \"0x\" without digits at character 3", 3},
      {"F0 41;", "hex text: ';' is not a hex digit at character 5", 5},
  };
  for (const Case& c : cases) {
    const ExclusiveStream stream = DecodeHexText(Text(c.Text));
    EXPECT_EQ(stream.Error, c.Error);
    EXPECT_EQ(stream.ErrorOffset, c.Offset);
    const ReadResult result = ReadBankBytes(Text(c.Text));
    EXPECT_EQ(result.Error, c.Error);
    EXPECT_EQ(result.Encoding, BankEncoding::HexText);
  }
  // A layout break points at the character where the bad byte is written.
  Bytes single = Take(SingleBytes(MadePatch(1), BankLayout::Single518));
  single[74 + 7] = 0x41;  // packet 2's address
  const ReadResult result = ReadBankBytes(Take(HexTextBytes(single)));
  EXPECT_EQ(result.BreakPacket, 2);
  EXPECT_EQ(result.BreakOffset, (74 + 5) * 3);
  EXPECT_TRUE(Contains(result.Error, "(character 237)")) << result.Error;
}

TEST(HexText, ABankImageThatBeginsWithTheLettersF0IsStillAnImage) {
  PatchBank bank = MadeBank(2);
  bank.PatchArea[0] = 'F';
  bank.PatchArea[1] = '0';
  bank.PatchArea[2] = ' ';
  const ReadResult result = ReadBankBytes(ImageBytes(bank, std::array<uint8_t, 128>{}));
  EXPECT_TRUE(result.Ok()) << result.Error;
  EXPECT_EQ(result.Layout, BankLayout::Image);
}

TEST(MidiFiles, ExclusiveEventsAreFoundInEveryTrackInTheOrderOfTime) {
  const PatchImage patch = MadePatch(5);
  const Bytes messages = Take(SingleBytes(patch, BankLayout::Single468, 0x02));
  const Bytes first(messages.begin(), messages.begin() + 266);
  const Bytes second(messages.begin() + 266, messages.end());

  Bytes tempo;
  Event(tempo, 0, 0xFF, {0x51, 0x03, 0x07, 0xA1, 0x20}, false);
  tempo.insert(tempo.end(), EndOfTrack.begin(), EndOfTrack.end());
  // The second message comes later in time but in an earlier track.
  Bytes later;
  Event(later, 400, 0xF0, Bytes(second.begin() + 1, second.end()), true);
  later.insert(later.end(), EndOfTrack.begin(), EndOfTrack.end());
  // The first message split into an F0 event and an F7 continuation, among
  // channel messages with running status and an escaped real-time byte.
  Bytes earlier;
  Event(earlier, 0, 0xC0, {0x05}, false);
  Event(earlier, 10, 0x90, {0x40, 0x7F}, false);
  Event(earlier, 10, 0x40, {0x00}, false);  // running status
  Event(earlier, 10, 0xF7, {0xFE}, true);
  Event(earlier, 10, 0xF0, Bytes(first.begin() + 1, first.begin() + 100), true);
  Event(earlier, 10, 0xF7, Bytes(first.begin() + 100, first.end()), true);
  earlier.insert(earlier.end(), EndOfTrack.begin(), EndOfTrack.end());

  Bytes file = Header(1, 3);
  for (const Bytes* track : {&tempo, &later, &earlier}) {
    const Bytes chunk = Chunk("MTrk", *track);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  const ReadResult result = ReadBankBytes(file);
  ASSERT_TRUE(result.Ok()) << result.Error;
  EXPECT_EQ(result.Encoding, BankEncoding::MidiFile);
  EXPECT_EQ(result.Layout, BankLayout::Single468);
  EXPECT_EQ(result.Device, 2);
  EXPECT_EQ(result.Patch.Bytes, patch.Bytes);

  // A bad byte inside a message is reported at its place in the file.
  Bytes damaged = file;
  const auto at =
      std::search(damaged.begin(), damaged.end(), second.begin() + 1, second.begin() + 8);
  ASSERT_NE(at, damaged.end());
  at[4] = 0x77;  // the second message's address
  const ReadResult broken = ReadBankBytes(damaged);
  EXPECT_EQ(broken.BreakPacket, 2);
  EXPECT_EQ(broken.BreakOffset, at + 4 - damaged.begin());
  EXPECT_TRUE(Contains(broken.Error, "packet 2 goes to 77-02-00 where 00-02-00 belongs"))
      << broken.Error;
}

TEST(MidiFiles, OursIsFormatZeroPacedForTheWire) {
  const Bytes bulk = Take(BulkBytes(MadeBank(1)));
  const Bytes file = Take(MidiFileBytes(bulk, 100));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 14),
            (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xF4}));
  // Tempo 500,000 us a quarter of 500 ticks: a tick is a millisecond.
  EXPECT_EQ(Bytes(file.begin() + 22, file.begin() + 29),
            (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
  // The first packet at once, the second 86 ms of wire time + 100 ms later.
  EXPECT_EQ(Bytes(file.begin() + 29, file.begin() + 33), (Bytes{0x00, 0xF0, 0x82, 0x09}));
  const size_t next = 29 + 4 + 265;
  EXPECT_EQ(
      Bytes(file.begin() + static_cast<long>(next), file.begin() + static_cast<long>(next) + 3),
      (Bytes{0x81, 0x3A, 0xF0}));  // 186
  const ReadResult result = ReadBankBytes(file);
  ASSERT_TRUE(result.Ok()) << result.Error;
  EXPECT_EQ(Take(BulkBytes(result.Bank)), bulk);
  EXPECT_EQ(Take(MidiFileBytes(bulk, 20))[next], 0x6A);  // 86 + 20 = 106
}

TEST(MidiFiles, WhatIsNoDataFileIsRefusedWithTheReason) {
  Bytes notes;
  Event(notes, 0, 0x90, {0x40, 0x7F}, false);
  notes.insert(notes.end(), EndOfTrack.begin(), EndOfTrack.end());
  const Bytes noExclusive = [&] {
    Bytes file = Header(0, 1);
    const Bytes track = Chunk("MTrk", notes);
    file.insert(file.end(), track.begin(), track.end());
    return file;
  }();
  Bytes formatTwo = noExclusive;
  formatTwo[9] = 2;
  Bytes cut = noExclusive;
  cut.resize(cut.size() - 3);
  Bytes noStatus = Header(0, 1);
  const Bytes track = Chunk("MTrk", {0x00, 0x40, 0x00});
  noStatus.insert(noStatus.end(), track.begin(), track.end());
  struct Case {
    Bytes File;
    std::string Error;
  } cases[] = {
      {noExclusive, "a MIDI file with no exclusive messages"},
      {formatTwo, "a MIDI file of format 2, not 0 or 1"},
      {cut, "MIDI file: a chunk longer than the file at byte 14"},
      {noStatus, "MIDI file: a data byte without a status at byte 23"},
      {Header(0, 0), "a MIDI file with no track"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBankBytes(c.File).Error, c.Error);
}

#include "sound/audition.h"

#include <array>

namespace {
// A whole decimal number from low to high, nothing else.
bool Whole(std::string_view text, int low, int high, int& out) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

constexpr std::array<std::string_view, 12> NoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                        "F#", "G",  "G#", "A",  "A#", "B"};

// "C4" 60, "C#4" and "Db4" 61, "C-1" 0, "G9" 127; a number as it stands.
bool NoteNumber(std::string_view text, int& note) {
  if (Whole(text, 0, 127, note)) return true;
  static constexpr std::array<int, 7> Steps = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (text.size() < 2) return false;
  const char letter = static_cast<char>(text[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return false;
  int semitone = Steps[static_cast<size_t>(letter - 'A')];
  text.remove_prefix(1);
  if (text[0] == '#' || text[0] == 'b') {
    semitone += text[0] == '#' ? 1 : -1;
    text.remove_prefix(1);
  }
  int octave = 0;
  if (text == "-1")
    octave = -1;
  else if (!Whole(text, 0, 9, octave))
    return false;
  const int number = 12 * (octave + 1) + semitone;
  if (number < 0 || number > 127) return false;
  note = number;
  return true;
}
}  // namespace

Outcome<TestNote> ParseTestNote(std::string_view text) {
  std::array<std::string_view, 3> fields{};
  size_t count = 0;
  while (count < fields.size()) {
    const size_t comma = text.find(',');
    fields[count++] = text.substr(0, comma);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (count == fields.size()) {
      return {.Error = "a test note is NOTE[,VELOCITY[,MS]], no more"};
    }
  }
  TestNote out;
  int note = 0, velocity = out.Velocity, length = out.LengthMs;
  if (!NoteNumber(fields[0], note)) {
    return {.Error = "a test note's note is C-1..G9 (C4 = 60, C#4, Db4) or 0-127, not '" +
                     std::string(fields[0]) + "'"};
  }
  if (count > 1 && !Whole(fields[1], 1, 127, velocity)) {
    return {.Error = "a test note's velocity is 1-127, not '" + std::string(fields[1]) + "'"};
  }
  if (count > 2 && !Whole(fields[2], 1, 10000, length)) {
    return {.Error = "a test note's length is 1-10000 ms, not '" + std::string(fields[2]) + "'"};
  }
  out.Note = static_cast<uint8_t>(note);
  out.Velocity = static_cast<uint8_t>(velocity);
  out.LengthMs = length;
  return {.Value = out};
}

std::string TestNoteText(const TestNote& note) {
  return std::string(NoteNames[note.Note % 12]) + std::to_string(note.Note / 12 - 1) + "," +
         std::to_string(note.Velocity) + "," + std::to_string(note.LengthMs);
}

AuditionMessages Audition(const TestNote& note, int channel) {
  const auto status = [&](uint8_t kind) { return static_cast<uint8_t>(kind | (channel - 1)); };
  // Note Off as 80 with velocity 64, which every receiver reads as an end.
  return {{status(0x90), note.Note, note.Velocity}, {status(0x80), note.Note, 0x40}, note.LengthMs};
}

#pragma once
// The value texts of the editor pages. Every rule is a pure function of one
// stored byte and gives a text of fixed width, so a parameter line can be
// rewritten in place without clearing it first.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

constexpr int MaxValueWidth = 20;

// A value text without allocation; at most MaxValueWidth characters.
struct ValueText {
  std::array<char, MaxValueWidth> Chars{};
  uint8_t Length = 0;
  std::string_view View() const { return {Chars.data(), Length}; }
};

// The byte plus a signed offset, in decimal, right-aligned in the width.
ValueText NumberField(uint8_t byte, int offset, int width);
// The note name of byte mod 12 and the first digit of byte div 12 + base.
ValueText NoteField(uint8_t byte, int octaveBase);

// A text table: entries for the values 0..n-1, the fallback for every other
// byte. All entries have the fallback's width.
struct ValueTable {
  std::span<const std::string_view> Entries;
  std::string_view Fallback;
  constexpr int Width() const { return static_cast<int>(Fallback.size()); }
};

constexpr std::string_view TableText(const ValueTable& table, uint8_t byte) {
  return byte < table.Entries.size() ? table.Entries[byte] : table.Fallback;
}

constexpr bool EntriesFit(const ValueTable& table) {
  if (table.Fallback.empty() || table.Fallback.size() > MaxValueWidth) return false;
  for (std::string_view entry : table.Entries)
    if (entry.size() != table.Fallback.size()) return false;
  return true;
}

namespace value_tables {
inline constexpr std::string_view NoteNames[] = {" C", "C#", " D", "Eb", " E", " F",
                                                 "F#", " G", "Ab", " A", "Bb", " B"};
inline constexpr std::string_view KeyMode[] = {"   Whole", "    Dual", "   Split",
                                               "Seperate", " Whole-S", "  Dual-S",
                                               "Split-US", "Split-LS", "Sep-Solo"};
inline constexpr std::string_view PortamentoHold[] = {"      Upper", "      Lower", "Upper/Lower"};
inline constexpr std::string_view ChaseMode[] = {"      Upper/Lower", "Upper/Lower/Lower",
                                                 "Upper/Lower/Upper"};
inline constexpr std::string_view PartialMute[] = {"P1:OFF  P2:OFF", "P1: ON  P2:OFF",
                                                   "P1:OFF  P2: ON", "P1: ON  P2: ON"};
inline constexpr std::string_view LowEqFrequency[] = {" 63", " 75", " 88", "105", "125", "150",
                                                      "175", "210", "250", "300", "350", "420",
                                                      "500", "600", "700", "840"};
inline constexpr std::string_view HighEqFrequency[] = {
    " 250", " 300", " 350", " 420", " 500", " 600", " 700", " 840", "1000", "1200", "1400",
    "1700", "2000", "2400", "2800", "3400", "4000", "4800", "5700", "6700", "8000", "9500"};
inline constexpr std::string_view HighEqQ[] = {"0.3", "0.5", "0.7", "1.0", "1.4",
                                               "2.0", "3.0", "4.2", "6.0"};
inline constexpr std::string_view ChorusType[] = {" Chorus 1", " Chorus 2", "Flanger 1",
                                                  "Flanger 2", "FB Chorus", "  Tremolo",
                                                  "Chor/Trem", "Dimension"};
inline constexpr std::string_view LfoWaveform[] = {"   Triangle", "   SawTooth", "     Square",
                                                   "     Random"};
inline constexpr std::string_view LfoSync[] = {"        OFF", "         ON", "        KEY"};
inline constexpr std::string_view KeyFollow[] = {
    "            -1", "          -1/2", "          -1/4", "             0", "           1/8",
    "           1/4", "           3/8", "           1/2", "           5/8", "           3/4",
    "           7/8", " (Standard)  1", "           5/4", "           3/2", "             2",
    " (+ 1 cent) S1", "(+ 5 cents) S2"};
inline constexpr std::string_view LfoMode[] = {"         Vibrato OFF", "     (+)  Vibrato ON",
                                               "  (-)  Vib. Inverted", "AfTouch & Lever Only"};
inline constexpr std::string_view BenderMode[] = {"       OFF", "Key Follow", "    Normal"};
inline constexpr std::string_view Waveform[] = {"  Square", "Sawtooth"};
}  // namespace value_tables

inline constexpr std::span<const std::string_view, 12> NoteNameTable{value_tables::NoteNames};

inline constexpr ValueTable KeyModeTable{value_tables::KeyMode, "       ?"};
inline constexpr ValueTable PortamentoHoldTable{value_tables::PortamentoHold, "          ?"};
inline constexpr ValueTable ChaseModeTable{value_tables::ChaseMode, "                ?"};
inline constexpr ValueTable PartialMuteTable{value_tables::PartialMute, "             ?"};
inline constexpr ValueTable LowEqFrequencyTable{value_tables::LowEqFrequency, "  ?"};
inline constexpr ValueTable HighEqFrequencyTable{value_tables::HighEqFrequency, "   ?"};
inline constexpr ValueTable HighEqQTable{value_tables::HighEqQ, "  ?"};
inline constexpr ValueTable ChorusTypeTable{value_tables::ChorusType, "        ?"};
inline constexpr ValueTable LfoWaveformTable{value_tables::LfoWaveform, "          ?"};
inline constexpr ValueTable LfoSyncTable{value_tables::LfoSync, "          ?"};
inline constexpr ValueTable KeyFollowTable{value_tables::KeyFollow, "             ?"};
inline constexpr ValueTable LfoModeTable{value_tables::LfoMode, "                   ?"};
inline constexpr ValueTable BenderModeTable{value_tables::BenderMode, "         ?"};
inline constexpr ValueTable WaveformTable{value_tables::Waveform, "       ?"};

static_assert(EntriesFit(KeyModeTable) && EntriesFit(PortamentoHoldTable) &&
              EntriesFit(ChaseModeTable) && EntriesFit(PartialMuteTable) &&
              EntriesFit(LowEqFrequencyTable) && EntriesFit(HighEqFrequencyTable) &&
              EntriesFit(HighEqQTable) && EntriesFit(ChorusTypeTable) &&
              EntriesFit(LfoWaveformTable) && EntriesFit(LfoSyncTable) &&
              EntriesFit(KeyFollowTable) && EntriesFit(LfoModeTable) &&
              EntriesFit(BenderModeTable) && EntriesFit(WaveformTable));

// How a parameter shows its byte: a number, a note or a table entry.
struct DisplayRule {
  enum Kind : uint8_t { Number, Note, Table } Rule = Number;
  int8_t Offset = 0;  // the number's offset, or the note's octave base
  uint8_t NumberWidth = 0;
  const ValueTable* Entries = nullptr;

  constexpr int Width() const {
    return Rule == Number ? NumberWidth : Rule == Note ? 3 : Entries->Width();
  }
};

constexpr DisplayRule NumberRule(int offset, int width) {
  return {DisplayRule::Number, static_cast<int8_t>(offset), static_cast<uint8_t>(width), nullptr};
}
constexpr DisplayRule NoteRule(int octaveBase) {
  return {DisplayRule::Note, static_cast<int8_t>(octaveBase), 0, nullptr};
}
constexpr DisplayRule TableRule(const ValueTable& table) {
  return {DisplayRule::Table, 0, 0, &table};
}

ValueText FormatValue(const DisplayRule& rule, uint8_t byte);

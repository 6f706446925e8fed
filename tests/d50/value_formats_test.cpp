#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "d50/value_formats.h"

namespace {
std::string Blanks(int count) {
  return std::string(static_cast<size_t>(count), ' ');
}

bool Printable(const ValueText& text) {
  for (uint8_t i = 0; i < text.Length; ++i)
    if (text.Chars[i] < 0x20 || text.Chars[i] > 0x7e) return false;
  return true;
}

// The number a field shows: blanks, an optional minus, digits and nothing else.
std::optional<int> ParseNumber(const ValueText& text) {
  int at = 0;
  while (at < text.Length && text.Chars[at] == ' ') ++at;
  const bool negative = at < text.Length && text.Chars[at] == '-';
  if (negative) ++at;
  if (at == text.Length) return std::nullopt;
  int value = 0;
  for (; at < text.Length; ++at) {
    if (text.Chars[at] < '0' || text.Chars[at] > '9') return std::nullopt;
    value = value * 10 + (text.Chars[at] - '0');
  }
  return negative ? -value : value;
}
}  // namespace

TEST(ValueTables, LastEntryThenFallbackOfTheSameWidth) {
  struct Case {
    const char* name;
    const ValueTable& table;
    int entries;
    const char* last;
    const char* fallback;
  } cases[] = {
      {"KeyMode", KeyModeTable, 9, "Sep-Solo", "       ?"},
      {"PortamentoHold", PortamentoHoldTable, 3, "Upper/Lower", "          ?"},
      {"ChaseMode", ChaseModeTable, 3, "Upper/Lower/Upper", "                ?"},
      {"PartialMute", PartialMuteTable, 4, "P1: ON  P2: ON", "             ?"},
      {"LowEqFrequency", LowEqFrequencyTable, 16, "840", "  ?"},
      {"HighEqFrequency", HighEqFrequencyTable, 22, "9500", "   ?"},
      {"HighEqQ", HighEqQTable, 9, "6.0", "  ?"},
      {"ChorusType", ChorusTypeTable, 8, "Dimension", "        ?"},
      {"LfoWaveform", LfoWaveformTable, 4, "     Random", "          ?"},
      {"LfoSync", LfoSyncTable, 3, "        KEY", "          ?"},
      {"KeyFollow", KeyFollowTable, 17, "(+ 5 cents) S2", "             ?"},
      {"LfoMode", LfoModeTable, 4, "AfTouch & Lever Only", "                   ?"},
      {"BenderMode", BenderModeTable, 3, "    Normal", "         ?"},
      {"Waveform", WaveformTable, 2, "Sawtooth", "       ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TableText(c.table, static_cast<uint8_t>(c.entries - 1)), c.last);
    EXPECT_EQ(TableText(c.table, static_cast<uint8_t>(c.entries)), c.fallback);
    EXPECT_EQ(TableText(c.table, 255), c.fallback);
    EXPECT_EQ(FormatValue(TableRule(c.table), 255).View(), c.fallback);
  }
}

TEST(ValueTables, EntriesThatLookAlike) {
  // The two waveform tables spell saw tooth differently; the key follow table
  // carries its two cent entries after the plain fractions.
  EXPECT_EQ(TableText(LfoWaveformTable, 1), "   SawTooth");
  EXPECT_EQ(TableText(WaveformTable, 1), "Sawtooth");
  EXPECT_EQ(TableText(KeyFollowTable, 0), "            -1");
  EXPECT_EQ(TableText(KeyFollowTable, 11), " (Standard)  1");
  EXPECT_EQ(TableText(KeyFollowTable, 14), "             2");
  EXPECT_EQ(TableText(KeyFollowTable, 15), " (+ 1 cent) S1");
  EXPECT_EQ(TableText(KeyModeTable, 3), "Seperate");
  EXPECT_EQ(TableText(HighEqFrequencyTable, 7), " 840");
  EXPECT_EQ(TableText(LowEqFrequencyTable, 0), " 63");
}

TEST(NumberField, RightAlignedWithSignAndOffset) {
  struct Case {
    uint8_t byte;
    int offset, width;
    std::string expected;
  } cases[] = {
      {0, -12, 8, Blanks(5) + "-12"},    {12, -12, 8, Blanks(7) + "0"},
      {24, -12, 8, Blanks(6) + "12"},    {0, 1, 6, Blanks(5) + "1"},
      {99, 1, 6, Blanks(3) + "100"},     {255, 0, 16, Blanks(13) + "255"},
      {0, -50, 11, Blanks(8) + "-50"},   {100, -50, 11, Blanks(9) + "50"},
      {255, -50, 11, Blanks(8) + "205"}, {0, -24, 11, Blanks(8) + "-24"},
      {48, -24, 11, Blanks(9) + "24"},   {255, 0, 3, "255"},
      {0, 0, 5, Blanks(4) + "0"},        {4, 1, 20, Blanks(19) + "5"},
      {255, 1, 20, Blanks(17) + "256"},  {9, -12, 8, Blanks(6) + "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.byte} << " " << c.offset << " " << c.width);
    EXPECT_EQ(NumberField(c.byte, c.offset, c.width).View(), c.expected);
    EXPECT_EQ(FormatValue(NumberRule(c.offset, c.width), c.byte).View(), c.expected);
  }
}

// Every byte, offset and width a free-standing number field can be given: at
// least the width asked for, no more than a value text holds, and the value.
TEST(NumberField, EveryByteOffsetAndWidthShowsTheValue) {
  for (int byte = 0; byte <= 255; ++byte)
    for (int offset = -128; offset <= 127; ++offset)
      for (int width = 0; width <= MaxValueWidth; ++width) {
        const ValueText number = NumberField(static_cast<uint8_t>(byte), offset, width);
        if (number.Length >= width && number.Length <= MaxValueWidth &&
            ParseNumber(number) == byte + offset)
          continue;
        FAIL() << "byte " << byte << " offset " << offset << " width " << width << ": \""
               << number.View() << '"';
      }
}

TEST(NoteField, NameAndFirstDigitOfTheOctave) {
  struct Case {
    uint8_t byte;
    int base;
    const char* expected;
  } cases[] = {
      {0, 1, " C1"},   {1, 1, "C#1"},  {11, 1, " B1"},  {12, 1, " C2"},  {13, 1, "C#2"},
      {72, 1, " C7"},  {0, 2, " C2"},  {11, 2, " B2"},  {12, 2, " C3"},  {60, 2, " C7"},
      {72, 2, " C8"},  {83, 2, " B8"}, {95, 2, " B9"},  {96, 2, " C1"},  {107, 1, " B9"},
      {108, 1, " C1"}, {3, 1, "Eb1"},  {255, 1, "Eb2"}, {255, 2, "Eb2"}, {130, 1, "Bb1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.byte} << " base " << c.base);
    EXPECT_EQ(NoteField(c.byte, c.base).View(), c.expected);
    EXPECT_EQ(FormatValue(NoteRule(c.base), c.byte).View(), c.expected);
  }
}

TEST(NoteField, EveryByteAndOctaveBaseGivesThreePrintableCharactersEndingInADigit) {
  for (int base = 0; base <= 3; ++base)
    for (int byte = 0; byte <= 255; ++byte) {
      SCOPED_TRACE(testing::Message() << "byte " << byte << " base " << base);
      const ValueText note = NoteField(static_cast<uint8_t>(byte), base);
      ASSERT_EQ(note.Length, 3);
      ASSERT_TRUE(Printable(note)) << note.View();
      ASSERT_TRUE(note.Chars[2] >= '0' && note.Chars[2] <= '9') << note.View();
    }
}

TEST(NoteField, NoteNamesUseSharpsAndFlats) {
  std::string names;
  for (std::string_view n : NoteNameTable) names += n;
  EXPECT_EQ(names, " CC# DEb E FF# GAb ABb B");
}

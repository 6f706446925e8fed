#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "d50/name_codec.h"
#include "editor/editor_screen.h"
#include "editor/parameters.h"
#include "editor_bench.h"
#include "fakes.h"

namespace {
// Row text with the double frame as ASCII, so a golden screen reads as text.
std::string ScreenRow(const Screen& screen, int row) {
  std::string text = RowText(screen, row);
  for (char& c : text) {
    switch (static_cast<uint8_t>(c)) {
      case 0xC9:
      case 0xBB:
      case 0xC8:
      case 0xBC:
        c = '+';
        break;
      case 0xCD:
        c = '=';
        break;
      case 0xBA:
        c = '|';
        break;
      default:
        break;
    }
  }
  return text;
}

void SetName(PatchImage& image, int position, std::string_view name) {
  for (char c : name) image.At(position++) = D50::AsciiToChar(c);
}

void SetBytes(PatchImage& image, PatchBlock block,
              std::initializer_list<std::pair<int, int>> values) {
  for (auto [offset, value] : values)
    image.At(BlockStart(block) + offset) = static_cast<uint8_t>(value);
}

// Every other byte is 1, so a page that read a wrong block would show it.
// Out-of-range bytes are among them: Hold Mode 3, Output Mode 4, High
// Frequency Q 9.
struct PageFixture : testing::Test {
  TestProgram t;
  Program& p = t.p;
  void SetUp() override {
    PatchImage& patch = p.patch.EditBuffer;
    patch.Bytes.fill(1);
    SetName(patch, 385, "TORVANELLIX TEST 1");
    SetName(patch, 321, "LOWER-TONE");
    SetName(patch, 129, "UPPER 0123");
    SetBytes(patch, PatchBlock::PatchCommon,
             {{18, 3},  {19, 30},  {20, 2}, {21, 3},   {22, 36}, {23, 10}, {24, 50},
              {25, 77}, {26, 12},  {27, 5}, {28, 100}, {29, 4},  {30, 31}, {31, 45},
              {32, 99}, {33, 100}, {34, 1}, {35, 64},  {36, 7},  {37, 255}});
    SetBytes(patch, PatchBlock::UpperCommon,
             {{10, 6},
              {22, 22},
              {23, 100},
              {24, 0},
              {25, 1},
              {26, 26},
              {27, 27},
              {28, 2},
              {37, 15},
              {38, 24},
              {39, 21},
              {40, 9},
              {41, 12},
              {42, 7},
              {43, 43},
              {44, 44},
              {45, 45},
              {46, 2},
              {47, 47}});
    SetBytes(patch, PatchBlock::LowerPartial2,
             {{0, 37},
              {1, 100},
              {2, 16},
              {3, 2},
              {4, 200},
              {5, 1},
              {6, 1},
              {7, 99},
              {8, 8},
              {13, 100},
              {14, 30},
              {15, 11},
              {35, 35},
              {36, 60},
              {39, 39},
              {43, 43},
              {47, 47}});
    p.patch.CurrentPatchNumber = {3, 7};
    ShowWindow(p.screen, p.shell.EditorWindow);
  }
  void Draw(int page) {
    p.editor.EditPage = static_cast<uint8_t>(page);
    RedrawPage(p);
  }
  uint8_t AttrAt(int column, int row) const { return CellAt(p.screen, column, row).Attr; }
};

struct Title {
  const char* text;
  int column, row;
};

constexpr const char* PatchCommonGolden[25] = {
    "+==============================================================================+",
    "|                                                                              |",
    "|                               D-50 PATCH EDITOR                              |",
    "|                                                                              |",
    "|   Patch Name:  TORVANELLIX TEST 1                        Patch Number:  37   |",
    "|                                                                              |",
    "|                         Lower Tone:  LOWER-TONE    Upper Tone:  UPPER 0123   |",
    "|  PLAY MODE                                                                   |",
    "|   Key Mode:  Seperate         Split Point:  F#4         Tone Balance:  100   |",
    "|                                                                              |",
    "|  CONTROL MODE                             CHASE PLAY                         |",
    "|   Bender Range                 12          Chase Mode    Upper/Lower/Lower   |",
    "|   Aftertouch Bender Range      -7          Chase Level                  64   |",
    "|   Portamento Time             100          Chase Time                    7   |",
    "|   Portamento Mode     Upper/Lower                                            |",
    "|   Hold Mode                     ?                                            |",
    "|                                                                              |",
    "|  OUTPUT MODE                              TONE DETUNE                        |",
    "|   Output Mode                   5          Upper Tone Key Shift         12   |",
    "|   Reverb Type                  32          Lower Tone Key Shift        -14   |",
    "|   Reverb Balance               45          Upper Tone Fine Tune          0   |",
    "|   Total Volume                 99          Lower Tone Fine Tune         27   |",
    "|                                                                              |",
    "+==============================================================================+",
    "    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc    ",
};

constexpr const char* UpperToneCommonGolden[25] = {
    "+==============================================================================+",
    "|                                                                              |",
    "|                               D-50 PATCH EDITOR                              |",
    "|                                                                              |",
    "|   Patch Name:  TORVANELLIX TEST 1                        Patch Number:  37   |",
    "|                                       <F5> = Upper Tone Common Parameters    |",
    "|                         Lower Tone:  LOWER-TONE    Upper Tone:  UPPER 0123   |",
    "|  STRUCTURE                                                                   |",
    "|   Structure No.     7      Partial Balance   47       Mute  P1:OFF  P2: ON   |",
    "|                                                                              |",
    "|  EQUALIZER                                CHORUS                             |",
    "|   Low Frequency               840          Chorus Type           Dimension   |",
    "|   Low Frequency Gain           12          Chorus Rate                  43   |",
    "|   High Frequency             9500          Chorus Depth                 44   |",
    "|   High Frequency Q              ?          Chorus Balance               45   |",
    "|   High Frequency Gain           0                                            |",
    "|                                                                              |",
    "|  PITCH MODULATION                         LFO - 1                            |",
    "|   LFO Depth                    22          Wave Form              SawTooth   |",
    "|   Lever                       100          Rate                         26   |",
    "|   Aftertouch                    0          Delay Time                   27   |",
    "|                                            Sync                        KEY   |",
    "|                                                                              |",
    "+==============================================================================+",
    "    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc    ",
};

constexpr const char* LowerPartial2Golden[25] = {
    "+==============================================================================+",
    "|                                                                              |",
    "|                               D-50 PATCH EDITOR                              |",
    "|                                                                              |",
    "|   Patch Name:  TORVANELLIX TEST 1                        Patch Number:  37   |",
    "|                                                                              |",
    "|                         Lower Tone:  LOWER-TONE    Upper Tone:  UPPER 0123   |",
    "|                                                                              |",
    "|  <F3> = Lower Tone - PARTIAL 2                                               |",
    "|                                                                              |",
    "|  WAVE GENERATOR PITCH                     TIME VARIANT AMPLIFIER             |",
    "|   Pitch Coarse                C#4          Level                        35   |",
    "|   Pitch Fine                   50          Velocity Range               10   |",
    "|   Key Follow       (+ 5 cents) S2          Attack (Time 1)              39   |",
    "|   LFO Mode     (-)  Vib. Inverted          Sustain Level                47   |",
    "|   Bender Mode          Key Follow          Release (Time 5)             43   |",
    "|                                                                              |",
    "|  WAVE GENERATOR FORM                      TIME VARIANT FILTER                |",
    "|   Waveform               Sawtooth          Cutoff Frequency            100   |",
    "|   PCM Wave Number             100          Resonance                    30   |",
    "|   Pulse Width                   8          Key Follow        (Standard)  1   |",
    "|                                                                              |",
    "|                                                                              |",
    "+==============================================================================+",
    "    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc    ",
};

}  // namespace

TEST_F(PageFixture, GoldenPagesOfEachKind) {
  struct Case {
    int page;
    const char* const* golden;
  } cases[] = {{0, PatchCommonGolden}, {2, UpperToneCommonGolden}, {5, LowerPartial2Golden}};
  // Drawn one after another, so each page also shows nothing of the last.
  for (const Case& c : cases) {
    Draw(c.page);
    for (int row = 1; row <= ScreenRows; ++row) {
      SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << row);
      EXPECT_EQ(ScreenRow(p.screen, row), c.golden[row - 1]);
    }
  }
}

TEST_F(PageFixture, TitlesAndHeadingsInTheirColours) {
  const ColourScheme& sc = p.shell.Scheme;
  const Title patchTitles[] = {{" PLAY MODE ", 3, 8},
                               {" CONTROL MODE ", 3, 11},
                               {" OUTPUT MODE ", 3, 18},
                               {" CHASE PLAY ", 44, 11},
                               {" TONE DETUNE ", 44, 18}};
  const Title toneTitles[] = {{" STRUCTURE ", 3, 8},
                              {" EQUALIZER ", 3, 11},
                              {" PITCH MODULATION ", 3, 18},
                              {" CHORUS ", 44, 11},
                              {" LFO - 1 ", 44, 18}};
  const Title partialTitles[] = {{" WAVE GENERATOR PITCH ", 3, 11},
                                 {" WAVE GENERATOR FORM ", 3, 18},
                                 {" TIME VARIANT AMPLIFIER ", 44, 11},
                                 {" TIME VARIANT FILTER ", 44, 18}};
  struct Case {
    int page;
    Colours colours;
    Title heading;
    std::span<const Title> titles;
  } cases[] = {
      {0, sc.TitleColours, {"", 0, 0}, patchTitles},
      {1, sc.LowerToneColours, {" <F1> = Lower Tone Common Parameters ", 3, 6}, toneTitles},
      {2, sc.UpperToneColours, {" <F5> = Upper Tone Common Parameters ", 40, 6}, toneTitles},
      {3, sc.LowerToneColours, {" <F2> = Lower Tone - PARTIAL 1 ", 3, 8}, partialTitles},
      {4, sc.UpperToneColours, {" <F6> = Upper Tone - PARTIAL 1 ", 44, 8}, partialTitles},
      {5, sc.LowerToneColours, {" <F3> = Lower Tone - PARTIAL 2 ", 3, 9}, partialTitles},
      {6, sc.UpperToneColours, {" <F7> = Upper Tone - PARTIAL 2 ", 44, 9}, partialTitles},
  };

  const uint8_t normal = Attribute(sc.NormalColours.Fg, sc.NormalColours.Bg);
  const uint8_t title = Attribute(sc.TitleColours.Fg, sc.TitleColours.Bg);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page);
    Draw(c.page);
    const uint8_t expected = Attribute(c.colours.Fg, c.colours.Bg);
    std::vector<Title> titles(c.titles.begin(), c.titles.end());
    if (c.heading.column != 0) titles.push_back(c.heading);
    int coloured = 0;
    for (const Title& listed : titles) {
      const int length = static_cast<int>(std::strlen(listed.text));
      EXPECT_EQ(RowText(p.screen, listed.row, listed.column, length), listed.text);
      for (int i = 0; i < length; ++i) EXPECT_EQ(AttrAt(listed.column + i, listed.row), expected);
      coloured += length;
    }
    // The page title and the titles listed are the only cells of the window
    // not in the normal colours: parameter lines keep the cleared window's.
    int others = 0;
    for (int row = 4; row <= 23; ++row)
      for (int column = 2; column <= 79; ++column) others += AttrAt(column, row) != normal;
    EXPECT_EQ(others, coloured);
    for (int column = 32; column <= 50; ++column) EXPECT_EQ(AttrAt(column, 3), title);
  }
}

TEST_F(PageFixture, FrameIsTheSameOnEveryPage) {
  Draw(0);
  std::vector<std::string> frame;
  const int frameRows[] = {1, 2, 3, 4, 5, 7, 23, 24, 25};
  for (int row : frameRows) frame.push_back(ScreenRow(p.screen, row));
  for (int page = 1; page < D50::EditPageCount; ++page) {
    Draw(page);
    for (size_t i = 0; i < frame.size(); ++i)
      EXPECT_EQ(ScreenRow(p.screen, frameRows[i]), frame[i]) << "page " << page;
  }
}

TEST_F(PageFixture, RedrawWipesRowTwentyFiveAndShowsTheCursor) {
  WriteAt(p.screen, 1, 25, "No answer from the D-50!  Hit any key to continue...",
          p.shell.Scheme.NormalColours, WriteModes::WithAttribute);
  HideCursor(p.screen, true);
  Draw(3);
  EXPECT_EQ(RowText(p.screen, 25), EditorPromptRow);
  EXPECT_EQ(std::strlen(EditorPromptRow), 80u);
  const Colours prompt = p.shell.Scheme.PromptColours;
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(AttrAt(column, 25), Attribute(prompt.Fg, prompt.Bg));
  EXPECT_FALSE(p.screen.CursorHidden);
}

TEST_F(PageFixture, ShowPromptLinePutsTheCursorBackOnItsCell) {
  struct Case {
    uint8_t columnIndex, rowIndex;
    int screenColumn, screenRow;
  } cases[] = {{1, 1, 23, 9}, {2, 2, 35, 12}, {3, 1, 49, 9}, {4, 10, 76, 22}};
  Draw(0);
  for (const Case& c : cases) {
    WriteAt(p.screen, 1, 25, "Sending Patch! ", p.shell.Scheme.NormalColours,
            WriteModes::WithAttribute);
    p.editor.CursorColumnIndex = c.columnIndex;
    p.editor.CursorRowIndex = c.rowIndex;
    ShowPromptLine(p);
    EXPECT_EQ(RowText(p.screen, 25), EditorPromptRow);
    EXPECT_EQ(p.screen.Console.CursorColumn, c.screenColumn);
    EXPECT_EQ(p.screen.Console.CursorRow, c.screenRow);
  }
}

TEST_F(PageFixture, NameLinesShowBlanksForCodesWithoutACharacter) {
  Draw(0);
  PatchImage& patch = p.patch.EditBuffer;
  std::memset(&patch.At(385), 0, 18);
  patch.At(385) = 64;  // beyond the character code
  patch.At(386) = 255;
  patch.At(390) = 27;  // 'a'
  patch.At(391) = 62;  // '0'
  patch.At(392) = 63;  // '-'
  ShowPatchName(p);
  EXPECT_EQ(RowText(p.screen, 5, 5, 31),
            "Patch Name:  " + std::string(5, ' ') + "a0-" + std::string(10, ' '));
  std::memset(&patch.At(129), 0, 10);
  ShowUpperToneName(p);
  EXPECT_EQ(RowText(p.screen, 7, 54, 23), "Upper Tone:  " + std::string(10, ' '));
  p.patch.CurrentPatchNumber = {8, 1};
  ShowPatchNumber(p);
  EXPECT_EQ(RowText(p.screen, 5, 60, 17), "Patch Number:  81");
  // Written as characters only: the header keeps the window's colours.
  const Colours colours = p.shell.Scheme.NormalColours;
  EXPECT_EQ(AttrAt(5, 5), Attribute(colours.Fg, colours.Bg));
}

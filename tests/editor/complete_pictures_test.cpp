// The envelope and structure pictures of the complete pages, as pure
// functions of the bytes.
#include <gtest/gtest.h>

#include <string>

#include "editor/envelope_picture.h"
#include "editor/structure_picture.h"
#include "screen/cp437.h"

namespace {
// The picture as ASCII rows, the way a terminal without Unicode shows it.
std::vector<std::string> Ascii(const Picture& pic) {
  std::vector<std::string> rows;
  for (int r = 0; r < pic.Height; ++r) {
    std::string row;
    for (int x = 0; x < pic.Width; ++x) row += Cp437ToAscii(pic.Rows[size_t(r)][size_t(x)]);
    rows.push_back(row);
  }
  return rows;
}

// The row of the line in a column, or -1 where the column is blank.
int LineRow(const Picture& pic, int x) {
  for (int r = 0; r < pic.Height; ++r)
    if (pic.Rows[size_t(r)][size_t(x)] != ' ') return r;
  return -1;
}

EnvelopeShape Tva(std::array<uint8_t, 5> times, std::array<uint8_t, 5> levels) {
  std::array<uint8_t, 64> block{};
  for (int i = 0; i < 5; ++i) block[size_t(39 + i)] = times[size_t(i)];
  for (int i = 0; i < 5; ++i) block[size_t(44 + i)] = levels[size_t(i)];
  return TvaEnvelope(block.data());
}

TEST(EnvelopePicture, AnAmplifierEnvelopeDrawnWithItsHeldSustain) {
  // Up at once to full, down to half, held, released to nothing.
  const Picture pic = DrawEnvelope(Tva({0, 100, 0, 0, 50}, {100, 50, 50, 50, 0}), 20, 5);
  const std::vector<std::string> expected{
      " ++                 ", " |+-+               ", " |  +===+           ",
      " |      ++          ", "-+       +          ",
  };
  EXPECT_EQ(Ascii(pic), expected);
}

TEST(EnvelopePicture, TimesAreWidthsAndLevelsHeights) {
  // Attack time alone varies: the column where the line first reaches the
  // top moves right with it and never left.
  int last = 0;
  for (uint8_t t : {0, 20, 50, 80, 100}) {
    const Picture pic = DrawEnvelope(Tva({t, 0, 0, 0, 0}, {100, 100, 100, 100, 0}), 31, 6);
    int top = -1;
    for (int x = 0; x < pic.Width && top < 0; ++x)
      if (LineRow(pic, x) == 0) top = x;
    SCOPED_TRACE(testing::Message() << "time 1 = " << int(t));
    EXPECT_GE(top, last);
    last = top;
  }
  EXPECT_GT(last, 5) << "the longest attack takes its share of the width";

  // A level's height: 100 at the top row, 0 at the bottom, 50 between.
  struct Case {
    uint8_t sustain;
    int row;
  } cases[] = {{100, 0}, {50, 3}, {0, 5}, {200, 0}};  // 200: shown as its maximum
  for (const Case& c : cases) {
    const Picture pic = DrawEnvelope(
        Tva({10, 10, 10, 10, 10}, {c.sustain, c.sustain, c.sustain, c.sustain, 0}), 31, 6);
    int held = -1;
    for (int x = 0; x < pic.Width; ++x)
      for (int r = 0; r < pic.Height; ++r)
        if (pic.Rows[size_t(r)][size_t(x)] == Lines::Held) held = r;
    EXPECT_EQ(held, c.row) << "sustain " << int(c.sustain);
  }
}

TEST(EnvelopePicture, TheHeldSustainIsMarkedOnceAndThePitchEnvelopeHoldsAfterItsThirdTime) {
  std::array<uint8_t, 64> common{};
  for (int i = 13; i <= 16; ++i) common[size_t(i)] = 25;
  for (int i = 17; i <= 21; ++i) common[size_t(i)] = 50;
  common[20] = 100;  // the sustain level at the top
  const EnvelopeShape pitch = PitchEnvelope(common.data());
  EXPECT_EQ(pitch.Segments, 4);
  EXPECT_EQ(pitch.MaxTime, 50);
  const Picture pic = DrawEnvelope(pitch, 31, 5);
  int held = 0, firstHeld = -1;
  for (int x = 0; x < pic.Width; ++x)
    if (pic.Rows[0][size_t(x)] == Lines::Held) {
      ++held;
      if (firstHeld < 0) firstHeld = x;
    }
  EXPECT_EQ(held, 3);
  // Two start columns, then three times of 25 of 50 at a share of 6 each.
  EXPECT_EQ(firstHeld, 2 + 3 * 3);
}

TEST(EnvelopePicture, EveryColumnHoldsOneConnectedLine) {
  // Whatever the bytes, each column used holds one run of line characters,
  // and each step joins the rows of its neighbours.
  for (int seed = 0; seed < 40; ++seed) {
    std::array<uint8_t, 5> t{}, l{};
    for (int i = 0; i < 5; ++i) {
      t[size_t(i)] = uint8_t((seed * 37 + i * 53) % 130);
      l[size_t(i)] = uint8_t((seed * 11 + i * 71) % 120);
    }
    const Picture pic = DrawEnvelope(Tva(t, l), 31, 6);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int x = 0; x < pic.Width; ++x) {
      int first = -1, last = -1;
      for (int r = 0; r < pic.Height; ++r)
        if (pic.Rows[size_t(r)][size_t(x)] != ' ') {
          if (first < 0) first = r;
          last = r;
        }
      for (int r = first; first >= 0 && r <= last; ++r)
        EXPECT_NE(pic.Rows[size_t(r)][size_t(x)], ' ') << "a gap in column " << x;
    }
  }
}

TEST(StructurePicture, EachStructureShowsItsPartialsAndHowTheyMeet) {
  struct Case {
    uint8_t stored;
    const char *partial1, *partial2;
    bool ring;
  } cases[] = {{0, "[P1 Synth]", "[P2 Synth]", false}, {1, "[P1 Synth]", "[P2 Synth]", true},
               {2, "[P1 PCM  ]", "[P2 Synth]", false}, {3, "[P1 PCM  ]", "[P2 Synth]", true},
               {4, "[P1 Synth]", "[P2 PCM  ]", true},  {5, "[P1 PCM  ]", "[P2 PCM  ]", false},
               {6, "[P1 PCM  ]", "[P2 PCM  ]", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "structure " << c.stored + 1);
    const auto rows = StructureLines(c.stored);
    EXPECT_EQ(rows[0].rfind(c.partial1, 0), 0u);
    EXPECT_EQ(rows[2].rfind(c.partial2, 0), 0u);
    EXPECT_EQ(rows[1].find("[RING]") != std::string::npos, c.ring);
    EXPECT_NE(rows[1].find("(+)"), std::string::npos);
    // The two partials' lines meet the middle row in one column.
    const size_t join = rows[1].find(char(Lines::TeeRight));
    ASSERT_NE(join, std::string::npos);
    EXPECT_EQ(uint8_t(rows[2][join]), Lines::UpLeft);
    EXPECT_TRUE(uint8_t(rows[0][join]) == (c.ring ? Lines::TeeDown : Lines::DownLeft));
  }
  for (uint8_t stored : {7, 255}) EXPECT_NE(StructureLines(stored)[0].find('?'), std::string::npos);
}

}  // namespace

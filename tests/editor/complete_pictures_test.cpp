// The envelope and structure pictures of the complete pages, as pure
// functions of the bytes.
#include <gtest/gtest.h>

#include <string>

#include "d50/parameter_model.h"
#include "editor/envelope_picture.h"
#include "editor/structure_picture.h"
#include "fixtures.h"
#include "formats/bank_file.h"
#include "patch/patch_image.h"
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
int LineRow(const Picture& pic, int column) {
  for (int r = 0; r < pic.Height; ++r)
    if (pic.Rows[size_t(r)][size_t(column)] != ' ') return r;
  return -1;
}

EnvelopeShape Tva(std::array<uint8_t, 5> times, std::array<uint8_t, 5> levels) {
  std::array<uint8_t, 64> block{};
  for (int i = 0; i < 5; ++i) block[size_t(39 + i)] = times[size_t(i)];
  for (int i = 0; i < 5; ++i) block[size_t(44 + i)] = levels[size_t(i)];
  return TvaEnvelope(block.data());
}

TEST(EnvelopePicture, AnAmplifierEnvelopeDrawnWithItsHeldSustain) {
  // Up at once to full, down to half, held, released to nothing: a stem for
  // each point, as high as its level, on the base row; each time the run
  // after the point before it.
  const Picture pic = DrawEnvelope(Tva({0, 100, 0, 0, 50}, {100, 50, 50, 50, 0}), 31, 6);
  const std::vector<std::string> expected{
      "      |                        ", "      |                        ",
      "      |                        ", "      |    |    |    |         ",
      "      |    |    |    |         ", " +    +----+    +    +===--  + ",
  };
  EXPECT_EQ(Ascii(pic), expected);
}

TEST(EnvelopePicture, TimesAreWidthsAndLevelsHeights) {
  // Attack time alone varies: its run on the base row, between the start
  // and the first point, grows with it and never shrinks.
  int last = 0;
  for (uint8_t t : {0, 20, 50, 80, 100}) {
    const Picture pic = DrawEnvelope(Tva({t, 0, 0, 0, 0}, {100, 100, 100, 100, 0}), 31, 6);
    int run = 0;
    for (int x = 2; x < 6; ++x) run += pic.Rows[5][size_t(x)] == Lines::Horizontal;
    SCOPED_TRACE(testing::Message() << "time 1 = " << int(t));
    EXPECT_GE(run, last);
    EXPECT_EQ(t == 0, run == 0);
    last = run;
  }
  EXPECT_EQ(last, 4) << "the longest attack takes its whole share of the width";

  // A level's height: the sustain point's stem reaches the top row for 100,
  // none for 0, half way for 50.
  struct Case {
    uint8_t sustain;
    int row;
  } cases[] = {{100, 0}, {50, 3}, {0, 5}, {200, 0}};  // 200: shown as its maximum
  for (const Case& c : cases) {
    const Picture pic = DrawEnvelope(
        Tva({10, 10, 10, 10, 10}, {c.sustain, c.sustain, c.sustain, c.sustain, 0}), 31, 6);
    EXPECT_EQ(LineRow(pic, 21), c.row) << "sustain " << int(c.sustain);
    EXPECT_EQ(pic.Rows[5][22], Lines::Held);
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
  for (int r = 0; r < pic.Height; ++r)
    for (int x = 0; x < pic.Width; ++x)
      if (pic.Rows[size_t(r)][size_t(x)] == Lines::Held) {
        ++held;
        if (firstHeld < 0) firstHeld = x;
      }
  EXPECT_EQ(held, 3);
  // A blank column, the start, then three points a share of 5 and their
  // stem apart; the sustain's stem at the top.
  EXPECT_EQ(firstHeld, 1 + 3 * 6 + 1);
  EXPECT_EQ(LineRow(pic, 1 + 3 * 6), 0);
}

TEST(EnvelopePicture, EveryColumnHoldsOneConnectedLine) {
  // Whatever the bytes, each column used holds one run of line characters,
  // and each step joins the rows of its neighbours; the End level's column
  // (the last on the base row) holds its foot and, at full, the top mark.
  for (int seed = 0; seed < 40; ++seed) {
    std::array<uint8_t, 5> t{}, l{};
    for (int i = 0; i < 5; ++i) {
      t[size_t(i)] = uint8_t((seed * 37 + i * 53) % 130);
      l[size_t(i)] = uint8_t((seed * 11 + i * 71) % 120);
    }
    l[4] = uint8_t(seed % 2);
    const Picture pic = DrawEnvelope(Tva(t, l), 31, 6);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const size_t base = size_t(pic.Height - 1);
    int endColumn = -1;
    for (int x = 0; x < pic.Width; ++x)
      if (pic.Rows[base][size_t(x)] != ' ') endColumn = x;
    ASSERT_GE(endColumn, 0);
    EXPECT_EQ(pic.Rows[base][size_t(endColumn)], Lines::UpLeft);
    for (int r = 0; r < pic.Height - 1; ++r)
      EXPECT_EQ(pic.Rows[size_t(r)][size_t(endColumn)], r == 0 && l[4] != 0 ? Lines::FullMark : ' ')
          << "row " << r << " of the End level's column";
    for (int x = 0; x < endColumn; ++x) {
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

TEST(EnvelopePicture, TheEndLevelSwitchIsItsFootAndAMarkOnTheTopRowWhenFull) {
  // The filter's and the amplifier's End level is nothing or full: switched,
  // its column gains or loses the one mark, the rest of the picture held.
  const Picture nothing = DrawEnvelope(Tva({0, 100, 0, 0, 50}, {100, 50, 50, 50, 0}), 31, 6);
  const Picture full = DrawEnvelope(Tva({0, 100, 0, 0, 50}, {100, 50, 50, 50, 1}), 31, 6);
  EXPECT_EQ(Ascii(full)[0], "      |                      # ");
  for (int r = 1; r < 6; ++r) EXPECT_EQ(Ascii(full)[size_t(r)], Ascii(nothing)[size_t(r)]);
  // The pitch envelope's last level is a level like the others: a stem.
  std::array<uint8_t, 64> common{};
  common[21] = 100;
  const Picture pitch = DrawEnvelope(PitchEnvelope(common.data()), 31, 5);
  int stemCells = 0;
  for (int r = 0; r < 4; ++r)
    for (int x = 0; x < pitch.Width; ++x)
      stemCells += pitch.Rows[size_t(r)][size_t(x)] == Lines::Vertical;
  EXPECT_EQ(stemCells, 4);
}

// Every byte that shapes an envelope, walked through each single step of its
// range. One step changes at most one cell of the picture: on the terminal a
// cursor address (8 bytes at most), the character (3 in UTF-8) and the
// cursor's way back to the value (8, in place of a backspace), at most 18 bytes
// over the 36 to 42 that a value change costs on its own (the value, the undo
// count, the colours set and reset around them), so under the budget of 64.
struct EnvelopeByte {
  bool pitch;
  uint8_t offset;
};

std::vector<EnvelopeByte> EnvelopeBytes() {
  std::vector<EnvelopeByte> bytes;
  for (uint8_t first : {22, 39}) {
    for (uint8_t o = first; o <= first + 9; ++o) bytes.push_back({false, o});
  }
  for (uint8_t o = 13; o <= 21; ++o) bytes.push_back({true, o});
  return bytes;
}

std::vector<Picture> BothPictures(const EnvelopeByte& byte, const uint8_t* block) {
  if (byte.pitch) return {DrawEnvelope(PitchEnvelope(block), 31, 5)};
  // The filter's bytes stand before the amplifier's: each picture of the
  // partial must hold still or change by the cell.
  return {DrawEnvelope(TvfEnvelope(block), 31, 6), DrawEnvelope(TvaEnvelope(block), 31, 6)};
}

struct Change {
  int cells = 0, firstRow = -1, firstColumn = -1;
};

Change Compare(const Picture& before, const Picture& after) {
  Change change;
  for (int r = 0; r < before.Height; ++r)
    for (int x = 0; x < before.Width; ++x) {
      if (before.Rows[size_t(r)][size_t(x)] == after.Rows[size_t(r)][size_t(x)]) continue;
      if (change.cells++ == 0) {
        change.firstRow = r;
        change.firstColumn = x;
      }
    }
  return change;
}

// Walks the byte from 0 to its maximum in the block; the number of steps
// that changed the picture.
int WalkByte(const EnvelopeByte& byte, std::array<uint8_t, 64> block) {
  const PatchParameter* parameter =
      ParameterAt(byte.pitch ? PatchBlock::UpperCommon : PatchBlock::UpperPartial1, byte.offset);
  EXPECT_NE(parameter, nullptr);
  if (parameter == nullptr) return 0;
  block[byte.offset] = 0;
  std::vector<Picture> before = BothPictures(byte, block.data());
  int reshaped = 0;
  for (int v = 1; v <= parameter->Maximum; ++v) {
    block[byte.offset] = uint8_t(v);
    const std::vector<Picture> after = BothPictures(byte, block.data());
    for (size_t k = 0; k < after.size(); ++k) {
      const Change change = Compare(before[k], after[k]);
      SCOPED_TRACE(testing::Message() << "byte " << int(byte.offset) << " from " << v - 1 << " to "
                                      << v << ", picture " << k);
      reshaped += change.cells > 0;
      EXPECT_LE(change.cells, 1) << "first at row " << change.firstRow << ", column "
                                 << change.firstColumn;
    }
    before = after;
    if (testing::Test::HasFailure()) break;  // the first fault is enough to read
  }
  return reshaped;
}

TEST(EnvelopePicture, EachStepOfAnEnvelopeByteChangesOneCellAtMost) {
  const ReadResult bank = ReadBankFile(RealSyxPath(DigitalDreamsDump));
  ASSERT_TRUE(bank.Error.empty()) << bank.Error;
  // Every block of every patch of the bank, and the extremes: all bytes at
  // nothing, and every envelope byte at its maximum.
  std::vector<std::pair<bool, std::array<uint8_t, 64>>> blocks;
  for (uint8_t b = 1; b <= 8; ++b)
    for (uint8_t n = 1; n <= 8; ++n) {
      PatchImage patch;
      CopyBankToPatch(bank.Bank, {b, n}, patch);
      for (PatchBlock k :
           {PatchBlock::UpperPartial1, PatchBlock::UpperPartial2, PatchBlock::LowerPartial1,
            PatchBlock::LowerPartial2, PatchBlock::UpperCommon, PatchBlock::LowerCommon}) {
        std::array<uint8_t, 64> block{};
        std::copy_n(patch.Block(k), 64, block.begin());
        blocks.push_back({k == PatchBlock::UpperCommon || k == PatchBlock::LowerCommon, block});
      }
    }
  for (bool pitch : {false, true}) {
    std::array<uint8_t, 64> top{};
    for (const EnvelopeByte& e : EnvelopeBytes())
      if (e.pitch == pitch)
        top[e.offset] =
            ParameterAt(pitch ? PatchBlock::UpperCommon : PatchBlock::UpperPartial1, e.offset)
                ->Maximum;
    blocks.push_back({pitch, {}});
    blocks.push_back({pitch, top});
  }
  for (const EnvelopeByte& e : EnvelopeBytes()) {
    int reshaped = 0;
    for (const auto& [pitch, block] : blocks)
      if (pitch == e.pitch) reshaped += WalkByte(e, block);
    // The walks do move the picture: every byte's steps reach it.
    EXPECT_GT(reshaped, 0) << "byte " << int(e.offset);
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

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "editor/cursor_cells.h"
#include "editor/editor_screen.h"
#include "editor/parameters.h"
#include "fakes.h"

namespace {
struct ParameterFixture : testing::Test {
  TestProgram t;
  Program& p = t.p;
  void SetUp() override { ShowWindow(p.screen, p.shell.EditorWindow); }
  void Draw(int page) {
    p.editor.EditPage = static_cast<uint8_t>(page);
    RedrawPage(p);
  }
  // The value text that ends where the cursor of the cell rests.
  std::string ValueAt(int cellColumn, int cellRow, size_t length) const {
    return RowText(p.screen, cellRow + 1, cellColumn + 2 - static_cast<int>(length),
                   static_cast<int>(length));
  }
};

// The 21 cells the cursor can reach: row 8 in three columns, the others in two.
std::vector<CursorCell> ReachableCells() {
  std::vector<CursorCell> cells = {{22, 8}, {48, 8}, {75, 8}};
  for (size_t i = 1; i < CursorRowTable.size(); ++i)
    for (int column : {34, 75}) cells.push_back({column, CursorRowTable[i]});
  return cells;
}
}  // namespace

TEST_F(ParameterFixture, StepsStopAtTheLimitsAndBringBackBytesAboveTheMaximum) {
  enum Step { Up, Down };
  struct Case {
    int page, column, row, position;
    uint8_t stored;
    Step step;
    uint8_t expected;
    std::string shown;
  } cases[] = {
      {0, 22, 8, 403, 8, Up, 8, "Sep-Solo"},
      {0, 22, 8, 403, 8, Down, 7, "Split-LS"},
      {0, 48, 8, 404, 60, Up, 60, "  C7"},
      {0, 48, 8, 404, 0, Down, 0, "  C2"},
      {0, 48, 8, 404, 11, Up, 12, "  C3"},
      {0, 48, 8, 404, 12, Down, 11, "  B2"},
      {0, 34, 14, 405, 3, Up, 3, "          ?"},
      {0, 34, 14, 405, 3, Down, 2, "Upper/Lower"},
      {0, 34, 19, 415, 31, Up, 31, " 32"},
      {0, 34, 19, 415, 0, Down, 0, " 1"},
      {0, 34, 12, 412, 11, Up, 12, "  0"},
      {0, 34, 12, 412, 0, Down, 0, " -12"},
      {0, 75, 18, 407, 48, Up, 48, " 24"},
      {0, 75, 18, 407, 23, Up, 24, "  0"},
      {0, 75, 20, 409, 49, Up, 50, "  0"},
      {0, 34, 21, 417, 255, Down, 254, " 254"},
      {1, 22, 8, 331, 6, Up, 6, " 7"},
      {1, 34, 12, 359, 23, Up, 24, " 12"},
      {1, 75, 11, 363, 9, Down, 8, "        ?"},
      {1, 75, 11, 363, 8, Down, 7, "Dimension"},
      {1, 75, 11, 363, 7, Up, 7, "Dimension"},
      {2, 34, 13, 168, 20, Up, 21, "9500"},
      {2, 34, 13, 168, 21, Up, 21, "9500"},
      {2, 75, 8, 175, 3, Up, 3, "P1: ON  P2: ON"},
      {3, 34, 11, 193, 72, Up, 72, "  C7"},
      {3, 34, 11, 193, 11, Up, 12, "  C2"},
      {3, 34, 11, 193, 0, Down, 0, "  C1"},
      {3, 75, 20, 208, 14, Up, 14, "             2"},
      {3, 75, 20, 208, 15, Up, 15, " (+ 1 cent) S1"},
      {3, 75, 20, 208, 15, Down, 14, "             2"},
      {4, 34, 13, 3, 15, Up, 16, "(+ 5 cents) S2"},
      {4, 34, 13, 3, 16, Up, 16, "(+ 5 cents) S2"},
      {4, 34, 12, 2, 0, Down, 0, " -50"},
      {4, 34, 12, 2, 99, Up, 100, " 50"},
      {5, 34, 18, 263, 1, Up, 1, "Sawtooth"},
      {5, 34, 18, 263, 0, Down, 0, "  Square"},
      {5, 75, 13, 296, 100, Up, 100, " 100"},
      {6, 75, 19, 79, 30, Up, 30, " 30"},
      {6, 75, 19, 79, 29, Up, 30, " 30"},
      {6, 34, 19, 72, 98, Up, 99, " 100"},
      {6, 34, 19, 72, 99, Up, 99, " 100"},
      {6, 75, 15, 108, 255, Up, 255, " 255"},
      {6, 75, 15, 108, 255, Down, 254, " 254"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " cell " << c.column << "," << c.row
                                    << " stored " << int{c.stored});
    p.patch.EditBuffer.Bytes.fill(0x11);
    p.patch.EditBuffer.At(c.position) = c.stored;
    Draw(c.page);
    PatchImage expected = p.patch.EditBuffer;
    expected.At(c.position) = c.expected;
    const bool found = c.step == Up ? IncrementParameter(p, c.column, c.row)
                                    : DecrementParameter(p, c.column, c.row);
    EXPECT_TRUE(found);
    EXPECT_EQ(p.patch.EditBuffer.Bytes, expected.Bytes);
    EXPECT_EQ(ValueAt(c.column, c.row, c.shown.size()), c.shown);
  }
}

TEST_F(ParameterFixture, OutputModeStopsAtTheSynthesizersMaximum) {
  // The synthesizer takes 0..3 and skips a byte above that, so the editor
  // must not reach 4; a stored 4 still shows as computed and comes down.
  Draw(0);
  for (int i = 0; i < 6; ++i) IncrementParameter(p, 34, 18);
  EXPECT_EQ(p.patch.EditBuffer.At(414), 3);
  EXPECT_EQ(RowText(p.screen, 19, 5, 31), "Output Mode                   4");
  p.patch.EditBuffer.At(414) = 4;
  Draw(0);
  EXPECT_EQ(RowText(p.screen, 19, 5, 31), "Output Mode                   5");
  EXPECT_TRUE(IncrementParameter(p, 34, 18));
  EXPECT_EQ(p.patch.EditBuffer.At(414), 4);
  EXPECT_TRUE(DecrementParameter(p, 34, 18));
  EXPECT_EQ(p.patch.EditBuffer.At(414), 3);
  EXPECT_EQ(RowText(p.screen, 19, 5, 31), "Output Mode                   4");
}

TEST_F(ParameterFixture, EachReachableCellEditsItsOwnByteOrNothing) {
  struct Case {
    int page;
    std::vector<std::pair<int, int>> empty;
    std::set<int> offsets;
  };
  const std::set<int> patchOffsets = {18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                      28, 29, 30, 31, 32, 33, 34, 35, 36};
  const std::set<int> toneOffsets = {10, 22, 23, 24, 25, 26, 27, 28, 37, 38,
                                     39, 40, 41, 42, 43, 44, 45, 46, 47};
  const std::set<int> partialOffsets = {0, 1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 35, 36, 39, 43, 47};
  const std::vector<std::pair<int, int>> partialEmpty = {
      {22, 8}, {48, 8}, {75, 8}, {34, 21}, {75, 21}};
  const Case cases[] = {
      {0, {{75, 14}, {75, 15}}, patchOffsets}, {1, {{34, 21}, {75, 15}}, toneOffsets},
      {2, {{34, 21}, {75, 15}}, toneOffsets},  {3, partialEmpty, partialOffsets},
      {4, partialEmpty, partialOffsets},       {5, partialEmpty, partialOffsets},
      {6, partialEmpty, partialOffsets},
  };
  const PatchBlock blocks[] = {PatchBlock::PatchCommon,   PatchBlock::LowerCommon,
                               PatchBlock::UpperCommon,   PatchBlock::LowerPartial1,
                               PatchBlock::UpperPartial1, PatchBlock::LowerPartial2,
                               PatchBlock::UpperPartial2};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page);
    p.patch.EditBuffer.Bytes.fill(0);
    Draw(c.page);
    std::multiset<int> edited;
    for (CursorCell cell : ReachableCells()) {
      SCOPED_TRACE(testing::Message() << "cell " << cell.Column << "," << cell.Row);
      const PatchImage before = p.patch.EditBuffer;
      const CellGrid screen = p.screen.Cells;
      const bool empty = std::find(c.empty.begin(), c.empty.end(),
                                   std::pair{cell.Column, cell.Row}) != c.empty.end();
      EXPECT_EQ(IncrementParameter(p, cell.Column, cell.Row), !empty);
      EXPECT_EQ(p.screen.Cells == screen, empty);
      for (int position = 1; position <= PatchSize; ++position) {
        if (p.patch.EditBuffer.At(position) == before.At(position)) continue;
        EXPECT_EQ(p.patch.EditBuffer.At(position), 1);
        edited.insert(position - BlockStart(blocks[c.page]));
      }
      EXPECT_EQ(DecrementParameter(p, cell.Column, cell.Row), !empty);
      EXPECT_EQ(p.patch.EditBuffer.Bytes, before.Bytes);
      EXPECT_TRUE(p.screen.Cells == screen);
    }
    EXPECT_EQ(std::set<int>(edited.begin(), edited.end()), c.offsets);
    EXPECT_EQ(edited.size(), c.offsets.size());
  }
}

TEST_F(ParameterFixture, TheSameCellChangesThePagesOwnByte) {
  struct Case {
    int column, row;
    int positions[7];
  } cases[] = {
      {34, 12, {412, 359, 167, 194, 2, 258, 66}},
      {75, 20, {409, 348, 156, 208, 16, 272, 80}},
  };
  for (const Case& c : cases) {
    for (int page = 0; page < D50::EditPageCount; ++page) {
      SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row << " page " << page);
      p.patch.EditBuffer.Bytes.fill(5);
      Draw(page);
      PatchImage expected = p.patch.EditBuffer;
      expected.At(c.positions[page]) = 6;
      EXPECT_TRUE(IncrementParameter(p, c.column, c.row));
      EXPECT_EQ(p.patch.EditBuffer.Bytes, expected.Bytes);
    }
  }
}

TEST_F(ParameterFixture, NoParameterOutsideTheSevenPages) {
  p.patch.EditBuffer.Bytes.fill(5);
  const PatchImage before = p.patch.EditBuffer;
  p.editor.EditPage = 7;
  EXPECT_FALSE(IncrementParameter(p, 34, 11));
  EXPECT_FALSE(DecrementParameter(p, 34, 11));
  EXPECT_EQ(p.patch.EditBuffer.Bytes, before.Bytes);
}

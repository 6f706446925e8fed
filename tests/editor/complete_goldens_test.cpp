// Golden screens of the complete pages on a real patch: patch 11 of the
// DIGITAL DREAMS bank ("SOUNDTRACK II", key mode Whole), envelopes and
// structure drawn, the frame and lines as a terminal without Unicode shows them.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "editor/editor_screen.h"
#include "fakes.h"
#include "fixtures.h"
#include "formats/bank_file.h"
#include "screen/cp437.h"

namespace {
std::string AsciiRow(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column)
    text += Cp437ToAscii(CellAt(screen, column, row).Char);
  return text;
}

struct Golden {
  uint8_t page, complete;
  std::array<const char*, 25> rows;
};

// clang-format off
const Golden Goldens[] = {
#include "complete_goldens.inc"
};
// clang-format on

TEST(CompleteGoldens, EveryKindOfCompletePageOnARealPatch) {
  const ReadResult bank = ReadBankFile(RealSyxPath(DigitalDreamsDump));
  ASSERT_TRUE(bank.Error.empty()) << bank.Error;
  TestProgram t;
  Program& program = t.p;
  CopyBankToPatch(bank.Bank, {1, 1}, program.patch.EditBuffer);
  program.patch.CurrentPatchNumber = {1, 1};
  ShowWindow(program.screen, program.shell.EditorWindow);
  for (const Golden& g : Goldens) {
    program.editor.EditPage = g.page;
    program.editor.CompletePage = g.complete;
    RedrawPage(program);
    for (int row = 1; row <= ScreenRows; ++row) {
      SCOPED_TRACE(testing::Message()
                   << "page " << int(g.page) << "." << int(g.complete) << " row " << row);
      EXPECT_EQ(AsciiRow(program.screen, row), g.rows[static_cast<size_t>(row - 1)]);
    }
  }
}
}  // namespace

namespace {
// Heading, section titles and the structure's title in the page's title
// colours, the lines and pictures in the window's normal colours.
TEST(CompleteGoldens, TitlesInThePagesColoursLinesInTheWindows) {
  TestProgram t;
  Program& program = t.p;
  ShowWindow(program.screen, program.shell.EditorWindow);
  const ColourScheme& sc = program.shell.Scheme;
  struct Case {
    uint8_t page, complete;
    Colours titles;
    std::vector<std::pair<int, int>> titleCells, normalCells;
  } cases[] = {
      {3, 1, sc.LowerToneColours, {{3, 6}, {3, 8}, {44, 8}}, {{5, 9}, {46, 15}, {47, 21}}},
      {2,
       1,
       sc.UpperToneColours,
       {{3, 6}, {3, 8}, {44, 8}, {44, 13}, {44, 18}},
       {{46, 19}, {5, 17}}},
      {0, 1, sc.TitleColours, {{3, 6}, {3, 8}}, {{5, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << int(c.page));
    program.editor.EditPage = c.page;
    program.editor.CompletePage = c.complete;
    RedrawPage(program);
    for (auto [column, row] : c.titleCells)
      EXPECT_EQ(CellAt(program.screen, column, row).Attr, Attribute(c.titles.Fg, c.titles.Bg))
          << column << "," << row;
    for (auto [column, row] : c.normalCells)
      EXPECT_EQ(CellAt(program.screen, column, row).Attr,
                Attribute(sc.NormalColours.Fg, sc.NormalColours.Bg))
          << column << "," << row;
  }
}
}  // namespace

// The window kit on the cell grid: positioned writes, clearing, windows that
// give back what they covered, and the console inside the current window.
#include <gtest/gtest.h>

#include "fakes.h"
#include "screen/screen.h"

namespace {
// Every cell different from its neighbours, so a misplaced cell shows.
void FillPattern(Screen& s) {
  for (size_t i = 0; i < s.Cells.size(); ++i)
    s.Cells[i] = Cell{static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(i % 127 + 1)};
}

// The cells that differ between two grids, as "column,row" positions.
std::vector<std::string> Differences(const CellGrid& a, const CellGrid& b) {
  std::vector<std::string> out;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      out.push_back(std::to_string(i % ScreenColumns + 1) + "," +
                    std::to_string(i / ScreenColumns + 1));
  return out;
}

std::pair<int, int> CursorOf(const Screen& s) {
  return {s.Console.CursorColumn, s.Console.CursorRow};
}

TEST(WriteAt, CharactersOnlyKeepTheAttributesOnScreen) {
  Screen s;
  ClearRegion(s, 1, 1, 80, 25, 14, 1);
  WriteAt(s, 10, 3, "Hi", 7, 0, WriteModes::CharactersOnly);
  EXPECT_EQ(RowText(s, 3, 10, 2), "Hi");
  EXPECT_EQ(CellAt(s, 10, 3).Attr, 0x1E);
  EXPECT_EQ(CellAt(s, 11, 3).Attr, 0x1E);

  WriteAt(s, 10, 3, "Yo", 0, 7, WriteModes::WithAttribute);
  EXPECT_EQ(RowText(s, 3, 10, 2), "Yo");
  EXPECT_EQ(CellAt(s, 10, 3).Attr, 0x70);
  EXPECT_EQ(CellAt(s, 11, 3).Attr, 0x70);
  EXPECT_EQ(CellAt(s, 12, 3).Attr, 0x1E);
  EXPECT_EQ(CursorOf(s), std::make_pair(1, 1));  // writing never moves the cursor
}

TEST(WriteAt, NothingForAnEmptyTextOrAPositionOffTheScreen) {
  struct Case {
    int column, row;
    std::string_view text;
  };
  for (const Case& c : {Case{5, 5, ""}, Case{0, 5, "x"}, Case{81, 5, "x"}, Case{5, 0, "x"},
                        Case{5, 26, "x"}, Case{-3, 1, "xxxxx"}}) {
    Screen s;
    FillPattern(s);
    const CellGrid before = s.Cells;
    WriteAt(s, c.column, c.row, c.text, 15, 4, WriteModes::WithAttribute);
    EXPECT_EQ(Differences(before, s.Cells), std::vector<std::string>{})
        << c.column << "," << c.row << " '" << c.text << "'";
  }
}

TEST(WriteAt, RunsOnIntoTheNextRowAndStopsAtTheEndOfTheScreen) {
  Screen s;
  WriteAt(s, 79, 3, "ABCD", 2, 0, WriteModes::WithAttribute);
  EXPECT_EQ(RowText(s, 3, 79, 2), "AB");
  EXPECT_EQ(RowText(s, 4, 1, 3), "CD ");
  EXPECT_EQ(CellAt(s, 2, 4).Attr, 0x02);

  FillPattern(s);
  CellGrid expected = s.Cells;
  expected[ScreenColumns * ScreenRows - 2] = Cell{'X', 0x02};
  expected[ScreenColumns * ScreenRows - 1] = Cell{'Y', 0x02};
  WriteAt(s, 79, 25, "XYZW", 2, 0, WriteModes::WithAttribute);
  EXPECT_EQ(s.Cells, expected);
}

TEST(ClearRegion, ClipsToTheScreen) {
  Screen s;
  FillPattern(s);
  CellGrid expected = s.Cells;
  for (int row = 24; row <= 25; ++row)
    for (int column = 1; column <= 3; ++column)
      expected[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)] = Cell{' ', 0x4F};
  ClearRegion(s, -5, 24, 3, 30, 15, 4);
  EXPECT_EQ(Differences(expected, s.Cells), std::vector<std::string>{});

  const CellGrid before = s.Cells;
  ClearRegion(s, 10, 5, 9, 6, 15, 4);  // left of its own left edge: empty
  ClearRegion(s, 81, 1, 90, 25, 15, 4);
  EXPECT_EQ(s.Cells, before);
}

TEST(PlaceCursor, IsClippedToTheScreen) {
  Screen s;
  PlaceCursor(s, 0, 30);
  EXPECT_EQ(CursorOf(s), std::make_pair(1, 25));
  PlaceCursor(s, 99, -1);
  EXPECT_EQ(CursorOf(s), std::make_pair(80, 1));
}

// A screen with two windows as the program uses them: a framed one and a
// second one overlapping it.
struct TwoWindows : ::testing::Test {
  void SetUp() override {
    FillPattern(s);
    outer = CreateWindow(s, 11, 2, 70, 21, 7, 0, FrameStyles::Double, 3, 0);
    inner = CreateWindow(s, 2, 6, 63, 21, 14, 1, FrameStyles::Single, 7, 0);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
  }
  Screen s;
  ScreenWindow* outer = nullptr;
  ScreenWindow* inner = nullptr;
};

TEST_F(TwoWindows, RemovingGivesBackTheScreenAndTheConsoleCellForCell) {
  SetForeground(s, 5);
  SetBackground(s, 2);
  PlaceCursor(s, 40, 24);
  const CellGrid bare = s.Cells;
  const ConsoleState bareConsole = s.Console;

  ShowWindow(s, outer);
  WriteText(s, "outer text");
  MoveTo(s, 5, 7);
  const CellGrid withOuter = s.Cells;
  const ConsoleState outerConsole = s.Console;

  ShowWindow(s, inner);
  WriteText(s, "inner text");
  WriteAt(s, 3, 8, "inside", 7, 0, WriteModes::WithAttribute);
  ASSERT_NE(s.Cells, withOuter);

  RemoveWindow(s);
  EXPECT_EQ(Differences(withOuter, s.Cells), std::vector<std::string>{});
  EXPECT_EQ(s.Console.Fg, 7);
  EXPECT_EQ(s.Console.Bg, 0);
  EXPECT_EQ(CursorOf(s), std::make_pair(outerConsole.CursorColumn, outerConsole.CursorRow));
  EXPECT_EQ(CursorOf(s), std::make_pair(15, 8));

  RemoveWindow(s);
  EXPECT_EQ(Differences(bare, s.Cells), std::vector<std::string>{});
  EXPECT_EQ(CursorOf(s), std::make_pair(bareConsole.CursorColumn, bareConsole.CursorRow));
  EXPECT_EQ(s.Console.Fg, 5);
  EXPECT_EQ(s.Console.Bg, 2);
  RemoveWindow(s);  // nothing left to remove
  EXPECT_EQ(s.Cells, bare);
}

TEST_F(TwoWindows, ShowingDrawsTheFrameAndBlanksTheInterior) {
  ShowWindow(s, inner);
  // Single frame one cell outside the interior 2-63 x 6-21, in 7 on 0.
  EXPECT_EQ(CellAt(s, 1, 5), (Cell{0xDA, 0x07}));
  EXPECT_EQ(CellAt(s, 64, 5), (Cell{0xBF, 0x07}));
  EXPECT_EQ(CellAt(s, 1, 22), (Cell{0xC0, 0x07}));
  EXPECT_EQ(CellAt(s, 64, 22), (Cell{0xD9, 0x07}));
  EXPECT_EQ(CellAt(s, 30, 5), (Cell{0xC4, 0x07}));
  EXPECT_EQ(CellAt(s, 30, 22), (Cell{0xC4, 0x07}));
  EXPECT_EQ(CellAt(s, 1, 12), (Cell{0xB3, 0x07}));
  EXPECT_EQ(CellAt(s, 64, 12), (Cell{0xB3, 0x07}));
  for (int row = 6; row <= 21; ++row) EXPECT_EQ(RowText(s, row, 2, 62), std::string(62, ' '));
  EXPECT_EQ(CellAt(s, 2, 6).Attr, 0x1E);
  EXPECT_EQ(CellAt(s, 63, 21).Attr, 0x1E);
  EXPECT_EQ(CursorOf(s), std::make_pair(2, 6));
  RemoveWindow(s);

  ShowWindow(s, outer);
  EXPECT_EQ(CellAt(s, 10, 1), (Cell{0xC9, 0x03}));
  EXPECT_EQ(CellAt(s, 71, 1), (Cell{0xBB, 0x03}));
  EXPECT_EQ(CellAt(s, 10, 22), (Cell{0xC8, 0x03}));
  EXPECT_EQ(CellAt(s, 71, 22), (Cell{0xBC, 0x03}));
  EXPECT_EQ(CellAt(s, 40, 1), (Cell{0xCD, 0x03}));
  EXPECT_EQ(CellAt(s, 10, 10), (Cell{0xBA, 0x03}));
  EXPECT_EQ(CellAt(s, 71, 10), (Cell{0xBA, 0x03}));
}

TEST(Windows, AnInteriorTouchingAScreenEdgeOrStyleNoneGetsNoFrame) {
  struct Case {
    int left, top, right, bottom;
    uint8_t style;
  };
  for (const Case& c :
       {Case{1, 5, 30, 10, FrameStyles::Double}, Case{5, 1, 30, 10, FrameStyles::Single},
        Case{5, 5, 80, 10, FrameStyles::Double}, Case{5, 5, 30, 25, FrameStyles::Single},
        Case{1, 1, 80, 25, FrameStyles::Double}, Case{5, 5, 30, 10, FrameStyles::None}}) {
    Screen s;
    FillPattern(s);
    const CellGrid before = s.Cells;
    ScreenWindow* w = CreateWindow(s, c.left, c.top, c.right, c.bottom, 7, 0, c.style, 3, 0);
    ASSERT_NE(w, nullptr);
    ShowWindow(s, w);
    // Only the interior changed.
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        const bool inside =
            column >= c.left && column <= c.right && row >= c.top && row <= c.bottom;
        const Cell expected =
            inside ? Cell{' ', 0x07}
                   : before[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
        ASSERT_EQ(CellAt(s, column, row), expected)
            << column << "," << row << " in " << c.left << "," << c.top << "-" << c.right << ","
            << c.bottom;
      }
    }
    RemoveWindow(s);
    EXPECT_EQ(s.Cells, before);
  }
}

TEST(Windows, DisposingOfAShownWindowRemovesItAndNullsTheHandle) {
  Screen s;
  FillPattern(s);
  const CellGrid before = s.Cells;
  ScreenWindow* w = CreateWindow(s, 10, 5, 20, 8, 7, 0, FrameStyles::Single, 3, 0);
  ShowWindow(s, w);
  DisposeWindow(s, w);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(s.Depth, 0);
  EXPECT_EQ(s.Cells, before);

  // Under another window: out of the stack, nothing repainted, the top kept.
  ScreenWindow* under = CreateWindow(s, 10, 5, 20, 8, 7, 0, FrameStyles::Single, 3, 0);
  ScreenWindow* top = CreateWindow(s, 30, 5, 40, 8, 7, 0, FrameStyles::Double, 3, 0);
  ShowWindow(s, under);
  ShowWindow(s, top);
  const CellGrid shown = s.Cells;
  DisposeWindow(s, under);
  EXPECT_EQ(under, nullptr);
  ASSERT_EQ(s.Depth, 1);
  EXPECT_EQ(s.Stack[0], top);
  EXPECT_EQ(s.Cells, shown);
  RemoveWindow(s);
  EXPECT_EQ(s.Depth, 0);
}

// A screen made larger: every cell blank, each row its own (a window saves and
// gives back cells by the larger row), the edges where the size puts them, and
// never smaller than 80x25.
TEST(ResizeScreen, ALargerGridWithWindowsAndEdgesOfItsOwn) {
  Screen s;
  ResizeScreen(s, 120, 40);
  ASSERT_EQ(s.Cells.size(), 120U * 40U);
  EXPECT_EQ(CurrentArea(s).Right, 120);
  EXPECT_EQ(CurrentArea(s).Bottom, 40);
  for (int row = 1; row <= 40; ++row) WriteAt(s, 1, row, std::string(120, 'a' + row % 26), 7, 0, 1);
  const CellGrid before = s.Cells;
  // A window at the right and bottom edges: framed only away from them.
  ScreenWindow* edge = CreateWindow(s, 100, 30, 130, 45, 7, 0, FrameStyles::Single, 3, 0);
  EXPECT_EQ(edge->Right, 120);
  EXPECT_EQ(edge->Bottom, 40);
  EXPECT_FALSE(edge->Framed);
  ScreenWindow* w = CreateWindow(s, 90, 20, 110, 30, 7, 0, FrameStyles::Double, 3, 0);
  ShowWindow(s, w);
  EXPECT_EQ(CellAt(s, 89, 19).Char, 0xC9);
  EXPECT_EQ(CellAt(s, 111, 31).Char, 0xBC);
  EXPECT_EQ(CellAt(s, 100, 25).Char, ' ');
  EXPECT_EQ(CellAt(s, 112, 25).Char, 'a' + 25);
  RemoveWindow(s);
  EXPECT_EQ(s.Cells, before);
  DisposeWindow(s, w);
  DisposeWindow(s, edge);
  // Text runs on into the next row of the larger grid.
  WriteAt(s, 119, 2, "xyz", 7, 0, 1);
  EXPECT_EQ(CellAt(s, 1, 3).Char, 'z');
  PlaceCursor(s, 200, 100);
  EXPECT_EQ(s.Console.CursorColumn, 120);
  EXPECT_EQ(s.Console.CursorRow, 40);

  ResizeScreen(s, 60, 10);
  EXPECT_EQ(s.Columns, ScreenColumns);
  EXPECT_EQ(s.Rows, ScreenRows);
  EXPECT_EQ(s.Cells, Screen{}.Cells);
  EXPECT_EQ(s.Console.CursorColumn, 80);
  EXPECT_EQ(s.Console.CursorRow, 25);
}

// The console inside a framed window with the interior 11-20 x 5-7.
struct Console : ::testing::Test {
  void SetUp() override {
    FillPattern(s);
    w = CreateWindow(s, 11, 5, 20, 7, 7, 0, FrameStyles::Single, 3, 0);
    ShowWindow(s, w);
    SetForeground(s, 14);
    SetBackground(s, 1);
  }
  std::string Interior(int row) const { return RowText(s, 4 + row, 11, 10); }
  Screen s;
  ScreenWindow* w = nullptr;
};

TEST_F(Console, MoveToIsRelativeAndIgnoredOutsideTheInterior) {
  MoveTo(s, 10, 3);
  EXPECT_EQ(CursorOf(s), std::make_pair(20, 7));
  for (auto [column, row] : {std::pair{0, 1}, {1, 0}, {11, 1}, {1, 4}, {-2, -2}}) {
    MoveTo(s, column, row);
    EXPECT_EQ(CursorOf(s), std::make_pair(20, 7)) << column << "," << row;
  }
}

TEST_F(Console, WriteTextWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  const CellGrid around = s.Cells;
  MoveTo(s, 8, 1);
  WriteText(s, "ABCDE");
  EXPECT_EQ(Interior(1), "       ABC");
  EXPECT_EQ(Interior(2), "DE        ");
  EXPECT_EQ(CellAt(s, 12, 6), (Cell{'E', 0x1E}));
  EXPECT_EQ(CursorOf(s), std::make_pair(13, 6));

  MoveTo(s, 1, 3);
  WriteText(s, "0123456789xy");
  EXPECT_EQ(Interior(1), "DE        ");
  EXPECT_EQ(Interior(2), "0123456789");
  EXPECT_EQ(Interior(3), "xy        ");
  EXPECT_EQ(CellAt(s, 20, 7).Attr, 0x1E);  // the new row in the console colours
  EXPECT_EQ(CursorOf(s), std::make_pair(13, 7));
  // The frame and the screen around it are untouched.
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (column >= 11 && column <= 20 && row >= 5 && row <= 7) continue;
      ASSERT_EQ(CellAt(s, column, row),
                around[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)])
          << column << "," << row;
    }
  }
}

TEST_F(Console, WriteNumberIsRightAligned) {
  MoveTo(s, 1, 2);
  WriteNumber(s, 42, 5);
  WriteNumber(s, -7, 0);
  EXPECT_EQ(Interior(2), "   42-7   ");
}

TEST_F(Console, ClearToLineEndBlanksFromTheCursorToTheRightEdge) {
  MoveTo(s, 1, 2);
  WriteText(s, "0123456789");
  MoveTo(s, 4, 2);
  const Cell frameRight = CellAt(s, 21, 6);
  ClearToLineEnd(s);
  EXPECT_EQ(Interior(2), "012       ");
  EXPECT_EQ(CellAt(s, 20, 6), (Cell{' ', 0x1E}));
  EXPECT_EQ(CellAt(s, 21, 6), frameRight);
  EXPECT_EQ(CursorOf(s), std::make_pair(14, 6));
}

TEST_F(Console, ClearWindowBlanksTheInteriorInTheConsoleColours) {
  WriteText(s, "abc");
  ClearWindow(s);
  EXPECT_EQ(Interior(1), std::string(10, ' '));
  EXPECT_EQ(CellAt(s, 11, 5).Attr, 0x1E);
  EXPECT_EQ(CursorOf(s), std::make_pair(11, 5));
}

TEST(ReadLine, EditsWithBackspaceAndEscapeEndsWithEnterAndCutsToTheMaximum) {
  struct Case {
    std::string_view typed;
    int maximum;
    std::string_view result;
    std::string_view echo;  // row 1 of the interior afterwards
  };
  const Case cases[] = {
      {"ab\bc\r", 20, "ac", "ac        "},   {"\b\bx\r", 20, "x", "x         "},
      {"xyz\x1bq\r", 20, "q", "q         "}, {"abcdef\r", 3, "abc", "abcdef    "},
      {"\r", 5, "", "          "},
  };
  for (const Case& c : cases) {
    TestProgram t(true, false);
    Screen& s = t.p.screen;
    ScreenWindow* w = CreateWindow(s, 11, 5, 20, 7, 7, 0, FrameStyles::Single, 3, 0);
    ShowWindow(s, w);
    t.terminal.Type(c.typed);
    EXPECT_EQ(ReadLine(s, c.maximum), c.result) << c.typed;
    EXPECT_EQ(RowText(s, 5, 11, 10), c.echo) << c.typed;
    EXPECT_EQ(t.terminal.starved, 0);
  }
}

TEST(ReadLine, BackspaceFollowsTheEchoBackAcrossAWrappedRow) {
  TestProgram t(true, false);
  Screen& s = t.p.screen;
  ScreenWindow* w = CreateWindow(s, 11, 5, 14, 7, 7, 0, FrameStyles::Single, 3, 0);
  ShowWindow(s, w);
  t.terminal.Type("abcdef\b\b\bZ\r");
  EXPECT_EQ(ReadLine(s, 20), "abcZ");
  EXPECT_EQ(RowText(s, 5, 11, 4), "abcZ");
  EXPECT_EQ(RowText(s, 6, 11, 4), "    ");
  EXPECT_EQ(CursorOf(s), std::make_pair(11, 6));
}

// A file's name may hold characters the code page lacks: the name prompts
// take them (kept beside a '?' in the cell) and the patch name's prompt not.
TEST(ReadLine, CharactersBeyondTheCodePageOnlyWhereNamesOfTheSystemAreRead) {
  struct Case {
    bool utf8;
    int maximum;
    std::string result;
    std::string echo;
  };
  const Case cases[] = {
      {true, 20, "B\xC3\xA4nk\xE2\x82\xAC", "B\x84nk?"},
      {true, 4, "B\xC3\xA4nk", "B\x84nk?"},  // the maximum counts characters, not bytes
      {false, 20, "B\x84nk", "B\x84nk "},
  };
  for (const Case& c : cases) {
    TestProgram t(true, false);
    Screen& s = t.p.screen;
    ShowWindow(s, CreateWindow(s, 11, 5, 20, 7, 7, 0, FrameStyles::Single, 3, 0));
    t.terminal.Type("B\x84nk");
    t.terminal.Press(Key{0, 0, U'\u20AC'});
    t.terminal.Type("\r");
    EXPECT_EQ(c.utf8 ? ReadUtf8Line(s, c.maximum) : ReadLine(s, c.maximum), c.result);
    EXPECT_EQ(RowText(s, 5, 11, 5), c.echo);
    EXPECT_EQ(CellAt(s, 15, 5).Wide, c.utf8 ? U'\u20AC' : 0);
  }
  // Erased, the cell forgets the character.
  TestProgram t(true, false);
  Screen& s = t.p.screen;
  t.terminal.Press(Key{0, 0, U'\u20AC'});
  t.terminal.Type("\bx\r");
  EXPECT_EQ(ReadUtf8Line(s, 20), "x");
  EXPECT_EQ(CellAt(s, 1, 1), (Cell{'x', 0x07}));
}

TEST(WriteUtf8, EachCharacterInTheCodePageOrBesideAQuestionMark) {
  TestProgram t(true, false);
  Screen& s = t.p.screen;
  WriteUtf8(s,
            "\xC3\xB6\xE2\x82\xAC\xE6\x97\xA5\xE9"
            "a");
  const Cell expected[] = {{0x94, 0x07, 0},        {'?', 0x07, U'\u20AC'}, {'?', 0x07, U'\u65E5'},
                           {'?', 0x07, U'\uFFFD'}, {'a', 0x07, 0},         {' ', 0x07, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CellAt(s, i + 1, 1), expected[i]) << i;
  // Plain text written over it leaves no character behind.
  WriteAt(s, 2, 1, "b", 7, 0, WriteModes::CharactersOnly);
  EXPECT_EQ(CellAt(s, 2, 1), (Cell{'b', 0x07}));
}
}  // namespace

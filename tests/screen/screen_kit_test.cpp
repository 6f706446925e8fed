// The window kit on the cell grid: positioned writes, clearing, windows that
// give back what they covered, and the console inside the current window.
#include <gtest/gtest.h>

#include "fakes.h"
#include "screen/screen.h"

namespace {
// Every cell different from its neighbours, so a misplaced cell shows.
void FillPattern(Screen& screen) {
  for (size_t i = 0; i < screen.Cells.size(); ++i)
    screen.Cells[i] = Cell{static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(i % 127 + 1)};
}

// The cells that differ between two grids, as "column,row" positions.
std::vector<std::string> Differences(const CellGrid& expected, const CellGrid& actual) {
  std::vector<std::string> out;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i] != actual[i])
      out.push_back(std::to_string(i % ScreenColumns + 1) + "," +
                    std::to_string(i / ScreenColumns + 1));
  return out;
}

std::pair<int, int> CursorOf(const Screen& screen) {
  return {screen.Console.CursorColumn, screen.Console.CursorRow};
}

TEST(WriteAt, CharactersOnlyKeepTheAttributesOnScreen) {
  Screen screen;
  ClearRegion(screen, 1, 1, 80, 25, 14, 1);
  WriteAt(screen, 10, 3, "Hi", 7, 0, WriteModes::CharactersOnly);
  EXPECT_EQ(RowText(screen, 3, 10, 2), "Hi");
  EXPECT_EQ(CellAt(screen, 10, 3).Attr, 0x1E);
  EXPECT_EQ(CellAt(screen, 11, 3).Attr, 0x1E);

  WriteAt(screen, 10, 3, "Yo", 0, 7, WriteModes::WithAttribute);
  EXPECT_EQ(RowText(screen, 3, 10, 2), "Yo");
  EXPECT_EQ(CellAt(screen, 10, 3).Attr, 0x70);
  EXPECT_EQ(CellAt(screen, 11, 3).Attr, 0x70);
  EXPECT_EQ(CellAt(screen, 12, 3).Attr, 0x1E);
  EXPECT_EQ(CursorOf(screen), std::make_pair(1, 1));  // writing never moves the cursor
}

TEST(WriteAt, NothingForAnEmptyTextOrAPositionOffTheScreen) {
  struct Case {
    int column, row;
    std::string_view text;
  };
  for (const Case& c : {Case{5, 5, ""}, Case{0, 5, "x"}, Case{81, 5, "x"}, Case{5, 0, "x"},
                        Case{5, 26, "x"}, Case{-3, 1, "xxxxx"}}) {
    Screen screen;
    FillPattern(screen);
    const CellGrid before = screen.Cells;
    WriteAt(screen, c.column, c.row, c.text, 15, 4, WriteModes::WithAttribute);
    EXPECT_EQ(Differences(before, screen.Cells), std::vector<std::string>{})
        << c.column << "," << c.row << " '" << c.text << "'";
  }
}

TEST(WriteAt, RunsOnIntoTheNextRowAndStopsAtTheEndOfTheScreen) {
  Screen screen;
  WriteAt(screen, 79, 3, "ABCD", 2, 0, WriteModes::WithAttribute);
  EXPECT_EQ(RowText(screen, 3, 79, 2), "AB");
  EXPECT_EQ(RowText(screen, 4, 1, 3), "CD ");
  EXPECT_EQ(CellAt(screen, 2, 4).Attr, 0x02);

  FillPattern(screen);
  CellGrid expected = screen.Cells;
  expected[ScreenColumns * ScreenRows - 2] = Cell{'X', 0x02};
  expected[ScreenColumns * ScreenRows - 1] = Cell{'Y', 0x02};
  WriteAt(screen, 79, 25, "XYZW", 2, 0, WriteModes::WithAttribute);
  EXPECT_EQ(screen.Cells, expected);
}

TEST(ClearRegion, ClipsToTheScreen) {
  Screen screen;
  FillPattern(screen);
  CellGrid expected = screen.Cells;
  for (int row = 24; row <= 25; ++row)
    for (int column = 1; column <= 3; ++column)
      expected[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)] = Cell{' ', 0x4F};
  ClearRegion(screen, -5, 24, 3, 30, 15, 4);
  EXPECT_EQ(Differences(expected, screen.Cells), std::vector<std::string>{});

  const CellGrid before = screen.Cells;
  ClearRegion(screen, 10, 5, 9, 6, 15, 4);  // left of its own left edge: empty
  ClearRegion(screen, 81, 1, 90, 25, 15, 4);
  EXPECT_EQ(screen.Cells, before);
}

TEST(PlaceCursor, IsClippedToTheScreen) {
  Screen screen;
  PlaceCursor(screen, 0, 30);
  EXPECT_EQ(CursorOf(screen), std::make_pair(1, 25));
  PlaceCursor(screen, 99, -1);
  EXPECT_EQ(CursorOf(screen), std::make_pair(80, 1));
}

// A screen with two windows as the program uses them: a framed one and a
// second one overlapping it.
struct TwoWindows : ::testing::Test {
  void SetUp() override {
    FillPattern(screen);
    outer = CreateWindow(screen, 11, 2, 70, 21, 7, 0, FrameStyles::Double, 3, 0);
    inner = CreateWindow(screen, 2, 6, 63, 21, 14, 1, FrameStyles::Single, 7, 0);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
  }
  Screen screen;
  ScreenWindow* outer = nullptr;
  ScreenWindow* inner = nullptr;
};

TEST_F(TwoWindows, RemovingGivesBackTheScreenAndTheConsoleCellForCell) {
  SetForeground(screen, 5);
  SetBackground(screen, 2);
  PlaceCursor(screen, 40, 24);
  const CellGrid bare = screen.Cells;
  const ConsoleState bareConsole = screen.Console;

  ShowWindow(screen, outer);
  WriteText(screen, "outer text");
  MoveTo(screen, 5, 7);
  const CellGrid withOuter = screen.Cells;
  const ConsoleState outerConsole = screen.Console;

  ShowWindow(screen, inner);
  WriteText(screen, "inner text");
  WriteAt(screen, 3, 8, "inside", 7, 0, WriteModes::WithAttribute);
  ASSERT_NE(screen.Cells, withOuter);

  RemoveWindow(screen);
  EXPECT_EQ(Differences(withOuter, screen.Cells), std::vector<std::string>{});
  EXPECT_EQ(screen.Console.Fg, 7);
  EXPECT_EQ(screen.Console.Bg, 0);
  EXPECT_EQ(CursorOf(screen), std::make_pair(outerConsole.CursorColumn, outerConsole.CursorRow));
  EXPECT_EQ(CursorOf(screen), std::make_pair(15, 8));

  RemoveWindow(screen);
  EXPECT_EQ(Differences(bare, screen.Cells), std::vector<std::string>{});
  EXPECT_EQ(CursorOf(screen), std::make_pair(bareConsole.CursorColumn, bareConsole.CursorRow));
  EXPECT_EQ(screen.Console.Fg, 5);
  EXPECT_EQ(screen.Console.Bg, 2);
  RemoveWindow(screen);  // nothing left to remove
  EXPECT_EQ(screen.Cells, bare);
}

TEST_F(TwoWindows, ShowingDrawsTheFrameAndBlanksTheInterior) {
  ShowWindow(screen, inner);
  // Single frame one cell outside the interior 2-63 x 6-21, in 7 on 0.
  EXPECT_EQ(CellAt(screen, 1, 5), (Cell{0xDA, 0x07}));
  EXPECT_EQ(CellAt(screen, 64, 5), (Cell{0xBF, 0x07}));
  EXPECT_EQ(CellAt(screen, 1, 22), (Cell{0xC0, 0x07}));
  EXPECT_EQ(CellAt(screen, 64, 22), (Cell{0xD9, 0x07}));
  EXPECT_EQ(CellAt(screen, 30, 5), (Cell{0xC4, 0x07}));
  EXPECT_EQ(CellAt(screen, 30, 22), (Cell{0xC4, 0x07}));
  EXPECT_EQ(CellAt(screen, 1, 12), (Cell{0xB3, 0x07}));
  EXPECT_EQ(CellAt(screen, 64, 12), (Cell{0xB3, 0x07}));
  for (int row = 6; row <= 21; ++row) EXPECT_EQ(RowText(screen, row, 2, 62), std::string(62, ' '));
  EXPECT_EQ(CellAt(screen, 2, 6).Attr, 0x1E);
  EXPECT_EQ(CellAt(screen, 63, 21).Attr, 0x1E);
  EXPECT_EQ(CursorOf(screen), std::make_pair(2, 6));
  RemoveWindow(screen);

  ShowWindow(screen, outer);
  EXPECT_EQ(CellAt(screen, 10, 1), (Cell{0xC9, 0x03}));
  EXPECT_EQ(CellAt(screen, 71, 1), (Cell{0xBB, 0x03}));
  EXPECT_EQ(CellAt(screen, 10, 22), (Cell{0xC8, 0x03}));
  EXPECT_EQ(CellAt(screen, 71, 22), (Cell{0xBC, 0x03}));
  EXPECT_EQ(CellAt(screen, 40, 1), (Cell{0xCD, 0x03}));
  EXPECT_EQ(CellAt(screen, 10, 10), (Cell{0xBA, 0x03}));
  EXPECT_EQ(CellAt(screen, 71, 10), (Cell{0xBA, 0x03}));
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
    Screen screen;
    FillPattern(screen);
    const CellGrid before = screen.Cells;
    ScreenWindow* window =
        CreateWindow(screen, c.left, c.top, c.right, c.bottom, 7, 0, c.style, 3, 0);
    ASSERT_NE(window, nullptr);
    ShowWindow(screen, window);
    // Only the interior changed.
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        const bool inside =
            column >= c.left && column <= c.right && row >= c.top && row <= c.bottom;
        const Cell expected =
            inside ? Cell{' ', 0x07}
                   : before[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
        ASSERT_EQ(CellAt(screen, column, row), expected)
            << column << "," << row << " in " << c.left << "," << c.top << "-" << c.right << ","
            << c.bottom;
      }
    }
    RemoveWindow(screen);
    EXPECT_EQ(screen.Cells, before);
  }
}

TEST(Windows, DisposingOfAShownWindowRemovesItAndNullsTheHandle) {
  Screen screen;
  FillPattern(screen);
  const CellGrid before = screen.Cells;
  ScreenWindow* window = CreateWindow(screen, 10, 5, 20, 8, 7, 0, FrameStyles::Single, 3, 0);
  ShowWindow(screen, window);
  DisposeWindow(screen, window);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(screen.Depth, 0);
  EXPECT_EQ(screen.Cells, before);

  // Under another window: out of the stack, nothing repainted, the top kept.
  ScreenWindow* under = CreateWindow(screen, 10, 5, 20, 8, 7, 0, FrameStyles::Single, 3, 0);
  ScreenWindow* top = CreateWindow(screen, 30, 5, 40, 8, 7, 0, FrameStyles::Double, 3, 0);
  ShowWindow(screen, under);
  ShowWindow(screen, top);
  const CellGrid shown = screen.Cells;
  DisposeWindow(screen, under);
  EXPECT_EQ(under, nullptr);
  ASSERT_EQ(screen.Depth, 1);
  EXPECT_EQ(screen.Stack[0], top);
  EXPECT_EQ(screen.Cells, shown);
  RemoveWindow(screen);
  EXPECT_EQ(screen.Depth, 0);
}

// A screen made larger: every cell blank, each row its own (a window saves and
// gives back cells by the larger row), the edges where the size puts them, and
// never smaller than 80x25.
TEST(ResizeScreen, ALargerGridWithWindowsAndEdgesOfItsOwn) {
  Screen screen;
  ResizeScreen(screen, 120, 40);
  ASSERT_EQ(screen.Cells.size(), 120U * 40U);
  EXPECT_EQ(CurrentArea(screen).Right, 120);
  EXPECT_EQ(CurrentArea(screen).Bottom, 40);
  for (int row = 1; row <= 40; ++row)
    WriteAt(screen, 1, row, std::string(120, 'a' + row % 26), 7, 0, 1);
  const CellGrid before = screen.Cells;
  // A window at the right and bottom edges: framed only away from them.
  ScreenWindow* edge = CreateWindow(screen, 100, 30, 130, 45, 7, 0, FrameStyles::Single, 3, 0);
  EXPECT_EQ(edge->Right, 120);
  EXPECT_EQ(edge->Bottom, 40);
  EXPECT_FALSE(edge->Framed);
  ScreenWindow* window = CreateWindow(screen, 90, 20, 110, 30, 7, 0, FrameStyles::Double, 3, 0);
  ShowWindow(screen, window);
  EXPECT_EQ(CellAt(screen, 89, 19).Char, 0xC9);
  EXPECT_EQ(CellAt(screen, 111, 31).Char, 0xBC);
  EXPECT_EQ(CellAt(screen, 100, 25).Char, ' ');
  EXPECT_EQ(CellAt(screen, 112, 25).Char, 'a' + 25);
  RemoveWindow(screen);
  EXPECT_EQ(screen.Cells, before);
  DisposeWindow(screen, window);
  DisposeWindow(screen, edge);
  // Text runs on into the next row of the larger grid.
  WriteAt(screen, 119, 2, "xyz", 7, 0, 1);
  EXPECT_EQ(CellAt(screen, 1, 3).Char, 'z');
  PlaceCursor(screen, 200, 100);
  EXPECT_EQ(screen.Console.CursorColumn, 120);
  EXPECT_EQ(screen.Console.CursorRow, 40);

  ResizeScreen(screen, 60, 10);
  EXPECT_EQ(screen.Columns, ScreenColumns);
  EXPECT_EQ(screen.Rows, ScreenRows);
  EXPECT_EQ(screen.Cells, Screen{}.Cells);
  EXPECT_EQ(screen.Console.CursorColumn, 80);
  EXPECT_EQ(screen.Console.CursorRow, 25);
}

// The console inside a framed window with the interior 11-20 x 5-7.
struct Console : ::testing::Test {
  void SetUp() override {
    FillPattern(screen);
    window = CreateWindow(screen, 11, 5, 20, 7, 7, 0, FrameStyles::Single, 3, 0);
    ShowWindow(screen, window);
    SetForeground(screen, 14);
    SetBackground(screen, 1);
  }
  std::string Interior(int row) const { return RowText(screen, 4 + row, 11, 10); }
  Screen screen;
  ScreenWindow* window = nullptr;
};

TEST_F(Console, MoveToIsRelativeAndIgnoredOutsideTheInterior) {
  MoveTo(screen, 10, 3);
  EXPECT_EQ(CursorOf(screen), std::make_pair(20, 7));
  for (auto [column, row] : {std::pair{0, 1}, {1, 0}, {11, 1}, {1, 4}, {-2, -2}}) {
    MoveTo(screen, column, row);
    EXPECT_EQ(CursorOf(screen), std::make_pair(20, 7)) << column << "," << row;
  }
}

TEST_F(Console, WriteTextWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  const CellGrid around = screen.Cells;
  MoveTo(screen, 8, 1);
  WriteText(screen, "ABCDE");
  EXPECT_EQ(Interior(1), "       ABC");
  EXPECT_EQ(Interior(2), "DE        ");
  EXPECT_EQ(CellAt(screen, 12, 6), (Cell{'E', 0x1E}));
  EXPECT_EQ(CursorOf(screen), std::make_pair(13, 6));

  MoveTo(screen, 1, 3);
  WriteText(screen, "0123456789xy");
  EXPECT_EQ(Interior(1), "DE        ");
  EXPECT_EQ(Interior(2), "0123456789");
  EXPECT_EQ(Interior(3), "xy        ");
  EXPECT_EQ(CellAt(screen, 20, 7).Attr, 0x1E);  // the new row in the console colours
  EXPECT_EQ(CursorOf(screen), std::make_pair(13, 7));
  // The frame and the screen around it are untouched.
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (column >= 11 && column <= 20 && row >= 5 && row <= 7) continue;
      ASSERT_EQ(CellAt(screen, column, row),
                around[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)])
          << column << "," << row;
    }
  }
}

TEST_F(Console, WriteNumberIsRightAligned) {
  MoveTo(screen, 1, 2);
  WriteNumber(screen, 42, 5);
  WriteNumber(screen, -7, 0);
  EXPECT_EQ(Interior(2), "   42-7   ");
}

TEST_F(Console, ClearToLineEndBlanksFromTheCursorToTheRightEdge) {
  MoveTo(screen, 1, 2);
  WriteText(screen, "0123456789");
  MoveTo(screen, 4, 2);
  const Cell frameRight = CellAt(screen, 21, 6);
  ClearToLineEnd(screen);
  EXPECT_EQ(Interior(2), "012       ");
  EXPECT_EQ(CellAt(screen, 20, 6), (Cell{' ', 0x1E}));
  EXPECT_EQ(CellAt(screen, 21, 6), frameRight);
  EXPECT_EQ(CursorOf(screen), std::make_pair(14, 6));
}

TEST_F(Console, ClearWindowBlanksTheInteriorInTheConsoleColours) {
  WriteText(screen, "abc");
  ClearWindow(screen);
  EXPECT_EQ(Interior(1), std::string(10, ' '));
  EXPECT_EQ(CellAt(screen, 11, 5).Attr, 0x1E);
  EXPECT_EQ(CursorOf(screen), std::make_pair(11, 5));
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
    Screen& screen = t.p.screen;
    ScreenWindow* window = CreateWindow(screen, 11, 5, 20, 7, 7, 0, FrameStyles::Single, 3, 0);
    ShowWindow(screen, window);
    t.terminal.Type(c.typed);
    EXPECT_EQ(ReadLine(screen, c.maximum), c.result) << c.typed;
    EXPECT_EQ(RowText(screen, 5, 11, 10), c.echo) << c.typed;
    EXPECT_EQ(t.terminal.starved, 0);
  }
}

TEST(ReadLine, BackspaceFollowsTheEchoBackAcrossAWrappedRow) {
  TestProgram t(true, false);
  Screen& screen = t.p.screen;
  ScreenWindow* window = CreateWindow(screen, 11, 5, 14, 7, 7, 0, FrameStyles::Single, 3, 0);
  ShowWindow(screen, window);
  t.terminal.Type("abcdef\b\b\bZ\r");
  EXPECT_EQ(ReadLine(screen, 20), "abcZ");
  EXPECT_EQ(RowText(screen, 5, 11, 4), "abcZ");
  EXPECT_EQ(RowText(screen, 6, 11, 4), "    ");
  EXPECT_EQ(CursorOf(screen), std::make_pair(11, 6));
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
    Screen& screen = t.p.screen;
    ShowWindow(screen, CreateWindow(screen, 11, 5, 20, 7, 7, 0, FrameStyles::Single, 3, 0));
    t.terminal.Type("B\x84nk");
    t.terminal.Press(Key{0, 0, U'\u20AC'});
    t.terminal.Type("\r");
    EXPECT_EQ(c.utf8 ? ReadUtf8Line(screen, c.maximum) : ReadLine(screen, c.maximum), c.result);
    EXPECT_EQ(RowText(screen, 5, 11, 5), c.echo);
    EXPECT_EQ(CellAt(screen, 15, 5).Wide, c.utf8 ? U'\u20AC' : 0);
  }
  // Erased, the cell forgets the character.
  TestProgram t(true, false);
  Screen& screen = t.p.screen;
  t.terminal.Press(Key{0, 0, U'\u20AC'});
  t.terminal.Type("\bx\r");
  EXPECT_EQ(ReadUtf8Line(screen, 20), "x");
  EXPECT_EQ(CellAt(screen, 1, 1), (Cell{'x', 0x07}));
}

TEST(WriteUtf8, EachCharacterInTheCodePageOrBesideAQuestionMark) {
  TestProgram t(true, false);
  Screen& screen = t.p.screen;
  WriteUtf8(screen,
            "\xC3\xB6\xE2\x82\xAC\xE6\x97\xA5\xE9"
            "a");
  const Cell expected[] = {{0x94, 0x07, 0},        {'?', 0x07, U'\u20AC'}, {'?', 0x07, U'\u65E5'},
                           {'?', 0x07, U'\uFFFD'}, {'a', 0x07, 0},         {' ', 0x07, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CellAt(screen, i + 1, 1), expected[i]) << i;
  // Plain text written over it leaves no character behind.
  WriteAt(screen, 2, 1, "b", 7, 0, WriteModes::CharactersOnly);
  EXPECT_EQ(CellAt(screen, 2, 1), (Cell{'b', 0x07}));
}
}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "browser/browser_view.h"
#include "browser/pop_ups.h"
#include "fakes.h"
#include "library_fixture.h"

namespace {
// A row of the list (or the collection) inside the frame.
std::string ListText(const Screen& screen, int row) {
  return RowText(screen, row, 2, screen.Columns - 2);
}
}  // namespace

// A program in colour and a browser on the tree's library, filtered by text.
struct View : LibraryTree {
  std::unique_ptr<Program> program = std::make_unique<Program>();
  std::unique_ptr<BrowserState> browser = std::make_unique<BrowserState>();
  Program& p = *program;
  View() {
    p.shell.Scheme = ChooseColourScheme(true);
    browser->library = *library;
    browser->orders = MakeOrders(browser->library);
  }
  void Filter(const std::string& text) {
    browser->filterText = text;
    browser->filter = ParseFilter(text);
    Refilter(*browser);
  }
  void Resize(int columns, int rows) {
    ResizeScreen(p.screen, columns, rows);
    browser->rows = ListRowsOf(p.screen);
    ScrollToCursors(*browser);
  }
};

TEST_F(View, RowsShowMarkNameSlotAndFile) {
  Filter("descent");
  PutPatch(browser->collection, 1, browser->library.Patches[0].Patch);
  DrawBrowser(p, *browser);
  const Screen& screen = p.screen;
  EXPECT_EQ(RowText(screen, 2, 2, 14), "Find: descent ");
  EXPECT_EQ(RowText(screen, 3, 2, 36), "1 of 130 patches, 4 files, 2 refused");
  EXPECT_EQ(RowText(screen, 3, 58, 17), "Collection 1/64 *");
  // The Descent is in the library once: no mark; the list's rows are whole
  // rows inside the frame, the file taking what the name and slot leave.
  const std::string row = ListText(screen, ListTop);
  EXPECT_EQ(row.substr(0, 23), " The Descent        11 ") << row;
  const std::string path = (root / "tree/descent.syx").string();
  EXPECT_EQ(row.substr(23), path + std::string(55 - path.size(), ' '));
  EXPECT_EQ(ListText(screen, ListTop + 1), std::string(78, ' '));
  // The cursor lights the mark, the name and the slot.
  EXPECT_EQ(CellAt(screen, 2, ListTop).Attr, Attribute(0, 7));
  EXPECT_EQ(CellAt(screen, 23, ListTop).Attr, Attribute(0, 7));
  EXPECT_EQ(CellAt(screen, 24, ListTop).Attr, CellAt(screen, 2, ListTop + 1).Attr);
  EXPECT_EQ(RowText(screen, 25, 1, 24), " F1 Help  Enter Add  Tab");
}

// A path longer than its column keeps its end, the file's own name.
TEST_F(View, ALongPathKeepsItsEnd) {
  Filter("descent");
  const uint32_t file = browser->library.Patches[browser->shown[0]].File;
  const std::string path = "/" + std::string(60, 'd') + "/descent.syx";
  browser->library.Files[file].Path = path;
  DrawBrowser(p, *browser);
  const std::string column = ListText(p.screen, ListTop).substr(23);
  ASSERT_EQ(column.size(), 55U);
  EXPECT_EQ(column.substr(0, 3), "...");
  EXPECT_EQ(column.substr(3), path.substr(path.size() - 52));
}

// However wide the terminal, the file column stops at 72 characters, so that
// a row scrolling in costs the same few bytes; the path keeps its end.
TEST_F(View, TheFileColumnStopsGrowingOnAWideTerminal) {
  Resize(200, 30);
  Filter("descent");
  const uint32_t file = browser->library.Patches[browser->shown[0]].File;
  const std::string path = "/" + std::string(150, 'd') + "/descent.syx";
  browser->library.Files[file].Path = path;
  DrawBrowser(p, *browser);
  const std::string column = ListText(p.screen, ListTop).substr(23);
  ASSERT_EQ(column.size(), 175U);
  EXPECT_EQ(column.substr(0, 72), "..." + path.substr(path.size() - 69));
  EXPECT_EQ(column.substr(72), std::string(175 - 72, ' '));
}

// Tab shows the collection in the list's rows: every slot with its patch and
// the file it came from, the cursor's slot chosen.
TEST_F(View, TheCollectionHasTheRowsToItself) {
  Filter("descent");
  const LibraryPatch& descent = browser->library.Patches[browser->shown[0]];
  PutPatch(browser->collection, 1, descent.Patch, static_cast<int>(descent.File));
  browser->onCollection = true;
  browser->slotCursor = 1;
  DrawBrowser(p, *browser);
  const Screen& screen = p.screen;
  const std::string path = (root / "tree/descent.syx").string();
  EXPECT_EQ(ListText(screen, ListTop), std::string(19, ' ') + " 11 " + std::string(55, ' '));
  EXPECT_EQ(ListText(screen, ListTop + 1),
            " The Descent        12 " + path + std::string(55 - path.size(), ' '));
  EXPECT_EQ(RowText(screen, ListTop + 18, 21, 4), " 33 ");
  EXPECT_EQ(CellAt(screen, 2, ListTop + 1).Attr, Attribute(0, 7));
  EXPECT_EQ(CellAt(screen, 2, ListTop).Attr, CellAt(screen, 2, ListTop + 2).Attr);
  EXPECT_NE(CellAt(screen, 2, ListTop).Attr, Attribute(0, 7));
  EXPECT_EQ(RowText(screen, 25, 1, 18), " F1 Help  Tab List");
  EXPECT_EQ(screen.Console.CursorRow, ListTop + 1);
}

// A step past the last row shown scrolls by one row, and no further; the
// slots the same.
TEST_F(View, TheListScrollsARowAtATime) {
  Filter("");
  ASSERT_GT(browser->shown.size(), 40U);
  const struct {
    int cursor, top, wantedTop;
  } steps[] = {{18, 0, 0}, {19, 0, 1}, {0, 1, 0}, {40, 0, 22}, {21, 22, 21}, {129, 0, 111}};
  for (const auto& step : steps) {
    browser->cursor = step.cursor;
    browser->top = step.top;
    browser->slotCursor = std::min(step.cursor, PatchCount - 1);
    browser->slotTop = std::min(step.top, PatchCount - 19);
    ScrollToCursors(*browser);
    EXPECT_EQ(browser->top, step.wantedTop) << step.cursor;
    EXPECT_EQ(browser->slotTop, std::min(step.wantedTop, PatchCount - 19)) << step.cursor;
  }
}

// On a larger terminal the list takes the rows and the file column the
// width; the counts, the status and the keys keep to the edges.
TEST_F(View, ALargerScreenShowsMore) {
  Resize(120, 40);
  Filter("");
  browser->status = "status";
  DrawBrowser(p, *browser);
  const Screen& screen = p.screen;
  EXPECT_EQ(browser->rows, 34);
  EXPECT_EQ(RowText(screen, 1, 50, 20), " D-50 PATCH LIBRARY ");
  EXPECT_EQ(RowText(screen, 3, 98, 15), "Collection 0/64");
  for (int row = ListTop; row < ListTop + 34; ++row)
    EXPECT_NE(ListText(screen, row).substr(0, 20), std::string(20, ' ')) << row;
  const std::string row = ListText(screen, ListTop);
  ASSERT_EQ(row.size(), 118U);
  const LibraryPatch& first = browser->library.Patches[browser->shown[0]];
  const std::string& path = browser->library.Files[first.File].Path;
  EXPECT_EQ(row.substr(23, path.size()), path);
  EXPECT_EQ(RowText(screen, 38, 2, 6), "status");
  EXPECT_EQ(RowText(screen, 40, 1, 8), " F1 Help");
  // The 34th step down still shows the first row; the 35th scrolls by one.
  browser->cursor = 33;
  ScrollToCursors(*browser);
  EXPECT_EQ(browser->top, 0);
  browser->cursor = 34;
  ScrollToCursors(*browser);
  EXPECT_EQ(browser->top, 1);
}

// Found by the twin's name, in file order: the original (slot 16 of the
// bank) is another name, so the twin alone is listed, and marked.
TEST_F(View, ASoundFoundTwiceIsMarked) {
  const LibraryPatch& twin =
      browser->library.Patches[static_cast<size_t>(Find("tree/twin.syx", -1))];
  browser->sort = SortOrder::File;
  Filter(NameText(twin));
  DrawBrowser(p, *browser);
  const std::string row = ListText(p.screen, ListTop);
  EXPECT_EQ(row.substr(0, 1 + NameText(twin).size()), "=" + NameText(twin)) << row;
  EXPECT_EQ(row.substr(20, 3), "-- ");
}

// Every line of the help stands inside its window: the frame's right side is
// whole on every row.
TEST(Help, EveryLineFitsInsideTheFrame) {
  TestProgram t;
  ShowHelp(t.p);
  ASSERT_FALSE(t.terminal.atKeyRead.empty());
  const CellGrid& grid = t.terminal.atKeyRead.front();
  for (int row = 3; row <= 21; ++row)
    EXPECT_EQ(GridCell(grid, 79, row).Char, GridCell(grid, 79, 3).Char) << "row " << row;
  EXPECT_EQ(GridRow(grid, 20, 4, 72),
            "= before a name: the same sound is elsewhere in the library, by any name");
}

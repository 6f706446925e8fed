#include <cstring>

#include "disk/directory.h"
#include "disk_fixture.h"

namespace {
void Touch(const fs::path& path) {
  WriteFile(path, {1, 2, 3});
}

// " 123 bytes free. " followed by blanks to the end of the row.
bool IsFreeSpace(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  const std::string tail = " bytes free.";
  if (text.size() <= tail.size() + 1 || text[0] != ' ') return false;
  if (text.compare(text.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string digits = text.substr(1, text.size() - tail.size() - 1);
  return digits.find_first_not_of("0123456789") == std::string::npos;
}

struct Listed : InTempDir {
  // Runs the directory with the keys and returns the screen at its last key read.
  const CellGrid& List(std::string_view extension, std::string_view keys) {
    t.terminal.Type(keys);
    DiskDirectory(t.p, extension);
    return t.terminal.atKeyRead.back();
  }
  // The names of the entries, in the order they were numbered.
  static std::vector<std::string> Names(const CellGrid& grid) {
    std::vector<std::string> names;
    for (int n = 1; n <= 60; ++n) {
      const int column = n <= 20 ? 2 : n <= 40 ? 28 : 54;
      const int row = n <= 20 ? n + 2 : n <= 40 ? n - 18 : n - 38;
      const std::string number = GridRow(grid, row, column, 4);
      char expected[8];
      std::snprintf(expected, sizeof expected, "%2d  ", n);
      if (number != expected) break;
      std::string name = GridRow(grid, row, column + 4, 20);
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }
  TestProgram t;
};
}  // namespace

TEST_F(Listed, TheDriveQuestionAndEscape) {
  ShowWindow(t.p.screen, t.p.shell.MainMenuWindow);
  const CellGrid before = t.p.screen.Cells;
  const CellGrid& grid = List(".*", "\x1b");
  EXPECT_EQ(GridRow(grid, 1, 1, 36), "Directory of Drive: (A) (B) or (C)? ");
  EXPECT_EQ(GridRow(grid, 3, 3, 23), "<Enter> = Default Drive");
  EXPECT_EQ(GridRow(grid, 4, 3, 15), "<Escape> = Exit");
  EXPECT_EQ(t.terminal.cursorAtKeyRead.at(0), (std::pair<int, int>{37, 1}));
  // No key prompt after Escape; the menu is back.
  EXPECT_EQ(t.terminal.atKeyRead.size(), 1u);
  EXPECT_EQ(t.p.screen.Cells, before);
  EXPECT_EQ(t.p.screen.LastKey, EscapeChar);
}

TEST_F(Listed, EntriesFreeSpaceAndKeyPrompt) {
  fs::create_directory("a");
  for (const char* name : {"one.D50", "two.d50", "notes.txt"}) Touch(fs::path("a") / name);
  t.p.disk.Drives.Directories[0] = (dir / "a").string();
  const CellGrid& grid = List(".D50", "az");
  EXPECT_EQ(GridRow(grid, 1, 1, 28), "  Directory of Drive A:*.D50");
  EXPECT_EQ(GridRow(grid, 3, 1, 15), "  1  one.D50   ");
  EXPECT_EQ(GridRow(grid, 4, 1, 15), "  2  two.d50   ");
  EXPECT_EQ(GridRow(grid, 5, 1, 15), std::string(15, ' '));
  EXPECT_TRUE(IsFreeSpace(GridRow(grid, 1, 54, 27))) << GridRow(grid, 1, 54, 27);
  EXPECT_EQ(GridRow(grid, 24, 2, 26), "Hit any key to continue...");
  EXPECT_EQ(t.p.disk.SearchDrive, 1);
  EXPECT_EQ(t.p.screen.LastKey, 'z');
  EXPECT_EQ(t.p.screen.Depth, 0);
  EXPECT_EQ(RowText(t.p.screen, 24, 2, 26), std::string(26, ' '));
}

TEST_F(Listed, OrdinaryFilesOnlySortedIgnoringCaseExtensionInAnyCase) {
  for (const char* name : {"b.D50", "A.d50", "c.txt", "C.D50", "noext", ".hidden.D50", "x.D5",
                           "y.D500", "averyveryverylongname.D50", "dump.syx", "E.SYX", "d.syx.txt"})
    Touch(name);
  fs::create_directory("d.D50");
  fs::create_symlink("A.d50", "link.D50");
  fs::create_symlink("nowhere", "dangling.D50");
  Touch("ro.D50");
  fs::permissions("ro.D50", fs::perms::owner_read);
  struct Case {
    const char* extension;
    std::vector<std::string> names;
  } cases[] = {
      {".D50",
       {"A.d50", "averyveryverylo~.D50", "b.D50", "C.D50", "dump.syx", "E.SYX", "link.D50",
        "ro.D50"}},
      {".*",
       {"A.d50", "averyveryverylo~.D50", "b.D50", "C.D50", "c.txt", "d.syx.txt", "dump.syx",
        "E.SYX", "link.D50", "noext", "ro.D50", "x.D5", "y.D500"}},
      {".d5", {"x.D5"}},
  };
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.terminal.Type("\rx");
    DiskDirectory(fresh.p, c.extension);
    const CellGrid& grid = fresh.terminal.atKeyRead.back();
    EXPECT_EQ(Names(grid), c.names) << c.extension;
    EXPECT_EQ(GridRow(grid, 1, 1, 24 + static_cast<int>(std::strlen(c.extension))),
              std::string("  Directory of Drive  :*") + c.extension);
    EXPECT_EQ(fresh.p.disk.SearchDrive, 0);
  }
}

TEST_F(Listed, SixtyFilesFillThreeColumnsTheSixtyFirstStopsTheListing) {
  fs::create_directory("many");
  fs::create_directory("more");
  for (int i = 1; i <= 61; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.%s", i, i % 2 ? "D50" : "d50");
    if (i <= 60) Touch(fs::path("many") / name);
    Touch(fs::path("more") / name);
  }
  t.p.disk.Drives.Directories[1] = (dir / "many").string();
  const CellGrid& grid = List(".D50", "bx");
  EXPECT_EQ(Names(grid).size(), 60u);
  EXPECT_EQ(GridRow(grid, 3, 2, 11), " 1  f01.D50");
  EXPECT_EQ(GridRow(grid, 22, 2, 11), "20  f20.d50");
  EXPECT_EQ(GridRow(grid, 3, 28, 11), "21  f21.D50");
  EXPECT_EQ(GridRow(grid, 22, 54, 11), "60  f60.d50");
  EXPECT_TRUE(IsFreeSpace(GridRow(grid, 1, 54, 27)));

  TestProgram more;
  more.p.disk.Drives.Directories[2] = (dir / "more").string();
  more.terminal.Type("cx");
  DiskDirectory(more.p, ".D50");
  const CellGrid& moreGrid = more.terminal.atKeyRead.back();
  EXPECT_EQ(Names(moreGrid).size(), 60u);
  EXPECT_EQ(GridRow(moreGrid, 22, 54, 11), "60  f60.d50");
  EXPECT_EQ(GridRow(moreGrid, 1, 54, 27),
            std::string(27, ' '));  // no free space after a cut listing
  EXPECT_EQ(GridRow(moreGrid, 24, 2, 26), "Hit any key to continue...");
}

TEST_F(Listed, UnsetAndMissingDrives) {
  Touch("here.D50");
  // An unset letter lists the current directory; a missing directory lists nothing.
  t.p.disk.Drives.Directories[2] = (dir / "gone").string();
  const CellGrid& unset = List(".D50", "Ax");
  EXPECT_EQ(Names(unset), std::vector<std::string>{"here.D50"});
  TestProgram gone;
  gone.p.disk.Drives.Directories[2] = (dir / "gone").string();
  gone.terminal.Type("cx");
  DiskDirectory(gone.p, ".D50");
  const CellGrid& grid = gone.terminal.atKeyRead.back();
  EXPECT_EQ(GridRow(grid, 1, 1, 28), "  Directory of Drive C:*.D50");
  for (int row = 2; row <= 23; ++row) EXPECT_EQ(GridRow(grid, row), std::string(80, ' ')) << row;
  EXPECT_EQ(GridRow(grid, 1, 29, 52), std::string(52, ' '));
  EXPECT_EQ(GridRow(grid, 24, 2, 26), "Hit any key to continue...");
}

TEST_F(Listed, NamesShowAsTheirCharactersAndACutOneKeepsItsExtension) {
  struct Case {
    const char* file;
    std::string shown;  // in code page 437, as the screen holds it
  } cases[] = {
      {"Gr\xC3\xB6\xC3\x9F"
       "e.D50",
       "Gr\x94\xE1"
       "e.D50"},                                   // UTF-8 ö and ß
      {"\xE6\x97\xA5\xE6\x9C\xAC.D50", "??.D50"},  // nothing to show them with
      {"caf\xE9.D50", "caf?.D50"},                 // not UTF-8 at all
      {"exactly20characters.D50", "exactly20charac~.D50"},
      {"twentycharacters.D50", "twentycharacters.D50"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.D50",
       "\x82\x82\x82\x82\x82\x82\x82\x82.D50"},  // 12 characters in 20 bytes: not cut
      {"averyveryverylongnamewithout", "averyveryverylongna~"},
      {"long.name.with.an.extensionthatislong", "long.name.with.an.e~"},
  };
  for (const Case& c : cases) {
    fs::create_directory("one");
    Touch(fs::path("one") / c.file);
    TestProgram fresh;
    fresh.p.disk.Drives.Directories[0] = (dir / "one").string();
    fresh.terminal.Type("ax");
    DiskDirectory(fresh.p, ".*");
    EXPECT_EQ(Names(fresh.terminal.atKeyRead.back()), std::vector<std::string>{c.shown}) << c.file;
    fs::remove_all("one");
  }
}

// "Bänk€.D50" was listed as "Bänk?.D50": a character the code page lacks
// is kept in its cell for the terminal to show.
TEST_F(Listed, CharactersBeyondTheCodePageAreKeptForTheTerminal) {
  Touch("B\xC3\xA4nk\xE2\x82\xAC.D50");
  Touch("\xE6\x97\xA5\xE6\x9C\xACx.D50");
  Touch("caf\xE9.D50");
  const CellGrid& grid = List(".D50", "\rx");
  EXPECT_EQ(Names(grid), (std::vector<std::string>{"??x.D50", "B\x84nk?.D50", "caf?.D50"}));
  auto wide = [&](int row, int column) {
    return grid[static_cast<size_t>((row - 1) * 80 + column - 1)].Wide;
  };
  EXPECT_EQ(wide(3, 6), U'\u65E5');
  EXPECT_EQ(wide(3, 7), U'\u672C');
  EXPECT_EQ(wide(3, 8), 0u);  // x
  EXPECT_EQ(wide(4, 6), 0u);  // B
  EXPECT_EQ(wide(4, 7), 0u);  // ä is in the code page
  EXPECT_EQ(wide(4, 10), U'\u20AC');
  EXPECT_EQ(wide(4, 11), 0u);        // .
  EXPECT_EQ(wide(5, 9), U'\uFFFD');  // a byte that is no UTF-8
}

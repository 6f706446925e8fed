#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>

#include "disk/bank_files.h"
#include "disk/drives.h"
#include "disk_fixture.h"

namespace {
constexpr size_t FileSize = BankFileSize;

// Runs a check in a child process, as an unprivileged user when we are root,
// so that file permissions count; true when the check passed there.
template <class Check>
bool InChild(bool unprivileged, Check check) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Files = InTempDir;
}  // namespace

TEST_F(Files, SaveWritesTheWholeImageAndShowsTheName) {
  TestProgram t;
  Show(t);
  const std::vector<uint8_t> image = Pattern(BankMemorySize, 3);
  SetMemory(t, image);
  Save(t, "bank\rx");
  EXPECT_EQ(ReadFile("bank.D50"), std::vector<uint8_t>(image.begin(), image.begin() + FileSize));
  EXPECT_EQ(Entries(), std::vector<std::string>{"bank.D50"});  // no temporary file left
  const CellGrid& grid = t.terminal.atKeyRead.back();
  EXPECT_EQ(GridRow(grid, 8, 4, 20), "Current Filename:   ");
  EXPECT_EQ(GridRow(grid, 10, 4, 53), "What filename do you want to SAVE D-50 PATCH BANK to?");
  EXPECT_EQ(GridRow(grid, 12, 4, 45), "Maximum of 8 characters without an extension!");
  EXPECT_EQ(GridRow(grid, 14, 4, 43), "<Enter> for no save.  ENTER FILENAME: bank ");
  EXPECT_EQ(t.terminal.cursorAtKeyRead.at(0), (std::pair<int, int>{42, 14}));
  EXPECT_EQ(GridRow(grid, 16, 4, 23), " bank  Saved to Disk.  ");
  for (int column = 4; column <= 9; ++column) EXPECT_EQ(AttrAt(grid, column, 16), 0x70);
  EXPECT_EQ(AttrAt(grid, 10, 16), 0x07);
  EXPECT_EQ(GridRow(grid, 18, 4, 26), "Hit any key to continue...");
  EXPECT_EQ(t.p.screen.LastKey, 'x');
  EXPECT_EQ(t.p.screen.Console.Fg, 7);
  EXPECT_EQ(t.p.screen.Console.Bg, 0);

  // Right after start the image is all zero bytes, and an existing file is replaced.
  TestProgram fresh;
  Show(fresh);
  Save(fresh, "bank\rx");
  EXPECT_EQ(ReadFile("bank.D50"), std::vector<uint8_t>(FileSize, 0));
}

TEST_F(Files, ASavedBankLoadsBackByteForByte) {
  TestProgram t;
  Show(t);
  const std::vector<uint8_t> image = BankPattern(BankMemorySize, 9);
  SetMemory(t, image);
  Save(t, "round\rx");

  TestProgram u;
  Show(u);
  u.p.patch.CurrentPatchNumber = {3, 4};
  Load(u, "round\rx");
  EXPECT_EQ(Memory(u, FileSize), std::vector<uint8_t>(image.begin(), image.begin() + FileSize));
  EXPECT_TRUE(u.p.patch.BankFilled);
  EXPECT_EQ(u.p.patch.CurrentPatchNumber, (PatchNumber{1, 1}));
  const CellGrid& grid = u.terminal.atKeyRead.back();
  EXPECT_EQ(GridRow(grid, 9, 4, 34), "What filename do you want to LOAD?");
  EXPECT_EQ(GridRow(grid, 11, 4, 48), "Enter D-50 PATCH BANK name without an extension!");
  EXPECT_EQ(GridRow(grid, 13, 4, 43), "<Enter> for no load.  ENTER FILENAME: round");
  EXPECT_EQ(GridRow(grid, 15, 4, 24), "Loading D-50 PATCH BANK.");
  EXPECT_EQ(GridRow(grid, 17, 4, 26), " round  Loaded from Disk. ");
  EXPECT_EQ(AttrAt(grid, 4, 17), 0x70);
  EXPECT_EQ(AttrAt(grid, 10, 17), 0x70);
  EXPECT_EQ(AttrAt(grid, 11, 17), 0x07);
  EXPECT_EQ(GridRow(grid, 19, 4, 26), "Hit any key to continue...");

  // The save screen now shows the name loaded; a load cancelled with Enter empties it.
  Save(u, "\r");
  EXPECT_EQ(GridRow(u.terminal.atKeyRead.back(), 8, 4, 24), "Current Filename: round ");
  Load(u, "\r");
  EXPECT_EQ(u.p.disk.CurrentFileName, "");
  Save(u, "\r");
  EXPECT_EQ(GridRow(u.terminal.atKeyRead.back(), 8, 4, 24), "Current Filename:       ");
  EXPECT_EQ(Entries(), std::vector<std::string>{"round.D50"});
  EXPECT_EQ(u.terminal.starved, 0);
}

TEST_F(Files, TheNameIsUsedExactlyAsTyped) {
  struct Case {
    const char* typed;
    const char* file;
  } cases[] = {
      {"abcdefghijkl", "abcdefghijkl.D50"},  // the 8-character limit is a hint only
      {"twice.D50", "twice.D50.D50"},
      {"MixedCase", "MixedCase.D50"},
      {" pad ", " pad .D50"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123.D50"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    Show(t);
    Save(t, std::string(c.typed) + "\rx");
    EXPECT_TRUE(fs::is_regular_file(c.file)) << c.typed;
    EXPECT_EQ(t.p.disk.CurrentFileName, std::string(c.file).substr(0, std::strlen(c.file) - 4));
    TestProgram u;
    Show(u);
    Load(u, std::string(c.typed) + "\rx");
    EXPECT_TRUE(u.p.patch.BankFilled) << c.typed;
  }
}

TEST_F(Files, ANameThatCannotBeCreatedOrOpenedAsksAgainWithABlankField) {
  fs::create_directory("dir.D50");
  fs::create_directory("folder.syx");
  struct Case {
    bool save;
    const char* bad;
  } cases[] = {{true, "missing/bank"},  {true, "dir"},     {true, "folder.syx"},
               {false, "missing/bank"}, {false, "absent"}, {false, "dir"},
               {false, "folder.syx"},   {false, "missing"}};
  for (const Case& c : cases) {
    TestProgram t;
    Show(t);
    const std::string keys = std::string(c.bad) + "\rgood\rx";
    if (c.save) {
      Save(t, keys);
    } else {
      WriteFile("good.D50", BankPattern(FileSize, 1));
      Load(t, keys);
    }
    const auto& reads = t.terminal.atKeyRead;
    ASSERT_EQ(reads.size(), std::strlen(c.bad) + 7) << c.bad;
    const int prompt = c.save ? 14 : 13;
    // At the second name: the prompts again with a blank field, nothing else.
    const CellGrid& again = reads[std::strlen(c.bad) + 1];
    EXPECT_EQ(GridRow(again, prompt, 4, 60),  // to the window's right edge
              std::string(c.save ? "<Enter> for no save.  ENTER FILENAME: "
                                 : "<Enter> for no load.  ENTER FILENAME: ") +
                  std::string(22, ' '))
        << c.bad;
    EXPECT_EQ(GridRow(again, prompt + 2, 2, 62), std::string(62, ' ')) << c.bad;
    EXPECT_EQ(t.terminal.cursorAtKeyRead[std::strlen(c.bad) + 1],
              (std::pair<int, int>{42, prompt}));
    // "good" alone in the field, not over the rest of the old input.
    EXPECT_EQ(GridRow(reads.back(), prompt, 42, 20), "good" + std::string(16, ' ')) << c.bad;
    EXPECT_EQ(t.p.disk.CurrentFileName, "good");
    EXPECT_TRUE(fs::is_regular_file("good.D50"));
    EXPECT_FALSE(fs::exists("missing"));
    fs::remove("good.D50");
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dir.D50", "folder.syx"}));
}

TEST_F(Files, AReadOnlyDirectoryCannotBeSavedInto) {
  fs::create_directory("locked");
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
  fs::permissions(dir, fs::perms::all);
  const bool ok = InChild(true, [] {
    TestProgram t;
    Show(t);
    Save(t, "locked/bank\rhere\rx");
    return t.p.disk.CurrentFileName == "here" && RowText(t.p.screen, 16, 4, 6) == " here ";
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fs::is_empty("locked"));
  EXPECT_TRUE(fs::is_regular_file("here.D50"));
}

TEST_F(Files, AFailedWriteKeepsTheEarlierFileAndLeavesNothingBehind) {
  const std::vector<uint8_t> earlier = Pattern(FileSize, 5);
  WriteFile("bank.D50", earlier);
  for (const char* name : {"bank", "new"}) {
    const bool shown = InChild(false, [name] {
      // The file size limit makes the write stop half-way, as a full disk would.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{20000, 20000};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
      TestProgram t;
      Show(t);
      SetMemory(t, Pattern(BankMemorySize, 77));
      Save(t, std::string(name) + "\rx");
      // The write's own reason below the message: a file grown too large.
      return RowText(t.p.screen, 16, 4, 36) == "Disk Write Error! - data not saved. " &&
             RowText(t.p.screen, 17, 4, 59).find("too large") != std::string::npos &&
             RowText(t.p.screen, 18, 4, 26) == "Hit any key to continue...";
    });
    EXPECT_TRUE(shown) << name;
    EXPECT_EQ(ReadFile("bank.D50"), earlier);
    EXPECT_EQ(Entries(), std::vector<std::string>{"bank.D50"});
  }
}

TEST_F(Files, AReadOnlyBankFileLoads) {
  const std::vector<uint8_t> image = BankPattern(FileSize, 11);
  WriteFile("bank.D50", image);
  fs::permissions("bank.D50", fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::all);
  const bool loaded = InChild(true, [&image] {
    TestProgram t;
    Show(t);
    Load(t, "bank\rx");
    return t.p.patch.BankFilled && Memory(t, FileSize) == image &&
           RowText(t.p.screen, 17, 4, 25) == " bank  Loaded from Disk. ";
  });
  EXPECT_TRUE(loaded);
}

TEST_F(Files, AnImageOfTheBankSizeWithSevenBitDataLoadsAnythingElseIsRefused) {
  auto withByte = [](size_t at, uint8_t value) {
    std::vector<uint8_t> file = BankPattern(FileSize, 42);
    file[at] = value;
    return file;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"empty", {}, false},
      {"short", BankPattern(100, 42), false},
      {"one short of a bank", BankPattern(35199, 42), false},
      {"the bank alone", BankPattern(35200, 42), true},
      {"part of the EditBuffer", BankPattern(35300, 42), true},
      {"whole", BankPattern(FileSize, 42), true},
      {"longer", BankPattern(40000, 42), false},
      {"a patch byte above 7 bits", withByte(448 * 5 + 3, 0xF7), false},
      {"a reverb byte above 7 bits", withByte(PatchAreaSize + 6015, 0x80), false},
      {"an address table byte above 7 bits", withByte(35000, 0xFF), true},
      {"the EditBuffer above 7 bits", withByte(35300, 0xFF), true},
  };
  for (const Case& c : cases) {
    WriteFile("bank.D50", c.file);
    TestProgram t;
    Show(t);
    const std::vector<uint8_t> before(BankMemorySize, 0x11);
    SetMemory(t, before);
    t.p.patch.CurrentPatchNumber = {2, 3};
    Load(t, "bank\rx");
    std::vector<uint8_t> expected = before;
    if (c.loads) std::copy(c.file.begin(), c.file.end(), expected.begin());
    EXPECT_EQ(Memory(t), expected) << c.what;
    EXPECT_EQ(t.p.patch.BankFilled, c.loads) << c.what;
    EXPECT_EQ(t.p.patch.CurrentPatchNumber, (c.loads ? PatchNumber{1, 1} : PatchNumber{2, 3}));
    const CellGrid& grid = t.terminal.atKeyRead.back();
    if (c.loads) {
      EXPECT_EQ(GridRow(grid, 17, 4, 25), " bank  Loaded from Disk. ") << c.what;
    } else {
      EXPECT_EQ(GridRow(grid, 15, 4, 38), "Error Reading Disk! - data not loaded.") << c.what;
      EXPECT_EQ(GridRow(grid, 17, 4, 27), "Hit any key to continue... ") << c.what;
      EXPECT_EQ(GridRow(grid, 19, 4, 26), std::string(26, ' '));
    }
  }
}

TEST_F(Files, DriveLettersAtThePromptNameTheirDirectories) {
  fs::create_directories("floppy");
  fs::create_directories("hard");
  struct Case {
    const char* typed;
    fs::path file;
  } cases[] = {{"a:x", dir / "floppy" / "x.D50"},
               {"A:y", dir / "floppy" / "y.D50"},
               {"C:z", dir / "hard" / "z.D50"},
               {"B:w", dir / "w.D50"},  // unset: the current directory
               {"D:v", dir / "D:v.D50"}};
  for (const Case& c : cases) {
    TestProgram t;
    t.p.disk.Drives.Directories[0] = (dir / "floppy").string();
    t.p.disk.Drives.Directories[2] = (dir / "hard").string() + "/";
    Show(t);
    SetMemory(t, BankPattern(BankMemorySize, 4));
    Save(t, std::string(c.typed) + "\rx");
    EXPECT_EQ(ReadFile(c.file).size(), FileSize) << c.typed;
    EXPECT_EQ(t.p.disk.CurrentFileName, c.typed);
    TestProgram u;
    u.p.disk.Drives = t.p.disk.Drives;
    Show(u);
    Load(u, std::string(c.typed) + "\rx");
    EXPECT_EQ(Memory(u, FileSize), Memory(t, FileSize)) << c.typed;
  }
}

TEST(DriveNames, MapOnlyALeadingDriveLetter) {
  DriveMap drives;
  drives.Directories[1] = "/media/b";
  EXPECT_EQ(MapDriveName(drives, "b:bank.D50"), "/media/b/bank.D50");
  EXPECT_EQ(MapDriveName(drives, "a:bank.D50"), "bank.D50");
  EXPECT_EQ(MapDriveName(drives, "xb:bank"), "xb:bank");
  EXPECT_EQ(MapDriveName(drives, "B"), "B");
  EXPECT_EQ(DriveDirectory(drives, 'b'), "/media/b");
  EXPECT_EQ(DriveDirectory(drives, 'C'), ".");
}

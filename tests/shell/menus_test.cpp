#include <gtest/gtest.h>

#include "fakes.h"
#include "shell/menus.h"
#include "shell/startup.h"

TEST(StartUp, ResetsTheInterfaceSwitchesThruOffAndResetsAgainAtShutdown) {
  TestProgram t(true, false);
  t.terminal.Type("qY");
  EXPECT_EQ(RunProgram(t.p), 0);
  EXPECT_EQ(t.mpu.Commands(), (std::vector<uint8_t>{0xFF, 0x32, 0x88, 0xFF}));
  // The screen is cleared at the end and every window is gone.
  for (int row = 1; row <= ScreenRows; ++row)
    EXPECT_EQ(RowText(t.p.screen, row), std::string(80, ' '));
  EXPECT_EQ(t.p.screen.Depth, 0);
  for (const ScreenWindow& w : t.p.screen.Pool) EXPECT_FALSE(w.InUse);
  EXPECT_EQ(t.terminal.starved, 0);
}

TEST(StartUp, AnInterfaceThatDoesNotAnswerEndsWithTheMessageAndExitCode1) {
  TestProgram t(true, false);
  t.mpu.acknowledge = false;
  EXPECT_EQ(RunProgram(t.p), 1);
  EXPECT_EQ(RowText(t.p.screen, 1, 1, 40), "Can't Initialize the MPU MIDI Interface!");
  EXPECT_EQ(RowText(t.p.screen, 1, 41, 40), std::string(40, ' '));
  for (const ScreenWindow& w : t.p.screen.Pool) EXPECT_FALSE(w.InUse);
  EXPECT_TRUE(t.terminal.atKeyRead.empty());
}

TEST(MainMenu, TitleScreenTextsColoursAndCursor) {
  for (const bool colour : {true, false}) {
    TestProgram t(colour, false);
    t.terminal.Type("QY");
    RunProgram(t.p);
    const CellGrid& grid = t.terminal.atKeyRead.at(0);
    EXPECT_EQ(GridRow(grid, 4, 32, 18), " TORVANELLIX PLUS ");
    EXPECT_EQ(AttrAt(grid, 32, 4), colour ? 0x1E : 0x70);
    EXPECT_EQ(GridRow(grid, 7, 25, 31), "D-50 Patch Editor and Librarian");
    EXPECT_EQ(GridRow(grid, 12, 30, 22), "(P)atch Banks  <Enter>");
    EXPECT_EQ(GridRow(grid, 13, 30, 16), "(D)isk Directory");
    EXPECT_EQ(GridRow(grid, 14, 30, 16), "(Q)uit  <Escape>");
    EXPECT_EQ(GridRow(grid, 18, 28, 25), "Please select an option? ");
    EXPECT_EQ(AttrAt(grid, 30, 12), 0x07);
    // The double frame one cell outside the interior 11-70 x 2-21.
    EXPECT_EQ(GridCell(grid, 10, 1).Char, 0xC9);
    EXPECT_EQ(GridCell(grid, 71, 22).Char, 0xBC);
    EXPECT_EQ(AttrAt(grid, 10, 1), colour ? 0x03 : 0x07);
    EXPECT_EQ(t.terminal.cursorAtKeyRead.at(0), (std::pair<int, int>{53, 18}));
  }
}

TEST(MainMenu, TheQuitQuestionTakesOnlyY) {
  // Every key but Y keeps the program running; lower-case y quits.
  TestProgram t(true, false);
  t.terminal.Type("Q\rQNQ");
  t.terminal.Press(KeyForChar('\x1b'));
  t.terminal.Type("Qy");
  EXPECT_EQ(RunProgram(t.p), 0);
  const auto& reads = t.terminal.atKeyRead;
  ASSERT_EQ(reads.size(), 8u);
  EXPECT_EQ(GridRow(reads[1], 18, 28, 26), "Quit this program?  (Y/N) ");
  EXPECT_EQ(t.terminal.cursorAtKeyRead[1], (std::pair<int, int>{54, 18}));
  EXPECT_EQ(GridRow(reads[2], 18, 28, 25), "Please select an option? ");
  EXPECT_EQ(t.terminal.starved, 0);
}

TEST(BankMenu, TextsCursorAndMidiThru) {
  TestProgram t(true, false);
  t.terminal.Type("pMm");
  t.terminal.Press(KeyForChar('\x1b'));
  t.terminal.Type("QY");
  RunProgram(t.p);
  const auto& reads = t.terminal.atKeyRead;
  ASSERT_GE(reads.size(), 4u);
  const CellGrid& menu = reads[1];
  const struct {
    int column, row;
    const char* text;
  } texts[] = {{23, 9, " D-50 PATCH BANKS "},
               {8, 12, "(R)eceive D-50 Patches"},
               {35, 12, "Send D-50 (P)atches"},
               {8, 13, "(S)ave Bank to Disk"},
               {35, 13, "(L)oad Bank from Disk"},
               {8, 14, "(D)irectory of Banks"},
               {35, 14, "(M)IDI Thru : OFF"},
               {8, 15, "(B)ank Display  <Enter>"},
               {35, 15, "(E)dit Patch"},
               {8, 16, "(Q)uit  <Escape>"},
               {20, 18, "Please select an option?"}};
  for (const auto& x : texts)
    EXPECT_EQ(GridRow(menu, x.row, x.column, static_cast<int>(std::string(x.text).size())), x.text);
  EXPECT_EQ(AttrAt(menu, 23, 9), 0x1E);
  EXPECT_EQ(GridCell(menu, 1, 5).Char, 0xC9);
  EXPECT_EQ(t.terminal.cursorAtKeyRead[1], (std::pair<int, int>{45, 18}));
  EXPECT_EQ(GridRow(reads[2], 14, 35, 17), "(M)IDI Thru :  ON");
  EXPECT_EQ(GridRow(reads[3], 14, 35, 17), "(M)IDI Thru : OFF");
  EXPECT_EQ(t.mpu.Commands(), (std::vector<uint8_t>{0xFF, 0x32, 0x88, 0x89, 0x88, 0xFF}));
  // Escape gives back the main menu exactly as it was before the bank menu opened.
  EXPECT_EQ(reads[4], reads[0]);
}

// The switch shows what the interface took: a command it did not acknowledge
// leaves the text as it was.
TEST(BankMenu, MidiThruShowsOnOnlyWhenTheInterfaceAcknowledged) {
  TestProgram t;
  t.mpu.acknowledge = false;
  ToggleMidiThru(t.p);
  EXPECT_FALSE(t.p.shell.MidiThruOn);
  EXPECT_STREQ(MidiThruText(t.p), "OFF");
  EXPECT_EQ(t.mpu.Commands(), std::vector<uint8_t>{0x89});
  t.mpu.acknowledge = true;
  ToggleMidiThru(t.p);
  EXPECT_TRUE(t.p.shell.MidiThruOn);
  t.mpu.acknowledge = false;
  ToggleMidiThru(t.p);  // off not taken: still on
  EXPECT_STREQ(MidiThruText(t.p), " ON");
}

// An interface that answers its reset but not the set-up after it did not
// initialise: the program ends as for one that did not answer at all.
TEST(StartUp, SetUpCommandsNotAcknowledgedEndWithTheMessageAndExitCode1) {
  TestProgram t(true, false);
  t.mpu.acknowledge = false;
  t.mpu.AfterCommand(0xFF, {MpuAcknowledge});  // the reset alone is answered
  EXPECT_EQ(RunProgram(t.p), 1);
  EXPECT_EQ(t.mpu.Commands(), (std::vector<uint8_t>{0xFF, 0x32}));
  EXPECT_EQ(RowText(t.p.screen, 1, 1, 40), "Can't Initialize the MPU MIDI Interface!");
  EXPECT_TRUE(t.terminal.atKeyRead.empty());
}

TEST(BankMenu, UnknownKeysRedrawTheMenu) {
  TestProgram t(true, false);
  t.terminal.Type("PXq");
  t.terminal.Type("QY");
  RunProgram(t.p);
  const auto& reads = t.terminal.atKeyRead;
  ASSERT_EQ(reads.size(), 5u);
  EXPECT_EQ(reads[2], reads[1]);
  EXPECT_EQ(reads[3], reads[0]);
}

TEST(Menus, APortThatGoesAwayIsSaidBelowThePromptUntilTheNextKeyOrItsReturn) {
  TestProgram t(true, false);
  const std::string notice = "MIDI PORT GONE!  Check the cable or server.";
  const std::string blank(notice.size(), ' ');
  int reads = 0;
  t.terminal.onKeyRead = [&](const Screen&) {
    ++reads;
    if (reads == 1) t.mpu.gone = true;   // while the main menu waits
    if (reads == 3) t.mpu.gone = false;  // back while the bank menu waits
  };
  const Key timeOut = ScriptedTerminal::TimeOut;
  for (Key k : {timeOut, KeyForChar('P'), timeOut, KeyForChar('\x1b'), KeyForChar('q')})
    t.terminal.Press(k);
  t.terminal.Type("y");
  EXPECT_EQ(RunProgram(t.p), 0);
  const auto& at = t.terminal.atKeyRead;
  ASSERT_EQ(at.size(), 6u);
  EXPECT_EQ(GridRow(at[0], 19, 28, 43), blank);
  // Said as soon as the wait notices, the cursor left at the prompt.
  EXPECT_EQ(GridRow(at[1], 19, 28, 43), notice);
  EXPECT_EQ(GridRow(at[1], 18, 28, 25), "Please select an option? ");
  EXPECT_EQ(t.terminal.cursorAtKeyRead[1], (std::pair<int, int>{53, 18}));
  // The key takes it off; the bank menu says it again under its own prompt.
  EXPECT_EQ(GridRow(at[2], 19, 20, 43), notice);
  EXPECT_EQ(GridRow(at[2], 19, 65, 6), std::string(6, ' '));
  EXPECT_EQ(t.terminal.cursorAtKeyRead[2], (std::pair<int, int>{45, 18}));
  // The port back: gone without a key.
  EXPECT_EQ(GridRow(at[3], 19, 20, 43), blank);
  EXPECT_EQ(GridRow(at[4], 19, 28, 43), blank);
  EXPECT_EQ(GridRow(at[5], 18, 28, 26), "Quit this program?  (Y/N) ");
}

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "d50/name_codec.h"
#include "fakes.h"
#include "librarian/bank_display.h"
#include "librarian/patch_operations.h"

namespace {
// Patch n is named "Sound n" and padded with letters; its last four name
// characters are "WXYZ", which the table never shows.
std::string NameOf(int index) {
  return "Sound " + PatchNumberText(index) + "abcdeWXYZ";
}

void NameBank(PatchBank& bank) {
  for (int i = 1; i <= PatchCount; ++i) {
    const std::string name = NameOf(i);
    for (size_t c = 0; c < 18; ++c)
      bank.PatchArea[static_cast<size_t>((i - 1) * PatchSize + 384) + c] =
          D50::AsciiToChar(name[c]);
    bank.PatchArea[static_cast<size_t>((i - 1) * PatchSize)] = static_cast<uint8_t>(i);
  }
}

// The two DT1 messages that carry a whole patch: 256 bytes from address
// 00 00 00, then 192 from 00 02 00.
std::vector<uint8_t> WholePatchMessages(const PatchImage& patch) {
  std::vector<uint8_t> out;
  const struct {
    uint8_t middle;
    int from, count;
  } halves[] = {{0, 0, 256}, {2, 256, 192}};
  for (const auto& h : halves) {
    const size_t start = out.size();
    out.insert(out.end(), {0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, h.middle, 0x00});
    out.insert(out.end(), patch.Bytes.begin() + h.from, patch.Bytes.begin() + h.from + h.count);
    int sum = 0;
    for (size_t i = start + 5; i < out.size(); ++i) sum += out[i];
    out.push_back(static_cast<uint8_t>((128 - sum % 128) % 128));
    out.push_back(0xF7);
  }
  return out;
}

struct Display : ::testing::Test {
  Display() {
    NameBank(t.p.patch.Bank);
    t.p.patch.BankFilled = true;
    ShowWindow(t.p.screen, t.p.shell.BankMenuWindow);
  }
  const CellGrid& Read(size_t index) { return t.terminal.atKeyRead.at(index); }
  TestProgram t;
};
}  // namespace

TEST_F(Display, EmptyBankShowsTheMessageInTheBankMenuAndWaitsForOneKey) {
  t.p.patch.BankFilled = false;
  t.terminal.Type("x");
  BankDisplay(t.p);
  ASSERT_EQ(t.terminal.atKeyRead.size(), 1u);
  EXPECT_EQ(GridRow(Read(0), 20, 5, 56),
            "Patch Bank Buffer is empty!  Hit any key to continue... ");
  EXPECT_EQ(t.p.screen.LastKey, 'x');
  EXPECT_EQ(t.p.screen.Depth, 1);  // the bank menu is still the top window
}

TEST_F(Display, TableTitleOptionsAndCursor) {
  t.p.patch.Bank.PatchArea[static_cast<size_t>(PatchOffset(8, 8) + 384)] = 64;  // no character
  t.terminal.Type("q");
  BankDisplay(t.p);
  const CellGrid& grid = Read(0);
  EXPECT_EQ(GridRow(grid, 3, 32, 19), " D-50 BANK DISPLAY ");
  EXPECT_EQ(AttrAt(grid, 32, 3), 0x1E);
  struct Entry {
    int column, row;
    const char* text;
  } entries[] = {{4, 5, "11 Sound 11 abcde"},   {4, 12, "18 Sound 18 abcde"},
                 {4, 13, "21 Sound 21 abcde"},  {4, 20, "28 Sound 28 abcde"},
                 {23, 5, "31 Sound 31 abcde"},  {42, 12, "58 Sound 58 abcde"},
                 {61, 19, "87 Sound 87 abcde"}, {61, 20, "88  ound 88 abcde"}};
  for (const Entry& e : entries) EXPECT_EQ(GridRow(grid, e.row, e.column, 17), e.text) << e.text;
  EXPECT_EQ(GridRow(grid, 20, 21, 2), "  ");  // never more than 14 name characters
  EXPECT_EQ(AttrAt(grid, 10, 5), 0x07);
  EXPECT_EQ(GridRow(grid, 23, 7, 68),
            "(S)end Patch    (P)ick Patch    (E)xchange Patches    (Q)uit - <Esc>");
  EXPECT_EQ(GridRow(grid, 24, 32, 17), "Select an option?");
  EXPECT_EQ(t.terminal.cursorAtKeyRead.at(0), (std::pair<int, int>{50, 24}));
  EXPECT_FALSE(t.p.screen.CursorHidden);
}

TEST_F(Display, QuitAndEscapeRestoreTheBankMenuAndBlankTheRowsBelow) {
  // Any other key is ignored, and lower case acts like capitals.
  for (const char* keys : {"q", "Q", "\x1b", "zq"}) {
    TestProgram fresh;
    NameBank(fresh.p.patch.Bank);
    fresh.p.patch.BankFilled = true;
    ShowWindow(fresh.p.screen, fresh.p.shell.BankMenuWindow);
    WriteAt(fresh.p.screen, 23, 9, " D-50 PATCH BANKS ", 14, 1, WriteModes::WithAttribute);
    const CellGrid before = fresh.p.screen.Cells;
    fresh.terminal.Type(keys);
    BankDisplay(fresh.p);
    EXPECT_EQ(fresh.p.screen.Cells, before) << keys;
    EXPECT_EQ(fresh.p.screen.Depth, 1);
    EXPECT_EQ(fresh.terminal.starved, 0);
  }
}

TEST_F(Display, ExchangeElevenWithEightyEightSwapsBytesAndNames) {
  const PatchBank original = t.p.patch.Bank;
  t.terminal.Type("e1188q");
  BankDisplay(t.p);
  const auto& area = t.p.patch.Bank.PatchArea;
  const auto& old = original.PatchArea;
  EXPECT_EQ(0, std::memcmp(&area[0], &old[28224], PatchSize));
  EXPECT_EQ(0, std::memcmp(&area[28224], &old[0], PatchSize));
  EXPECT_EQ(0, std::memcmp(&area[PatchSize], &old[PatchSize], 28224 - PatchSize));
  // The scratch buffers hold the patch now at the second number, and at the first.
  EXPECT_EQ(0, std::memcmp(t.p.patch.EditBuffer.Bytes.data(), &area[28224], PatchSize));
  EXPECT_EQ(0, std::memcmp(t.p.patch.SavedPatch.Bytes.data(), &area[0], PatchSize));
  // The prompts with their echoes while the digits are typed, then the swapped names.
  EXPECT_EQ(GridRow(Read(4), 23, 26, 35), "EXCHANGE:  Patch  (11 - 88) __? 11 ");
  EXPECT_EQ(GridRow(Read(4), 24, 26, 35), "WITH:      Patch  (11 - 88) __? 8  ");
  EXPECT_EQ(t.terminal.cursorAtKeyRead.at(4), (std::pair<int, int>{59, 24}));
  EXPECT_EQ(GridRow(Read(5), 5, 4, 17), "11 Sound 88 abcde");
  EXPECT_EQ(GridRow(Read(5), 20, 61, 17), "88 Sound 11 abcde");
  EXPECT_EQ(GridRow(Read(5), 24, 26, 34), "      Select an option?           ");
}

TEST_F(Display, ExchangeWithItselfKeepsTheBankAndRedrawsTheNames) {
  ShowWindow(t.p.screen, t.p.shell.BankDisplayWindow);
  const PatchBank original = t.p.patch.Bank;
  t.terminal.Type("4545");
  ExchangePatches(t.p);
  EXPECT_EQ(t.p.patch.Bank.PatchArea, original.PatchArea);
  EXPECT_EQ(RowText(t.p.screen, 5, 4, 17), "11 Sound 11 abcde");
  EXPECT_EQ(RowText(t.p.screen, 20, 61, 17), "88 Sound 88 abcde");
}

TEST_F(Display, AnyOtherKeyAtADigitCancelsSilently) {
  // Even after a complete first patch nothing is swapped, sent or stuffed.
  for (const char* keys :
       {"e\x1b", "e1\r", "e10", "e19", "e11a", "e119", "e118\x1b", "s0", "s8\r", "p9", "p1x"}) {
    TestProgram fresh;
    NameBank(fresh.p.patch.Bank);
    fresh.p.patch.BankFilled = true;
    ShowWindow(fresh.p.screen, fresh.p.shell.BankMenuWindow);
    const PatchData before = fresh.p.patch;
    fresh.terminal.Type(keys);
    fresh.terminal.Type("q");
    BankDisplay(fresh.p);
    EXPECT_EQ(fresh.p.patch.Bank.PatchArea, before.Bank.PatchArea) << keys;
    EXPECT_EQ(fresh.p.patch.EditBuffer.Bytes, before.EditBuffer.Bytes) << keys;
    EXPECT_EQ(fresh.p.patch.SendBuffer.Bytes, before.SendBuffer.Bytes) << keys;
    EXPECT_TRUE(fresh.mpu.events.empty()) << keys;
    EXPECT_EQ(fresh.p.screen.KeyCount, 0) << keys;
    EXPECT_EQ(fresh.terminal.starved, 0) << keys;
    // The cancelling key's read still showed the prompt; the option loop blanks it after.
    const auto& reads = fresh.terminal.atKeyRead;
    const char* prompt = keys[0] == 'e' ? "EXCH" : keys[0] == 's' ? "SEND" : "PICK";
    EXPECT_EQ(GridRow(reads[reads.size() - 2], 23, 26, 4), prompt) << keys;
    EXPECT_EQ(GridRow(reads.back(), 23, 7, 12), "(S)end Patch") << keys;
    EXPECT_EQ(GridRow(reads.back(), 24, 26, 34), "      Select an option?           ") << keys;
  }
}

TEST_F(Display, SendCopiesThePatchIntoTheSendBuffer) {
  t.terminal.Type("S35q");
  BankDisplay(t.p);
  EXPECT_EQ(
      0, std::memcmp(t.p.patch.SendBuffer.Bytes.data(),
                     &t.p.patch.Bank.PatchArea[static_cast<size_t>(PatchOffset(3, 5))], PatchSize));
  EXPECT_EQ(t.mpu.DataBytes(), WholePatchMessages(t.p.patch.SendBuffer));
  EXPECT_EQ(t.mpu.Commands(), (std::vector<uint8_t>{0xDF, 0xDF}));
  EXPECT_EQ(GridRow(Read(2), 23, 26, 30), "SEND:  Patch  (11 - 88) __? 3 ");
  EXPECT_EQ(t.terminal.cursorAtKeyRead.at(2), (std::pair<int, int>{55, 23}));
  // Enter sends as well.
  TestProgram other;
  NameBank(other.p.patch.Bank);
  other.p.patch.BankFilled = true;
  ShowWindow(other.p.screen, other.p.shell.BankMenuWindow);
  other.terminal.Type("\r88q");
  BankDisplay(other.p);
  EXPECT_EQ(other.p.patch.SendBuffer.At(1), 64);
}

TEST_F(Display, PickSendsAndQueuesQuitEditAndTheDigitsBehindKeysTypedAhead) {
  // The digits themselves come from the type-ahead buffer here; what follows
  // them is typed ahead of the keys the pick stuffs.
  struct Case {
    const char* waiting;
    const char* queued;
  } cases[] = {
      {"35", "QE35"},
      {"35xy", "xyQE35"},
      {"35abcdefghijkl", "abcdefghijklQE3"},  // 15 keys at most; the rest is dropped
      {"35abcdefghijklm", "abcdefghijklmQE"},
  };
  for (const Case& c : cases) {
    TestProgram fresh;
    NameBank(fresh.p.patch.Bank);
    ShowWindow(fresh.p.screen, fresh.p.shell.BankDisplayWindow);
    StuffKeys(fresh.p.screen, c.waiting);
    PickPatch(fresh.p);
    std::string queued;
    for (int i = 0; i < fresh.p.screen.KeyCount; ++i)
      queued += static_cast<char>(fresh.p.screen.TypeAhead[static_cast<size_t>(i)].Char);
    EXPECT_EQ(queued, c.queued);
    EXPECT_EQ(fresh.p.screen.TypeAhead[queued.find('E')].Scan, ScanCodes::E);
    EXPECT_EQ(fresh.p.patch.SendBuffer.At(1), 8 * 2 + 5);
    EXPECT_EQ(RowText(fresh.p.screen, 23, 26, 30), "PICK:  Patch  (11 - 88) __? 35");
    EXPECT_EQ(RowText(fresh.p.screen, 24, 26, 15), "Sending Patch! ");
    EXPECT_EQ(fresh.mpu.DataBytes(), WholePatchMessages(fresh.p.patch.SendBuffer));
  }
}

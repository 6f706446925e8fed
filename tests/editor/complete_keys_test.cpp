// Keys on the complete pages: typed values, the page's own cursor grid, and
// the headings that say what the key mode and the mute leave unheard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/complete_pages.h"
#include "editor_bench.h"

namespace {
using namespace ScanCodes;

// Upper partial 1, its first complete page (TVF): line 1 is the bias level
// (-7..7, offset 17), line 0 the bias point (not a number).
constexpr int BiasLevel = 1 + 17;  // position in the patch
constexpr std::array<uint8_t, 3> BiasLevelAddress{0x00, 0x00, 17};

struct Typed {
  const char* keys;    // after F6, F8 and Down
  int stored;          // the byte afterwards
  bool sent;           // its DT1 went out
  const char* prompt;  // on row 25 at the read after the keys, "" for the prompt line
};

TEST(TypedValues, DigitsSignAndEnterSetTheNumberAndOnlyInItsRange) {
  const Typed cases[] = {
      {"5\r", 12, true, ""},
      {"5-\r", 2, true, ""},    // the sign after the digits
      {"5-=\r", 12, true, ""},  // and back to plus
      {"7-\r", 0, true, ""},
      {"8\r", 7, false, "    8 is outside -7..+7: nothing changed.  Hit any key to continue..."},
      {"12\b\r", 8, true, ""},  // Backspace takes the last digit
      {"3\x1b", 7, false, ""},  // Esc drops the entry, the page stays
      {"3", 7, false,
       "    Value: 3_   (-7..+7)   <Enter> sets it, - and + its sign, <Esc> cancels"},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorBench bench;
    PatchImage patch;
    patch.At(BiasLevel) = 7;
    bench.SetSlot({1, 1}, patch);
    bench.Type("\r");
    bench.Press(F6);
    bench.Press(F8);
    bench.Press(Down);
    bench.Type(c.keys);
    const size_t probe = 4 + std::string(c.keys).size();  // the read after the keys
    bench.Press(Tab);
    if (std::string(c.prompt).find("Hit any key") != std::string::npos) bench.Press(Tab);
    // A key without a meaning leaves an open entry open; Esc drops it.
    if (std::string(c.prompt).find("Value:") != std::string::npos) bench.Type("\x1b");
    bench.Type("\x1b\x1b\x1b");
    bench.Edit();
    EXPECT_EQ(bench.Slot({1, 1}).At(BiasLevel), c.stored);
    const uint8_t value = static_cast<uint8_t>(c.stored);
    const auto sent = bench.Sent();
    EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (c.sent && !sent.empty()) {
      EXPECT_EQ(sent[0], Dt1(BiasLevelAddress, &value, 1));
    }
    const std::string expected = *c.prompt
                                     ? std::string(c.prompt).append(80 - std::strlen(c.prompt), ' ')
                                     : EditorBench::PromptRow();
    EXPECT_EQ(bench.RowAtRead(probe, 25), expected);
  }
}

TEST(TypedValues, ALabelLineRefusesDigitsAndThePagesOfTodayReadNone) {
  {
    EditorBench bench;
    bench.Type("\r");
    bench.Press(F6);
    bench.Press(F8);  // the cursor on the bias point
    bench.Type("4x");
    bench.Type("\x1b\x1b\x1b");
    bench.Edit();
    EXPECT_EQ(bench.RowAtRead(4, 25).substr(0, 50),
              "    Step this value with + and -.  Hit any key to ");
    EXPECT_TRUE(bench.Sent().empty());
    EXPECT_EQ(bench.Slot({1, 1}).Bytes, PatchImage{}.Bytes);
  }
  {
    EditorBench bench;
    bench.Type("\r");
    bench.Press(F6);
    bench.Type("42\r");
    bench.Type("\x1b\x1b\x1b");
    bench.Edit();
    EXPECT_TRUE(bench.Sent().empty());
    EXPECT_EQ(bench.Slot({1, 1}).Bytes, PatchImage{}.Bytes);
    for (size_t read = 2; read < 6; ++read)
      EXPECT_EQ(bench.RowAtRead(read, 25), EditorBench::PromptRow());
  }
}

TEST(CompleteGrid, CursorKeysMoveOverThePagesOwnColumns) {
  // Upper partial 1, WG / TVA page: a left column of twelve lines (rows 9-13
  // and 16-22), the times (right, rows 9-13) and the levels (right half).
  struct Case {
    std::vector<uint8_t> keys;
    int column, row;  // where the cursor stands afterwards, on the screen
  } cases[] = {
      {{}, 35, 9},
      {{Up}, 35, 22},  // wraps to the column's last line
      {{Down, Down, Down, Down, Down}, 35, 16},
      {{Right}, 59, 9},                // to the times
      {{Right, Right}, 76, 9},         // to the levels
      {{Right, Right, Right}, 35, 9},  // and round
      {{Left}, 76, 9},
      {{PageDown}, 35, 22},
      {{Right, PageDown, PageUp}, 59, 9},
      {{End}, 76, 13},
      {{End, Home}, 35, 9},
      {{PageDown, Right}, 59, 13},  // nearest row of the next column
  };
  for (const Case& c : cases) {
    EditorBench bench;
    bench.Type("\r");
    bench.Press(F6);
    bench.Press(F8);
    bench.Press(F8);
    for (uint8_t k : c.keys) bench.Press(k);
    bench.Type("\x1b\x1b\x1b");
    bench.Edit();
    // The screen cursor stands on the line's last character.
    EXPECT_EQ(bench.CursorAtRead(4 + c.keys.size()), std::make_pair(c.column, c.row))
        << "after " << c.keys.size() << " keys";
  }
}

TEST(CompleteHeadings, TheLowerToneUnheardInWholeAndAMutedPartialSaySo) {
  struct Case {
    uint8_t keyMode, lowerMute, upperMute;
    uint8_t functionKey;
    const char* notes;  // the end of row 6, up to column 78
  } cases[] = {
      {0, 3, 3, F2, " Whole: not heard "},
      {4, 3, 3, F1, " Whole-S: not heard "},
      {2, 3, 3, F2, ""},                          // Split: both tones play
      {0, 3, 3, F6, ""},                          // the upper tone is heard
      {2, 2, 3, F2, " muted "},                   // lower partial 1 off
      {2, 2, 3, F3, ""},                          // lower partial 2 on
      {0, 1, 3, F3, " Whole: not heard muted "},  // both
      {2, 3, 1, F7, " muted "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "key mode " << int(c.keyMode) << " key " << int(c.functionKey));
    EditorBench bench;
    PatchImage patch;
    patch.At(BlockStart(PatchBlock::PatchCommon) + 18) = c.keyMode;
    patch.At(BlockStart(PatchBlock::LowerCommon) + 46) = c.lowerMute;
    patch.At(BlockStart(PatchBlock::UpperCommon) + 46) = c.upperMute;
    bench.SetSlot({1, 1}, patch);
    bench.Type("\r");
    bench.Press(c.functionKey);
    bench.Press(F8);
    bench.Type("\x1b\x1b\x1b");
    bench.Edit();
    const std::string row = bench.RowAtRead(3, 6);
    const std::string notes = c.notes;
    EXPECT_EQ(row.substr(78 - notes.size(), notes.size()), notes);
    EXPECT_EQ(row.substr(2, 6), " <F8> ");
    if (notes.empty()) {
      EXPECT_EQ(row.substr(60, 18), std::string(18, ' '));
    }
  }
}
}  // namespace

namespace {
// A byte above 127 (from a loaded file) on a complete page: the step leaves
// it, its DT1 would break the message, so nothing goes out and row 25 says
// so; another line of the same block still goes out.
TEST(CompleteSends, AByteAbove127IsNotSentAndRow25SaysSo) {
  EditorBench bench;
  PatchImage patch;
  patch.At(1 + 16) = 200;  // upper partial 1, TVF bias point, the page's first line
  bench.SetSlot({1, 1}, patch);
  bench.Type("\r");
  bench.Press(ScanCodes::F6);
  bench.Press(ScanCodes::F8);
  bench.t.terminal.Press(KeyForChar('='));  // read 3; its message waits at read 4
  bench.Type("k");
  bench.Press(ScanCodes::Down);
  bench.t.terminal.Press(KeyForChar('='));  // the bias level: sound
  bench.Type("\x1b\x1b\x1b");
  bench.Edit();
  const uint8_t level = 1;
  const auto sent = bench.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Dt1({0x00, 0x00, 17}, &level, 1));
  EXPECT_EQ(bench.Slot({1, 1}).At(1 + 16), 200);
  EXPECT_EQ(bench.RowAtRead(4, 25, 5, 50), "PATCH NOT SENT! - Bytes above 127.  Hit any key...");
  EXPECT_EQ(bench.RowAtRead(5, 25), EditorBench::PromptRow());
}
}  // namespace

namespace {
// A held key on a complete page: the repeats waiting behind the first step
// move the value by their count and go out as one DT1 of the byte, stopping
// at the range's end.
TEST(CompleteSends, RepeatsWaitingBehindAStepAreOneMessage) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    uint8_t value;  // the bias level's byte (upper partial 1, offset 17), from 5
  } cases[] = {
      {"four up", std::vector<Key>(4, KeyForChar('=')), 9},
      {"down past the limit", std::vector<Key>(8, KeyForChar('-')), 0},
      {"up past the limit", std::vector<Key>(12, ExtendedKey(ScanCodes::KeypadPlus)), 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    PatchImage patch;
    patch.At(BiasLevel) = 5;
    bench.SetSlot({1, 1}, patch);
    bench.Type("\r");
    bench.Press(ScanCodes::F6);
    bench.Press(ScanCodes::F8);
    bench.Press(ScanCodes::Down);
    for (const Key key : c.keys) bench.t.terminal.Press(key);
    bench.Type("\x1b\x1b\x1b");
    ScriptedTerminal& terminal = bench.t.terminal;
    terminal.onKeyRead = [&](const Screen&) {
      if (terminal.keys.size() == c.keys.size() + 3) terminal.typedAhead = int(c.keys.size()) - 1;
    };
    bench.Edit();
    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Dt1(BiasLevelAddress, &c.value, 1));
    EXPECT_EQ(bench.Slot({1, 1}).At(BiasLevel), c.value);
  }
}
}  // namespace

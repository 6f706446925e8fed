#include <algorithm>
#include <cstring>

#include "d50/name_codec.h"
#include "editor_bench.h"

namespace {
using namespace ScanCodes;

constexpr PatchNumber FirstSlot{1, 1};

std::string Padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

TEST(SelectPatch, EnterOrTwoDigitsChooseThePatchAnyOtherKeyLeaves) {
  struct Case {
    const char* keys;
    bool edits;
    PatchNumber edited;
  };
  constexpr PatchNumber CurrentNumber{2, 5};
  constexpr Case Cases[] = {
      {"\r", true, CurrentNumber},    {"E", true, CurrentNumber},    {"e", true, CurrentNumber},
      {"37", true, {3, 7}},           {"11", true, {1, 1}},          {"88", true, {8, 8}},
      {"9", false, CurrentNumber},    {"0", false, CurrentNumber},   {"x", false, CurrentNumber},
      {"\x1b", false, CurrentNumber}, {"39", false, CurrentNumber},  {"30", false, CurrentNumber},
      {"3x", false, CurrentNumber},   {"3\r", false, CurrentNumber},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.keys);
    EditorBench bench;
    bench.p.patch.CurrentPatchNumber = CurrentNumber;
    for (int i = 0; i < PatchCount; ++i)
      bench.SetSlot(PatchNumberOfIndex(i), EditorBench::Pattern(i));
    bench.Type(c.keys);
    if (c.edits) bench.Type("\x1b\x1b");
    bench.Edit();

    EXPECT_EQ(bench.RowAtRead(0, 12, 9, 39), "Select Patch to (E)dit  (11 to 88) __? ");
    EXPECT_EQ(bench.RowAtRead(0, 14, 9, 36), "Press <Enter> for Current Patch:  25");
    EXPECT_EQ(bench.CursorAtRead(0), std::make_pair(48, 12));
    if (std::strlen(c.keys) > 1 && IsPatchDigit(c.keys[0])) {
      EXPECT_EQ(bench.RowAtRead(1, 12, 48, 1), std::string(1, c.keys[0]));
      EXPECT_EQ(bench.CursorAtRead(1), std::make_pair(49, 12));
    }
    EXPECT_EQ(bench.p.patch.CurrentPatchNumber, c.edited);
    if (c.edits) {
      const PatchImage slot = bench.Slot(c.edited);
      EXPECT_EQ(bench.p.patch.EditBuffer.Bytes, slot.Bytes);
      EXPECT_EQ(bench.p.patch.SavedPatch.Bytes, slot.Bytes);
    } else {
      EXPECT_EQ(bench.Reads(), std::strlen(c.keys)) << "the editor opened";
      EXPECT_EQ(bench.p.patch.EditBuffer.Bytes, PatchImage{}.Bytes);
    }
  }
}

TEST(EditPatch, TheEditLandsInTheChosenSlotAndTheScreenComesBack) {
  EditorBench bench;
  bench.Type("37");
  bench.Press(N);
  bench.Type("Z\r\x1b\x1b");
  bench.Edit();
  // Patch 37 lies at 2 x 3584 + 6 x 448; its name starts the PatchCommon block.
  EXPECT_EQ(bench.p.patch.Bank.PatchArea[9856 + 384], 26);
  int changed = 0;
  for (uint8_t b : bench.p.patch.Bank.PatchArea) changed += b != 0;
  EXPECT_EQ(changed, 1);

  // Row 25 is wiped in the normal colours and the bank menu is current again.
  const Colours normal = bench.p.shell.Scheme.NormalColours;
  EXPECT_EQ(RowText(bench.screen, 25), std::string(80, ' '));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(CellAt(bench.screen, column, 25).Attr, Attribute(normal.Fg, normal.Bg));
  ASSERT_EQ(bench.screen.Depth, 1);
  EXPECT_EQ(bench.screen.Stack[0], bench.p.shell.BankMenuWindow);
  // The bank menu as the select prompt left it, both digits echoed.
  for (int row = 1; row <= 24; ++row) {
    if (row != 12) {
      EXPECT_EQ(RowText(bench.screen, row), bench.RowAtRead(1, row)) << "row " << row;
    }
  }
  EXPECT_EQ(RowText(bench.screen, 12, 9, 41), "Select Patch to (E)dit  (11 to 88) __? 37");
}

// Every plus or minus sends the page's block, changed or not, before the next key.
TEST(EditorKeys, PlusAndMinusSendThePageBlockOnEveryCell) {
  const Key StepKeys[] = {KeyForChar('='), KeyForChar('+'), ExtendedKey(KeypadPlus),
                          KeyForChar('-'), KeyForChar('_'), ExtendedKey(KeypadMinus)};
  for (const PageBlockAddress& page : PageBlocks) {
    for (const Key key : StepKeys) {
      SCOPED_TRACE(testing::Message() << "page " << int(page.Page) << " scan " << int(key.Scan));
      EditorBench bench;
      bench.SetSlot(FirstSlot, EditorBench::Pattern(page.Page));
      bench.Type("\r");
      if (page.FunctionKey) bench.Press(page.FunctionKey);
      // The left ring from 34,11, then 48,8 and the right ring from 75,8: all 21 cells.
      bench.Press(Home);
      for (int i = 0; i < 10; ++i) bench.t.terminal.Press(key), bench.Press(Down);
      bench.Press(Right);
      bench.t.terminal.Press(key);
      bench.Press(Right);
      for (int i = 0; i < 10; ++i) bench.t.terminal.Press(key), bench.Press(Down);
      if (page.FunctionKey) bench.Press(Escape);
      bench.Type("\x1b\x1b");
      bench.Edit();

      const auto sent = bench.Sent();
      ASSERT_EQ(sent.size(), 21u);
      for (const auto& m : sent) {
        ASSERT_EQ(m.size(), 8u + 64 + 2);
        const auto header = Dt1(page.Address, nullptr, 0);
        EXPECT_TRUE(std::equal(header.begin(), header.begin() + 8, m.begin())) << "header";
        EXPECT_EQ(m, Dt1(page.Address, m.data() + 8, 64)) << "checksum";
      }
      EXPECT_EQ(sent.back(), BlockMessage(bench.p.patch.EditBuffer, page));
      EXPECT_EQ(bench.Slot(FirstSlot).Bytes, bench.p.patch.EditBuffer.Bytes);
    }
  }
}

TEST(EditorKeys, AValueAtItsLimitOrACellWithoutParameterStillSendsTheUnchangedBlock) {
  struct Case {
    const char* what;
    uint8_t value;  // for Bender Range, byte 411, on cell 34,11 (Home)
    std::vector<uint8_t> moves;
    char step;
  };
  const Case Cases[] = {
      {"at maximum", 12, {Home}, '='},
      {"at zero", 0, {Home}, '-'},
      {"no parameter, 75,14", 5, {End, Up, Up, Up, Up, Up}, '='},
      {"no parameter, 75,15", 5, {End, Up, Up, Up, Up}, '-'},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    PatchImage patch = EditorBench::Pattern(3);
    patch.At(411) = c.value;
    bench.SetSlot(FirstSlot, patch);
    bench.Type("\r");
    for (uint8_t scan : c.moves) bench.Press(scan);
    bench.t.terminal.Press(KeyForChar(c.step));
    bench.Type("\x1b\x1b");
    bench.Edit();

    ASSERT_EQ(bench.Sent().size(), 1u);
    EXPECT_EQ(bench.Sent()[0], BlockMessage(patch, PageBlocks[0]));
    EXPECT_EQ(bench.Slot(FirstSlot).Bytes, patch.Bytes);
    const size_t step = c.moves.size() + 1, after = step + 1;
    for (int row = 1; row <= 24; ++row)
      EXPECT_EQ(bench.RowAtRead(after, row), bench.RowAtRead(step, row));
  }
}

// A held + at 26 repeats a second kept stepping for half a second after it
// was let go, a 44 ms block for each repeat: the repeats that wait go out
// together, the value moved by their count.
TEST(EditorKeys, RepeatsWaitingBehindAStepAreOneBlock) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    uint8_t first;  // Bender Range (byte 411, cell 34,11 at Home, 3 before) in the first block
    uint8_t last;   // and at the end
    size_t blocks;
  };
  const Key plus = KeyForChar('+'), equals = KeyForChar('='), minus = KeyForChar('-');
  const Key padPlus = ExtendedKey(KeypadPlus), down = ExtendedKey(Down);
  const Case Cases[] = {
      {"five held", {plus, plus, equals, plus, plus}, 8, 8, 1},
      {"down to the limit", {minus, minus, minus, minus, minus}, 0, 0, 1},
      {"up to the limit", std::vector<Key>(14, padPlus), 12, 12, 1},
      {"another key between", {plus, plus, down, plus}, 5, 5, 2},
      {"plus then minus", {plus, plus, minus}, 5, 4, 2},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    PatchImage patch = EditorBench::Pattern(3);
    patch.At(411) = 3;
    bench.SetSlot(FirstSlot, patch);
    bench.Type("\r");
    bench.Press(Home);
    for (const Key key : c.keys) bench.t.terminal.Press(key);
    bench.Type("\x1b\x1b");
    // Once the first step is read, the others wait typed ahead.
    ScriptedTerminal& terminal = bench.t.terminal;
    terminal.onKeyRead = [&](const Screen&) {
      if (terminal.keys.size() == c.keys.size() + 2) terminal.typedAhead = int(c.keys.size()) - 1;
    };
    bench.Edit();

    ASSERT_EQ(bench.Sent().size(), c.blocks);
    EXPECT_EQ(bench.p.patch.EditBuffer.At(411), c.last);
    PatchImage stepped = patch;
    stepped.At(411) = c.first;
    EXPECT_EQ(bench.Sent()[0], BlockMessage(stepped, PageBlocks[0]));
  }
}

// Function keys change the page and keep the cell; F4 and other keys do nothing;
// Home and End reach their cells on every page.
TEST(EditorKeys, PagesAndCursorKeys) {
  EditorBench bench;
  bench.WatchPages();
  bench.Type("\r");
  const uint8_t Script[] = {End, F2, F4, Home, F7, F1, F5, F6, F3, End, Insert, Escape};
  for (uint8_t scan : Script) bench.Press(scan);
  bench.t.terminal.Press(KeyForChar('x'));
  bench.Type("\x1b\x1b");
  bench.Edit();

  const std::vector<int> PagesAtReads{0, 0, 0, 3, 3, 3, 6, 1, 2, 4, 5, 5, 5, 0, 0, 0};
  EXPECT_EQ(bench.pages, PagesAtReads);
  // The screen cursor stands one right and one down of the cell, on the value's last character.
  const std::pair<int, int> home{35, 12}, end{76, 22};
  const std::vector<std::pair<int, int>> CursorAtReads{home, end,  end,  end, home, home, home,
                                                       home, home, home, end, end,  end,  end};
  for (size_t i = 0; i < CursorAtReads.size(); ++i)
    EXPECT_EQ(bench.CursorAtRead(i + 1), CursorAtReads[i]) << i;
  EXPECT_TRUE(bench.Sent().empty());
}

TEST(EditorKeys, EscOrQLeaveAPageFirstThenAskAtThePromptLine) {
  for (const char* leave : {"\x1b", "q", "Q"}) {
    for (const PageBlockAddress& page : PageBlocks) {
      SCOPED_TRACE(testing::Message() << leave << " on page " << int(page.Page));
      EditorBench bench;
      bench.WatchPages();
      bench.Type("\r");
      if (page.FunctionKey) {
        bench.Press(page.FunctionKey);
        bench.Type(leave);
      }
      bench.Type(leave);
      bench.Type(leave);
      bench.Edit();
      const size_t prompt = bench.Reads() - 1;
      EXPECT_EQ(bench.pages[prompt], 0);
      EXPECT_EQ(bench.RowAtRead(prompt, 25, 1, 79),
                Padded("    <Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. ", 79));
      EXPECT_EQ(bench.CursorAtRead(prompt), std::make_pair(62, 25));  // behind the text
      const Colours prompts = bench.p.shell.Scheme.PromptColours;
      EXPECT_EQ(bench.AttrAtRead(prompt, 1, 25), Attribute(prompts.Fg, prompts.Bg));
      if (page.FunctionKey) {
        EXPECT_EQ(bench.pages[prompt - 1], 0);
        EXPECT_EQ(bench.RowAtRead(prompt - 1, 25), EditorBench::PromptRow());
      }
    }
  }
}

TEST(ExitPrompt, KeepRestoreOrGoOn) {
  struct Case {
    const char* answer;
    bool exits;
    bool restores;
  };
  constexpr Case Cases[] = {
      {"\x1b", true, false},   {"q", true, false},  {"Q", true, false},
      {"cy", true, true},      {"CY", true, true},  {"Cn", false, false},
      {"c\x1b", false, false}, {"x", false, false}, {"\r", false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.answer);
    EditorBench bench;
    const PatchImage original = EditorBench::Pattern(7);
    bench.SetSlot(FirstSlot, original);
    bench.Type("\r");
    bench.Press(N);
    bench.Type("ABC\r\x1b");
    bench.Type(c.answer);
    if (!c.exits) bench.Type("\x1b\x1b");
    bench.Edit();

    // Reads before the prompt's: select, N, three letters, Enter, Esc.
    const size_t prompt = 7;
    if (c.answer[0] == 'c' || c.answer[0] == 'C') {
      EXPECT_EQ(bench.RowAtRead(prompt + 1, 25, 5, 75),
                Padded("CANCEL EDIT and restore previous data?  (Y/N) ", 75));
    }
    if (!c.exits) {
      const size_t back = prompt + std::strlen(c.answer);
      EXPECT_EQ(bench.RowAtRead(back, 25), EditorBench::PromptRow());
      EXPECT_EQ(bench.CursorAtRead(back), std::make_pair(35, 12));
      EXPECT_EQ(bench.Reads(), back + 2);
    }
    PatchImage renamed = original;
    renamed.At(385) = 1, renamed.At(386) = 2, renamed.At(387) = 3;
    for (int i = 388; i <= 402; ++i) renamed.At(i) = 0;
    EXPECT_EQ(bench.Slot(FirstSlot).Bytes, c.restores ? original.Bytes : renamed.Bytes);
    EXPECT_EQ(bench.Sent().size(), 1u) << "only the name's block; a cancel sends nothing";
  }
}

// The answer to the current-patch request: marker, header, address, data, checksum, end.
std::vector<uint8_t> Answer(const PatchImage& patch, int first, int count) {
  std::vector<uint8_t> bytes{0xFF, 0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x00, 0x00};
  int sum = 0;
  for (int i = first; i < first + count; ++i) {
    bytes.push_back(patch.At(i));
    sum += patch.At(i);
  }
  bytes.push_back(static_cast<uint8_t>((128 - sum % 128) % 128));
  bytes.push_back(0xF7);
  return bytes;
}

TEST(EditorKeys, AReceiveIsKeptOrCancelledToThePatchAsTheEditBegan) {
  struct Case {
    const char* what;
    bool answered;
    const char* leave;
    bool keepsReceived;
  };
  constexpr Case Cases[] = {
      {"kept", true, "\x1b\x1b", true},
      {"cancelled", true,
       "\x1b"
       "cy",
       false},
      {"no answer", false, "\x1b\x1b", false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    PatchImage original = EditorBench::Pattern(1), received = EditorBench::Pattern(50);
    for (int i = 0; i < 18; ++i) {
      original.At(385 + i) = D50::AsciiToChar("ORIGINAL          "[i]);
      received.At(385 + i) = D50::AsciiToChar("RECEIVED          "[i]);
    }
    bench.SetSlot(FirstSlot, original);
    if (c.answered) {
      bench.t.mpu.AfterCommand(0x97, Answer(received, 1, 256));
      bench.t.mpu.AfterCommand(0x97, Answer(received, 257, 192));
    }
    bench.Type("\r");
    bench.Press(R);
    if (!c.answered) bench.Type(" ");  // answers the no-answer message
    bench.Type(c.leave);
    bench.Edit();

    EXPECT_EQ(bench.p.patch.SavedPatch.Bytes, original.Bytes);
    EXPECT_EQ(bench.Slot(FirstSlot).Bytes, c.keepsReceived ? received.Bytes : original.Bytes);
    const size_t after = c.answered ? 2 : 3;
    EXPECT_EQ(bench.RowAtRead(after, 25), EditorBench::PromptRow());
    // The page is drawn again from the EditBuffer, received or not.
    EXPECT_EQ(bench.RowAtRead(after, 5, 5, 31),
              std::string("Patch Name:  ") + (c.answered ? "RECEIVED" : "ORIGINAL") + "          ");
    if (!c.answered) {
      EXPECT_EQ(bench.RowAtRead(2, 25, 5, 68),
                "NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: 01   MIDI-3  Exclu: ON ? ");
    }
  }
}

TEST(EditorKeys, SendCopiesTheEditBufferAndSendsTheWholePatch) {
  EditorBench bench;
  const PatchImage patch = EditorBench::Pattern(9);
  bench.SetSlot(FirstSlot, patch);
  bench.Type("\r");
  bench.Press(S);
  bench.Type("\x1b\x1b");
  bench.Edit();
  EXPECT_EQ(bench.p.patch.SendBuffer.Bytes, patch.Bytes);
  const auto sent = bench.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Dt1({0x00, 0x00, 0x00}, &patch.Bytes[0], 256));
  EXPECT_EQ(sent[1], Dt1({0x00, 0x02, 0x00}, &patch.Bytes[256], 192));
  EXPECT_EQ(bench.RowAtRead(2, 25), EditorBench::PromptRow());
}

// A byte above 127 would cut the message short or reset the synthesizer:
// nothing of that block or patch goes out, and row 25 says so until a key.
TEST(EditorKeys, ABlockOrPatchWithBytesAbove127IsNotSentAndRow25SaysSo) {
  EditorBench bench;
  PatchImage patch = EditorBench::Pattern(4);
  patch.At(440) = 0xFF;  // in PatchCommon, page 0's block
  bench.SetSlot(FirstSlot, patch);
  bench.Type("\r");
  bench.t.terminal.Press(KeyForChar('='));  // read 1; its message waits at read 2
  bench.Type("k");
  bench.Press(N);  // read 3: the name, then its block
  bench.Type("\rk");
  bench.Press(F1);
  bench.t.terminal.Press(KeyForChar('='));  // page 1's block is sound
  bench.Press(S);                           // the whole patch is not
  bench.Type("k\x1b\x1b\x1b");
  bench.Edit();

  const auto sent = bench.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], BlockMessage(bench.p.patch.EditBuffer, PageBlocks[1]));
  const std::string message = "PATCH NOT SENT! - Bytes above 127.  Hit any key...";
  for (size_t read : {2u, 5u, 9u}) {
    SCOPED_TRACE(read);
    EXPECT_EQ(bench.RowAtRead(read, 25, 5, 76), Padded(message, 76));
    EXPECT_EQ(bench.RowAtRead(read + 1, 25), EditorBench::PromptRow());
  }
}

// A block the interface did not acknowledge, or its port could not send, is
// an edit the synthesizer did not hear: row 25 says so until a key.
TEST(EditorKeys, ABlockThatDidNotGoOutSaysSoOnRow25) {
  for (const bool acknowledged : {false, true}) {
    SCOPED_TRACE(acknowledged ? "the port could not send" : "no acknowledge");
    EditorBench bench;
    bench.SetSlot(FirstSlot, EditorBench::Pattern(4));
    bench.Type("\r");
    bench.t.terminal.Press(KeyForChar('='));  // read 1; its message waits at read 2
    bench.Type("k\x1b\x1b");
    bench.t.mpu.acknowledge = acknowledged;
    bench.t.mpu.whenDrained = [&] { ++bench.t.mpu.unsent; };
    bench.Edit();
    EXPECT_EQ(bench.RowAtRead(2, 25, 5, 76),
              Padded("PATCH NOT SENT! - MIDI not responding.  Hit any key...", 76));
    EXPECT_EQ(bench.RowAtRead(3, 25), EditorBench::PromptRow());
  }
}

TEST(EditorKeys, PickLeavesOnPageZeroAndQueuesTheBankKeys) {
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    EditorBench bench;
    bench.p.patch.BankFilled = filled;
    bench.Type("\r");
    bench.Press(F5);
    bench.Press(N);
    bench.Type("Pk\r");
    bench.Type("p");
    bench.Edit();
    EXPECT_EQ(bench.p.editor.EditPage, 0);
    EXPECT_EQ(bench.p.patch.BankFilled, filled);
    EXPECT_EQ(bench.Slot(FirstSlot).At(129), D50::AsciiToChar('P'));
    EXPECT_EQ(bench.Slot(FirstSlot).At(130), D50::AsciiToChar('k'));
    std::string queued;
    for (int i = 0; i < bench.screen.KeyCount; ++i)
      queued += static_cast<char>(bench.screen.TypeAhead[size_t(i)].Char);
    EXPECT_EQ(queued, filled ? "BP" : "B");
    EXPECT_EQ(bench.screen.TypeAhead[0].Scan, ScanCodes::B);
  }
}

TEST(EditPatch, PageAndCursorOutliveTheEdit) {
  EditorBench bench;
  bench.WatchPages();
  bench.Type("\r");
  bench.Press(End);
  bench.Press(F2);
  bench.Type("\x1b\x1b\x1b");
  bench.Edit();
  const size_t firstEdit = bench.Reads();
  bench.Type("E\x1b\x1b");
  bench.Edit();
  EXPECT_EQ(bench.pages[firstEdit + 1], 0);
  EXPECT_EQ(bench.CursorAtRead(firstEdit + 1), std::make_pair(76, 22));
}
}  // namespace

#include <algorithm>
#include <cstring>

#include "d50/name_codec.h"
#include "editor_bench.h"

namespace {
using namespace ScanCodes;

constexpr PatchNumber kFirst{1, 1};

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
  constexpr PatchNumber kCurrent{2, 5};
  constexpr Case kCases[] = {
      {"\r", true, kCurrent},    {"E", true, kCurrent},    {"e", true, kCurrent},
      {"37", true, {3, 7}},      {"11", true, {1, 1}},     {"88", true, {8, 8}},
      {"9", false, kCurrent},    {"0", false, kCurrent},   {"x", false, kCurrent},
      {"\x1b", false, kCurrent}, {"39", false, kCurrent},  {"30", false, kCurrent},
      {"3x", false, kCurrent},   {"3\r", false, kCurrent},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    EditorBench e;
    e.p.patch.CurrentPatchNumber = kCurrent;
    for (int i = 0; i < PatchCount; ++i) e.SetSlot(PatchNumberOfIndex(i), EditorBench::Pattern(i));
    e.Type(c.keys);
    if (c.edits) e.Type("\x1b\x1b");
    e.Edit();

    EXPECT_EQ(e.RowAtRead(0, 12, 9, 39), "Select Patch to (E)dit  (11 to 88) __? ");
    EXPECT_EQ(e.RowAtRead(0, 14, 9, 36), "Press <Enter> for Current Patch:  25");
    EXPECT_EQ(e.CursorAtRead(0), std::make_pair(48, 12));
    if (std::strlen(c.keys) > 1 && IsPatchDigit(c.keys[0])) {
      EXPECT_EQ(e.RowAtRead(1, 12, 48, 1), std::string(1, c.keys[0]));
      EXPECT_EQ(e.CursorAtRead(1), std::make_pair(49, 12));
    }
    EXPECT_EQ(e.p.patch.CurrentPatchNumber, c.edited);
    if (c.edits) {
      const PatchImage slot = e.Slot(c.edited);
      EXPECT_EQ(e.p.patch.EditBuffer.Bytes, slot.Bytes);
      EXPECT_EQ(e.p.patch.SavedPatch.Bytes, slot.Bytes);
    } else {
      EXPECT_EQ(e.Reads(), std::strlen(c.keys)) << "the editor opened";
      EXPECT_EQ(e.p.patch.EditBuffer.Bytes, PatchImage{}.Bytes);
    }
  }
}

TEST(EditPatch, TheEditLandsInTheChosenSlotAndTheScreenComesBack) {
  EditorBench e;
  e.Type("37");
  e.Press(N);
  e.Type("Z\r\x1b\x1b");
  e.Edit();
  // Patch 37 lies at 2 x 3584 + 6 x 448; its name starts the PatchCommon block.
  EXPECT_EQ(e.p.patch.Bank.PatchArea[9856 + 384], 26);
  int changed = 0;
  for (uint8_t b : e.p.patch.Bank.PatchArea) changed += b != 0;
  EXPECT_EQ(changed, 1);

  // Row 25 is wiped in the normal colours and the bank menu is current again.
  const Colours normal = e.p.shell.Scheme.NormalColours;
  EXPECT_EQ(RowText(e.s, 25), std::string(80, ' '));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(CellAt(e.s, column, 25).Attr, Attribute(normal.Fg, normal.Bg));
  ASSERT_EQ(e.s.Depth, 1);
  EXPECT_EQ(e.s.Stack[0], e.p.shell.BankMenuWindow);
  // The bank menu as the select prompt left it, both digits echoed.
  for (int row = 1; row <= 24; ++row) {
    if (row != 12) {
      EXPECT_EQ(RowText(e.s, row), e.RowAtRead(1, row)) << "row " << row;
    }
  }
  EXPECT_EQ(RowText(e.s, 12, 9, 41), "Select Patch to (E)dit  (11 to 88) __? 37");
}

// Every plus or minus sends the page's block, changed or not, before the next key.
TEST(EditorKeys, PlusAndMinusSendThePageBlockOnEveryCell) {
  const Key kStepKeys[] = {KeyForChar('='), KeyForChar('+'), ExtendedKey(KeypadPlus),
                           KeyForChar('-'), KeyForChar('_'), ExtendedKey(KeypadMinus)};
  for (const PageBlockAddress& page : kPageBlocks) {
    for (const Key key : kStepKeys) {
      SCOPED_TRACE(testing::Message() << "page " << int(page.Page) << " scan " << int(key.Scan));
      EditorBench e;
      e.SetSlot(kFirst, EditorBench::Pattern(page.Page));
      e.Type("\r");
      if (page.FunctionKey) e.Press(page.FunctionKey);
      // The left ring from 34,11, then 48,8 and the right ring from 75,8: all 21 cells.
      e.Press(Home);
      for (int i = 0; i < 10; ++i) e.t.terminal.Press(key), e.Press(Down);
      e.Press(Right);
      e.t.terminal.Press(key);
      e.Press(Right);
      for (int i = 0; i < 10; ++i) e.t.terminal.Press(key), e.Press(Down);
      if (page.FunctionKey) e.Press(Escape);
      e.Type("\x1b\x1b");
      e.Edit();

      const auto sent = e.Sent();
      ASSERT_EQ(sent.size(), 21u);
      for (const auto& m : sent) {
        ASSERT_EQ(m.size(), 8u + 64 + 2);
        const auto header = Dt1(page.Address, nullptr, 0);
        EXPECT_TRUE(std::equal(header.begin(), header.begin() + 8, m.begin())) << "header";
        EXPECT_EQ(m, Dt1(page.Address, m.data() + 8, 64)) << "checksum";
      }
      EXPECT_EQ(sent.back(), BlockMessage(e.p.patch.EditBuffer, page));
      EXPECT_EQ(e.Slot(kFirst).Bytes, e.p.patch.EditBuffer.Bytes);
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
  const Case kCases[] = {
      {"at maximum", 12, {Home}, '='},
      {"at zero", 0, {Home}, '-'},
      {"no parameter, 75,14", 5, {End, Up, Up, Up, Up, Up}, '='},
      {"no parameter, 75,15", 5, {End, Up, Up, Up, Up}, '-'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EditorBench e;
    PatchImage patch = EditorBench::Pattern(3);
    patch.At(411) = c.value;
    e.SetSlot(kFirst, patch);
    e.Type("\r");
    for (uint8_t scan : c.moves) e.Press(scan);
    e.t.terminal.Press(KeyForChar(c.step));
    e.Type("\x1b\x1b");
    e.Edit();

    ASSERT_EQ(e.Sent().size(), 1u);
    EXPECT_EQ(e.Sent()[0], BlockMessage(patch, kPageBlocks[0]));
    EXPECT_EQ(e.Slot(kFirst).Bytes, patch.Bytes);
    const size_t step = c.moves.size() + 1, after = step + 1;
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(e.RowAtRead(after, row), e.RowAtRead(step, row));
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
  const Case kCases[] = {
      {"five held", {plus, plus, equals, plus, plus}, 8, 8, 1},
      {"down to the limit", {minus, minus, minus, minus, minus}, 0, 0, 1},
      {"up to the limit", std::vector<Key>(14, padPlus), 12, 12, 1},
      {"another key between", {plus, plus, down, plus}, 5, 5, 2},
      {"plus then minus", {plus, plus, minus}, 5, 4, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EditorBench e;
    PatchImage patch = EditorBench::Pattern(3);
    patch.At(411) = 3;
    e.SetSlot(kFirst, patch);
    e.Type("\r");
    e.Press(Home);
    for (const Key key : c.keys) e.t.terminal.Press(key);
    e.Type("\x1b\x1b");
    // Once the first step is read, the others wait typed ahead.
    ScriptedTerminal& terminal = e.t.terminal;
    terminal.onKeyRead = [&](const Screen&) {
      if (terminal.keys.size() == c.keys.size() + 2) terminal.typedAhead = int(c.keys.size()) - 1;
    };
    e.Edit();

    ASSERT_EQ(e.Sent().size(), c.blocks);
    EXPECT_EQ(e.p.patch.EditBuffer.At(411), c.last);
    PatchImage stepped = patch;
    stepped.At(411) = c.first;
    EXPECT_EQ(e.Sent()[0], BlockMessage(stepped, kPageBlocks[0]));
  }
}

// Function keys change the page and keep the cell; F4 and other keys do nothing;
// Home and End reach their cells on every page.
TEST(EditorKeys, PagesAndCursorKeys) {
  EditorBench e;
  e.WatchPages();
  e.Type("\r");
  const uint8_t kScript[] = {End, F2, F4, Home, F7, F1, F5, F6, F3, End, Insert, Escape};
  for (uint8_t scan : kScript) e.Press(scan);
  e.t.terminal.Press(KeyForChar('x'));
  e.Type("\x1b\x1b");
  e.Edit();

  const std::vector<int> kPages{0, 0, 0, 3, 3, 3, 6, 1, 2, 4, 5, 5, 5, 0, 0, 0};
  EXPECT_EQ(e.pages, kPages);
  // The screen cursor stands one right and one down of the cell, on the value's last character.
  const std::pair<int, int> home{35, 12}, end{76, 22};
  const std::vector<std::pair<int, int>> kCursor{home, end,  end,  end, home, home, home,
                                                 home, home, home, end, end,  end,  end};
  for (size_t i = 0; i < kCursor.size(); ++i) EXPECT_EQ(e.CursorAtRead(i + 1), kCursor[i]) << i;
  EXPECT_TRUE(e.Sent().empty());
}

TEST(EditorKeys, EscOrQLeaveAPageFirstThenAskAtThePromptLine) {
  for (const char* leave : {"\x1b", "q", "Q"}) {
    for (const PageBlockAddress& page : kPageBlocks) {
      SCOPED_TRACE(testing::Message() << leave << " on page " << int(page.Page));
      EditorBench e;
      e.WatchPages();
      e.Type("\r");
      if (page.FunctionKey) {
        e.Press(page.FunctionKey);
        e.Type(leave);
      }
      e.Type(leave);
      e.Type(leave);
      e.Edit();
      const size_t prompt = e.Reads() - 1;
      EXPECT_EQ(e.pages[prompt], 0);
      EXPECT_EQ(e.RowAtRead(prompt, 25, 1, 79),
                Padded("    <Esc> = Exit Editor and Save Changes.  Or (C)ancel Edit. ", 79));
      EXPECT_EQ(e.CursorAtRead(prompt), std::make_pair(62, 25));  // behind the text
      const Colours prompts = e.p.shell.Scheme.PromptColours;
      EXPECT_EQ(e.AttrAtRead(prompt, 1, 25), Attribute(prompts.Fg, prompts.Bg));
      if (page.FunctionKey) {
        EXPECT_EQ(e.pages[prompt - 1], 0);
        EXPECT_EQ(e.RowAtRead(prompt - 1, 25), EditorBench::PromptRow());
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
  constexpr Case kCases[] = {
      {"\x1b", true, false},   {"q", true, false},  {"Q", true, false},
      {"cy", true, true},      {"CY", true, true},  {"Cn", false, false},
      {"c\x1b", false, false}, {"x", false, false}, {"\r", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    EditorBench e;
    const PatchImage original = EditorBench::Pattern(7);
    e.SetSlot(kFirst, original);
    e.Type("\r");
    e.Press(N);
    e.Type("ABC\r\x1b");
    e.Type(c.answer);
    if (!c.exits) e.Type("\x1b\x1b");
    e.Edit();

    // Reads before the prompt's: select, N, three letters, Enter, Esc.
    const size_t prompt = 7;
    if (c.answer[0] == 'c' || c.answer[0] == 'C') {
      EXPECT_EQ(e.RowAtRead(prompt + 1, 25, 5, 75),
                Padded("CANCEL EDIT and restore previous data?  (Y/N) ", 75));
    }
    if (!c.exits) {
      const size_t back = prompt + std::strlen(c.answer);
      EXPECT_EQ(e.RowAtRead(back, 25), EditorBench::PromptRow());
      EXPECT_EQ(e.CursorAtRead(back), std::make_pair(35, 12));
      EXPECT_EQ(e.Reads(), back + 2);
    }
    PatchImage renamed = original;
    renamed.At(385) = 1, renamed.At(386) = 2, renamed.At(387) = 3;
    for (int i = 388; i <= 402; ++i) renamed.At(i) = 0;
    EXPECT_EQ(e.Slot(kFirst).Bytes, c.restores ? original.Bytes : renamed.Bytes);
    EXPECT_EQ(e.Sent().size(), 1u) << "only the name's block; a cancel sends nothing";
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
  constexpr Case kCases[] = {
      {"kept", true, "\x1b\x1b", true},
      {"cancelled", true,
       "\x1b"
       "cy",
       false},
      {"no answer", false, "\x1b\x1b", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EditorBench e;
    PatchImage original = EditorBench::Pattern(1), received = EditorBench::Pattern(50);
    for (int i = 0; i < 18; ++i) {
      original.At(385 + i) = D50::AsciiToChar("ORIGINAL          "[i]);
      received.At(385 + i) = D50::AsciiToChar("RECEIVED          "[i]);
    }
    e.SetSlot(kFirst, original);
    if (c.answered) {
      e.t.mpu.AfterCommand(0x97, Answer(received, 1, 256));
      e.t.mpu.AfterCommand(0x97, Answer(received, 257, 192));
    }
    e.Type("\r");
    e.Press(R);
    if (!c.answered) e.Type(" ");  // answers the no-answer message
    e.Type(c.leave);
    e.Edit();

    EXPECT_EQ(e.p.patch.SavedPatch.Bytes, original.Bytes);
    EXPECT_EQ(e.Slot(kFirst).Bytes, c.keepsReceived ? received.Bytes : original.Bytes);
    const size_t after = c.answered ? 2 : 3;
    EXPECT_EQ(e.RowAtRead(after, 25), EditorBench::PromptRow());
    // The page is drawn again from the EditBuffer, received or not.
    EXPECT_EQ(e.RowAtRead(after, 5, 5, 31),
              std::string("Patch Name:  ") + (c.answered ? "RECEIVED" : "ORIGINAL") + "          ");
    if (!c.answered) {
      EXPECT_EQ(e.RowAtRead(2, 25, 5, 68),
                "NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: 01   MIDI-3  Exclu: ON ? ");
    }
  }
}

TEST(EditorKeys, SendCopiesTheEditBufferAndSendsTheWholePatch) {
  EditorBench e;
  const PatchImage patch = EditorBench::Pattern(9);
  e.SetSlot(kFirst, patch);
  e.Type("\r");
  e.Press(S);
  e.Type("\x1b\x1b");
  e.Edit();
  EXPECT_EQ(e.p.patch.SendBuffer.Bytes, patch.Bytes);
  const auto sent = e.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Dt1({0x00, 0x00, 0x00}, &patch.Bytes[0], 256));
  EXPECT_EQ(sent[1], Dt1({0x00, 0x02, 0x00}, &patch.Bytes[256], 192));
  EXPECT_EQ(e.RowAtRead(2, 25), EditorBench::PromptRow());
}

// A byte above 127 would cut the message short or reset the synthesizer:
// nothing of that block or patch goes out, and row 25 says so until a key.
TEST(EditorKeys, ABlockOrPatchWithBytesAbove127IsNotSentAndRow25SaysSo) {
  EditorBench e;
  PatchImage patch = EditorBench::Pattern(4);
  patch.At(440) = 0xFF;  // in PatchCommon, page 0's block
  e.SetSlot(kFirst, patch);
  e.Type("\r");
  e.t.terminal.Press(KeyForChar('='));  // read 1; its message waits at read 2
  e.Type("k");
  e.Press(N);  // read 3: the name, then its block
  e.Type("\rk");
  e.Press(F1);
  e.t.terminal.Press(KeyForChar('='));  // page 1's block is sound
  e.Press(S);                           // the whole patch is not
  e.Type("k\x1b\x1b\x1b");
  e.Edit();

  const auto sent = e.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], BlockMessage(e.p.patch.EditBuffer, kPageBlocks[1]));
  const std::string message = "PATCH NOT SENT! - Bytes above 127.  Hit any key...";
  for (size_t read : {2u, 5u, 9u}) {
    SCOPED_TRACE(read);
    EXPECT_EQ(e.RowAtRead(read, 25, 5, 76), Padded(message, 76));
    EXPECT_EQ(e.RowAtRead(read + 1, 25), EditorBench::PromptRow());
  }
}

// A block the interface did not acknowledge, or its port could not send, is
// an edit the synthesizer did not hear: row 25 says so until a key.
TEST(EditorKeys, ABlockThatDidNotGoOutSaysSoOnRow25) {
  for (const bool acknowledged : {false, true}) {
    SCOPED_TRACE(acknowledged ? "the port could not send" : "no acknowledge");
    EditorBench e;
    e.SetSlot(kFirst, EditorBench::Pattern(4));
    e.Type("\r");
    e.t.terminal.Press(KeyForChar('='));  // read 1; its message waits at read 2
    e.Type("k\x1b\x1b");
    e.t.mpu.acknowledge = acknowledged;
    e.t.mpu.whenDrained = [&] { ++e.t.mpu.unsent; };
    e.Edit();
    EXPECT_EQ(e.RowAtRead(2, 25, 5, 76),
              Padded("PATCH NOT SENT! - MIDI not responding.  Hit any key...", 76));
    EXPECT_EQ(e.RowAtRead(3, 25), EditorBench::PromptRow());
  }
}

TEST(EditorKeys, PickLeavesOnPageZeroAndQueuesTheBankKeys) {
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    EditorBench e;
    e.p.patch.BankFilled = filled;
    e.Type("\r");
    e.Press(F5);
    e.Press(N);
    e.Type("Pk\r");
    e.Type("p");
    e.Edit();
    EXPECT_EQ(e.p.editor.EditPage, 0);
    EXPECT_EQ(e.p.patch.BankFilled, filled);
    EXPECT_EQ(e.Slot(kFirst).At(129), D50::AsciiToChar('P'));
    EXPECT_EQ(e.Slot(kFirst).At(130), D50::AsciiToChar('k'));
    std::string queued;
    for (int i = 0; i < e.s.KeyCount; ++i)
      queued += static_cast<char>(e.s.TypeAhead[size_t(i)].Char);
    EXPECT_EQ(queued, filled ? "BP" : "B");
    EXPECT_EQ(e.s.TypeAhead[0].Scan, ScanCodes::B);
  }
}

TEST(EditPatch, PageAndCursorOutliveTheEdit) {
  EditorBench e;
  e.WatchPages();
  e.Type("\r");
  e.Press(End);
  e.Press(F2);
  e.Type("\x1b\x1b\x1b");
  e.Edit();
  const size_t firstEdit = e.Reads();
  e.Type("E\x1b\x1b");
  e.Edit();
  EXPECT_EQ(e.pages[firstEdit + 1], 0);
  EXPECT_EQ(e.CursorAtRead(firstEdit + 1), std::make_pair(76, 22));
}
}  // namespace

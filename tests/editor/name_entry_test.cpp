#include <cstring>

#include "d50/name_codec.h"
#include "editor_bench.h"

namespace {
using namespace ScanCodes;

constexpr PatchNumber FirstSlot{1, 1};
constexpr int PatchName = 385, LowerName = 321, UpperName = 129;

struct NameCase {
  uint8_t page;
  const char* typed;
  int field;                   // first position of the name that changes
  std::vector<uint8_t> codes;  // what it holds afterwards, blanks included
};

std::vector<uint8_t> Codes(const PatchImage& patch, int first, size_t count) {
  return {patch.Bytes.begin() + first - 1, patch.Bytes.begin() + first - 1 + long(count)};
}

std::vector<uint8_t> Letters(int first, int count, size_t length) {
  std::vector<uint8_t> codes(length, 0);
  for (int i = 0; i < count; ++i) codes[size_t(i)] = uint8_t(first + i);
  return codes;
}

TEST(NameEntry, TheTypedNameIsStoredInTheSynthesizersCodeAndShown) {
  const std::vector<uint8_t> TwoWords{1, 2, 0, 3, 4, 0, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const NameCase Cases[] = {
      {0, "AB CD EFG", PatchName, TwoWords},
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXY", PatchName, Letters(1, 18, 18)},
      // Longer than the window: the echo stays inside it, the name keeps 18.
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", PatchName, Letters(1, 18, 18)},
      {0, "a!.0-z", PatchName, {27, 0, 0, 62, 63, 52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, "lo", LowerName, {38, 41, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, "ABCDEFGHIJKLMNO", LowerName, Letters(1, 10, 10)},
      {5, "0-9", LowerName, {62, 63, 61, 0, 0, 0, 0, 0, 0, 0}},
      {2, "Up", UpperName, {21, 42, 0, 0, 0, 0, 0, 0, 0, 0}},
      {4, "XYZ", UpperName, Letters(24, 3, 10)},
      {6, "ABCDEFGHIJKLMNOPQRSTU", UpperName, Letters(1, 10, 10)},
  };
  for (const NameCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << "page " << int(c.page) << " typed " << c.typed);
    const PageBlockAddress& page = PageBlocks[c.page];
    EditorBench bench;
    PatchImage before = EditorBench::Pattern(11);
    for (int field : {PatchName, LowerName, UpperName})
      for (int i = 0; i < 18; ++i) before.At(field + i) = uint8_t(1 + (i + field) % 60);
    bench.SetSlot(FirstSlot, before);
    bench.Type("\r");
    if (page.FunctionKey) bench.Press(page.FunctionKey);
    bench.Press(N);
    bench.Type(c.typed);
    bench.Type("\r");
    if (page.FunctionKey) bench.Press(Escape);
    bench.Type("\x1b\x1b");
    bench.Edit();

    const bool patchName = c.field == PatchName;
    const size_t firstTyped = page.FunctionKey ? 3 : 2, enter = firstTyped + std::strlen(c.typed);
    const std::string prompt = patchName ? "Enter Patch Name (18 Characters and/or spaces)? "
                                         : std::string("Enter ") +
                                               (c.field == LowerName ? "Lower" : "Upper") +
                                               " Tone Name (10 Characters and/or spaces)? ";
    const int window = patchName ? 53 : 58;
    EXPECT_EQ(bench.RowAtRead(firstTyped, 25, 5, int(prompt.size())), prompt);
    EXPECT_EQ(bench.CursorAtRead(firstTyped), std::make_pair(window, 25));
    EXPECT_EQ(bench.RowAtRead(enter, 25, 5, int(prompt.size())), prompt);
    const Colours prompts = bench.p.shell.Scheme.PromptColours;
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(bench.AttrAtRead(enter, column, 25), Attribute(prompts.Fg, prompts.Bg)) << column;

    const PatchImage after = bench.Slot(FirstSlot);
    EXPECT_EQ(Codes(after, c.field, c.codes.size()), c.codes);
    PatchImage expected = before;
    for (size_t i = 0; i < c.codes.size(); ++i) expected.At(c.field + int(i)) = c.codes[i];
    EXPECT_EQ(after.Bytes, expected.Bytes) << "only the name changes";

    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], BlockMessage(after, page));

    // Back in the loop: the prompt line again, the cursor on its cell, the name shown.
    const size_t back = enter + 1;
    EXPECT_EQ(bench.RowAtRead(back, 25), EditorBench::PromptRow());
    EXPECT_EQ(bench.CursorAtRead(back), std::make_pair(35, 12));
    std::string shown;
    for (uint8_t code : c.codes) shown += D50::CharToAscii(code);
    if (patchName) {
      EXPECT_EQ(bench.RowAtRead(back, 5, 5, 31), "Patch Name:  " + shown);
    } else {
      EXPECT_EQ(bench.RowAtRead(back, 7, c.field == LowerName ? 27 : 54, 23),
                (c.field == LowerName ? "Lower Tone:  " : "Upper Tone:  ") + shown);
    }
    int windowsInUse = 0;
    for (const ScreenWindow& w : bench.screen.Pool) windowsInUse += w.InUse;
    EXPECT_EQ(windowsInUse, 5) << "the entry window is given back";
  }
}

TEST(NameEntry, AnEmptyEntryKeepsTheNameButTheBlockIsSent) {
  for (const char* typed : {"", "AB\x1b", "A\b"}) {
    for (const uint8_t pageNumber : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "page " << int(pageNumber) << " typed " << typed);
      const PageBlockAddress& page = PageBlocks[pageNumber];
      EditorBench bench;
      const PatchImage before = EditorBench::Pattern(20);
      bench.SetSlot(FirstSlot, before);
      bench.Type("\r");
      if (page.FunctionKey) bench.Press(page.FunctionKey);
      bench.Press(N);
      bench.Type(typed);
      bench.Type("\r");
      if (page.FunctionKey) bench.Press(Escape);
      bench.Type("\x1b\x1b");
      bench.Edit();

      EXPECT_EQ(bench.Slot(FirstSlot).Bytes, before.Bytes);
      const auto sent = bench.Sent();
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], BlockMessage(before, page));
      const size_t back = (page.FunctionKey ? 3 : 2) + std::strlen(typed) + 1;
      EXPECT_EQ(bench.RowAtRead(back, 25), EditorBench::PromptRow());
    }
  }
}
}  // namespace

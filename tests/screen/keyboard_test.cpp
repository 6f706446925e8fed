// The type-ahead buffer: keys typed ahead on the terminal, keys stuffed by the
// program, and flushing.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "screen/screen.h"

namespace {
// A terminal on which keys have been typed ahead: polls find them.
class TypedAheadTerminal final : public Terminal {
 public:
  void Present(const Screen&) override {}
  bool ReadKey(Key& key, int timeoutMs) override {
    if (keys.empty()) {
      if (timeoutMs >= 0) return false;
      ++blockedReads;
      key = Key{'!', 2};  // what the user types once the program waits
      return true;
    }
    key = keys.front();
    keys.pop_front();
    return true;
  }
  void Bell() override {}
  void Type(std::string_view chars) {
    for (char c : chars) keys.push_back(KeyForChar(c));
  }
  std::deque<Key> keys;
  int blockedReads = 0;
};

struct Keyboard : ::testing::Test {
  void SetUp() override { s.Term = &term; }
  // The characters of the next n keys.
  std::string Take(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(GetKey(s));
    return out;
  }
  Screen s;
  TypedAheadTerminal term;
};

TEST_F(Keyboard, StuffedKeysComeBackInOrderWithTheirScanCodes) {
  EXPECT_EQ(StuffKeys(s, "QE12"), 0);
  EXPECT_EQ(GetKey(s), 'Q');
  EXPECT_EQ(s.ScanCode, ScanCodes::Q);
  EXPECT_EQ(GetKey(s), 'E');
  EXPECT_EQ(s.ScanCode, ScanCodes::E);
  EXPECT_EQ(Take(2), "12");
  EXPECT_EQ(term.blockedReads, 0);
  EXPECT_EQ(GetKey(s), '!');  // the buffer is empty: the terminal is read
  EXPECT_EQ(term.blockedReads, 1);
}

TEST_F(Keyboard, TheBufferHoldsFifteenKeysAndHandsBackTheRest) {
  EXPECT_EQ(StuffKeys(s, "0123456789ABCDEFG"), 2);
  EXPECT_EQ(StuffKeys(s, "H"), 1);
  EXPECT_EQ(Take(15), "0123456789ABCDE");
  EXPECT_EQ(GetKey(s), '!');
}

TEST_F(Keyboard, KeysTypedAheadComeBeforeStuffedOnesAndTakeTheirRoom) {
  term.Type("xy");
  EXPECT_EQ(StuffKeys(s, "BP"), 0);
  EXPECT_EQ(Take(4), "xyBP");

  term.Type("abcdefghijklmn");  // 14 typed ahead: room for one more
  EXPECT_EQ(StuffKeys(s, "QE1"), 2);
  EXPECT_EQ(Take(15), "abcdefghijklmnQ");
  EXPECT_EQ(GetKey(s), '!');
}

TEST_F(Keyboard, FlushDiscardsTypedAndStuffedKeys) {
  term.Type("xy");
  StuffKeys(s, "BP");
  term.Type("z");
  FlushKeys(s);
  EXPECT_TRUE(term.keys.empty());
  EXPECT_EQ(s.KeyCount, 0);
  EXPECT_EQ(GetKey(s), '!');
}

TEST(KeyboardWithoutTerminal, GetKeyGivesEscape) {
  Screen s;
  EXPECT_EQ(GetKey(s), EscapeChar);
  EXPECT_EQ(s.ScanCode, ScanCodes::Escape);
}
}  // namespace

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
  void SetUp() override { screen.Term = &term; }
  // The characters of the next n keys.
  std::string Take(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(GetKey(screen));
    return out;
  }
  Screen screen;
  TypedAheadTerminal term;
};

TEST_F(Keyboard, StuffedKeysComeBackInOrderWithTheirScanCodes) {
  EXPECT_EQ(StuffKeys(screen, "QE12"), 0);
  EXPECT_EQ(GetKey(screen), 'Q');
  EXPECT_EQ(screen.ScanCode, ScanCodes::Q);
  EXPECT_EQ(GetKey(screen), 'E');
  EXPECT_EQ(screen.ScanCode, ScanCodes::E);
  EXPECT_EQ(Take(2), "12");
  EXPECT_EQ(term.blockedReads, 0);
  EXPECT_EQ(GetKey(screen), '!');  // the buffer is empty: the terminal is read
  EXPECT_EQ(term.blockedReads, 1);
}

TEST_F(Keyboard, TheBufferHoldsFifteenKeysAndHandsBackTheRest) {
  EXPECT_EQ(StuffKeys(screen, "0123456789ABCDEFG"), 2);
  EXPECT_EQ(StuffKeys(screen, "H"), 1);
  EXPECT_EQ(Take(15), "0123456789ABCDE");
  EXPECT_EQ(GetKey(screen), '!');
}

TEST_F(Keyboard, KeysTypedAheadComeBeforeStuffedOnesAndTakeTheirRoom) {
  term.Type("xy");
  EXPECT_EQ(StuffKeys(screen, "BP"), 0);
  EXPECT_EQ(Take(4), "xyBP");

  term.Type("abcdefghijklmn");  // 14 typed ahead: room for one more
  EXPECT_EQ(StuffKeys(screen, "QE1"), 2);
  EXPECT_EQ(Take(15), "abcdefghijklmnQ");
  EXPECT_EQ(GetKey(screen), '!');
}

TEST_F(Keyboard, FlushDiscardsTypedAndStuffedKeys) {
  term.Type("xy");
  StuffKeys(screen, "BP");
  term.Type("z");
  FlushKeys(screen);
  EXPECT_TRUE(term.keys.empty());
  EXPECT_EQ(screen.KeyCount, 0);
  EXPECT_EQ(GetKey(screen), '!');
}

TEST(KeyboardWithoutTerminal, GetKeyGivesEscape) {
  Screen screen;
  EXPECT_EQ(GetKey(screen), EscapeChar);
  EXPECT_EQ(screen.ScanCode, ScanCodes::Escape);
}
}  // namespace

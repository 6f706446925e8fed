// Keys put together from codes as they arrive, with the time between them.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "screen/key_assembly.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace {
constexpr Key EscapeKey{EscapeChar, ScanCodes::Escape};
constexpr Key UpKey = ExtendedKey(ScanCodes::Up);

struct Assembly : ::testing::Test {
  void Arrive(std::string_view bytes, int64_t atMs) {
    for (char c : bytes)
      ASSERT_TRUE(AddInput(assembly, {static_cast<unsigned char>(c), false}, atMs));
  }
  // The keys ready at a time, in order.
  std::vector<Key> Ready(int64_t atMs) {
    std::vector<Key> keys;
    Key key;
    while (TakeKey(assembly, atMs, key)) keys.push_back(key);
    return keys;
  }
  KeyAssembly assembly;
};

TEST_F(Assembly, ASequenceSplitByTheLineIsOneKey) {
  Arrive("\033", 0);
  EXPECT_TRUE(Ready(10).empty());
  Arrive("O", 10);
  EXPECT_TRUE(Ready(30).empty());  // the delay runs from the last code
  EXPECT_EQ(SettlesWithin(assembly, 30), 5);
  Arrive("x", 34);
  EXPECT_EQ(Ready(34), std::vector<Key>{UpKey});
  EXPECT_EQ(SettlesWithin(assembly, 34), -1);
}

TEST_F(Assembly, ALoneEscapeIsEscapeOnceTheDelayHasPassed) {
  Arrive("\033", 100);
  EXPECT_TRUE(Ready(100 + EscapeDelayMs - 1).empty());
  EXPECT_EQ(SettlesWithin(assembly, 100), EscapeDelayMs);
  EXPECT_EQ(Ready(100 + EscapeDelayMs), std::vector<Key>{EscapeKey});
}

TEST_F(Assembly, AnIntroducerThatNothingFollowsIsAltWithItsKey) {
  Arrive("\033O", 0);
  EXPECT_EQ(Ready(EscapeDelayMs), std::vector<Key>{ExtendedKey(24)});
}

TEST_F(Assembly, KeysComeInTheOrderTyped) {
  Arrive("a\033\033Oxb\033n", 0);
  // Escape and a letter is whole at once: no wait at the end.
  const std::vector<Key> keys{KeyForChar('a'), EscapeKey, UpKey, KeyForChar('b'),
                              ExtendedKey(ScanCodes::N)};
  EXPECT_EQ(Ready(0), keys);
}

TEST_F(Assembly, CodesWithoutAMeaningAreDroppedOnTheWay) {
  ASSERT_TRUE(AddInput(assembly, {KEY_MOUSE, true}, 0));
  Arrive("\033[1;5A", 0);  // Ctrl+Up
  Arrive("q", 0);
  EXPECT_EQ(Ready(0), std::vector<Key>{KeyForChar('q')});
}

// However long a sequence runs on, none of its bytes becomes a key.
TEST_F(Assembly, AFullAssemblyIsSettledAndItsSequenceDropped) {
  Arrive("\033[", 0);
  while (AddInput(assembly, {'1', false}, 0)) {
  }
  EXPECT_TRUE(Ready(0).empty());
  EXPECT_EQ(assembly.Count, 0u);
}
}  // namespace

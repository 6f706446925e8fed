#include "sound/audition.h"

#include <gtest/gtest.h>

TEST(Audition, TheTestNoteAsWritten) {
  struct Case {
    const char* text;
    bool valid;
    int note = 0, velocity = 0, length = 0;
  } cases[] = {
      {"C4,100,400", true, 60, 100, 400},
      {"C#4", true, 61, 100, 400},
      {"Db4,1", true, 61, 1, 400},
      {"c-1,127,10000", true, 0, 127, 10000},
      {"G9", true, 127, 100, 400},
      {"A0,64,1", true, 21, 64, 1},
      {"72,90", true, 72, 90, 400},
      {"G#9", false, 0, 0, 0},
      {"Cb-1", false, 0, 0, 0},
      {"128", false, 0, 0, 0},
      {"H4", false, 0, 0, 0},
      {"C4,0", false, 0, 0, 0},
      {"C4,128", false, 0, 0, 0},
      {"C4,100,0", false, 0, 0, 0},
      {"C4,100,10001", false, 0, 0, 0},
      {"C4,100,400,1", false, 0, 0, 0},
      {"C4,,400", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"C+4", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Outcome<TestNote> parsed = ParseTestNote(c.text);
    ASSERT_EQ(parsed.Ok(), c.valid) << c.text;
    if (!c.valid) continue;
    const TestNote& note = parsed.Value;
    EXPECT_EQ(note.Note, c.note) << c.text;
    EXPECT_EQ(note.Velocity, c.velocity) << c.text;
    EXPECT_EQ(note.LengthMs, c.length) << c.text;
    const Outcome<TestNote> again = ParseTestNote(TestNoteText(note));
    ASSERT_TRUE(again.Ok()) << TestNoteText(note);
    EXPECT_EQ(again.Value.Note, note.Note) << TestNoteText(note);
  }
}

TEST(Audition, OnAndOffOnTheBasicChannel) {
  const TestNote note{64, 90, 250};
  for (int channel : {1, 10, 16}) {
    const AuditionMessages messages = Audition(note, channel);
    const auto low = static_cast<uint8_t>(channel - 1);
    EXPECT_EQ(messages.On, (std::array<uint8_t, 3>{static_cast<uint8_t>(0x90 | low), 64, 90}));
    EXPECT_EQ(messages.Off, (std::array<uint8_t, 3>{static_cast<uint8_t>(0x80 | low), 64, 0x40}));
    EXPECT_EQ(messages.LengthMs, 250);
  }
}

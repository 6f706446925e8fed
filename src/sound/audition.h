#pragma once
// A test note on the synthesizer: Note On and, after its length, Note Off on
// the basic channel. The MIDI side sends the two messages and waits between.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "time/outcome.h"

struct TestNote {
  uint8_t Note = 60;  // C4
  uint8_t Velocity = 100;
  int LengthMs = 400;
};

// "C4,100,400": the note (C4 is 60; C#4, Db4, or a number 0-127), the
// velocity 1-127 and the length 1-10000 ms; the later ones may be left out.
// Or the reason.
Outcome<TestNote> ParseTestNote(std::string_view text);
// "C4,100,400", as ParseTestNote reads it.
std::string TestNoteText(const TestNote& note);

struct AuditionMessages {
  std::array<uint8_t, 3> On, Off;
  int LengthMs = 0;  // between the two
};
// channel: the basic channel, 1-16.
AuditionMessages Audition(const TestNote& note, int channel);

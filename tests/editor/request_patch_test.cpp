// The editor's request for the synthesizer's patch, when it cannot end well:
// what row 25 says, and that the edit buffer stays as it was.
#include "editor/request_patch.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {
std::string PromptRowAtKey(const TestProgram& t) {
  return GridRow(t.terminal.atKeyRead.at(0), 25, 5, 75);
}

PatchImage Marked() {
  PatchImage patch;
  patch.Bytes.fill(0x21);
  return patch;
}
}  // namespace

// The synthesizer to check is the one on the basic channel in use.
TEST(RequestCurrentPatch, NoAnswerNamesTheBasicChannelInUse) {
  const struct {
    uint8_t device;
    const char* channel;
  } cases[] = {{0, "01"}, {2, "03"}, {9, "10"}, {15, "16"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    TestProgram t;
    t.terminal.Type(" ");
    t.p.midi.Device = c.device;
    PatchImage edit = Marked();
    RequestCurrentPatch(t.p.screen, t.p.mpu, t.p.midi, edit);
    EXPECT_EQ(PromptRowAtKey(t), std::string("NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: ") +
                                     c.channel + "   MIDI-3  Exclu: ON ?        ");
    EXPECT_EQ(edit.Bytes, Marked().Bytes);
  }
}

// An interface that takes no command sends no request: nothing is waited
// for, and the row says the request did not go out.
TEST(RequestCurrentPatch, ARequestThatCouldNotBeSentSaysSo) {
  TestProgram t;
  t.mpu.acknowledge = false;
  t.terminal.Type(" ");
  PatchImage edit = Marked();
  const int64_t start = t.clock.now;
  RequestCurrentPatch(t.p.screen, t.p.mpu, t.p.midi, edit);
  EXPECT_EQ(PromptRowAtKey(t),
            "REQUEST NOT SENT! - the MIDI interface is not responding.  Hit any key...  ");
  EXPECT_EQ(t.mpu.Commands(), std::vector<uint8_t>{0xDF});
  EXPECT_TRUE(t.mpu.DataBytes().empty());
  EXPECT_LT(t.clock.now - start, 3'000'000);  // the bound of one command, not the answer's wait
  EXPECT_EQ(edit.Bytes, Marked().Bytes);
}

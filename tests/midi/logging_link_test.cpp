#include "midi/logging_link.h"

#include <gtest/gtest.h>

#include "script_link.h"
#include "transfer_rig.h"

namespace {
std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  int character;
  while ((character = std::fgetc(file)) != EOF) text += static_cast<char>(character);
  return text;
}

TEST(LoggingLink, WritesOneTimedLinePerMessageEachWay) {
  FakeClock clock;
  clock.now = 7'000'000;  // the log counts from its own start
  ScriptLink inner(clock);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  LoggingLink log(inner, clock, out, 0x04);

  clock.now += 1'234'567;
  const Bytes rejection = {0xF0, 0x41, 0x00, 0x14, 0x4F, 0xF7};
  log.Send(rejection.data(), rejection.size());
  EXPECT_EQ(inner.sent, std::vector<Bytes>{rejection});

  clock.now += 65'000'000;
  // A message split over two reads, real-time bytes inside it, running status.
  inner.Arrive({0xF0, 0x41, 0xFE, 0x00});
  uint8_t buffer[64];
  EXPECT_EQ(log.Receive(buffer, sizeof buffer, 0), 4u);
  inner.Arrive({0x14, 0xF7, 0x90, 0x3C, 0xF8, 0x40, 0x3C, 0x00, 0xC0, 0x05});
  EXPECT_EQ(log.Receive(buffer, 3, 0), 3u);
  EXPECT_EQ(log.Receive(buffer, sizeof buffer, 0), 7u);
  EXPECT_EQ(buffer[0], 0x3C);  // the bytes pass through unchanged

  log.ExclusiveInputChanged(true);
  EXPECT_EQ(inner.exclusiveChanges, std::vector<bool>{true});
  inner.forwardsThru = true;
  EXPECT_TRUE(log.ForwardThru(true));
  EXPECT_EQ(inner.thruAsked, std::vector<bool>{true});

  EXPECT_EQ(Contents(out),
            "# torvanellix MIDI log: the synthesizer on basic channel 5, device number 04\n"
            "1.234 out F0 41 00 14 4F F7\n"
            "66.234 in FE\n"
            "66.234 in F0 41 00 14 F7\n"
            "66.234 in F8\n"
            "66.234 in 90 3C 40\n"
            "66.234 in 90 3C 00\n"
            "66.234 in C0 05\n");
  std::fclose(out);
}
// The program ends (a signal, a quit) while a message is still coming in.
TEST(LoggingLink, WritesTheMessageComingInAsFarAsItCameWhenItEnds) {
  FakeClock clock;
  ScriptLink inner(clock);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    LoggingLink log(inner, clock, out, 0x00);
    inner.Arrive({0xF0, 0x41, 0x00, 0x14, 0x12});
    uint8_t buffer[8];
    EXPECT_EQ(log.Receive(buffer, sizeof buffer, 0), 5u);
  }
  EXPECT_EQ(Contents(out),
            "# torvanellix MIDI log: the synthesizer on basic channel 1, device number 00\n"
            "0.000 in F0 41 00 14 12\n");
  std::fclose(out);
}

TEST(LoggingLink, SaysWhatTheLinkDroppedOrCouldNotSendAndWhenItsPortWent) {
  FakeClock clock;
  ScriptLink script(clock);
  LeavingLink inner(script);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  LoggingLink log(inner, clock, out, 0x00);
  uint8_t buffer[16];
  clock.now = 2'500'000;
  inner.dropped = 3;
  script.Arrive({0x90, 0x3C, 0x40});
  EXPECT_EQ(log.Receive(buffer, sizeof buffer, 0), 3u);
  EXPECT_EQ(log.DroppedMessages(), 3u);
  log.Receive(buffer, sizeof buffer, 0);  // nothing new: no line
  const Bytes off = {0x80, 0x3C, 0x00};
  inner.unsent = 2;
  log.Send(off.data(), off.size());
  EXPECT_EQ(log.UnsentMessages(), 2u);
  log.Send(off.data(), off.size());  // nothing new: no line
  clock.now = 4'000'000;
  inner.dropped = 4;
  inner.gone = true;
  EXPECT_TRUE(log.Gone());
  EXPECT_TRUE(log.Gone());  // said once
  EXPECT_EQ(Contents(out),
            "# torvanellix MIDI log: the synthesizer on basic channel 1, device number 00\n"
            "2.500 dropped 3\n"
            "2.500 in 90 3C 40\n"
            "2.500 out 80 3C 00\n"
            "2.500 unsent 2\n"
            "2.500 out 80 3C 00\n"
            "4.000 dropped 1\n"
            "4.000 gone\n");
  std::fclose(out);
}
}  // namespace

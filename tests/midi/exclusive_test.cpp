#include "midi/exclusive.h"
#include "app/send_patch.h"
#include "editor/request_patch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "d50/editor_pages.h"
#include "fakes.h"
#include "midi/soft_mpu.h"
#include "midi/virtual_d50.h"

namespace {
using Bytes = std::vector<uint8_t>;

// A patch whose every position can be told from its neighbours' blocks.
PatchImage Numbered(int salt) {
  PatchImage image;
  for (int p = 1; p <= PatchSize; ++p) image.At(p) = static_cast<uint8_t>((p * 5 + salt) % 128);
  return image;
}

Bytes Positions(const PatchImage& image, int first, int last) {
  return Bytes(image.Bytes.begin() + first - 1, image.Bytes.begin() + last);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

int SumOf(const Bytes& bytes, size_t from, size_t to) {
  return std::accumulate(bytes.begin() + static_cast<long>(from),
                         bytes.begin() + static_cast<long>(to), 0);
}

// An answer as the interface hands it in: marker, then a DT1 as it came. Its
// device number is another on purpose: answers are counted by position, and
// only their checksum is checked.
Bytes Answer(const Bytes& address, const Bytes& data) {
  const int sum = SumOf(address, 0, address.size()) + SumOf(data, 0, data.size());
  return Cat({{0xFF, 0xF0, 0x41, 0x10, 0x14, 0x12},
              address,
              data,
              {static_cast<uint8_t>((128 - sum % 128) % 128), 0xF7}});
}

// The same answer with its checksum one off.
Bytes Damaged(Bytes answer) {
  answer[answer.size() - 2] = static_cast<uint8_t>((answer[answer.size() - 2] + 1) % 128);
  return answer;
}
}  // namespace

TEST(Checksum, MakesTheSumAMultipleOf128) {
  struct Case {
    uint16_t sum;
    uint8_t checksum;
  } cases[] = {{0, 0},       {2, 0x7E},   {0x43, 0x3D},   {128, 0},
               {0x7F, 0x01}, {129, 0x7F}, {128 * 200, 0}, {0xFFFF, 0x01}};
  for (const Case& c : cases) EXPECT_EQ(D50::Checksum(c.sum), c.checksum) << c.sum;
}

TEST(SendPatchBlock, EachPageSendsItsBlockToItsAddress) {
  struct Case {
    int page;
    Bytes address;
    int first;
  } cases[] = {{0, {0x00, 0x03, 0x00}, 385}, {1, {0x00, 0x02, 0x40}, 321},
               {2, {0x00, 0x01, 0x00}, 129}, {3, {0x00, 0x01, 0x40}, 193},
               {4, {0x00, 0x00, 0x00}, 1},   {5, {0x00, 0x02, 0x00}, 257},
               {6, {0x00, 0x00, 0x40}, 65}};
  const PatchImage edit = Numbered(3);
  for (const Case& c : cases) {
    TestProgram t;
    t.mpu.idleReadMicros = 0;  // the clock moves only with pauses
    EXPECT_EQ(SendPatchBlock(t.p.mpu, 0, edit, *D50::BlockOfEditPage(c.page)), SendStatus::Sent);
    EXPECT_EQ(t.mpu.Commands(), Bytes{0xDF}) << c.page;
    const auto sent = t.mpu.SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& bytes = sent[0].bytes;
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(
        Bytes(bytes.begin(), bytes.end() - 2),
        Cat({{0xF0, 0x41, 0x00, 0x14, 0x12}, c.address, Positions(edit, c.first, c.first + 63)}))
        << c.page;
    EXPECT_LT(bytes[72], 128);
    EXPECT_EQ((SumOf(bytes, 5, 72) + bytes[72]) % 128, 0) << c.page;
    EXPECT_EQ(bytes[73], 0xF7);
    EXPECT_EQ(t.clock.now, 0);
  }
}

TEST(SendPatchBlock, GoldenBytesOfPatchCommonAndUpperPartial1) {
  PatchImage edit;
  edit.At(385) = 0x10;  // first byte of the patch common block
  edit.At(448) = 0x20;
  edit.At(1) = 0x01;
  edit.At(64) = 0x02;
  edit.At(65) = 0x7F;  // next block: must not be sent with page 4
  TestProgram t;
  EXPECT_EQ(SendPatchBlock(t.p.mpu, 0, edit, PatchBlock::PatchCommon), SendStatus::Sent);
  EXPECT_EQ(SendPatchBlock(t.p.mpu, 0, edit, PatchBlock::UpperPartial1), SendStatus::Sent);
  Bytes page0 = Cat({{0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x03, 0x00, 0x10},
                     Bytes(62, 0),
                     {0x20, 0x4D, 0xF7}});  // 3 + 0x10 + 0x20 = 0x33
  Bytes page4 = Cat(
      {{0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x00, 0x00, 0x01}, Bytes(62, 0), {0x02, 0x7D, 0xF7}});
  const auto sent = t.mpu.SentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].bytes, page0);
  EXPECT_EQ(sent[1].bytes, page4);
}

TEST(EditPageBlocks, APageOutsideTheSevenHasNoBlock) {
  for (int page : {-1, 7, 200}) EXPECT_FALSE(D50::BlockOfEditPage(page).has_value()) << page;
}

TEST(ExclusiveMessages, EverySenderCarriesTheDeviceNumber) {
  // Basic channel 12: device number 0x0B, outside the checksum.
  const std::function<void(TestProgram&)> senders[] = {
      [](TestProgram& t) {
        EXPECT_EQ(SendPatchBlock(t.p.mpu, t.p.midi.Device, Numbered(1), PatchBlock::UpperCommon),
                  SendStatus::Sent);
      },
      [](TestProgram& t) { SendWholePatch(t.p.screen, t.p.mpu, t.p.midi, Numbered(2), 5, 25); },
      [](TestProgram& t) {
        PatchImage edit;
        t.terminal.Type("k");
        RequestCurrentPatch(t.p.screen, t.p.mpu, t.p.midi, edit);  // unanswered: one request
      },
  };
  for (const auto& send : senders) {
    TestProgram t;
    t.p.midi.Device = 0x0B;
    send(t);
    const auto sent = t.mpu.SentMessages();
    ASSERT_FALSE(sent.empty());
    for (const auto& m : sent) {
      EXPECT_EQ(Bytes(m.bytes.begin(), m.bytes.begin() + 4), (Bytes{0xF0, 0x41, 0x0B, 0x14}));
      EXPECT_EQ((SumOf(m.bytes, 5, m.bytes.size() - 1)) % 128, 0);
    }
  }
  EXPECT_EQ(D50::RejectionMessage(0x0F).Bytes[2], 0x0F);
}

TEST(ExclusiveMessages, DataAboveSevenBitsIsNeverWritten) {
  // 0xF7 would end the message early, 0xFF reset the synthesizer, 0x80 start a note off.
  for (uint8_t bad : {0x80, 0xF7, 0xFF}) {
    SCOPED_TRACE(bad);
    TestProgram t;
    const uint8_t data[3] = {0x01, bad, 0x02};
    EXPECT_EQ(SendExclusive(t.p.mpu, D50::DataSetMessage(0, {0, 0, 0}, data, 3)),
              SendStatus::NotSevenBit);
    EXPECT_EQ(SendExclusive(t.p.mpu, D50::DataSetMessage(0, {0, bad, 0}, data, 1)),
              SendStatus::NotSevenBit);
    PatchImage edit = Numbered(4);
    edit.At(400) = bad;  // in PatchCommon
    EXPECT_EQ(SendPatchBlock(t.p.mpu, 0, edit, PatchBlock::PatchCommon), SendStatus::NotSevenBit);
    EXPECT_TRUE(t.mpu.events.empty()) << "not even the 0xDF";
    // Another block goes out: only what a message carries counts.
    EXPECT_EQ(SendPatchBlock(t.p.mpu, 0, edit, PatchBlock::LowerCommon), SendStatus::Sent);
    EXPECT_EQ(t.mpu.SentMessages().size(), 1u);
  }
}

TEST(SendWholePatch, PatchWithABadByteInEitherHalfIsNotSentAtAll) {
  for (int position : {1, 256, 257, 448}) {
    SCOPED_TRACE(position);
    TestProgram t;
    PatchImage send = Numbered(5);
    send.At(position) = 0xF7;
    t.terminal.Type("k");
    SendWholePatch(t.p.screen, t.p.mpu, t.p.midi, send, 26, 24);
    EXPECT_TRUE(t.mpu.events.empty());
    ASSERT_EQ(t.terminal.atKeyRead.size(), 1u);
    EXPECT_EQ(GridRow(t.terminal.atKeyRead[0], 24, 26, 50),
              "PATCH NOT SENT! - Bytes above 127.  Hit any key...");
    EXPECT_TRUE(t.terminal.keys.empty());
  }
}

// A patch that did not go out whole says so where "Sending Patch!" stood.
TEST(SendWholePatch, APatchTheInterfaceOrItsPortDidNotTakeSaysSo) {
  for (const bool acknowledged : {false, true}) {
    SCOPED_TRACE(acknowledged ? "the port could not send" : "no acknowledge");
    TestProgram t;
    t.mpu.acknowledge = acknowledged;
    t.mpu.whenDrained = [&] { ++t.mpu.unsent; };
    t.terminal.Type("k");
    SendWholePatch(t.p.screen, t.p.mpu, t.p.midi, Numbered(5), 26, 24);
    ASSERT_EQ(t.terminal.atKeyRead.size(), 1u);
    EXPECT_EQ(GridRow(t.terminal.atKeyRead[0], 24, 26, 54),
              "PATCH NOT SENT! - MIDI not responding.  Hit any key...");
  }
}

TEST(SendWholePatch, ShowsTheTextAndSendsTwoHalvesAPauseApart) {
  TestProgram t;
  t.mpu.idleReadMicros = 0;  // the clock moves only with pauses
  const PatchImage send = Numbered(11);
  SendWholePatch(t.p.screen, t.p.mpu, t.p.midi, send, 26, 24);
  EXPECT_EQ(RowText(t.p.screen, 24, 26, 15), "Sending Patch! ");
  EXPECT_EQ(t.mpu.Commands(), (Bytes{0xDF, 0xDF}));
  const auto sent = t.mpu.SentMessages();
  ASSERT_EQ(sent.size(), 2u);
  const Bytes& first = sent[0].bytes;
  const Bytes& second = sent[1].bytes;
  ASSERT_EQ(first.size(), 266u);
  EXPECT_EQ(Bytes(first.begin(), first.end() - 2),
            Cat({{0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x00, 0x00}, Positions(send, 1, 256)}));
  EXPECT_EQ((SumOf(first, 5, 264) + first[264]) % 128, 0);
  ASSERT_EQ(second.size(), 202u);
  EXPECT_EQ(Bytes(second.begin(), second.end() - 2),
            Cat({{0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x02, 0x00}, Positions(send, 257, 448)}));
  EXPECT_EQ((0x02 + SumOf(second, 8, 200) + second[200]) % 128, 0);
  EXPECT_EQ(second[201], 0xF7);
  EXPECT_EQ(sent[0].at, 0);
  EXPECT_EQ(sent[1].at, 100'000);
  EXPECT_EQ(t.clock.now, 100'000);
}

namespace {
const Bytes FirstRequest = {0xF0, 0x41, 0x00, 0x14, 0x11, 0x00, 0x00,
                            0x00, 0x00, 0x02, 0x00, 0x7E, 0xF7};
const Bytes SecondRequest = {0xF0, 0x41, 0x00, 0x14, 0x11, 0x00, 0x02,
                             0x00, 0x00, 0x01, 0x40, 0x3D, 0xF7};
const char* const NoAnswerText =
    "NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: 01   MIDI-3  Exclu: ON ? ";
const char* const IncompleteText =
    "PATCH NOT RECEIVED COMPLETELY! - Edit Buffer unchanged.  Hit any key...";
const char* const DamagedText =
    "MIDI DATA DAMAGED!  Bad checksum - Edit Buffer unchanged.  Hit any key...";
}  // namespace

TEST(RequestCurrentPatch, StoresOnlyAWholeAnswer) {
  const PatchImage answer = Numbered(7);
  const PatchImage before = Numbered(40);
  const Bytes first = Answer({0x00, 0x00, 0x00}, Positions(answer, 1, 256));
  const Bytes second = Answer({0x00, 0x02, 0x00}, Positions(answer, 257, 448));
  struct Case {
    const char* name;
    std::vector<Bytes> answers;  // one for each 0x97
    bool stored;
    const char* message;  // on row 25 at the key wait; nullptr: no key wait
    std::vector<Bytes> requests;
  } cases[] = {
      {"both halves", {first, second}, true, nullptr, {FirstRequest, SecondRequest}},
      {"no answer", {}, false, NoAnswerText, {FirstRequest}},
      {"first answer stops short",
       {Bytes(first.begin(), first.begin() + 120)},
       false,
       IncompleteText,
       {FirstRequest}},
      {"no second answer", {first}, false, IncompleteText, {FirstRequest, SecondRequest}},
      {"second answer stops short",
       {first, Bytes(second.begin(), second.end() - 1)},
       false,
       IncompleteText,
       {FirstRequest, SecondRequest}},
      {"first half fails its checksum",
       {Damaged(first), second},
       false,
       DamagedText,
       {FirstRequest, SecondRequest}},
      {"second half fails its checksum",
       {first, Damaged(second)},
       false,
       DamagedText,
       {FirstRequest, SecondRequest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    Screen& screen = t.p.screen;
    ShowWindow(screen, t.p.shell.EditorWindow);
    WriteAt(screen, 10, 23, "the bottom row of the editor", 7, 0, WriteModes::WithAttribute);
    const CellGrid grid = screen.Cells;
    for (const Bytes& a : c.answers) t.mpu.AfterCommand(0x97, a);
    StuffKeys(screen, "x");  // typed before any message: must not answer it
    t.terminal.Type("k");
    PatchImage edit = before;
    RequestCurrentPatch(screen, t.p.mpu, t.p.midi, edit);

    EXPECT_EQ(edit.Bytes, (c.stored ? answer : before).Bytes);
    EXPECT_EQ(t.mpu.SentMessageBytes(), c.requests);
    EXPECT_FALSE(t.p.mpu.InterruptsMasked);
    if (c.message == nullptr) {
      EXPECT_TRUE(t.terminal.atKeyRead.empty());
      continue;
    }
    ASSERT_EQ(t.terminal.atKeyRead.size(), 1u);
    const CellGrid& shown = t.terminal.atKeyRead[0];
    EXPECT_EQ(GridRow(shown, 25, 5, 76),
              std::string(c.message).append(76 - strlen(c.message), ' '));
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(GridRow(shown, row), GridRow(grid, row)) << row;
    EXPECT_TRUE(t.terminal.keys.empty());
    EXPECT_EQ(screen.KeyCount, 0);
  }
}

TEST(RequestCurrentPatch, NoAnswerGivesUpAfterThePollLimitWithoutPausing) {
  TestProgram t;
  PatchImage edit;
  const int64_t start = t.clock.now;
  RequestCurrentPatch(t.p.screen, t.p.mpu, t.p.midi, edit);
  EXPECT_EQ(t.mpu.SentMessageBytes(), std::vector<Bytes>{FirstRequest});
  // Every empty status read costs the fake 100 us: the answer's polls take
  // 3 s, where a pause after each would make 33.
  EXPECT_GE(t.clock.now - start, 3'000'000);
  EXPECT_LT(t.clock.now - start, 4'000'000);
  EXPECT_FALSE(t.p.mpu.InterruptsMasked);
}

TEST(RequestCurrentPatchWithVirtualD50, StoresItsTemporaryAreaOrNothing) {
  for (bool firstOnly : {false, true}) {
    SCOPED_TRACE(firstOnly ? "answers the first request only" : "answers both");
    TestProgram t;
    VirtualD50 d50(t.clock, {.AnswerFirstRequestOnly = firstOnly});
    SoftMpu mpu(d50, t.clock);
    t.p.mpu.Device = &mpu;
    ASSERT_TRUE(MpuReset(t.p.mpu));
    const PatchImage before = Numbered(9);
    PatchImage edit = before;
    t.terminal.Type("k");
    RequestCurrentPatch(t.p.screen, t.p.mpu, t.p.midi, edit);
    if (firstOnly) {
      EXPECT_EQ(edit.Bytes, before.Bytes);
      EXPECT_EQ(RowText(t.p.screen, 25, 5, 30), "PATCH NOT RECEIVED COMPLETELY!");
    } else {
      EXPECT_TRUE(edit.Bytes == d50.TemporaryArea());
      EXPECT_TRUE(t.terminal.atKeyRead.empty());
    }
    EXPECT_EQ(d50.Counts().Requests, 2);
  }
}

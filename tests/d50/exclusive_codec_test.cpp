#include "d50/exclusive_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Built(const D50::MessageFields& fields) {
  Bytes out;
  D50::AppendMessage(out, fields);
  return out;
}
}  // namespace

TEST(ExclusiveCodec, BuildsEachShapeOfMessage) {
  const Bytes data = {0x10, 0x20};
  const Bytes size = {0x00, 0x02, 0x00};
  struct Case {
    const char* name;
    D50::MessageFields fields;
    Bytes expected;
  } cases[] = {
      // 03 + 10h + 20h = 33h: the checksum 4Dh makes 80h.
      {"DT1",
       {.Device = 0x00, .Command = 0x12, .At = {0x00, 0x03, 0x00}, .Body = data},
       {0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x03, 0x00, 0x10, 0x20, 0x4D, 0xF7}},
      {"RQ1",
       {.Device = 0x00, .Command = 0x11, .At = {0x00, 0x00, 0x00}, .Body = size},
       {0xF0, 0x41, 0x00, 0x14, 0x11, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x7E, 0xF7}},
      {"WSD of device 16",
       {.Device = 0x0F, .Command = 0x40, .At = {0x02, 0x00, 0x00}, .Body = size},
       {0xF0, 0x41, 0x0F, 0x14, 0x40, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x7C, 0xF7}},
      {"ACK",
       {.Device = 0x03, .Command = 0x43, .Addressed = false},
       {0xF0, 0x41, 0x03, 0x14, 0x43, 0xF7}},
      {"an addressed message with no body",
       {.Command = 0x12, .At = {0x00, 0x00, 0x01}},
       {0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x00, 0x01, 0x7F, 0xF7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Built(c.fields), c.expected) << c.name;
    EXPECT_EQ(D50::MessageSize(c.fields), c.expected.size()) << c.name;
    const D50::Message message = D50::BuildMessage(c.fields);
    EXPECT_EQ(Bytes(message.View().begin(), message.View().end()), c.expected) << c.name;
  }
  const D50::Message rjc = D50::RejectionMessage(0);
  EXPECT_EQ(Built({.Command = 0x4F, .Addressed = false}),
            Bytes(rjc.View().begin(), rjc.View().end()));
}

TEST(ExclusiveCodec, AWireMessageTakesAtMost256BytesOfBody) {
  const Bytes data(300, 0x01);
  const D50::Message message = D50::DataSetMessage(0, {0, 0, 0}, data.data(), 300);
  EXPECT_EQ(message.Length, 266);
  EXPECT_EQ(message.Bytes[265], 0xF7);
  const D50::ParsedMessage parsed = D50::ParseMessage(message.View());
  EXPECT_EQ(parsed.Body.size(), 256u);
  EXPECT_TRUE(parsed.ChecksumRight);
}

TEST(ExclusiveCodec, ParsesWhatItBuildsAndTellsOthersApart) {
  const Bytes data = {0x01, 0x7F, 0x40};
  const Bytes dt1 =
      Built({.Device = 0x05, .Command = 0x12, .At = {0x02, 0x01, 0x00}, .Body = data});
  Bytes wrongSum = dt1;
  wrongSum[wrongSum.size() - 2] ^= 0x01;
  Bytes statusInside = dt1;
  statusInside[9] = 0xF8;
  using K = D50::MessageKind;
  struct Case {
    const char* name;
    Bytes message;
    K kind;
    bool checksumRight;
  } cases[] = {
      {"DT1", dt1, K::ThisModel, true},
      {"a wrong checksum", wrongSum, K::ThisModel, false},
      {"a Yamaha message",
       {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
       K::OtherMaker,
       false},
      {"a short message of another maker", {0xF0, 0x7E, 0xF7}, K::OtherMaker, false},
      {"a Roland message of the MT-32",
       {0xF0, 0x41, 0x10, 0x16, 0x12, 0x05, 0x00, 0x00, 0x7B, 0xF7},
       K::OtherModel,
       false},
      {"a status byte inside", statusInside, K::Malformed, false},
      {"no F7", Bytes(dt1.begin(), dt1.end() - 1), K::Malformed, false},
      {"a D-50 header of eight bytes",
       {0xF0, 0x41, 0x00, 0x14, 0x12, 0x00, 0x00, 0xF7},
       K::Malformed,
       false},
      {"a Roland header cut short", {0xF0, 0x41, 0x00, 0xF7}, K::Malformed, false},
  };
  for (const Case& c : cases) {
    const D50::ParsedMessage parsed = D50::ParseMessage(c.message);
    EXPECT_EQ(parsed.Kind, c.kind) << c.name;
    EXPECT_EQ(parsed.ChecksumRight, c.checksumRight) << c.name;
  }
  const D50::ParsedMessage parsed = D50::ParseMessage(dt1);
  EXPECT_EQ(parsed.Device, 0x05);
  EXPECT_EQ(parsed.Command, 0x12);
  EXPECT_TRUE(parsed.Addressed);
  EXPECT_EQ(parsed.At, (D50::Address{0x02, 0x01, 0x00}));
  EXPECT_EQ(Bytes(parsed.Body.begin(), parsed.Body.end()), data);

  const D50::ParsedMessage rjc = D50::ParseMessage(D50::RejectionMessage(0x02).View());
  EXPECT_EQ(rjc.Kind, K::ThisModel);
  EXPECT_FALSE(rjc.Addressed);
  EXPECT_EQ(rjc.Command, 0x4F);
  EXPECT_EQ(rjc.Device, 0x02);
}

TEST(ExclusiveCodec, TellsWhoseAMessageIsFromItsFirstBytes) {
  using K = D50::MessageKind;
  struct Case {
    Bytes start;
    K kind;
    uint8_t device, command;
  } cases[] = {
      {{0xF0, 0x41, 0x03, 0x14, 0x12, 0x02, 0x00}, K::ThisModel, 0x03, 0x12},
      {{0xF0, 0x41, 0x03, 0x14, 0x40}, K::ThisModel, 0x03, 0x40},
      {{0xF0, 0x43, 0x10}, K::OtherMaker, 0, 0},
      {{0xF0, 0x41, 0x10, 0x16, 0x12}, K::OtherModel, 0, 0},
      {{0xF0, 0x41, 0x03, 0x14}, K::Malformed, 0, 0},  // not yet the command
      {{0xF0, 0x41, 0x03}, K::Malformed, 0, 0},
      {{0xF0}, K::Malformed, 0, 0},
      {{0x41, 0x00, 0x14, 0x12, 0x00}, K::Malformed, 0, 0},  // no F0
      {{0xF0, 0x41, 0x90, 0x14, 0x12}, K::Malformed, 0, 0},  // a status byte
  };
  for (const Case& c : cases) {
    const D50::ParsedMessage parsed = D50::ParseHeader(c.start);
    EXPECT_EQ(parsed.Kind, c.kind) << c.start.size();
    EXPECT_EQ(parsed.Device, c.device);
    EXPECT_EQ(parsed.Command, c.command);
  }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/sources.h"

namespace {
// One patch in the layout given, the checksum of its first message one off.
std::vector<uint8_t> WithWrongChecksum(BankLayout layout) {
  PatchImage patch;
  patch.At(1) = 0x21;
  std::vector<uint8_t> bytes = SingleBytes(patch, layout).Bytes;
  *(std::find(bytes.begin(), bytes.end(), 0xF7) - 1) ^= 0x01;  // 5Fh, the sum 21h's, to 5Eh
  return bytes;
}
}  // namespace

// What a read kept with wrong checksums is said each time, whoever chose it.
TEST(KeptChecksums, EachKeptPacketIsSaidOnStderrAndListed) {
  struct Case {
    const char* name;
    BankLayout layout;
    bool accept;
    std::string said;  // "" for nothing
  } cases[] = {
      {"accepted", BankLayout::Single518, true,
       "torvanellix: p.syx: wrong checksum in 1 of 7 packets (packet 1 has 5Eh where 5Fh "
       "belongs); kept, as --accept-checksums asks\n"},
      {"single-458, which keeps them anyway", BankLayout::Single458, false,
       "torvanellix: p.syx: wrong checksum in 1 of 1 packets (packet 1 has 5Eh where 5Fh "
       "belongs); kept (single-458)\n"},
      {"refused, so nothing kept", BankLayout::Single518, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read =
        ReadBankBytes(WithWrongChecksum(c.layout), {.AcceptChecksums = c.accept});
    testing::internal::CaptureStderr();
    ReportKeptChecksums("p.syx", read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    Json list = Json::array();
    AppendKeptChecksums(list, "p.syx", read);
    if (c.said.empty()) {
      EXPECT_TRUE(list.empty());
    } else {
      EXPECT_EQ(list, Json::parse(R"([{"file": "p.syx", "packet": 1, "expected": 95,
                                        "found": 94}])"));
    }
  }
}

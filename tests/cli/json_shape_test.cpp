#include <gtest/gtest.h>

#include "cli/check.h"
#include "cli/diff.h"
#include "cli/listing.h"
#include "cli/output_files.h"

namespace {
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

Source Read(const std::vector<uint8_t>& bytes, const std::string& path) {
  return {path, ReadBankBytes(bytes)};
}

std::vector<uint8_t> Dump() {
  PatchBank bank;
  bank.ReverbArea.fill(2);
  return BulkBytes(bank, 3).Bytes;
}
}  // namespace

// The documents keep their keys and types whatever the file holds: a single
// patch, a bank, a file that cannot be read.
TEST(JsonShape, NamesShowDiffAndCheckKeepTheirKeys) {
  const Json bank = NamesJson(Read(Dump(), "b.syx"));
  const Json single =
      NamesJson(Read(SingleBytes(PatchImage{}, BankLayout::Single468).Bytes, "s.syx"));
  const std::vector<std::string> names{"file", "layout", "encoding", "device", "patches"};
  EXPECT_EQ(Keys(bank), names);
  EXPECT_EQ(Keys(single), names);
  EXPECT_EQ(bank["device"], 3);
  ASSERT_EQ(bank["patches"].size(), 64u);
  EXPECT_EQ(bank["patches"][63]["number"], "88");
  ASSERT_EQ(single["patches"].size(), 1u);
  EXPECT_TRUE(single["patches"][0]["number"].is_null());
  EXPECT_EQ(single["layout"], "single-468");

  const Json show = ShowJson("s.syx", PatchImage{});
  EXPECT_EQ(Keys(show), (std::vector<std::string>{"patch", "name", "parameters"}));
  const std::vector<std::string> parameter{"block", "offset", "position", "name",
                                           "path",  "value",  "raw",      "max"};
  for (const Json& p : show["parameters"]) {
    EXPECT_EQ(Keys(p), parameter);
    EXPECT_TRUE(p["path"].is_string());
    EXPECT_TRUE(p["raw"].is_number() || (p["raw"].is_array() && p["raw"].size() >= 10));
  }
  EXPECT_EQ(show["parameters"].size(), 317u);  // every byte but the unused ones, names whole

  BankDifference none;
  const Json same = DifferenceJson("a", "b", none);
  EXPECT_EQ(Keys(same), (std::vector<std::string>{"a", "b", "differ", "patches", "reverb"}));
  EXPECT_FALSE(same["differ"].get<bool>());

  const CheckReport good = CheckBytes("b.syx", Dump(), false);
  const CheckReport unread = CheckFile("/nonexistent/x.syx", false);
  EXPECT_EQ(Keys(CheckJson(good)), Keys(CheckJson(unread)));
  EXPECT_TRUE(CheckJson(unread)["layout"].is_null());
  EXPECT_TRUE(CheckJson(unread)["damaged"].get<bool>());
  EXPECT_EQ(CheckJson(good)["packets"], 136);
}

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
  // A file that cannot be read is not called damaged: nothing of it is known.
  EXPECT_FALSE(CheckJson(unread)["damaged"].get<bool>());
  EXPECT_TRUE(CheckJson(unread)["unreadable"].get<bool>());
  EXPECT_FALSE(CheckJson(good)["unreadable"].get<bool>());
  EXPECT_EQ(CheckText(unread),
            "/nonexistent/x.syx: cannot be read\n  file        cannot open: No such file or "
            "directory\n");
  EXPECT_EQ(CheckJson(good)["packets"], 136);
}

// find and dupes write their documents piece by piece: each place must read
// back as the library writes it, strings escaped alike (quotes, control
// characters, UTF-8, bytes that are not UTF-8).
TEST(JsonShape, PlacesWrittenPieceByPieceAreTheLibrarysLayout) {
  struct Case {
    std::string File, Name;
    int Index, Depth;
  };
  for (const Case& c : std::initializer_list<Case>{{"a/bank.syx", "The Descent", 0, 2},
                                                   {"single.syx", "Vibraphone", -1, 3},
                                                   {"say \"x\"\\y.syx", "A-B 01", 63, 3},
                                                   {"tab\there\n.syx", "", 9, 2},
                                                   {"Bänk€.D50", "Z", 12, 3},
                                                   {"bad\xff\xfe.syx", "Q", 5, 2}}) {
    SCOPED_TRACE(c.File);
    const Json place = {{"file", c.File}, {"number", PatchNumberJson(c.Index)}, {"name", c.Name}};
    const Json document = Json::array({Json::array({place})});
    // The place as it stands at its depth in the library's document.
    const std::string pad(static_cast<size_t>(2 * c.Depth), ' ');
    const Json nested = c.Depth == 2 ? document : Json::array({document});
    const std::string whole = nested.dump(2, ' ', false, Json::error_handler_t::replace);
    const size_t from = whole.find(pad + "{");
    const size_t to = whole.find("\n" + pad + "}", from);
    ASSERT_NE(to, std::string::npos) << whole;
    std::string ours;
    AppendPlaceJson(ours, c.Depth, JsonString(c.File), c.Index, c.Name);
    EXPECT_EQ(ours, whole.substr(from, to + 2 + pad.size() - from));
  }
}

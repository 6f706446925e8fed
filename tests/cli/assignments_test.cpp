#include "cli/assignments.h"

#include <gtest/gtest.h>

// A change is checked against the model before any file is read; the error
// names what was wrong and what would have been right.
TEST(Assignments, PathAndValueCheckedAgainstTheModel) {
  struct Case {
    std::string_view text;
    std::string_view path;   // of the parameter found; empty when refused
    std::string_view error;  // a part of the message when refused
  };
  const Case cases[] = {
      {"upper.partial1.tvf.cutoff=64", "upper.partial1.tvf.cutoff", ""},
      {"patch.key-mode=Split", "patch.key-mode", ""},
      {"patch.name=A=B", "", "patch.name: 'A=B' is not one of its values (up to 18 characters"},
      {"upper.common.name=", "upper.common.name", ""},  // a name of blanks
      {"patch.key-mode=", "", "patch.key-mode: '' is not one of its values (Whole, Dual, Split,"},
      {"upper.partial1.tvf.cutoff=101", "", "(0..100)"},
      {"upper.partial1.tvf.cutoff", "", "'upper.partial1.tvf.cutoff': give PATH=VALUE"},
      {"=64", "", "no parameter '' (torvanellix params lists them)"},
      {"patch.keymode=Split", "", "no parameter 'patch.keymode' (torvanellix params"},
      {"lower.common.lfo1=3", "",
       "; under it: lower.common.lfo1.waveform, lower.common.lfo1.rate, "
       "lower.common.lfo1.delay, lower.common.lfo1.sync"},
      {"upper=3", "", ", ... (147 in all)"},
  };
  for (const Case& c : cases) {
    const Outcome<Assignment> parsed = ParseAssignment(c.text);
    const Assignment& assignment = parsed.Value;
    const std::string& error = parsed.Error;
    EXPECT_EQ(parsed.Ok(), !c.path.empty()) << c.text;
    if (parsed.Ok()) {
      EXPECT_EQ(assignment.Parameter->Path, c.path);
      EXPECT_EQ(assignment.Value, c.text.substr(c.text.find('=') + 1));
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
  }
}

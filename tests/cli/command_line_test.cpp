#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace {
ParseResult Parse(const std::vector<std::string>& args, CommandLine& line) {
  return ParseCommandLine(args, line);
}
}  // namespace

TEST(CommandLine, OptionsAndErrors) {
  CommandLine line;
  ASSERT_EQ(Parse({"--midi", "2", "--midi-api=jack", "--midi-log", "x.log", "--mono", "--drive",
                   "a=/tmp/banks", "--drive", "C=/c", "--virtual-bank", "b.d50"},
                  line)
                .Outcome,
            ParseResult::Run);
  const Options& o = line.Settings;
  EXPECT_EQ(o.Midi, "2");
  EXPECT_EQ(o.MidiApi, "jack");
  EXPECT_EQ(o.MidiLog, "x.log");
  EXPECT_TRUE(o.Monochrome);
  EXPECT_EQ(o.Drives.Directories[0], "/tmp/banks");
  EXPECT_EQ(o.Drives.Directories[2], "/c");
  EXPECT_EQ(o.VirtualBank, "b.d50");
  EXPECT_TRUE(line.Command.empty());
  CommandLine defaults;
  EXPECT_EQ(Parse({}, defaults).Outcome, ParseResult::Run);
  EXPECT_EQ(defaults.Settings.Midi, "virtual");
  EXPECT_TRUE(defaults.Settings.VirtualPaced);
  EXPECT_EQ(defaults.Settings.Device, 1);
  EXPECT_EQ(defaults.Settings.SendPauseMs, 100);
  EXPECT_TRUE(defaults.Settings.WirePaced);
  CommandLine timing;
  ASSERT_EQ(Parse({"--device", "16", "--send-pause=20", "--wire-pacing", "off"}, timing).Outcome,
            ParseResult::Run);
  EXPECT_EQ(timing.Settings.Device, 16);
  EXPECT_EQ(timing.Settings.SendPauseMs, 20);
  EXPECT_FALSE(timing.Settings.WirePaced);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--bogus"},
           {"--midi"},
           {"--midi="},
           {"--midi-api", "oss"},
           {"--drive", "D=/x"},
           {"--drive", "A"},
           {"--virtual-pacing", "maybe"},
           {"--device", "0"},
           {"--device", "17"},
           {"--device", "1x"},
           {"--device", "-3"},
           {"--device="},
           {"--send-pause", "19"},
           {"--send-pause", "1001"},
           {"--send-pause", "100ms"},
           {"--wire-pacing", "no"},
           {"stray"},
           // A flag given a value, and an option where a value belongs.
           {"--mono=yes"},
           {"--help=x"},
           {"--virtual-bank", "--version"},
           {"--midi-log", "-h"},
           {"names", "a.syx", "--json=1"},
           // Options of the screen are not the commands'.
           {"names", "a.syx", "--mono"},
           {"names"},
           {"show"},
           {"show", "a.syx:11", "-o", "b.syx"},
           {"set", "a.syx:11"},
           {"set", "a.syx:11", "patch.key-mode=Split", "--path"},
           {"params", "a.syx"},
           {"diff", "a.syx"},
       }) {
    CommandLine x;
    const ParseResult r = Parse(bad, x);
    EXPECT_EQ(r.Outcome, ParseResult::Error) << bad[0];
    EXPECT_FALSE(r.Text.empty());
    EXPECT_EQ(r.Text.find('\n'), std::string::npos) << r.Text;
  }
}

TEST(CommandLine, CommandsTakeTheirOperandsInOrderAndTheMidiOptions) {
  CommandLine line;
  ASSERT_EQ(Parse({"build", "new.syx", "a.syx:11", "--midi", "virtual", "--virtual-pacing=off",
                   "b.syx", "--reverb", "r.D50", "--accept-checksums"},
                  line)
                .Outcome,
            ParseResult::Run);
  EXPECT_EQ(line.Command, "build");
  EXPECT_EQ(line.Arguments.Operands, (std::vector<std::string>{"new.syx", "a.syx:11", "b.syx"}));
  EXPECT_EQ(line.Arguments.Reverb, "r.D50");
  EXPECT_TRUE(line.Arguments.AcceptChecksums);
  EXPECT_FALSE(line.Settings.VirtualPaced);

  CommandLine find;
  ASSERT_EQ(Parse({"--midi-log", "m.log", "find", "--json", "brass", "dir1", "dir2"}, find).Outcome,
            ParseResult::Run);
  EXPECT_EQ(find.Arguments.Operands, (std::vector<std::string>{"brass", "dir1", "dir2"}));
  EXPECT_TRUE(find.Arguments.Json);
  EXPECT_EQ(find.Settings.MidiLog, "m.log");

  // Each command's help is its own; commands that print nothing take no --json.
  CommandLine help;
  const ParseResult h = Parse({"convert", "--help"}, help);
  EXPECT_EQ(h.Outcome, ParseResult::Help);
  EXPECT_NE(h.Text.find("--layout"), std::string::npos);
  EXPECT_NE(h.Text.find("--midi"), std::string::npos);
  EXPECT_EQ(h.Text.find("--json"), std::string::npos);
  EXPECT_EQ(Parse({"convert", "a.syx", "b.syx", "--json"}, help).Outcome, ParseResult::Error);
  EXPECT_NE(Parse({"--help"}, help).Text.find("dupes"), std::string::npos);
}

// show's paths may be left out; set's changes may not; params has no operand.
TEST(CommandLine, ShowSetAndParamsTakeTheirOperands) {
  CommandLine show;
  ASSERT_EQ(
      Parse({"show", "--path", "a.syx:11", "patch.key-mode", "patch.split-point"}, show).Outcome,
      ParseResult::Run);
  EXPECT_EQ(show.Arguments.Operands,
            (std::vector<std::string>{"a.syx:11", "patch.key-mode", "patch.split-point"}));
  EXPECT_TRUE(show.Arguments.Paths);
  CommandLine all;
  ASSERT_EQ(Parse({"show", "a.syx:11"}, all).Outcome, ParseResult::Run);
  EXPECT_EQ(all.Arguments.Operands, (std::vector<std::string>{"a.syx:11"}));
  EXPECT_FALSE(all.Arguments.Paths);

  CommandLine set;
  ASSERT_EQ(Parse({"set", "a.syx:11", "patch.key-mode=Split", "-o", "b.syx",
                   "upper.common.name=Bright Pad", "--json"},
                  set)
                .Outcome,
            ParseResult::Run);
  EXPECT_EQ(set.Command, "set");
  EXPECT_EQ(set.Arguments.Operands, (std::vector<std::string>{"a.syx:11", "patch.key-mode=Split",
                                                              "upper.common.name=Bright Pad"}));
  EXPECT_EQ(set.Arguments.Output, "b.syx");
  EXPECT_TRUE(set.Arguments.Json);

  CommandLine params;
  ASSERT_EQ(Parse({"params", "--json"}, params).Outcome, ParseResult::Run);
  EXPECT_EQ(params.Command, "params");
  EXPECT_TRUE(params.Arguments.Operands.empty());
}

TEST(CommandLine, TheEnvironmentGivesDefaultsThatOptionsBeat) {
  // A bad TORVANELLIX_DEVICE once stopped every command, names and check too:
  // it is a problem kept for what uses the device.
  struct Case {
    std::vector<std::string> args;
    const char* midi;    // TORVANELLIX_MIDI, or null
    const char* device;  // TORVANELLIX_DEVICE, or null
    bool problem;        // the variable's value kept as a problem
    std::string wantMidi;
    int wantDevice;
    bool chosen;  // the device chosen, not the default
  } cases[] = {
      {{}, "UM-ONE", "5", false, "UM-ONE", 5, true},
      {{"--midi", "virtual", "--device", "2"}, "UM-ONE", "5", false, "virtual", 2, true},
      {{"send", "a.syx", "--device=3"}, "UM-ONE", "5", false, "UM-ONE", 3, true},  // on a command
      {{}, "", "", false, "virtual", 1, false},  // set but empty counts as unset
      {{"names", "a.syx"}, nullptr, nullptr, false, "virtual", 1, false},
      {{}, nullptr, "17", true, "virtual", 1, false},
      {{"names", "a.syx"}, nullptr, "five", true, "virtual", 1, false},
      {{"--device", "3"}, nullptr, "17", false, "virtual", 3, true},  // not read when given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.midi ? c.midi : "-") << " " << (c.device ? c.device : "-"));
    CommandLine line;
    const Environment env = [&](const char* name) -> const char* {
      if (std::string(name) == "TORVANELLIX_MIDI") return c.midi;
      if (std::string(name) == "TORVANELLIX_DEVICE") return c.device;
      return nullptr;
    };
    const ParseResult r = ParseCommandLine(c.args, line, env);
    ASSERT_EQ(r.Outcome, ParseResult::Run) << r.Text;
    EXPECT_EQ(line.Settings.DeviceProblem.empty(), !c.problem) << line.Settings.DeviceProblem;
    if (c.problem) {
      EXPECT_EQ(line.Settings.DeviceProblem, std::string("TORVANELLIX_DEVICE must be a basic "
                                                         "channel from 1 to 16, not '") +
                                                 c.device + "'");
    }
    EXPECT_EQ(line.Settings.Midi, c.wantMidi);
    EXPECT_EQ(line.Settings.Device, c.wantDevice);
    EXPECT_EQ(line.Settings.DeviceChosen, c.chosen);
  }
}

// "browze DIR" was "arguments not expected: DIR browze", and "browze --help"
// printed the main help with exit 0.
TEST(CommandLine, AnUnknownCommandIsNamedAsOne) {
  struct Case {
    std::vector<std::string> args;
    ParseResult::Kind outcome;
    std::string command;  // the command run, or the one named unknown
  };
  for (const Case& c : std::initializer_list<Case>{
           {{"browze", "DIR"}, ParseResult::Error, "browze"},
           {{"browze", "--help"}, ParseResult::Error, "browze"},
           {{"--mono", "browze"}, ParseResult::Error, "browze"},
           {{"--midi", "2", "browze", "x"}, ParseResult::Error, "browze"},
           {{"--midi", "names"}, ParseResult::Run, ""},  // an option's value, not a command
           {{"--midi", "2", "names", "x.syx"}, ParseResult::Run, "names"},
           {{"names", "browze"}, ParseResult::Run, "names"},  // a file after the command
           {{"--help"}, ParseResult::Help, ""}}) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLine line;
    const ParseResult r = Parse(c.args, line);
    ASSERT_EQ(r.Outcome, c.outcome) << r.Text;
    if (c.outcome == ParseResult::Error)
      EXPECT_EQ(r.Text, "unknown command '" + c.command + "' (see torvanellix --help)");
    else
      EXPECT_EQ(line.Command, c.command);
  }
}

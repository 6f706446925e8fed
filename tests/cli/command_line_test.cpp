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
  const Options& options = line.Settings;
  EXPECT_EQ(options.Midi, "2");
  EXPECT_EQ(options.MidiApi, "jack");
  EXPECT_EQ(options.MidiLog, "x.log");
  EXPECT_TRUE(options.Monochrome);
  EXPECT_EQ(options.Drives.Directories[0], "/tmp/banks");
  EXPECT_EQ(options.Drives.Directories[2], "/c");
  EXPECT_EQ(options.VirtualBank, "b.d50");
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
    CommandLine badLine;
    const ParseResult result = Parse(bad, badLine);
    EXPECT_EQ(result.Outcome, ParseResult::Error) << bad[0];
    EXPECT_FALSE(result.Text.empty());
    EXPECT_EQ(result.Text.find('\n'), std::string::npos) << result.Text;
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
  const ParseResult result = Parse({"convert", "--help"}, help);
  EXPECT_EQ(result.Outcome, ParseResult::Help);
  EXPECT_NE(result.Text.find("--layout"), std::string::npos);
  EXPECT_NE(result.Text.find("--midi"), std::string::npos);
  EXPECT_EQ(result.Text.find("--json"), std::string::npos);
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
    const ParseResult result = ParseCommandLine(c.args, line, env);
    ASSERT_EQ(result.Outcome, ParseResult::Run) << result.Text;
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
    const ParseResult result = Parse(c.args, line);
    ASSERT_EQ(result.Outcome, c.outcome) << result.Text;
    if (c.outcome == ParseResult::Error)
      EXPECT_EQ(result.Text, "unknown command '" + c.command + "' (see torvanellix --help)");
    else
      EXPECT_EQ(line.Command, c.command);
  }
}

TEST(CommandLine, TheCommandsOnSoundsTakeTheirOptions) {
  CommandLine mutate;
  ASSERT_EQ(Parse({"mutate", "a.syx:11", "--amount", "0", "--groups", "tvf,lfo", "--seed",
                   "18446744073709551615", "--count", "64", "out.syx"},
                  mutate)
                .Outcome,
            ParseResult::Run);
  EXPECT_EQ(mutate.Arguments.Operands, (std::vector<std::string>{"a.syx:11", "out.syx"}));
  EXPECT_EQ(mutate.Arguments.Amount, 0);
  EXPECT_EQ(mutate.Arguments.Groups, "tvf,lfo");
  EXPECT_EQ(mutate.Arguments.Seed, "18446744073709551615");
  EXPECT_EQ(mutate.Arguments.Count, 64);
  CommandLine blend;
  ASSERT_EQ(Parse({"blend", "a.syx:11", "b.syx:12", "--ratio", "100", "c.syx"}, blend).Outcome,
            ParseResult::Run);
  EXPECT_EQ(blend.Arguments.Operands.size(), 3u);
  EXPECT_EQ(blend.Arguments.Ratio, 100);
  CommandLine init;
  ASSERT_EQ(Parse({"init", "a.syx:11", "--tone", "lower", "--partial", "2"}, init).Outcome,
            ParseResult::Run);
  EXPECT_EQ(init.Arguments.Tone, "lower");
  EXPECT_EQ(init.Arguments.Partial, 2);
  CommandLine screen;
  ASSERT_EQ(Parse({"--test-note", "A3,90,800", "--audition"}, screen).Outcome, ParseResult::Run);
  EXPECT_EQ(screen.Settings.TestNote, "A3,90,800");
  EXPECT_TRUE(screen.Settings.Audition);
  struct Bad {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{"mutate", "a.syx:11", "out.syx"}, "--amount is required"},
      {{"mutate", "a.syx:11", "--amount", "101", "out.syx"}, "0 to 100"},
      {{"mutate", "a.syx:11", "--amount", "5", "--count", "0", "out.syx"}, "1 to 64"},
      {{"mutate", "a.syx:11", "--amount", "5", "--count", "65", "out.syx"}, "1 to 64"},
      {{"blend", "a.syx:11", "b.syx:11", "c.syx"}, "--ratio is required"},
      {{"init", "a.syx", "--tone", "both"}, "--tone"},
      {{"init", "a.syx", "--tone", "upper", "--partial", "3"}, "1 or 2"},
      {{"play", "--test-note", "C4,100,0"}, "length"},
      {{"--test-note", "H2"}, "note"},
      {{"--amount", "5"}, "--amount"},  // a command's option, not the program's
  };
  for (const Bad& b : bad) {
    CommandLine line;
    const ParseResult result = Parse(b.args, line);
    EXPECT_EQ(result.Outcome, ParseResult::Error) << b.args[0] << " " << b.says;
    EXPECT_NE(result.Text.find(b.says), std::string::npos) << result.Text;
  }
}

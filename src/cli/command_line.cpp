#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "cli/commands.h"
#include "patch/patch_image.h"
#include "sound/audition.h"

namespace {
constexpr std::string_view Description =
    "torvanellix: a patch editor and bank librarian for the Roland D-50.\n"
    "Without a command the full-screen program starts; a command runs and ends.";

// A whole decimal number from low to high, nothing else ("1x", "-3" and ""
// are not numbers here).
bool NumberIn(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

std::function<std::string(const std::string&)> WholeNumberIn(int low, int high,
                                                             const std::string& says) {
  return [=](const std::string& value) {
    int unused = 0;
    return NumberIn(value, low, high, unused) ? std::string() : says + ", not '" + value + "'";
  };
}

std::string TestNoteCheck(const std::string& value) {
  return ParseTestNote(value).Error;
}

uint8_t Digit(char character) {
  return static_cast<uint8_t>(character - '0');
}

// The MIDI options, on the program and on every command alike.
void AddMidiOptions(CLI::App& app, Options& options) {
  app.add_option("--midi", options.Midi,
                 "a MIDI port for input and output: a number from --midi list or part of its "
                 "name; \"virtual\" (the default) is the built-in virtual D-50, \"list\" lists "
                 "the ports and ends")
      ->option_text("PORT")
      ->check([](const std::string& value) {
        return value.empty() ? std::string("--midi needs a port, \"virtual\" or \"list\"")
                             : std::string();
      });
  app.add_option("--midi-api", options.MidiApi, "the MIDI system to use")
      ->option_text("alsa|jack|core|winmm")
      ->check(CLI::IsMember({"alsa", "jack", "core", "winmm"}));
  app.add_option("--device", options.Device,
                 "the D-50's basic channel, 1 (the default) to 16; every message sent carries "
                 "device number N-1, as the synthesizer expects (also TORVANELLIX_DEVICE)")
      ->option_text("N")
      ->check(WholeNumberIn(1, 16, "--device takes a basic channel from 1 to 16"));
  app.add_option("--send-pause", options.SendPauseMs,
                 "the pause between the packets of a bank sent, " + std::to_string(MinBankPauseMs) +
                     " to " + std::to_string(MaxBankPauseMs) + " ms (" +
                     std::to_string(DefaultBankPauseMs) + " by default)")
      ->option_text("MS")
      ->check(WholeNumberIn(MinBankPauseMs, MaxBankPauseMs,
                            "--send-pause takes milliseconds from " +
                                std::to_string(MinBankPauseMs) + " to " +
                                std::to_string(MaxBankPauseMs)));
  app.add_flag("--handshake", options.Handshake,
               "banks received and sent with the D-50's handshake (its Bulk Dump and Bulk Load "
               "modes), every packet acknowledged, instead of a one-way dump");
  app.add_option("--midi-log", options.MidiLog,
                 "write every MIDI message in and out to FILE, in hex")
      ->option_text("FILE");
  app.add_option("--virtual-bank", options.VirtualBank,
                 "fill the virtual D-50's memory from a bank file in any layout")
      ->option_text("FILE");
  app.add_option_function<std::string>(
         "--virtual-pacing",
         [&options](const std::string& value) { options.VirtualPaced = value == "on"; },
         "on (the default): the virtual D-50 at MIDI wire speed; off: as fast as the program "
         "takes it")
      ->option_text("on|off")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option_function<std::string>(
         "--wire-pacing",
         [&options](const std::string& value) { options.WirePaced = value == "on"; },
         "on (the default): what is sent keeps MIDI speed, with 20 ms at least between "
         "messages; off is for tests only")
      ->option_text("on|off")
      ->check(CLI::IsMember({"on", "off"}));
}

constexpr const char* MonoHelp = "monochrome colours (also when NO_COLOR is set)";

void AddScreenOptions(CLI::App& app, Options& options) {
  app.add_option_function<std::vector<std::string>>(
         "--drive",
         [&options](const std::vector<std::string>& specs) {
           for (const std::string& spec : specs) {
             const char letter =
                 static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
             options.Drives.Directories[static_cast<size_t>(letter - 'A')] = spec.substr(2);
           }
         },
         "the directory that drive letter A, B or C stands for (again for each letter)")
      ->option_text("L=DIR")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check([](const std::string& spec) {
        const char letter =
            spec.empty() ? ' '
                         : static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
        const bool good = spec.size() >= 3 && spec[1] == '=' && letter >= 'A' && letter <= 'C';
        return good ? std::string() : std::string("--drive takes A=DIR, B=DIR or C=DIR");
      });
  app.add_option("--test-note", options.TestNote,
                 "the editor's test note (its T key): the note (C4 = 60), its velocity and its "
                 "length in ms (C4,100,400 by default)")
      ->option_text("NOTE,VEL,MS")
      ->check(TestNoteCheck);
  app.add_flag("--audition", options.Audition,
               "the editor plays the test note after each mutation");
  app.add_flag("--mono", options.Monochrome, MonoHelp);
  app.add_flag("--version", options.Version, "the program's version");
}

void AddSoundOptions(CLI::App& command, uint8_t which, CommandArguments& arguments) {
  if ((which & MutateOptions) != 0) {
    command
        .add_option("--amount", arguments.Amount,
                    "the largest step, in percent of each range (0-100)")
        ->option_text("P")
        ->required()
        ->check(WholeNumberIn(0, 100, "--amount takes a percentage from 0 to 100"));
    command
        .add_option("--groups", arguments.Groups,
                    "the groups to change, by comma: wg, tvf, tvf-envelope, tva, tva-envelope, "
                    "envelopes, pitch-envelope, pitch-modulation, lfo, eq, chorus, structure or "
                    "any group params names but name (all those of a tone's sound by default)")
        ->option_text("LIST");
    command
        .add_option("--seed", arguments.Seed,
                    "the generator's start, 0 to 2^64-1 (from the clock when not given; printed "
                    "either way); variant N takes the seed plus N-1")
        ->option_text("S");
    command.add_option("--count", arguments.Count, "how many variants, 1 (the default) to 64")
        ->option_text("N")
        ->check(WholeNumberIn(1, PatchCount, "--count takes 1 to 64 variants"));
  }
  if ((which & RatioOption) != 0)
    command.add_option("--ratio", arguments.Ratio, "0 gives A, 100 gives B")
        ->option_text("R")
        ->required()
        ->check(WholeNumberIn(0, 100, "--ratio takes 0 to 100"));
  if ((which & InitOptions) != 0) {
    command
        .add_option("--tone", arguments.Tone,
                    "set only this tone of the patch at OUT to the starting sound's (its name too)")
        ->option_text("upper|lower")
        ->check(CLI::IsMember({"upper", "lower"}));
    command
        .add_option("--partial", arguments.Partial,
                    "with --tone: only this partial of it (the tone keeps its name)")
        ->option_text("1|2")
        ->check(WholeNumberIn(1, 2, "--partial takes 1 or 2"));
  }
  if ((which & TestNoteOption) != 0)
    command
        .add_option("--test-note", arguments.TestNote,
                    "the note (C4 = 60, C#4, Db4, or 0-127), its velocity 1-127 and its length "
                    "1-10000 ms (C4,100,400 by default)")
        ->option_text("NOTE,VEL,MS")
        ->check(TestNoteCheck);
}

// Where the chosen command's operands land: one, or one or more, in each place.
struct OperandSlots {
  std::string FirstOne, SecondOne;
  std::vector<std::string> FirstMany, SecondMany;
};

void AddCommand(CLI::App& app, const CommandSpec& spec, CommandLine& line, OperandSlots& slots) {
  CLI::App* command = app.add_subcommand(std::string(spec.Name), std::string(spec.Summary));
  auto operand = [&](const OperandSpec& operandSpec, std::string& one,
                     std::vector<std::string>& many) {
    const std::string name(operandSpec.Name), help(operandSpec.Help);
    if (operandSpec.Name.empty()) return;
    CLI::Option* option = operandSpec.Many
                              ? command->add_option(name, many, help)
                                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                              : command->add_option(name, one, help);
    option->required(!operandSpec.Optional)->type_name("");
  };
  operand(spec.First, slots.FirstOne, slots.FirstMany);
  if (!spec.Second.Name.empty()) operand(spec.Second, slots.SecondOne, slots.SecondMany);
  CommandArguments& arguments = line.Arguments;
  if (spec.Json)
    command->add_flag("--json", arguments.Json, "print one JSON document instead of text");
  // The commands that search directories pass over files; --verbose names them.
  if (spec.First.Name == "PATH" || spec.Second.Name == "PATH")
    command->add_flag("--verbose", arguments.Verbose, "name each file passed over, and why");
  command->add_flag("--accept-checksums", arguments.AcceptChecksums,
                    "keep data whose checksums are wrong (they are reported either way)");
  if (spec.Layout)
    command
        ->add_option("--layout", arguments.Layout,
                     "the layout to write: bulk or singles for a bank; single-518, single-468 or "
                     "single-458 for one patch (the file's extension chooses otherwise)")
        ->option_text("LAYOUT");
  if (spec.Reverb)
    command
        ->add_option("--reverb", arguments.Reverb,
                     "take the reverb data from this bank file (for a source without them)")
        ->option_text("FILE");
  if (spec.Output)
    command
        ->add_option("-o,--output", arguments.Output, "write the result to OUT, not over the file")
        ->option_text("OUT");
  if (spec.Paths)
    command->add_flag("--path", arguments.Paths, "print each parameter's path beside its name");
  AddSoundOptions(*command, spec.Sound, arguments);
  if (spec.Memory)
    command
        ->add_option_function<std::string>(
            "--memory",
            [&arguments](const std::string& digits) {
              arguments.MemorySlot = PatchIndex({Digit(digits[0]), Digit(digits[1])});
            },
            "patch NN (11-88) of the synthesizer's memory, moved with its handshake, instead "
            "of its temporary area")
        ->option_text("NN")
        ->check([](const std::string& digits) {
          return digits.size() == 2 && IsPatchDigit(digits[0]) && IsPatchDigit(digits[1])
                     ? std::string()
                     : "--memory takes a patch number from 11 to 88, not '" + digits + "'";
        });
  AddMidiOptions(*command, line.Settings);
  if (spec.FullScreen) command->add_flag("--mono", line.Settings.Monochrome, MonoHelp);
}

// Every option name of the program and its commands, split into flags and
// options that take a value.
void CollectNames(const CLI::App& app, std::set<std::string>& flags,
                  std::set<std::string>& valued) {
  for (const CLI::Option* o : app.get_options()) {
    std::set<std::string>& names = o->get_expected_max() == 0 ? flags : valued;
    for (const std::string& n : o->get_lnames()) names.insert("--" + n);
    for (const std::string& n : o->get_snames()) names.insert("-" + n);
  }
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    CollectNames(*sub, flags, valued);
}

// What the parser would let through: "--mono=yes" and "--help=x" (a flag
// given a value), and "--virtual-bank --version" (an option where a value
// belongs). Empty when the arguments have neither.
std::string StrictnessError(const CLI::App& app, const std::vector<std::string>& args) {
  std::set<std::string> flags, valued;
  CollectNames(app, flags, valued);
  auto name = [](const std::string& arg) { return arg.substr(0, arg.find('=')); };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-') continue;
    const bool given = arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos;
    if (flags.count(name(arg)) != 0 && given)
      return std::string("option ")
          .append(name(arg))
          .append(" takes no value (given '")
          .append(arg.substr(arg.find('=') + 1))
          .append("')");
    if (valued.count(name(arg)) == 0 || given || i + 1 >= args.size()) continue;
    const std::string& next = args[++i];
    if (flags.count(name(next)) != 0 || valued.count(name(next)) != 0)
      return std::string("option ")
          .append(arg)
          .append(" needs a value, not the option ")
          .append(next);
  }
  return {};
}

// The first operand before any command, when it names no command: "browze
// DIR" is an unknown command, not two arguments that were not expected, and
// "browze --help" is no call for the main help. Empty when there is none.
std::string UnknownCommand(const CLI::App& app, const std::vector<std::string>& args) {
  std::set<std::string> flags, valued;
  CollectNames(app, flags, valued);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") return {};
    if (arg.size() > 1 && arg[0] == '-') {
      if (valued.count(arg) != 0) ++i;  // its value follows
      continue;
    }
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
      if (sub->get_name() == arg) return {};
    return arg;
  }
  return {};
}

// The help as CLI11 lays it out, with the descriptions wrapped to fit 80
// columns under their own start, and each command's usage under the
// program's name.
std::string Fitted(std::string help, const std::string& command) {
  constexpr size_t Width = 80;
  if (!command.empty()) {
    const std::string usage = "Usage: " + command;
    if (const size_t at = help.find(usage); at != std::string::npos)
      help.replace(at, usage.size(), "Usage: torvanellix " + command);
  }
  std::string out;
  size_t start = 0;
  while (start < help.size()) {
    const size_t end = std::min(help.find('\n', start), help.size());
    std::string line = help.substr(start, end - start);
    start = end + 1;
    const size_t column = line.find_first_not_of(' ', line.find("  ", 2));
    while (line.size() > Width && line.rfind("  ", 0) == 0 && column != std::string::npos &&
           column < Width / 2) {
      const size_t cut = line.rfind(' ', Width);
      if (cut == std::string::npos || cut <= column) break;
      out += line.substr(0, cut) + "\n";
      line = std::string(column, ' ') + line.substr(cut + 1);
    }
    out += line + "\n";
  }
  return out;
}

// The command a failed parse was in, for the error line.
std::string CommandOf(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) return sub->get_name();
  return {};
}
}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& line,
                             const Environment& environment) {
  line = CommandLine{};
  CLI::App app(std::string(Description), "torvanellix");
  app.set_help_flag("-h,--help", "this help");
  app.get_formatter()->label("REQUIRED", "");
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.get_formatter()->label("Positionals", "Operands");
  // An option given twice counts as given last, as before.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.require_subcommand(0, 1);
  app.footer(
      "Environment:\n"
      "  TORVANELLIX_MIDI            the port when --midi is not given\n"
      "  TORVANELLIX_DEVICE          the basic channel when --device is not given");
  AddMidiOptions(app, line.Settings);
  AddScreenOptions(app, line.Settings);
  OperandSlots slots;
  for (const CommandSpec& spec : Commands()) AddCommand(app, spec, line, slots);
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    sub->set_help_flag("-h,--help", "this command's help");
    sub->group("Commands");
  }

  if (std::string strict = StrictnessError(app, args); !strict.empty())
    return {ParseResult::Error, strict};
  if (const std::string unknown = UnknownCommand(app, args); !unknown.empty())
    return {ParseResult::Error, "unknown command '" + unknown + "' (see torvanellix --help)"};
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    const std::string command = CommandOf(app);
    return {ParseResult::Help,
            Fitted(command.empty() ? app.help() : app.get_subcommand(command)->help(), command)};
  } catch (const CLI::ParseError& parseError) {
    const std::string command = CommandOf(app);
    const std::string where = command.empty() ? "torvanellix" : "torvanellix " + command;
    std::string what = parseError.what();
    if (what.rfind("The following argument was not expected: ", 0) == 0 && command.empty())
      what = "unknown command or argument '" + what.substr(41) + "'";
    return {ParseResult::Error,
            (command.empty() ? "" : command + ": ") + what + " (see " + where + " --help)"};
  }
  // The environment fills in what the command line left; an empty variable
  // counts as unset.
  auto variable = [&](const char* name) -> std::string {
    const char* text = environment ? environment(name) : nullptr;
    return text != nullptr ? text : "";
  };
  auto given = [&](const char* name) {
    if (app.count(name) > 0) return true;
    for (const CLI::App* sub : app.get_subcommands())
      if (sub->count(name) > 0) return true;
    return false;
  };
  if (const std::string midi = variable(MidiVariable); !given("--midi") && !midi.empty())
    line.Settings.Midi = midi;
  line.Settings.DeviceChosen = given("--device");
  if (const std::string device = variable(DeviceVariable); !given("--device") && !device.empty()) {
    line.Settings.DeviceChosen = NumberIn(device, 1, 16, line.Settings.Device);
    if (!line.Settings.DeviceChosen)
      line.Settings.DeviceProblem = std::string(DeviceVariable) +
                                    " must be a basic channel from 1 to 16, not '" + device + "'";
  }
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (chosen.empty()) return {};
  line.Command = chosen.front()->get_name();
  for (const CommandSpec& spec : Commands()) {
    if (spec.Name != line.Command) continue;
    std::vector<std::string>& operands = line.Arguments.Operands;
    auto take = [&](const OperandSpec& operandSpec, std::string& one,
                    std::vector<std::string>& many) {
      if (operandSpec.Many)
        operands.insert(operands.end(), many.begin(), many.end());
      else if (!operandSpec.Name.empty() && (!operandSpec.Optional || !one.empty()))
        operands.push_back(one);
    };
    take(spec.First, slots.FirstOne, slots.FirstMany);
    take(spec.Second, slots.SecondOne, slots.SecondMany);
  }
  return {};
}

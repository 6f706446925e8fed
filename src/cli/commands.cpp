#include "cli/commands.h"

#include <array>
#include <cstdio>

#include "cli/sources.h"

namespace {
constexpr OperandSpec Files{"FILE", "bank or patch files in any layout", true};
constexpr OperandSpec Patch{"PATCH", "FILE:NN (NN 11-88), or FILE when it holds one patch"};
constexpr OperandSpec Paths{"PATH", "files and directories (searched through)", true};
constexpr OperandSpec None{};

constexpr OperandSpec ShownPaths{
    "PATH", "parameters to show alone, by path (see params); all without one", true, true};

constexpr std::array<CommandSpec, 22> Table{{
    {"names", "the numbers and names of the patches of each file", Files, None, true, false, false,
     RunNames},
    {"show", "every parameter of a patch, or those named", Patch, ShownPaths, true, false, false,
     RunShow, false, true},
    {"set",
     "change parameters of a patch by path and value, rewriting its file in its own layout",
     Patch,
     {"PATH=VALUE", "a parameter's path (see params) and its value as show prints it", true},
     true,
     false,
     false,
     RunSet,
     true},
    {"params", "every parameter of the patch image: path, name, place, range and values", None,
     None, true, false, false, RunParams},
    {"diff",
     "the parameters that differ between two patches, or two banks patch by patch",
     {"A", "a patch (FILE:NN, or FILE of one patch) or a bank (FILE)"},
     {"B", "the same kind as A"},
     true,
     false,
     false,
     RunDiff},
    {"check", "layout, device, addresses, checksums, values and names of each file", Files, None,
     true, false, false, RunCheck},
    {"convert",
     "a bank or patch into another layout, chosen by OUT's extension",
     {"IN", "a bank (FILE) or a patch (FILE:NN, or FILE of one patch)"},
     {"OUT", ".D50 (image), .syx (exclusive messages) or .mid (a MIDI file)"},
     false,
     true,
     true,
     RunConvert},
    {"find",
     "the patches whose name holds TEXT, in any case",
     {"TEXT", "the text to look for"},
     Paths,
     true,
     false,
     false,
     RunFind},
    {"dupes", "groups of patches that are the same sound under any names", Paths, None, true, false,
     false, RunDupes},
    {"build",
     "a new bank from patches of other files, slot 11 first",
     {"OUT", ".D50 (image), .syx (exclusive messages) or .mid (a MIDI file)"},
     {"SRC", "up to 64 patches: FILE:NN, or FILE of one patch", true},
     false,
     true,
     true,
     RunBuild},
    {"receive",
     "the synthesizer's one-way bulk dump into a file",
     {"OUT", ".D50 (image), .syx (exclusive messages) or .mid (a MIDI file)"},
     None,
     false,
     true,
     false,
     RunReceive},
    {"send",
     "a bank to the synthesizer, as 136 packets with their pauses",
     {"FILE", "a bank in any layout"},
     None,
     false,
     false,
     true,
     RunSend},
    {"get",
     "the synthesizer's current patch into a file",
     {"OUT", ".syx (exclusive messages) or .mid (a MIDI file)"},
     None,
     false,
     true,
     false,
     RunGet,
     false,
     false,
     true},
    {"put", "a patch into the synthesizer's temporary area", Patch, None, false, false, false,
     RunPut, false, false, true},
    {"browse",
     "every patch under the folders in a full-screen list, each sent as it is reached",
     {"PATH", "files and directories (searched through; the current directory by default)", true,
      true},
     None,
     false,
     false,
     false,
     RunBrowse,
     false,
     false,
     false,
     true},
    {"serve",
     "a bank played from the synthesizer's panel: each program change sends its patch",
     {"FILE", "a bank in any layout"},
     None,
     false,
     false,
     false,
     RunServe},
    {"listen",
     "every patch the synthesizer sends on its own, kept and written to OUT at the end",
     {"OUT", "singles by default (.syx, .mid); with --reverb FILE any bank layout"},
     None,
     false,
     true,
     true,
     RunListen},
    {"mutate",
     "variations of a patch: each parameter of the groups moved by a random step",
     Patch,
     {"OUT",
      "a new patch file, a new bank for --count above 1, or FILE:NN of a bank to write "
      "into from NN on"},
     true,
     false,
     true,
     RunMutate,
     false,
     false,
     false,
     false,
     MutateOptions},
    {"blend",
     "a patch between two: numbers interpolated, the rest from the nearer",
     {"A", "FILE:NN, or FILE when it holds one patch"},
     {"B", "the second patch as A, then OUT: a new patch file or FILE:NN of a bank", true},
     true,
     false,
     false,
     RunBlend,
     false,
     false,
     false,
     false,
     RatioOption},
    {"init",
     "the starting sound (a sawtooth, filter open, effects dry) as a patch, or a tone or "
     "partial of one",
     {"OUT",
      "where the patch goes (a new file, or FILE:NN of a bank); with --tone the patch "
      "there that changes"},
     None,
     true,
     false,
     false,
     RunInit,
     false,
     false,
     false,
     false,
     InitOptions},
    {"copy",
     "a patch, a tone or a partial onto another, in the same file or another",
     {"SRC", "FILE:NN, FILE:NN.upper or .lower, FILE:NN.upper.partial1 ... .lower.partial2"},
     {"DST", "the same kind of part, in a patch that exists (FILE:NN, or FILE of one patch)"},
     true,
     false,
     false,
     RunCopy},
    {"play", "a test note on the synthesizer, on the basic channel of --device", None, None, false,
     false, false, RunPlay, false, false, false, false, TestNoteOption},
}};
}  // namespace

std::span<const CommandSpec> Commands() {
  return Table;
}

bool UsesDevice(std::string_view command) {
  // Those that write or send messages, which carry the device number.
  for (std::string_view name : {"convert", "build", "receive", "send", "get", "put"})
    if (name == command) return true;
  return false;
}

int RunCommand(const CommandLine& line) {
  if (!line.Settings.DeviceProblem.empty() && UsesDevice(line.Command)) {
    Complain(line.Settings.DeviceProblem);
    return ExitUsage;
  }
  for (const CommandSpec& spec : Table)
    if (spec.Name == line.Command) return spec.Run(line);
  Complain("unknown command '" + line.Command + "'");
  return ExitUsage;
}

void Complain(const std::string& message) {
  std::fprintf(stderr, "torvanellix: %s\n", message.c_str());
}

bool ReadNamedSource(const CommandLine& line, const std::string& operand, PatchRef& ref,
                     Source& source, int& code) {
  code = ExitUsage;
  const Outcome<PatchRef> parsed = ParsePatchRef(operand);
  if (Complained(parsed)) return false;
  ref = parsed.Value;
  code = ExitFailure;
  Outcome<Source> loaded = LoadSource(ref.File, ReadingOptions(line));
  source = std::move(loaded.Value);
  return !Complained(loaded);
}

bool ReadNamedPatch(const CommandLine& line, const std::string& operand, PatchRef& ref,
                    Source& source, PatchImage& patch, int& code) {
  if (!ReadNamedSource(line, operand, ref, source, code)) return false;
  const Outcome<PatchImage> named = PatchOfSource(source, ref);
  patch = named.Value;
  return !Complained(named);
}

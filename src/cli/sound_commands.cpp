// mutate, blend, init and copy: new sounds from patches in files.
#include <unistd.h>
#include <charconv>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/patch_writes.h"
#include "sound/blend.h"
#include "sound/init_patch.h"
#include "sound/mutate.h"
#include "sound/tone_parts.h"
#include "time/clock.h"

namespace {
int Usage(const std::string& message) {
  Complain(message);
  return ExitUsage;
}

// A seed as written, or one from the clock and the process when none is.
bool SeedOf(const std::string& text, uint64_t& seed) {
  if (text.empty()) {
    SystemClock clock;
    SplitMix64 mix{static_cast<uint64_t>(clock.NowMicros()) ^
                   (static_cast<uint64_t>(getpid()) << 32)};
    seed = mix.Next();
    return true;
  }
  const char* end = text.data() + text.size();
  const auto [at, fault] = std::from_chars(text.data(), end, seed);
  return fault == std::errc() && at == end;
}

// "FILE:NN.upper.partial1" -> "FILE:NN" and the part; the part is the patch
// when the text ends in none of the part names.
std::pair<std::string, TonePart> SplitPart(const std::string& text) {
  for (const char* name :
       {"upper.partial1", "upper.partial2", "lower.partial1", "lower.partial2", "upper", "lower"}) {
    const std::string ending = std::string(".") + name;
    if (text.size() > ending.size() && text.ends_with(ending))
      return {text.substr(0, text.size() - ending.size()), *ParseTonePart(name)};
  }
  return {text, TonePart{}};
}

void PrintWritten(const CommandLine& line, const std::string& written) {
  if (line.Arguments.Json) PrintJson({{"written", written}});
}
}  // namespace

int RunMutate(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  uint64_t seed = 0;
  if (!SeedOf(arguments.Seed, seed))
    return Usage("--seed takes a whole number 0 to 2^64-1, not '" + arguments.Seed + "'");
  Outcome<GroupSet> groups{.Value = SoundGroups()};
  if (!arguments.Groups.empty() && !(groups = ParseGroups(arguments.Groups)).Ok())
    return Usage("--groups: " + groups.Error);
  PatchRef ref;
  Source source;
  PatchImage patch;
  int code = ExitOk;
  if (!ReadNamedPatch(line, arguments.Operands.at(0), ref, source, patch, code)) return code;
  std::vector<PatchImage> variants;
  variants.reserve(static_cast<size_t>(arguments.Count));
  for (int i = 0; i < arguments.Count; ++i)
    variants.push_back(
        MutatePatch(patch, arguments.Amount, groups.Value, seed + static_cast<uint64_t>(i)));
  std::string written;
  if (!WritePatches(line, arguments.Operands.at(1), variants, &source.Read, written, code))
    return code;
  // The seed is printed either way, so that a variant liked can be made again.
  // Written as a name that reads back.
  const PatchRef out = ParsePatchRef(written).Value;
  Json list = Json::array();
  for (int i = 0; i < arguments.Count; ++i) {
    const uint64_t one = seed + static_cast<uint64_t>(i);
    const std::string where =
        out.WholeFile() ? out.File : out.File + ":" + PatchNumberName(out.Index + i);
    if (arguments.Json)
      list.push_back({{"patch", where}, {"seed", one}});
    else
      std::printf("%s seed %llu\n", where.c_str(), static_cast<unsigned long long>(one));
  }
  if (arguments.Json)
    PrintJson({{"source", PatchRefName(ref)},
               {"amount", arguments.Amount},
               {"seed", seed},
               {"variants", list}});
  return ExitOk;
}

int RunBlend(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  if (arguments.Operands.size() != 3) return Usage("blend takes A, B and OUT");
  std::array<PatchImage, 2> patches;
  std::array<Source, 2> sources;
  for (size_t i = 0; i < 2; ++i) {
    PatchRef ref;
    int code = ExitOk;
    if (!ReadNamedPatch(line, arguments.Operands[i], ref, sources[i], patches[i], code))
      return code;
  }
  const PatchImage blend = BlendPatches(patches[0], patches[1], arguments.Ratio);
  std::string written;
  int code = ExitOk;
  if (!WritePatches(line, arguments.Operands[2], {&blend, 1}, nullptr, written, code)) return code;
  PrintWritten(line, written);
  return ExitOk;
}

int RunInit(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  const std::string& out = arguments.Operands.at(0);
  if (arguments.Partial != 0 && arguments.Tone.empty())
    return Usage("--partial: name its tone with --tone");
  PatchImage patch = InitialPatch();
  if (!arguments.Tone.empty()) {
    PatchRef ref;
    Source source;
    int code = ExitOk;
    if (!ReadNamedPatch(line, out, ref, source, patch, code)) return code;
    const ToneSide tone = arguments.Tone == "upper" ? ToneSide::Upper : ToneSide::Lower;
    InitialisePart(patch, arguments.Partial == 0
                              ? TonePart{PartKind::Tone, tone}
                              : TonePart{PartKind::Partial, tone, arguments.Partial});
  }
  std::string written;
  int code = ExitOk;
  if (!WritePatches(line, out, {&patch, 1}, nullptr, written, code)) return code;
  PrintWritten(line, written);
  return ExitOk;
}

int RunCopy(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  const auto [from, source] = SplitPart(arguments.Operands.at(0));
  const auto [to, target] = SplitPart(arguments.Operands.at(1));
  if (source.Kind != target.Kind)
    return Usage("copy: " + TonePartName(source) + " goes onto a part of its kind, not onto " +
                 TonePartName(target));
  PatchRef ref;
  Source file;
  PatchImage patch, into;
  int code = ExitOk;
  if (!ReadNamedPatch(line, from, ref, file, patch, code)) return code;
  if (!ReadNamedPatch(line, to, ref, file, into, code)) return code;
  PastePart(CopyPart(patch, source), into, target);
  std::string written;
  if (!WritePatches(line, to, {&into, 1}, nullptr, written, code)) return code;
  PrintWritten(line, written);
  return ExitOk;
}

#include "sound/init_patch.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "d50/parameter_model.h"

namespace {
constexpr std::array<InitValue, 43> PartialValues{{
    {"wg.coarse", "C4"},
    {"wg.fine", "0"},
    {"wg.key-follow", "1"},
    {"wg.lfo-mode", "OFF"},
    {"wg.env-mode", "OFF"},
    {"wg.bender-mode", "NORMAL"},
    {"wg.waveform", "SAW"},
    {"wg.pcm-wave", "1"},
    {"wg.pulse-width", "0"},
    {"wg.pw-velocity", "0"},
    {"wg.pw-aftertouch", "0"},
    {"tvf.cutoff", "100"},
    {"tvf.resonance", "0"},
    {"tvf.key-follow", "0"},
    {"tvf.bias-level", "0"},
    {"tvf.env-depth", "0"},
    {"tvf.env-level1", "100"},
    {"tvf.env-level2", "100"},
    {"tvf.env-level3", "100"},
    {"tvf.env-sustain", "100"},
    {"tvf.aftertouch", "0"},
    {"tva.level", "100"},
    {"tva.velocity", "0"},
    {"tva.bias-level", "0"},
    {"tva.env-time1", "0"},
    {"tva.env-time2", "0"},
    {"tva.env-time3", "0"},
    {"tva.env-time4", "0"},
    {"tva.env-time5", "20"},
    {"tva.env-level1", "100"},
    {"tva.env-level2", "100"},
    {"tva.env-level3", "100"},
    {"tva.env-sustain", "100"},
    {"tva.env-end", "0"},
    {"tva.lfo-depth", "0"},
    {"tva.aftertouch", "0"},
    {"tvf.bias-point", "<A1"},
    {"tva.bias-point", "<A1"},
    {"tvf.env-velocity", "0"},
    {"tvf.lfo-depth", "0"},
    {"wg.pw-lfo-depth", "0"},
    {"tva.env-time1-velocity", "0"},
    {"tva.env-time-key-follow", "0"},
}};

constexpr std::array<InitValue, 30> ToneValues{{
    {"structure", "1"},
    {"pitch-env.level0", "0"},
    {"pitch-env.level1", "0"},
    {"pitch-env.level2", "0"},
    {"pitch-env.sustain", "0"},
    {"pitch-env.end", "0"},
    {"pitch-mod.lfo-depth", "0"},
    {"pitch-mod.lever", "0"},
    {"pitch-mod.aftertouch", "0"},
    {"lfo1.waveform", "TRI"},
    {"lfo1.rate", "50"},
    {"lfo1.delay", "0"},
    {"lfo1.sync", "OFF"},
    {"lfo2.waveform", "TRI"},
    {"lfo2.rate", "50"},
    {"lfo2.delay", "0"},
    {"lfo2.sync", "OFF"},
    {"lfo3.waveform", "TRI"},
    {"lfo3.rate", "50"},
    {"lfo3.delay", "0"},
    {"lfo3.sync", "OFF"},
    {"eq.low-gain", "0"},
    {"eq.high-gain", "0"},
    {"chorus.type", "Chorus 1"},
    {"chorus.rate", "0"},
    {"chorus.depth", "0"},
    {"chorus.balance", "0"},
    {"partial-mute", "P1 on P2 on"},
    {"partial-balance", "50"},
    {"name", "INIT TONE"},
}};

constexpr std::array<InitValue, 22> PatchValues{{
    {"name", "INIT PATCH"},
    {"key-mode", "Whole"},
    {"split-point", "C4"},
    {"portamento-mode", "UL"},
    {"hold-mode", "UL"},
    {"upper-key-shift", "0"},
    {"lower-key-shift", "0"},
    {"upper-fine-tune", "0"},
    {"lower-fine-tune", "0"},
    {"bender-range", "2"},
    {"aftertouch-bend", "0"},
    {"portamento-time", "0"},
    {"output-mode", "1"},
    {"reverb-type", "1"},
    {"reverb-balance", "0"},
    {"total-volume", "100"},
    {"tone-balance", "50"},
    {"chase-mode", "UL"},
    {"chase-level", "0"},
    {"chase-time", "0"},
    {"midi-transmit-channel", "BASIC"},
    {"midi-transmit-program", "OFF"},
}};

void Apply(PatchImage& patch, std::string_view prefix, std::span<const InitValue> values) {
  for (const InitValue& v : values) {
    const std::string path = std::string(prefix) + std::string(v.Path);
    const PatchParameter* parameter = ParameterByPath(path);
    // The tables above are fixed: a value the model refuses is a fault of this file.
    if (parameter == nullptr || !SetParameter(patch, *parameter, v.Value)) {
      std::fprintf(stderr, "starting sound: no value %s=%s\n", path.c_str(),
                   std::string(v.Value).c_str());
      std::abort();
    }
  }
}

PatchImage BuildInitialPatch() {
  PatchImage patch{};
  for (std::string_view tone : {"upper.", "lower."}) {
    for (std::string_view partial : {"partial1.", "partial2."})
      Apply(patch, std::string(tone) + std::string(partial), PartialValues);
    Apply(patch, std::string(tone) + "common.", ToneValues);
  }
  Apply(patch, "patch.", PatchValues);
  return patch;
}
}  // namespace

std::span<const InitValue> InitPartialValues() {
  return PartialValues;
}
std::span<const InitValue> InitToneValues() {
  return ToneValues;
}
std::span<const InitValue> InitPatchValues() {
  return PatchValues;
}

const PatchImage& InitialPatch() {
  static const PatchImage patch = BuildInitialPatch();
  return patch;
}

void InitialisePart(PatchImage& patch, TonePart part) {
  const PatchImage& init = InitialPatch();
  for (PatchBlock block : PartBlocks(part))
    std::copy_n(init.Block(block), BlockSize, patch.Block(block));
}

#pragma once
// One row of the parameter model: a parameter of the patch image, where its
// bytes lie, its range, how its value reads, and the names it goes by.
#include <cstdint>
#include <string_view>

#include "d50/value_formats.h"
#include "patch/patch_image.h"

// How a value reads, from its stored byte.
enum class DisplayKind : uint8_t {
  Number,     // the byte plus Adjust
  Signed,     // the byte plus Adjust (below zero), with its sign
  Labels,     // Labels[byte] of the '|'-separated list
  ZeroLabel,  // Labels for 0, the byte for the others
  Note,       // the note Adjust + byte semitones above C0, with its octave
  BiasPoint,  // 0-63: '<' and the note Adjust + byte; 64-127: '>' and the note Adjust + byte - 64
  Name,       // Length characters of the synthesizer's code
  Unused,     // no parameter; the byte travels unchanged
};

// The sections of the synthesizer's panel a parameter belongs to.
enum class ParameterGroup : uint8_t {
  WgPitch,
  WgForm,
  Tvf,
  TvfEnvelope,
  Tva,
  TvaEnvelope,
  PitchEnvelope,
  PitchModulation,
  Lfo1,
  Lfo2,
  Lfo3,
  Eq,
  Chorus,
  Structure,
  PlayMode,
  Control,
  Output,
  Chase,
  ToneDetune,
  Midi,
  Name,
  Unused,
};

struct PatchParameter {
  PatchBlock Block;
  uint8_t Offset;                 // inside the block
  uint8_t Length;                 // bytes: 1, or the characters of a name
  uint8_t Maximum;                // the range is 0..Maximum
  std::string_view TableName;     // the name as d50-parameters.tsv writes it
  std::string_view TableDisplay;  // the display column as it writes it
  DisplayKind Display;
  int8_t Adjust;
  std::string_view Labels;     // '|'-separated, for Labels and ZeroLabel
  std::string_view Name;       // the model's own: without the table's remark
  std::string_view ShortName;  // at most 12 characters, for tight pages
  std::string_view Path;       // "upper.partial1.tvf.cutoff"; empty for an unused byte
  ParameterGroup Group;
  const ValueTable* Screen;  // the editor's fixed-width texts of the labels, if it has them

  constexpr int Position() const { return BlockStart(Block) + Offset; }
  constexpr bool IsName() const { return Display == DisplayKind::Name; }
  constexpr bool IsUnused() const { return Display == DisplayKind::Unused; }
};

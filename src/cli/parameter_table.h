#pragma once
// Every byte of the 448-byte patch image: its block and offset, its name, its
// largest value and how it is shown. Generated from d50-parameters.tsv by
// tools/gen-parameter-table.py; the editor's catalogues cover the bytes the
// pages show, this table all of them.
#include <cstdint>
#include <span>
#include <string_view>

#include "patch/patch_image.h"

// How a row's display reads.
enum class TableDisplay : uint8_t {
  Number,     // the byte plus Adjust
  Signed,     // the byte plus Adjust (below zero), with its sign
  Labels,     // Labels[byte] of the '|'-separated list
  ZeroLabel,  // Labels for 0, the byte for the others
  Note,       // the note Adjust + byte semitones above C0, with its octave
  BiasPoint,  // 0-63: '<' and the note Adjust + byte; 64-127: '>' and the note Adjust + byte - 64
  Name,       // Length characters of the synthesizer's code
  Unused,     // no parameter; the byte travels unchanged
};

struct TableParameter {
  PatchBlock Block;
  uint8_t Offset;  // inside the block
  uint8_t Length;  // bytes: 1, or the characters of a name
  uint8_t Maximum;
  std::string_view Name;
  std::string_view Display;  // the display column as the table writes it
  TableDisplay Rule;
  int8_t Adjust;
  std::string_view Labels;
};

// In image order: block by block, offset by offset.
std::span<const TableParameter> ParameterTable();

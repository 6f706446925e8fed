#pragma once
// The parameters of a patch as the commands show them: every byte of the
// image, named and shown as the editor's pages show it where a page does,
// and as the parameter table says for the others.
#include <span>
#include <string>
#include <string_view>

#include "cli/parameter_table.h"
#include "d50/value_formats.h"
#include "patch/patch_image.h"

struct PatchParameter {
  PatchBlock Block;
  uint8_t Offset;
  uint8_t Length;  // 1, or the characters of a name
  uint8_t Maximum;
  std::string Name;
  const TableParameter* Row;           // the table's row of the byte
  const DisplayRule* Shown = nullptr;  // the editor's rule, where a page shows the byte

  int Position() const { return BlockStart(Block) + Offset; }
  bool IsName() const { return Row->Rule == TableDisplay::Name; }
  bool IsUnused() const { return Row->Rule == TableDisplay::Unused; }
};

// Every byte of the image in image order, names as one parameter each.
std::span<const PatchParameter> PatchParameters();
// BlockName: d50/parameter_model.cpp.
std::string_view BlockName(PatchBlock block);
// The value as the editor shows it (without the blanks that align it), or as
// the table describes it; a name as its characters without trailing blanks.
std::string ShownValue(const PatchParameter& parameter, const PatchImage& patch);
// A table row's display of one byte (the table's rules alone).
std::string TableValue(const TableParameter& row, uint8_t byte);
// The byte of a one-byte parameter.
inline uint8_t RawValue(const PatchParameter& parameter, const PatchImage& patch) {
  return patch.At(parameter.Position());
}

#pragma once
// The parameters of the seven editor pages as data: where each one sits and
// which byte of its page's block it edits. Range and display rule come from
// the parameter model; the page adds only the width that places a number.
// One generic routine draws and edits every page from these tables.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/colours.h"
#include "d50/editor_pages.h"
#include "d50/parameter_model.h"
#include "d50/value_formats.h"
#include "editor/cursor_cells.h"
#include "patch/patch_image.h"

struct ParameterRow {
  uint8_t CellColumn, CellRow;  // the cursor cell, inside the EditorWindow
  std::string_view Label;       // written exactly, trailing blanks included
  uint8_t LineColumn, LineRow;  // absolute screen position of the line
  uint8_t Offset;               // of the byte inside the page's block
  uint8_t Maximum;              // the range is 0..Maximum
  DisplayRule Display;
};

// A catalogue row of the layout that block has: the model's range and display
// rule for the byte, a number right-aligned in width. A byte the model shows
// by labels needs the editor's text table for them; without one this does
// not compile.
constexpr ParameterRow PageRow(PatchBlock block, int cellColumn, int cellRow,
                               std::string_view label, int lineColumn, int lineRow, int offset,
                               int width = 0) {
  const int index = ParameterIndexAt(block, offset);
  if (index < 0) throw "not a parameter";
  const PatchParameter* parameter = &Parameters()[static_cast<size_t>(index)];
  if (parameter->Length != 1) throw "not a one-byte parameter";
  DisplayRule display;
  switch (parameter->Display) {
    case DisplayKind::Number:
    case DisplayKind::Signed:
      display = NumberRule(parameter->Adjust, width);
      break;
    case DisplayKind::Note:
      display = NoteRule(parameter->Adjust / 12);
      break;
    case DisplayKind::Labels:
      // Made at compile time, where a row without the text table (a null
      // Screen) cannot be read through: no null check, which GCC's
      // sanitizers cannot fold.
      display = TableRule(*parameter->Screen);
      break;
    default:
      throw "a display the pages do not show";
  }
  return {static_cast<uint8_t>(cellColumn),
          static_cast<uint8_t>(cellRow),
          label,
          static_cast<uint8_t>(lineColumn),
          static_cast<uint8_t>(lineRow),
          static_cast<uint8_t>(offset),
          parameter->Maximum,
          display};
}

inline constexpr std::array<ParameterRow, 19> PatchCommonCatalogue{{
    PageRow(PatchBlock::PatchCommon, 22, 8, "Key Mode:  ", 5, 9, 18),
    PageRow(PatchBlock::PatchCommon, 48, 8, "Split Point:  ", 33, 9, 19),
    PageRow(PatchBlock::PatchCommon, 75, 8, "Tone Balance:  ", 59, 9, 33, 3),
    PageRow(PatchBlock::PatchCommon, 34, 11, "Bender Range   ", 5, 12, 26, 16),
    PageRow(PatchBlock::PatchCommon, 34, 12, "Aftertouch Bender Range", 5, 13, 27, 8),
    PageRow(PatchBlock::PatchCommon, 34, 13, "Portamento Time", 5, 14, 28, 16),
    PageRow(PatchBlock::PatchCommon, 34, 14, "Portamento Mode     ", 5, 15, 20),
    PageRow(PatchBlock::PatchCommon, 34, 15, "Hold Mode           ", 5, 16, 21),
    PageRow(PatchBlock::PatchCommon, 34, 18, "Output Mode", 5, 19, 29, 20),
    PageRow(PatchBlock::PatchCommon, 34, 19, "Reverb Type", 5, 20, 30, 20),
    PageRow(PatchBlock::PatchCommon, 34, 20, "Reverb Balance ", 5, 21, 31, 16),
    PageRow(PatchBlock::PatchCommon, 34, 21, "Total Volume   ", 5, 22, 32, 16),
    PageRow(PatchBlock::PatchCommon, 75, 11, "Chase Mode    ", 46, 12, 34),
    PageRow(PatchBlock::PatchCommon, 75, 12, "Chase Level    ", 46, 13, 35, 16),
    PageRow(PatchBlock::PatchCommon, 75, 13, "Chase Time     ", 46, 14, 36, 16),
    PageRow(PatchBlock::PatchCommon, 75, 18, "Upper Tone Key Shift", 46, 19, 22, 11),
    PageRow(PatchBlock::PatchCommon, 75, 19, "Lower Tone Key Shift", 46, 20, 23, 11),
    PageRow(PatchBlock::PatchCommon, 75, 20, "Upper Tone Fine Tune", 46, 21, 24, 11),
    PageRow(PatchBlock::PatchCommon, 75, 21, "Lower Tone Fine Tune", 46, 22, 25, 11),
}};

inline constexpr std::array<ParameterRow, 19> ToneCommonCatalogue{{
    PageRow(PatchBlock::UpperCommon, 22, 8, "Structure No.", 5, 9, 10, 6),
    PageRow(PatchBlock::UpperCommon, 75, 8, "Mute  ", 57, 9, 46),
    PageRow(PatchBlock::UpperCommon, 48, 8, "Partial Balance", 30, 9, 47, 5),
    PageRow(PatchBlock::UpperCommon, 34, 11, "Low Frequency               ", 5, 12, 37),
    PageRow(PatchBlock::UpperCommon, 34, 12, "Low Frequency Gain     ", 5, 13, 38, 8),
    PageRow(PatchBlock::UpperCommon, 34, 13, "High Frequency             ", 5, 14, 39),
    PageRow(PatchBlock::UpperCommon, 34, 14, "High Frequency Q            ", 5, 15, 40),
    PageRow(PatchBlock::UpperCommon, 34, 15, "High Frequency Gain    ", 5, 16, 41, 8),
    PageRow(PatchBlock::UpperCommon, 34, 18, "LFO Depth      ", 5, 19, 22, 16),
    PageRow(PatchBlock::UpperCommon, 34, 19, "Lever          ", 5, 20, 23, 16),
    PageRow(PatchBlock::UpperCommon, 34, 20, "Aftertouch     ", 5, 21, 24, 16),
    PageRow(PatchBlock::UpperCommon, 75, 11, "Chorus Type           ", 46, 12, 42),
    PageRow(PatchBlock::UpperCommon, 75, 12, "Chorus Rate    ", 46, 13, 43, 16),
    PageRow(PatchBlock::UpperCommon, 75, 13, "Chorus Depth   ", 46, 14, 44, 16),
    PageRow(PatchBlock::UpperCommon, 75, 14, "Chorus Balance ", 46, 15, 45, 16),
    PageRow(PatchBlock::UpperCommon, 75, 18, "Wave Form           ", 46, 19, 25),
    PageRow(PatchBlock::UpperCommon, 75, 19, "Rate           ", 46, 20, 26, 16),
    PageRow(PatchBlock::UpperCommon, 75, 20, "Delay Time     ", 46, 21, 27, 16),
    PageRow(PatchBlock::UpperCommon, 75, 21, "Sync                ", 46, 22, 28),
}};

inline constexpr std::array<ParameterRow, 16> PartialCatalogue{{
    PageRow(PatchBlock::UpperPartial1, 34, 11, "Pitch Coarse                ", 5, 12, 0),
    PageRow(PatchBlock::UpperPartial1, 34, 12, "Pitch Fine          ", 5, 13, 1, 11),
    PageRow(PatchBlock::UpperPartial1, 34, 13, "Key Follow       ", 5, 14, 2),
    PageRow(PatchBlock::UpperPartial1, 34, 14, "LFO Mode   ", 5, 15, 3),
    PageRow(PatchBlock::UpperPartial1, 34, 15, "Bender Mode          ", 5, 16, 5),
    PageRow(PatchBlock::UpperPartial1, 34, 18, "Waveform               ", 5, 19, 6),
    PageRow(PatchBlock::UpperPartial1, 34, 19, "PCM Wave Number          ", 5, 20, 7, 6),
    PageRow(PatchBlock::UpperPartial1, 34, 20, "Pulse Width    ", 5, 21, 8, 16),
    PageRow(PatchBlock::UpperPartial1, 75, 11, "Level          ", 46, 12, 35, 16),
    PageRow(PatchBlock::UpperPartial1, 75, 12, "Velocity Range      ", 46, 13, 36, 11),
    PageRow(PatchBlock::UpperPartial1, 75, 13, "Attack (Time 1)", 46, 14, 39, 16),
    PageRow(PatchBlock::UpperPartial1, 75, 14, "Sustain Level  ", 46, 15, 47, 16),
    PageRow(PatchBlock::UpperPartial1, 75, 15, "Release (Time 5)", 46, 16, 43, 15),
    PageRow(PatchBlock::UpperPartial1, 75, 18, "Cutoff Frequency", 46, 19, 13, 15),
    PageRow(PatchBlock::UpperPartial1, 75, 19, "Resonance      ", 46, 20, 14, 16),
    PageRow(PatchBlock::UpperPartial1, 75, 20, "Key Follow       ", 46, 21, 15),
}};

// A section title and the number of catalogue rows drawn under it, in order.
struct PageSection {
  std::string_view Title;
  uint8_t Column, Row;
  uint8_t Lines;
};

inline constexpr std::array<PageSection, 5> PatchCommonSections{{
    {" PLAY MODE ", 3, 8, 3},
    {" CONTROL MODE ", 3, 11, 5},
    {" OUTPUT MODE ", 3, 18, 4},
    {" CHASE PLAY ", 44, 11, 3},
    {" TONE DETUNE ", 44, 18, 4},
}};

inline constexpr std::array<PageSection, 5> ToneCommonSections{{
    {" STRUCTURE ", 3, 8, 3},
    {" EQUALIZER ", 3, 11, 5},
    {" PITCH MODULATION ", 3, 18, 3},
    {" CHORUS ", 44, 11, 4},
    {" LFO - 1 ", 44, 18, 4},
}};

inline constexpr std::array<PageSection, 4> PartialSections{{
    {" WAVE GENERATOR PITCH ", 3, 11, 5},
    {" WAVE GENERATOR FORM ", 3, 18, 3},
    {" TIME VARIANT AMPLIFIER ", 44, 11, 5},
    {" TIME VARIANT FILTER ", 44, 18, 3},
}};

struct PageLayout {
  std::span<const ParameterRow> Parameters;
  std::span<const PageSection> Sections;
};

inline constexpr PageLayout PatchCommonLayout{PatchCommonCatalogue, PatchCommonSections};
inline constexpr PageLayout ToneCommonLayout{ToneCommonCatalogue, ToneCommonSections};
inline constexpr PageLayout PartialLayout{PartialCatalogue, PartialSections};

// One editor page: its layout, its heading (none on page 0) and the colour
// role of its titles. Its block is the D-50's (D50::EditPageBlocks).
struct EditorPage {
  const PageLayout* Layout;
  std::string_view Heading;
  uint8_t HeadingColumn, HeadingRow;
  Colours ColourScheme::*TitleColours;
};

inline constexpr std::array<EditorPage, D50::EditPageCount> EditorPages{{
    {&PatchCommonLayout, "", 0, 0, &ColourScheme::TitleColours},
    {&ToneCommonLayout, " <F1> = Lower Tone Common Parameters ", 3, 6,
     &ColourScheme::LowerToneColours},
    {&ToneCommonLayout, " <F5> = Upper Tone Common Parameters ", 40, 6,
     &ColourScheme::UpperToneColours},
    {&PartialLayout, " <F2> = Lower Tone - PARTIAL 1 ", 3, 8, &ColourScheme::LowerToneColours},
    {&PartialLayout, " <F6> = Upper Tone - PARTIAL 1 ", 44, 8, &ColourScheme::UpperToneColours},
    {&PartialLayout, " <F3> = Lower Tone - PARTIAL 2 ", 3, 9, &ColourScheme::LowerToneColours},
    {&PartialLayout, " <F7> = Upper Tone - PARTIAL 2 ", 44, 9, &ColourScheme::UpperToneColours},
}};

// Checks that hold the tables together: every line ends on the cell's screen
// column (the cursor rests on the value's last character), one row below the
// cell; every cell is on the cursor grid, at most once per page; every byte
// lies in the block; the sections share out all rows.
namespace catalogue_checks {
constexpr bool OnGrid(int column, int row) {
  bool onColumn = false, onRow = false;
  for (uint8_t x : CursorColumnTable) onColumn = onColumn || x == column;
  for (uint8_t y : CursorRowTable) onRow = onRow || y == row;
  return onColumn && onRow;
}

constexpr bool Consistent(const PageLayout& layout) {
  int lines = 0;
  for (const PageSection& s : layout.Sections) lines += s.Lines;
  if (lines != static_cast<int>(layout.Parameters.size())) return false;
  for (size_t i = 0; i < layout.Parameters.size(); ++i) {
    const ParameterRow& row = layout.Parameters[i];
    const int end = row.LineColumn + static_cast<int>(row.Label.size()) + row.Display.Width() - 1;
    if (end != row.CellColumn + 1 || row.LineRow != row.CellRow + 1) return false;
    if (!OnGrid(row.CellColumn, row.CellRow) || row.Offset >= BlockSize) return false;
    if (row.Display.Width() > MaxValueWidth) return false;
    for (size_t j = 0; j < i; ++j) {
      const ParameterRow& earlier = layout.Parameters[j];
      if (earlier.CellColumn == row.CellColumn && earlier.CellRow == row.CellRow) return false;
    }
  }
  return true;
}
}  // namespace catalogue_checks

static_assert(catalogue_checks::Consistent(PatchCommonLayout));
static_assert(catalogue_checks::Consistent(ToneCommonLayout));
static_assert(catalogue_checks::Consistent(PartialLayout));

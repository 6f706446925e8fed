#pragma once
// The parameters of the seven editor pages as data: where each one sits, which
// byte of its page's block it edits, its range and how its value is shown.
// One generic routine draws and edits every page from these tables.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/colours.h"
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

// Output Mode is 0..3 on the synthesizer, which ignores a received byte above
// that, so the editor stops at 3 (shown 4).
inline constexpr std::array<ParameterRow, 19> PatchCommonCatalogue{{
    {22, 8, "Key Mode:  ", 5, 9, 18, 8, TableRule(KeyModeTable)},
    {48, 8, "Split Point:  ", 33, 9, 19, 60, NoteRule(2)},
    {75, 8, "Tone Balance:  ", 59, 9, 33, 100, NumberRule(0, 3)},
    {34, 11, "Bender Range   ", 5, 12, 26, 12, NumberRule(0, 16)},
    {34, 12, "Aftertouch Bender Range", 5, 13, 27, 24, NumberRule(-12, 8)},
    {34, 13, "Portamento Time", 5, 14, 28, 100, NumberRule(0, 16)},
    {34, 14, "Portamento Mode     ", 5, 15, 20, 2, TableRule(PortamentoHoldTable)},
    {34, 15, "Hold Mode           ", 5, 16, 21, 2, TableRule(PortamentoHoldTable)},
    {34, 18, "Output Mode", 5, 19, 29, 3, NumberRule(1, 20)},
    {34, 19, "Reverb Type", 5, 20, 30, 31, NumberRule(1, 20)},
    {34, 20, "Reverb Balance ", 5, 21, 31, 100, NumberRule(0, 16)},
    {34, 21, "Total Volume   ", 5, 22, 32, 100, NumberRule(0, 16)},
    {75, 11, "Chase Mode    ", 46, 12, 34, 2, TableRule(ChaseModeTable)},
    {75, 12, "Chase Level    ", 46, 13, 35, 100, NumberRule(0, 16)},
    {75, 13, "Chase Time     ", 46, 14, 36, 100, NumberRule(0, 16)},
    {75, 18, "Upper Tone Key Shift", 46, 19, 22, 48, NumberRule(-24, 11)},
    {75, 19, "Lower Tone Key Shift", 46, 20, 23, 48, NumberRule(-24, 11)},
    {75, 20, "Upper Tone Fine Tune", 46, 21, 24, 100, NumberRule(-50, 11)},
    {75, 21, "Lower Tone Fine Tune", 46, 22, 25, 100, NumberRule(-50, 11)},
}};

inline constexpr std::array<ParameterRow, 19> ToneCommonCatalogue{{
    {22, 8, "Structure No.", 5, 9, 10, 6, NumberRule(1, 6)},
    {75, 8, "Mute  ", 57, 9, 46, 3, TableRule(PartialMuteTable)},
    {48, 8, "Partial Balance", 30, 9, 47, 100, NumberRule(0, 5)},
    {34, 11, "Low Frequency               ", 5, 12, 37, 15, TableRule(LowEqFrequencyTable)},
    {34, 12, "Low Frequency Gain     ", 5, 13, 38, 24, NumberRule(-12, 8)},
    {34, 13, "High Frequency             ", 5, 14, 39, 21, TableRule(HighEqFrequencyTable)},
    {34, 14, "High Frequency Q            ", 5, 15, 40, 8, TableRule(HighEqQTable)},
    {34, 15, "High Frequency Gain    ", 5, 16, 41, 24, NumberRule(-12, 8)},
    {34, 18, "LFO Depth      ", 5, 19, 22, 100, NumberRule(0, 16)},
    {34, 19, "Lever          ", 5, 20, 23, 100, NumberRule(0, 16)},
    {34, 20, "Aftertouch     ", 5, 21, 24, 100, NumberRule(0, 16)},
    {75, 11, "Chorus Type           ", 46, 12, 42, 7, TableRule(ChorusTypeTable)},
    {75, 12, "Chorus Rate    ", 46, 13, 43, 100, NumberRule(0, 16)},
    {75, 13, "Chorus Depth   ", 46, 14, 44, 100, NumberRule(0, 16)},
    {75, 14, "Chorus Balance ", 46, 15, 45, 100, NumberRule(0, 16)},
    {75, 18, "Wave Form           ", 46, 19, 25, 3, TableRule(LfoWaveformTable)},
    {75, 19, "Rate           ", 46, 20, 26, 100, NumberRule(0, 16)},
    {75, 20, "Delay Time     ", 46, 21, 27, 100, NumberRule(0, 16)},
    {75, 21, "Sync                ", 46, 22, 28, 2, TableRule(LfoSyncTable)},
}};

inline constexpr std::array<ParameterRow, 16> PartialCatalogue{{
    {34, 11, "Pitch Coarse                ", 5, 12, 0, 72, NoteRule(1)},
    {34, 12, "Pitch Fine          ", 5, 13, 1, 100, NumberRule(-50, 11)},
    {34, 13, "Key Follow       ", 5, 14, 2, 16, TableRule(KeyFollowTable)},
    {34, 14, "LFO Mode   ", 5, 15, 3, 3, TableRule(LfoModeTable)},
    {34, 15, "Bender Mode          ", 5, 16, 5, 2, TableRule(BenderModeTable)},
    {34, 18, "Waveform               ", 5, 19, 6, 1, TableRule(WaveformTable)},
    {34, 19, "PCM Wave Number          ", 5, 20, 7, 99, NumberRule(1, 6)},
    {34, 20, "Pulse Width    ", 5, 21, 8, 100, NumberRule(0, 16)},
    {75, 11, "Level          ", 46, 12, 35, 100, NumberRule(0, 16)},
    {75, 12, "Velocity Range      ", 46, 13, 36, 100, NumberRule(-50, 11)},
    {75, 13, "Attack (Time 1)", 46, 14, 39, 100, NumberRule(0, 16)},
    {75, 14, "Sustain Level  ", 46, 15, 47, 100, NumberRule(0, 16)},
    {75, 15, "Release (Time 5)", 46, 16, 43, 100, NumberRule(0, 15)},
    {75, 18, "Cutoff Frequency", 46, 19, 13, 100, NumberRule(0, 15)},
    {75, 19, "Resonance      ", 46, 20, 14, 30, NumberRule(0, 16)},
    {75, 20, "Key Follow       ", 46, 21, 15, 14, TableRule(KeyFollowTable)},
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

// One editor page: its block, its layout, its heading (none on page 0) and the
// colour role of its titles.
struct EditorPage {
  PatchBlock Block;
  const PageLayout* Layout;
  std::string_view Heading;
  uint8_t HeadingColumn, HeadingRow;
  Colours ColourScheme::*TitleColours;
};

constexpr int EditPageCount = 7;

inline constexpr std::array<EditorPage, EditPageCount> EditorPages{{
    {PatchBlock::PatchCommon, &PatchCommonLayout, "", 0, 0, &ColourScheme::TitleColours},
    {PatchBlock::LowerCommon, &ToneCommonLayout, " <F1> = Lower Tone Common Parameters ", 3, 6,
     &ColourScheme::LowerToneColours},
    {PatchBlock::UpperCommon, &ToneCommonLayout, " <F5> = Upper Tone Common Parameters ", 40, 6,
     &ColourScheme::UpperToneColours},
    {PatchBlock::LowerPartial1, &PartialLayout, " <F2> = Lower Tone - PARTIAL 1 ", 3, 8,
     &ColourScheme::LowerToneColours},
    {PatchBlock::UpperPartial1, &PartialLayout, " <F6> = Upper Tone - PARTIAL 1 ", 44, 8,
     &ColourScheme::UpperToneColours},
    {PatchBlock::LowerPartial2, &PartialLayout, " <F3> = Lower Tone - PARTIAL 2 ", 3, 9,
     &ColourScheme::LowerToneColours},
    {PatchBlock::UpperPartial2, &PartialLayout, " <F7> = Upper Tone - PARTIAL 2 ", 44, 9,
     &ColourScheme::UpperToneColours},
}};

// Checks that hold the tables together: every line ends on the cell's screen
// column (the cursor rests on the value's last character), one row below the
// cell; every cell is on the cursor grid, at most once per page; every byte
// lies in the block; the sections share out all rows.
namespace catalogue_checks {
constexpr bool OnGrid(int column, int row) {
  bool c = false, r = false;
  for (uint8_t x : CursorColumnTable) c = c || x == column;
  for (uint8_t y : CursorRowTable) r = r || y == row;
  return c && r;
}

constexpr bool Consistent(const PageLayout& layout) {
  int lines = 0;
  for (const PageSection& s : layout.Sections) lines += s.Lines;
  if (lines != static_cast<int>(layout.Parameters.size())) return false;
  for (size_t i = 0; i < layout.Parameters.size(); ++i) {
    const ParameterRow& r = layout.Parameters[i];
    const int end = r.LineColumn + static_cast<int>(r.Label.size()) + r.Display.Width() - 1;
    if (end != r.CellColumn + 1 || r.LineRow != r.CellRow + 1) return false;
    if (!OnGrid(r.CellColumn, r.CellRow) || r.Offset >= BlockSize) return false;
    if (r.Display.Width() > MaxValueWidth) return false;
    for (size_t j = 0; j < i; ++j) {
      const ParameterRow& o = layout.Parameters[j];
      if (o.CellColumn == r.CellColumn && o.CellRow == r.CellRow) return false;
    }
  }
  return true;
}
}  // namespace catalogue_checks

static_assert(catalogue_checks::Consistent(PatchCommonLayout));
static_assert(catalogue_checks::Consistent(ToneCommonLayout));
static_assert(catalogue_checks::Consistent(PartialLayout));

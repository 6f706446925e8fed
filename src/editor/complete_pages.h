#pragma once
// The complete pages: every parameter of a block that its page of today does
// not show, grouped by section as the synthesizer's panel groups them, with
// the envelopes and the tone's structure drawn. F8 steps through the pages of
// the block shown and back to its page of today.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/complete_values.h"

// One parameter line: its label on the left, its value right-aligned, the
// line Width characters long from (Column, Row), absolute screen positions.
// The cursor rests on the line's last character.
struct CompleteCell {
  uint8_t Offset;  // of the byte inside the page's block
  std::string_view Label;
  uint8_t Maximum;  // the range is 0..Maximum
  CellRule Rule;
  uint8_t Column, Row, Width;
};

struct CompleteTitle {
  std::string_view Text;
  uint8_t Column, Row;
};

enum class PictureKind : uint8_t { TvfEnvelope, TvaEnvelope, PitchEnvelope, Structure };
// A picture and its place: for an envelope the box around it, interior
// inside; for the structure the top-left of its three rows.
struct PicturePlace {
  PictureKind Kind;
  uint8_t Left, Top, Right, Bottom;
};

struct CompletePage {
  std::string_view Name;  // in the heading
  std::span<const CompleteTitle> Titles;
  std::span<const CompleteCell> Cells;
  std::span<const PicturePlace> Pictures;
};

// Left and right columns of the pages of today, and their halves.
namespace complete_layout {
constexpr uint8_t Left = 5, Right = 46, LeftHalf = 22, RightHalf = 63;
constexpr uint8_t Full = 31, Half = 14;
}  // namespace complete_layout

namespace complete_tables {
using namespace complete_layout;

inline constexpr CompleteTitle PartialTvfTitles[] = {{" TIME VARIANT FILTER ", 3, 8},
                                                     {" TVF ENVELOPE ", 44, 8}};
inline constexpr CompleteCell PartialTvfCells[] = {
    {16, "Bias Point", 127, Bias(), Left, 9, Full},
    {17, "Bias Level", 14, Number(-7), Left, 10, Full},
    {18, "Envelope Depth", 100, Number(), Left, 11, Full},
    {19, "Envelope Velocity Range", 100, Number(), Left, 12, Full},
    {20, "Depth Key Follow", 4, Number(), Left, 13, Full},
    {21, "Time Key Follow", 4, Number(), Left, 14, Full},
    {32, "LFO Select", 5, Labels(LfoSelectTable), Left, 15, Full},
    {33, "LFO Depth", 100, Number(), Left, 16, Full},
    {34, "Aftertouch Range", 14, Number(-7), Left, 17, Full},
    {22, "Time 1", 100, Number(), Right, 9, Half},
    {23, "Time 2", 100, Number(), Right, 10, Half},
    {24, "Time 3", 100, Number(), Right, 11, Half},
    {25, "Time 4", 100, Number(), Right, 12, Half},
    {26, "Time 5", 100, Number(), Right, 13, Half},
    {27, "Level 1", 100, Number(), RightHalf, 9, Half},
    {28, "Level 2", 100, Number(), RightHalf, 10, Half},
    {29, "Level 3", 100, Number(), RightHalf, 11, Half},
    {30, "Sustain", 100, Number(), RightHalf, 12, Half},
    {31, "End", 1, Labels(EndLevelTable), RightHalf, 13, Half},
};
inline constexpr PicturePlace PartialTvfPictures[] = {{PictureKind::TvfEnvelope, 45, 15, 77, 22}};

inline constexpr CompleteTitle PartialTvaTitles[] = {
    {" WAVE GENERATOR ", 3, 8}, {" TIME VARIANT AMPLIFIER ", 3, 15}, {" TVA ENVELOPE ", 44, 8}};
inline constexpr CompleteCell PartialTvaCells[] = {
    {4, "Pitch Envelope Mode", 2, Labels(EnvelopeModeTable), Left, 9, Full},
    {9, "PW Velocity Range", 14, Number(-7), Left, 10, Full},
    {10, "PW LFO Select", 5, Labels(LfoSelectTable), Left, 11, Full},
    {11, "PW LFO Depth", 100, Number(), Left, 12, Full},
    {12, "PW Aftertouch Range", 14, Number(-7), Left, 13, Full},
    {37, "Bias Point", 127, Bias(), Left, 16, Full},
    {38, "Bias Level", 12, Number(-12), Left, 17, Full},
    {49, "Time 1 Velocity Follow", 4, Number(), Left, 18, Full},
    {50, "Time Key Follow", 4, Number(), Left, 19, Full},
    {51, "LFO Select", 5, Labels(LfoSelectTable), Left, 20, Full},
    {52, "LFO Depth", 100, Number(), Left, 21, Full},
    {53, "Aftertouch Range", 14, Number(-7), Left, 22, Full},
    {39, "Time 1", 100, Number(), Right, 9, Half},
    {40, "Time 2", 100, Number(), Right, 10, Half},
    {41, "Time 3", 100, Number(), Right, 11, Half},
    {42, "Time 4", 100, Number(), Right, 12, Half},
    {43, "Time 5", 100, Number(), Right, 13, Half},
    {44, "Level 1", 100, Number(), RightHalf, 9, Half},
    {45, "Level 2", 100, Number(), RightHalf, 10, Half},
    {46, "Level 3", 100, Number(), RightHalf, 11, Half},
    {47, "Sustain", 100, Number(), RightHalf, 12, Half},
    {48, "End", 1, Labels(EndLevelTable), RightHalf, 13, Half},
};
inline constexpr PicturePlace PartialTvaPictures[] = {{PictureKind::TvaEnvelope, 45, 15, 77, 22}};

inline constexpr CompleteTitle ToneTitles[] = {
    {" PITCH ENVELOPE ", 3, 8}, {" LFO - 2 ", 44, 8}, {" LFO - 3 ", 44, 13}};
inline constexpr CompleteCell ToneCells[] = {
    {11, "Velocity Range", 2, Number(), Left, 9, Full},
    {12, "Time Key Follow", 4, Number(), Left, 10, Full},
    {13, "Time 1", 50, Number(), Left, 11, Half},
    {14, "Time 2", 50, Number(), Left, 12, Half},
    {15, "Time 3", 50, Number(), Left, 13, Half},
    {16, "Time 4", 50, Number(), Left, 14, Half},
    {17, "Level 0", 100, Number(-50), LeftHalf, 11, Half},
    {18, "Level 1", 100, Number(-50), LeftHalf, 12, Half},
    {19, "Level 2", 100, Number(-50), LeftHalf, 13, Half},
    {20, "Sustain", 100, Number(-50), LeftHalf, 14, Half},
    {21, "End", 100, Number(-50), LeftHalf, 15, Half},
    {29, "Wave Form", 3, Labels(LfoWaveformTable), Right, 9, Full},
    {30, "Rate", 100, Number(), Right, 10, Full},
    {31, "Delay Time", 100, Number(), Right, 11, Full},
    {32, "Sync", 1, Labels(LfoSyncTable), Right, 12, Full},
    {33, "Wave Form", 3, Labels(LfoWaveformTable), Right, 14, Full},
    {34, "Rate", 100, Number(), Right, 15, Full},
    {35, "Delay Time", 100, Number(), Right, 16, Full},
    {36, "Sync", 1, Labels(LfoSyncTable), Right, 17, Full},
};
// The structure's title, with its number, stands on the row above it.
inline constexpr PicturePlace TonePictures[] = {{PictureKind::PitchEnvelope, 4, 16, 36, 22},
                                                {PictureKind::Structure, 46, 19, 78, 21}};

inline constexpr CompleteTitle PatchTitles[] = {{" MIDI ", 3, 8}};
inline constexpr CompleteCell PatchCells[] = {
    {37, "Transmit Channel", 16, ZeroNamed("BASIC"), Left, 9, Full},
    {38, "Separate Receive Channel", 16, ZeroNamed("OFF"), Left, 10, Full},
    {39, "Transmit Program Change", 100, ZeroNamed("OFF"), Left, 11, Full},
};
}  // namespace complete_tables

inline constexpr CompletePage PartialTvfPage{"TVF", complete_tables::PartialTvfTitles,
                                             complete_tables::PartialTvfCells,
                                             complete_tables::PartialTvfPictures};
inline constexpr CompletePage PartialTvaPage{"WG / TVA", complete_tables::PartialTvaTitles,
                                             complete_tables::PartialTvaCells,
                                             complete_tables::PartialTvaPictures};
inline constexpr CompletePage TonePage{"PITCH ENV / LFO 2-3", complete_tables::ToneTitles,
                                       complete_tables::ToneCells, complete_tables::TonePictures};
inline constexpr CompletePage PatchPage{
    "MIDI", complete_tables::PatchTitles, complete_tables::PatchCells, {}};

inline constexpr std::array<CompletePage, 2> PartialCompletePages{PartialTvfPage, PartialTvaPage};
inline constexpr std::array<CompletePage, 1> ToneCompletePages{TonePage};
inline constexpr std::array<CompletePage, 1> PatchCompletePages{PatchPage};

// The complete pages of an editor page of today (0..6); empty outside them.
std::span<const CompletePage> CompletePagesOf(int editPage);

// Checks that hold the tables together: every line fits its label and its
// value's widest text, stays inside the editor window, takes a place of its
// own, and its byte lies in the block.
namespace complete_checks {
constexpr int WidestValue(const CompleteCell& c) {
  switch (c.Rule.Shape) {
    case CellRule::BiasPoint:
      return 4;
    case CellRule::ZeroLabel:
      return c.Rule.ZeroText.size() > 3 ? static_cast<int>(c.Rule.ZeroText.size()) : 3;
    case CellRule::Plain:
      break;
  }
  if (c.Rule.Display.Rule == DisplayRule::Number) {
    const int low = c.Rule.Display.Offset, high = c.Maximum + c.Rule.Display.Offset;
    const int lowWidth = low < 0 ? (low <= -10 ? 3 : 2) : 1;
    const int highWidth = high >= 100 ? 3 : high >= 10 ? 2 : 1;
    return lowWidth > highWidth ? lowWidth : highWidth;
  }
  return c.Rule.Display.Width();
}

constexpr bool Consistent(const CompletePage& page) {
  for (size_t i = 0; i < page.Cells.size(); ++i) {
    const CompleteCell& c = page.Cells[i];
    if (static_cast<int>(c.Label.size()) + 1 + WidestValue(c) > c.Width) return false;
    if (c.Column < 3 || c.Column + c.Width - 1 > 78 || c.Row < 8 || c.Row > 22) return false;
    if (c.Offset >= 64) return false;
    for (size_t j = 0; j < i; ++j) {
      const CompleteCell& o = page.Cells[j];
      if (o.Row == c.Row && o.Column < c.Column + c.Width && c.Column < o.Column + o.Width)
        return false;
      if (o.Offset == c.Offset) return false;
    }
  }
  return true;
}
}  // namespace complete_checks

static_assert(complete_checks::Consistent(PartialTvfPage) &&
              complete_checks::Consistent(PartialTvaPage) &&
              complete_checks::Consistent(TonePage) && complete_checks::Consistent(PatchPage));

struct Program;
struct EditorState;
struct CursorCell;

// The complete page shown, or null on a page of today.
const CompletePage* ShownCompletePage(const EditorState& e);
// The line under the cursor on the complete page shown, or null.
const CompleteCell* CellUnderCursor(const EditorState& e);
// The 1-based EditBuffer position of a line's byte on an editor page (0..6).
int CompletePosition(int editPage, const CompleteCell& cell);

// Draws the body of the complete page shown: heading, titles, lines, pictures.
void DrawCompletePage(Program& p);
// Rewrites one line, and the pictures of the page, which may show its byte.
void ShowCompleteCell(Program& p, const CompleteCell& cell);
// The cursor's cell (inside the EditorWindow) on the complete page shown.
CursorCell CompleteCursorCell(const EditorState& e);
// Moves the cursor on the page's own grid: Up and Down in a column, Left and
// Right to the nearest line of the next column, all wrapping; PgUp and PgDn
// to the top and bottom of the column; Home and End to the first and last line.
void MoveCompleteCursor(EditorState& e, uint8_t scanCode);
// One step up or down within 0..Maximum, as on the pages of today; false
// when the cursor is on no line.
bool StepCompleteCell(Program& p, bool up);
// Where the cursor stands on the page shown, of today or complete.
CursorCell EditorCursor(const EditorState& e);

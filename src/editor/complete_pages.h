#pragma once
// The complete pages: every parameter of a block that its page of today does
// not show, grouped by section as the synthesizer's panel groups them, with
// the envelopes and the tone's structure drawn. F8 steps through the pages of
// the block shown and back to its page of today.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "d50/parameter_model.h"

// One parameter line: the model's short name on the left, the value as the
// model shows it right-aligned, the line Width characters long from (Column,
// Row), absolute screen positions. The cursor rests on the line's last
// character. Range, name and text all come from the model's row of the byte.
struct CompleteCell {
  uint8_t Offset;  // of the byte inside the page's block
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
    {16, Left, 9, Full},       {17, Left, 10, Full},      {18, Left, 11, Full},
    {19, Left, 12, Full},      {20, Left, 13, Full},      {21, Left, 14, Full},
    {32, Left, 15, Full},      {33, Left, 16, Full},      {34, Left, 17, Full},
    {22, Right, 9, Half},      {23, Right, 10, Half},     {24, Right, 11, Half},
    {25, Right, 12, Half},     {26, Right, 13, Half},     {27, RightHalf, 9, Half},
    {28, RightHalf, 10, Half}, {29, RightHalf, 11, Half}, {30, RightHalf, 12, Half},
    {31, RightHalf, 13, Half},
};
inline constexpr PicturePlace PartialTvfPictures[] = {{PictureKind::TvfEnvelope, 45, 15, 77, 22}};

inline constexpr CompleteTitle PartialTvaTitles[] = {
    {" WAVE GENERATOR ", 3, 8}, {" TIME VARIANT AMPLIFIER ", 3, 15}, {" TVA ENVELOPE ", 44, 8}};
inline constexpr CompleteCell PartialTvaCells[] = {
    {4, Left, 9, Full},        {9, Left, 10, Full},       {10, Left, 11, Full},
    {11, Left, 12, Full},      {12, Left, 13, Full},      {37, Left, 16, Full},
    {38, Left, 17, Full},      {49, Left, 18, Full},      {50, Left, 19, Full},
    {51, Left, 20, Full},      {52, Left, 21, Full},      {53, Left, 22, Full},
    {39, Right, 9, Half},      {40, Right, 10, Half},     {41, Right, 11, Half},
    {42, Right, 12, Half},     {43, Right, 13, Half},     {44, RightHalf, 9, Half},
    {45, RightHalf, 10, Half}, {46, RightHalf, 11, Half}, {47, RightHalf, 12, Half},
    {48, RightHalf, 13, Half},
};
inline constexpr PicturePlace PartialTvaPictures[] = {{PictureKind::TvaEnvelope, 45, 15, 77, 22}};

inline constexpr CompleteTitle ToneTitles[] = {
    {" PITCH ENVELOPE ", 3, 8}, {" LFO - 2 ", 44, 8}, {" LFO - 3 ", 44, 13}};
inline constexpr CompleteCell ToneCells[] = {
    {11, Left, 9, Full},      {12, Left, 10, Full},     {13, Left, 11, Half},
    {14, Left, 12, Half},     {15, Left, 13, Half},     {16, Left, 14, Half},
    {17, LeftHalf, 11, Half}, {18, LeftHalf, 12, Half}, {19, LeftHalf, 13, Half},
    {20, LeftHalf, 14, Half}, {21, LeftHalf, 15, Half}, {29, Right, 9, Full},
    {30, Right, 10, Full},    {31, Right, 11, Full},    {32, Right, 12, Full},
    {33, Right, 14, Full},    {34, Right, 15, Full},    {35, Right, 16, Full},
    {36, Right, 17, Full},
};
// The structure's title, with its number, stands on the row above it.
inline constexpr PicturePlace TonePictures[] = {{PictureKind::PitchEnvelope, 4, 16, 36, 22},
                                                {PictureKind::Structure, 46, 19, 78, 21}};

inline constexpr CompleteTitle PatchTitles[] = {{" MIDI ", 3, 8}};
inline constexpr CompleteCell PatchCells[] = {
    {37, Left, 9, Full},
    {38, Left, 10, Full},
    {39, Left, 11, Full},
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

// Checks that hold the tables together: every line's byte is a parameter
// of the block, the line fits its short name and its widest value, stays
// inside the editor window and takes a place of its own.
namespace complete_checks {
constexpr int Digits(int value) {
  return value < 0 ? 1 + Digits(-value) : value >= 100 ? 3 : value >= 10 ? 2 : 1;
}

constexpr int WidestValue(const PatchParameter& parameter) {
  int widest = 0, run = 0;
  switch (parameter.Display) {
    case DisplayKind::Number:
      return Digits(parameter.Maximum + parameter.Adjust);
    case DisplayKind::Signed:
      return 1 + Digits(parameter.Adjust < 0 ? -parameter.Adjust
                                             : parameter.Maximum + parameter.Adjust);
    case DisplayKind::BiasPoint:
      return 4;
    case DisplayKind::Labels:
    case DisplayKind::ZeroLabel:
      for (char c : parameter.Labels) {
        run = c == '|' ? 0 : run + 1;
        widest = run > widest ? run : widest;
      }
      return parameter.Display == DisplayKind::ZeroLabel && Digits(parameter.Maximum) > widest
                 ? Digits(parameter.Maximum)
                 : widest;
    default:
      return 99;  // no line shows a note, a name or an unused byte
  }
}

constexpr bool Consistent(const CompletePage& page, PatchBlock block) {
  for (size_t i = 0; i < page.Cells.size(); ++i) {
    const CompleteCell& cell = page.Cells[i];
    const int index = ParameterIndexAt(block, cell.Offset);
    if (index < 0) return false;
    const PatchParameter* parameter = &Parameters()[static_cast<size_t>(index)];
    if (parameter->Length != 1 || parameter->IsUnused()) return false;
    if (static_cast<int>(parameter->ShortName.size()) + 1 + WidestValue(*parameter) > cell.Width)
      return false;
    if (cell.Column < 3 || cell.Column + cell.Width - 1 > 78 || cell.Row < 8 || cell.Row > 22)
      return false;
    for (size_t j = 0; j < i; ++j) {
      const CompleteCell& earlier = page.Cells[j];
      if (earlier.Row == cell.Row && earlier.Column < cell.Column + cell.Width &&
          cell.Column < earlier.Column + earlier.Width)
        return false;
      if (earlier.Offset == cell.Offset) return false;
    }
  }
  return true;
}
}  // namespace complete_checks

static_assert(complete_checks::Consistent(PartialTvfPage, PatchBlock::UpperPartial1) &&
              complete_checks::Consistent(PartialTvaPage, PatchBlock::UpperPartial1) &&
              complete_checks::Consistent(TonePage, PatchBlock::UpperCommon) &&
              complete_checks::Consistent(PatchPage, PatchBlock::PatchCommon));

struct Program;
struct EditorState;
struct CursorCell;

// The complete page shown, or null on a page of today.
const CompletePage* ShownCompletePage(const EditorState& editor);
// The line under the cursor on the complete page shown, or null.
const CompleteCell* CellUnderCursor(const EditorState& editor);
// The 1-based EditBuffer position of a line's byte on an editor page (0..6).
int CompletePosition(int editPage, const CompleteCell& cell);
// The model's row of a line's byte on an editor page (0..6).
const PatchParameter& CompleteParameter(int editPage, const CompleteCell& cell);

// Draws the body of the complete page shown: heading, titles, lines, pictures.
void DrawCompletePage(Program& program);
// Rewrites one line, and the pictures of the page, which may show its byte.
void ShowCompleteCell(Program& program, const CompleteCell& cell);
// The cursor's cell (inside the EditorWindow) on the complete page shown.
CursorCell CompleteCursorCell(const EditorState& editor);
// Moves the cursor on the page's own grid: Up and Down in a column, Left and
// Right to the nearest line of the next column, all wrapping; PgUp and PgDn
// to the top and bottom of the column; Home and End to the first and last line.
void MoveCompleteCursor(EditorState& editor, uint8_t scanCode);
// One step up or down within 0..Maximum, as on the pages of today; false
// when the cursor is on no line.
bool StepCompleteCell(Program& program, bool up);
// Where the cursor stands on the page shown, of today or complete.
CursorCell EditorCursor(const EditorState& editor);

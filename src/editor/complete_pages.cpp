#include "editor/complete_pages.h"

#include <algorithm>
#include <string>

#include "app/program.h"
#include "d50/editor_pages.h"
#include "editor/catalogues.h"
#include "editor/cursor_cells.h"
#include "editor/envelope_picture.h"
#include "editor/structure_picture.h"
#include "screen/keys.h"

namespace {
constexpr std::array<std::string_view, D50::EditPageCount> PageBlockNames{"Patch",
                                                                          "Lower Tone Common",
                                                                          "Upper Tone Common",
                                                                          "Lower Tone - PARTIAL 1",
                                                                          "Upper Tone - PARTIAL 1",
                                                                          "Lower Tone - PARTIAL 2",
                                                                          "Upper Tone - PARTIAL 2"};

bool IsLowerTone(int page) {
  return page == 1 || page == 3 || page == 5;
}
bool IsPartial(int page) {
  return page >= 3;
}

uint8_t ByteAt(const Program& program, PatchBlock block, int offset) {
  return program.patch.EditBuffer.At(BlockStart(block) + offset);
}

// What the heading says beside the page's name: the lower tone goes unheard
// in the key modes Whole and Whole-S, and a partial may be muted.
std::string Notes(const Program& program, int page) {
  std::string notes;
  if (IsLowerTone(page)) {
    const uint8_t mode = ByteAt(program, PatchBlock::PatchCommon, 18);
    if (mode == 0) notes += " Whole: not heard ";
    if (mode == 4) notes += " Whole-S: not heard ";
  }
  if (IsPartial(page)) {
    const PatchBlock common = IsLowerTone(page) ? PatchBlock::LowerCommon : PatchBlock::UpperCommon;
    const int bit = page <= 4 ? 1 : 2;
    if ((ByteAt(program, common, 46) & bit) == 0) notes += notes.empty() ? " muted " : "muted ";
  }
  return notes;
}

void DrawHeading(Program& program, const CompletePage& page, Colours colours) {
  const EditorState& editor = program.editor;
  const std::span<const CompletePage> pages = CompletePagesOf(editor.EditPage);
  std::string heading = " <F8> ";
  heading += PageBlockNames[editor.EditPage];
  heading += " - ";
  heading += page.Name;
  heading += "  ";
  heading += static_cast<char>('0' + editor.CompletePage);
  heading += '/';
  heading += static_cast<char>('0' + pages.size());
  heading += ' ';
  WriteAt(program.screen, 3, 6, heading, colours, WriteModes::WithAttribute);
  const std::string notes = Notes(program, editor.EditPage);
  if (!notes.empty())
    WriteAt(program.screen, 79 - static_cast<int>(notes.size()), 6, notes, colours,
            WriteModes::WithAttribute);
}

void DrawBox(Program& program, const PicturePlace& at) {
  const int inner = at.Right - at.Left - 1;
  const std::string top =
      static_cast<char>(Lines::DownRight) +
      std::string(static_cast<size_t>(inner), static_cast<char>(Lines::Horizontal)) +
      static_cast<char>(Lines::DownLeft);
  const std::string bottom =
      static_cast<char>(Lines::UpRight) +
      std::string(static_cast<size_t>(inner), static_cast<char>(Lines::Horizontal)) +
      static_cast<char>(Lines::UpLeft);
  const Colours normal = program.shell.Scheme.NormalColours;
  WriteAt(program.screen, at.Left, at.Top, top, normal, WriteModes::CharactersOnly);
  WriteAt(program.screen, at.Left, at.Bottom, bottom, normal, WriteModes::CharactersOnly);
  const std::string side(1, static_cast<char>(Lines::Vertical));
  for (int row = at.Top + 1; row < at.Bottom; ++row) {
    WriteAt(program.screen, at.Left, row, side, normal, WriteModes::CharactersOnly);
    WriteAt(program.screen, at.Right, row, side, normal, WriteModes::CharactersOnly);
  }
}

EnvelopeShape ShapeOf(const Program& program, PictureKind kind) {
  const PatchBlock block = D50::EditPageBlocks[program.editor.EditPage];
  const uint8_t* bytes = program.patch.EditBuffer.Block(block);
  switch (kind) {
    case PictureKind::TvfEnvelope:
      return TvfEnvelope(bytes);
    case PictureKind::TvaEnvelope:
      return TvaEnvelope(bytes);
    default:
      return PitchEnvelope(bytes);
  }
}

// The interior of the box only: the frame is drawn with the page.
void DrawEnvelopeInside(Program& program, const PicturePlace& at) {
  const int width = at.Right - at.Left - 1, height = at.Bottom - at.Top - 1;
  const Picture pic = DrawEnvelope(ShapeOf(program, at.Kind), width, height);
  for (int r = 0; r < pic.Height; ++r) {
    const auto& row = pic.Rows[static_cast<size_t>(r)];
    WriteAt(
        program.screen, at.Left + 1, at.Top + 1 + r,
        std::string_view(reinterpret_cast<const char*>(row.data()), static_cast<size_t>(pic.Width)),
        program.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
  }
}

void DrawStructure(Program& program, const PicturePlace& at, Colours titleColours) {
  const uint8_t stored = ByteAt(program, D50::EditPageBlocks[program.editor.EditPage], 10);
  std::string title = " STRUCTURE ";
  if (stored <= 6) {
    title += static_cast<char>('1' + stored);
    title += ' ';
  }
  WriteAt(program.screen, 44, at.Top - 1, title, titleColours, WriteModes::WithAttribute);
  const auto lines = StructureLines(stored);
  const int width = at.Right - at.Left + 1;
  for (int r = 0; r < StructureRows; ++r) {
    std::string row = lines[static_cast<size_t>(r)];
    row.resize(static_cast<size_t>(width), ' ');
    WriteAt(program.screen, at.Left, at.Top + r, row, program.shell.Scheme.NormalColours,
            WriteModes::CharactersOnly);
  }
}

void DrawPictures(Program& program, const CompletePage& page, bool withFrames) {
  const Colours titles = program.shell.Scheme.*EditorPages[program.editor.EditPage].TitleColours;
  for (const PicturePlace& at : page.Pictures) {
    if (at.Kind == PictureKind::Structure) {
      DrawStructure(program, at, titles);
      continue;
    }
    if (withFrames) DrawBox(program, at);
    DrawEnvelopeInside(program, at);
  }
}

// The label, blanks, and the value ending on the line's last column.
void WriteLine(Program& program, const CompleteCell& cell) {
  const PatchParameter& parameter = CompleteParameter(program.editor.EditPage, cell);
  const std::string value = ParameterText(
      parameter, program.patch.EditBuffer.At(CompletePosition(program.editor.EditPage, cell)));
  std::string line(parameter.ShortName);
  line.resize(std::max(line.size() + 1, cell.Width - value.size()), ' ');
  line += value;
  WriteAt(program.screen, cell.Column, cell.Row, line, program.shell.Scheme.NormalColours,
          WriteModes::CharactersOnly);
}

int EndColumn(const CompleteCell& cell) {
  return cell.Column + cell.Width - 1;
}
}  // namespace

std::span<const CompletePage> CompletePagesOf(int editPage) {
  if (editPage == 0) return PatchCompletePages;
  if (editPage == 1 || editPage == 2) return ToneCompletePages;
  if (editPage >= 3 && editPage < D50::EditPageCount) return PartialCompletePages;
  return {};
}

const CompletePage* ShownCompletePage(const EditorState& editor) {
  const std::span<const CompletePage> pages = CompletePagesOf(editor.EditPage);
  if (editor.CompletePage == 0 || editor.CompletePage > pages.size()) return nullptr;
  return &pages[editor.CompletePage - 1u];
}

const CompleteCell* CellUnderCursor(const EditorState& editor) {
  const CompletePage* page = ShownCompletePage(editor);
  if (page == nullptr || editor.CompleteCell >= page->Cells.size()) return nullptr;
  return &page->Cells[editor.CompleteCell];
}

const PatchParameter& CompleteParameter(int editPage, const CompleteCell& cell) {
  // The tables are checked against the model at build time: every line's
  // byte has its row.
  return *ParameterAt(D50::EditPageBlocks[static_cast<size_t>(editPage)], cell.Offset);
}

int CompletePosition(int editPage, const CompleteCell& cell) {
  return BlockStart(D50::EditPageBlocks[static_cast<size_t>(editPage)]) + cell.Offset;
}

void ShowCompleteCell(Program& program, const CompleteCell& cell) {
  WriteLine(program, cell);
  if (const CompletePage* page = ShownCompletePage(program.editor))
    DrawPictures(program, *page, false);
}

void DrawCompletePage(Program& program) {
  const CompletePage* page = ShownCompletePage(program.editor);
  if (page == nullptr) return;
  const Colours titles = program.shell.Scheme.*EditorPages[program.editor.EditPage].TitleColours;
  DrawHeading(program, *page, titles);
  for (const CompleteTitle& t : page->Titles)
    WriteAt(program.screen, t.Column, t.Row, t.Text, titles, WriteModes::WithAttribute);
  for (const CompleteCell& cell : page->Cells) WriteLine(program, cell);
  DrawPictures(program, *page, true);
}

CursorCell CompleteCursorCell(const EditorState& editor) {
  const CompleteCell* cell = CellUnderCursor(editor);
  if (cell == nullptr) return {1, 1};
  return {EndColumn(*cell) - 1, cell->Row - 1};
}

void MoveCompleteCursor(EditorState& editor, uint8_t scanCode) {
  const CompletePage* page = ShownCompletePage(editor);
  if (page == nullptr || page->Cells.empty()) return;
  const std::span<const CompleteCell> cells = page->Cells;
  const int count = static_cast<int>(cells.size());
  const int at = std::min<int>(editor.CompleteCell, count - 1);
  const CompleteCell& here = cells[static_cast<size_t>(at)];

  // The lines of one column, top to bottom.
  auto column = [&](int end) {
    std::vector<int> lines;
    for (int i = 0; i < count; ++i)
      if (EndColumn(cells[static_cast<size_t>(i)]) == end) lines.push_back(i);
    std::sort(lines.begin(), lines.end(), [&](int left, int right) {
      return cells[static_cast<size_t>(left)].Row < cells[static_cast<size_t>(right)].Row;
    });
    return lines;
  };
  std::vector<int> ends;
  for (const CompleteCell& c : cells) ends.push_back(EndColumn(c));
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

  const std::vector<int> mine = column(EndColumn(here));
  const int place = static_cast<int>(std::find(mine.begin(), mine.end(), at) - mine.begin());
  const int lineCount = static_cast<int>(mine.size());
  int to = at;
  switch (scanCode) {
    case ScanCodes::Up:
      to = mine[static_cast<size_t>((place + lineCount - 1) % lineCount)];
      break;
    case ScanCodes::Down:
      to = mine[static_cast<size_t>((place + 1) % lineCount)];
      break;
    case ScanCodes::PageUp:
      to = mine.front();
      break;
    case ScanCodes::PageDown:
      to = mine.back();
      break;
    case ScanCodes::Home:
      to = 0;
      break;
    case ScanCodes::End:
      to = count - 1;
      break;
    case ScanCodes::Left:
    case ScanCodes::Right: {
      const int current =
          static_cast<int>(std::find(ends.begin(), ends.end(), EndColumn(here)) - ends.begin());
      const int columns = static_cast<int>(ends.size());
      const int next = ends[static_cast<size_t>(
          (current + (scanCode == ScanCodes::Left ? columns - 1 : 1)) % columns)];
      int best = -1;
      for (int i : column(next)) {
        const int distance = std::abs(cells[static_cast<size_t>(i)].Row - here.Row);
        if (best < 0 || distance < std::abs(cells[static_cast<size_t>(best)].Row - here.Row))
          best = i;
      }
      to = best;
      break;
    }
    default:
      return;
  }
  editor.CompleteCell = static_cast<uint8_t>(to);
}

bool StepCompleteCell(Program& program, bool up) {
  const CompleteCell* cell = CellUnderCursor(program.editor);
  if (cell == nullptr) return false;
  uint8_t& byte = program.patch.EditBuffer.At(CompletePosition(program.editor.EditPage, *cell));
  if (up ? byte < CompleteParameter(program.editor.EditPage, *cell).Maximum : byte > 0) {
    byte = static_cast<uint8_t>(up ? byte + 1 : byte - 1);
    ShowCompleteCell(program, *cell);
  }
  return true;
}

CursorCell EditorCursor(const EditorState& editor) {
  return ShownCompletePage(editor) != nullptr ? CompleteCursorCell(editor) : CursorCellOf(editor);
}

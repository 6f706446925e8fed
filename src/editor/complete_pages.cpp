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
constexpr std::array<std::string_view, D50::EditPageCount> kBlockNames{"Patch",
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

uint8_t ByteAt(const Program& p, PatchBlock block, int offset) {
  return p.patch.EditBuffer.At(BlockStart(block) + offset);
}

// What the heading says beside the page's name: the lower tone goes unheard
// in the key modes Whole and Whole-S, and a partial may be muted.
std::string Notes(const Program& p, int page) {
  std::string notes;
  if (IsLowerTone(page)) {
    const uint8_t mode = ByteAt(p, PatchBlock::PatchCommon, 18);
    if (mode == 0) notes += " Whole: not heard ";
    if (mode == 4) notes += " Whole-S: not heard ";
  }
  if (IsPartial(page)) {
    const PatchBlock common = IsLowerTone(page) ? PatchBlock::LowerCommon : PatchBlock::UpperCommon;
    const int bit = page <= 4 ? 1 : 2;
    if ((ByteAt(p, common, 46) & bit) == 0) notes += notes.empty() ? " muted " : "muted ";
  }
  return notes;
}

void DrawHeading(Program& p, const CompletePage& page, Colours colours) {
  const EditorState& e = p.editor;
  const std::span<const CompletePage> pages = CompletePagesOf(e.EditPage);
  std::string heading = " <F8> ";
  heading += kBlockNames[e.EditPage];
  heading += " - ";
  heading += page.Name;
  heading += "  ";
  heading += static_cast<char>('0' + e.CompletePage);
  heading += '/';
  heading += static_cast<char>('0' + pages.size());
  heading += ' ';
  WriteAt(p.screen, 3, 6, heading, colours, WriteModes::WithAttribute);
  const std::string notes = Notes(p, e.EditPage);
  if (!notes.empty())
    WriteAt(p.screen, 79 - static_cast<int>(notes.size()), 6, notes, colours,
            WriteModes::WithAttribute);
}

void DrawBox(Program& p, const PicturePlace& at) {
  const int inner = at.Right - at.Left - 1;
  const std::string top =
      static_cast<char>(Lines::DownRight) +
      std::string(static_cast<size_t>(inner), static_cast<char>(Lines::Horizontal)) +
      static_cast<char>(Lines::DownLeft);
  const std::string bottom =
      static_cast<char>(Lines::UpRight) +
      std::string(static_cast<size_t>(inner), static_cast<char>(Lines::Horizontal)) +
      static_cast<char>(Lines::UpLeft);
  const Colours normal = p.shell.Scheme.NormalColours;
  WriteAt(p.screen, at.Left, at.Top, top, normal, WriteModes::CharactersOnly);
  WriteAt(p.screen, at.Left, at.Bottom, bottom, normal, WriteModes::CharactersOnly);
  const std::string side(1, static_cast<char>(Lines::Vertical));
  for (int row = at.Top + 1; row < at.Bottom; ++row) {
    WriteAt(p.screen, at.Left, row, side, normal, WriteModes::CharactersOnly);
    WriteAt(p.screen, at.Right, row, side, normal, WriteModes::CharactersOnly);
  }
}

EnvelopeShape ShapeOf(const Program& p, PictureKind kind) {
  const PatchBlock block = D50::EditPageBlocks[p.editor.EditPage];
  const uint8_t* bytes = p.patch.EditBuffer.Block(block);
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
void DrawEnvelopeInside(Program& p, const PicturePlace& at) {
  const int width = at.Right - at.Left - 1, height = at.Bottom - at.Top - 1;
  const Picture pic = DrawEnvelope(ShapeOf(p, at.Kind), width, height);
  for (int r = 0; r < pic.Height; ++r) {
    const auto& row = pic.Rows[static_cast<size_t>(r)];
    WriteAt(
        p.screen, at.Left + 1, at.Top + 1 + r,
        std::string_view(reinterpret_cast<const char*>(row.data()), static_cast<size_t>(pic.Width)),
        p.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
  }
}

void DrawStructure(Program& p, const PicturePlace& at, Colours titleColours) {
  const uint8_t stored = ByteAt(p, D50::EditPageBlocks[p.editor.EditPage], 10);
  std::string title = " STRUCTURE ";
  if (stored <= 6) {
    title += static_cast<char>('1' + stored);
    title += ' ';
  }
  WriteAt(p.screen, 44, at.Top - 1, title, titleColours, WriteModes::WithAttribute);
  const auto lines = StructureLines(stored);
  const int width = at.Right - at.Left + 1;
  for (int r = 0; r < StructureRows; ++r) {
    std::string row = lines[static_cast<size_t>(r)];
    row.resize(static_cast<size_t>(width), ' ');
    WriteAt(p.screen, at.Left, at.Top + r, row, p.shell.Scheme.NormalColours,
            WriteModes::CharactersOnly);
  }
}

void DrawPictures(Program& p, const CompletePage& page, bool withFrames) {
  const Colours titles = p.shell.Scheme.*EditorPages[p.editor.EditPage].TitleColours;
  for (const PicturePlace& at : page.Pictures) {
    if (at.Kind == PictureKind::Structure) {
      DrawStructure(p, at, titles);
      continue;
    }
    if (withFrames) DrawBox(p, at);
    DrawEnvelopeInside(p, at);
  }
}

// The label, blanks, and the value ending on the line's last column.
void WriteLine(Program& p, const CompleteCell& cell) {
  const PatchParameter& parameter = CompleteParameter(p.editor.EditPage, cell);
  const std::string value =
      ParameterText(parameter, p.patch.EditBuffer.At(CompletePosition(p.editor.EditPage, cell)));
  std::string line(parameter.ShortName);
  line.resize(std::max(line.size() + 1, cell.Width - value.size()), ' ');
  line += value;
  WriteAt(p.screen, cell.Column, cell.Row, line, p.shell.Scheme.NormalColours,
          WriteModes::CharactersOnly);
}

int EndColumn(const CompleteCell& c) {
  return c.Column + c.Width - 1;
}
}  // namespace

std::span<const CompletePage> CompletePagesOf(int editPage) {
  if (editPage == 0) return PatchCompletePages;
  if (editPage == 1 || editPage == 2) return ToneCompletePages;
  if (editPage >= 3 && editPage < D50::EditPageCount) return PartialCompletePages;
  return {};
}

const CompletePage* ShownCompletePage(const EditorState& e) {
  const std::span<const CompletePage> pages = CompletePagesOf(e.EditPage);
  if (e.CompletePage == 0 || e.CompletePage > pages.size()) return nullptr;
  return &pages[e.CompletePage - 1u];
}

const CompleteCell* CellUnderCursor(const EditorState& e) {
  const CompletePage* page = ShownCompletePage(e);
  if (page == nullptr || e.CompleteCell >= page->Cells.size()) return nullptr;
  return &page->Cells[e.CompleteCell];
}

const PatchParameter& CompleteParameter(int editPage, const CompleteCell& cell) {
  // The tables are checked against the model at build time: every line's
  // byte has its row.
  return *ParameterAt(D50::EditPageBlocks[static_cast<size_t>(editPage)], cell.Offset);
}

int CompletePosition(int editPage, const CompleteCell& cell) {
  return BlockStart(D50::EditPageBlocks[static_cast<size_t>(editPage)]) + cell.Offset;
}

void ShowCompleteCell(Program& p, const CompleteCell& cell) {
  WriteLine(p, cell);
  if (const CompletePage* page = ShownCompletePage(p.editor)) DrawPictures(p, *page, false);
}

void DrawCompletePage(Program& p) {
  const CompletePage* page = ShownCompletePage(p.editor);
  if (page == nullptr) return;
  const Colours titles = p.shell.Scheme.*EditorPages[p.editor.EditPage].TitleColours;
  DrawHeading(p, *page, titles);
  for (const CompleteTitle& t : page->Titles)
    WriteAt(p.screen, t.Column, t.Row, t.Text, titles, WriteModes::WithAttribute);
  for (const CompleteCell& cell : page->Cells) WriteLine(p, cell);
  DrawPictures(p, *page, true);
}

CursorCell CompleteCursorCell(const EditorState& e) {
  const CompleteCell* cell = CellUnderCursor(e);
  if (cell == nullptr) return {1, 1};
  return {EndColumn(*cell) - 1, cell->Row - 1};
}

void MoveCompleteCursor(EditorState& e, uint8_t scanCode) {
  const CompletePage* page = ShownCompletePage(e);
  if (page == nullptr || page->Cells.empty()) return;
  const std::span<const CompleteCell> cells = page->Cells;
  const int count = static_cast<int>(cells.size());
  const int at = std::min<int>(e.CompleteCell, count - 1);
  const CompleteCell& here = cells[static_cast<size_t>(at)];

  // The lines of one column, top to bottom.
  auto column = [&](int end) {
    std::vector<int> lines;
    for (int i = 0; i < count; ++i)
      if (EndColumn(cells[static_cast<size_t>(i)]) == end) lines.push_back(i);
    std::sort(lines.begin(), lines.end(), [&](int a, int b) {
      return cells[static_cast<size_t>(a)].Row < cells[static_cast<size_t>(b)].Row;
    });
    return lines;
  };
  std::vector<int> ends;
  for (const CompleteCell& c : cells) ends.push_back(EndColumn(c));
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

  const std::vector<int> mine = column(EndColumn(here));
  const int place = static_cast<int>(std::find(mine.begin(), mine.end(), at) - mine.begin());
  const int n = static_cast<int>(mine.size());
  int to = at;
  switch (scanCode) {
    case ScanCodes::Up:
      to = mine[static_cast<size_t>((place + n - 1) % n)];
      break;
    case ScanCodes::Down:
      to = mine[static_cast<size_t>((place + 1) % n)];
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
      const int k =
          static_cast<int>(std::find(ends.begin(), ends.end(), EndColumn(here)) - ends.begin());
      const int m = static_cast<int>(ends.size());
      const int next =
          ends[static_cast<size_t>((k + (scanCode == ScanCodes::Left ? m - 1 : 1)) % m)];
      int best = -1;
      for (int i : column(next)) {
        const int d = std::abs(cells[static_cast<size_t>(i)].Row - here.Row);
        if (best < 0 || d < std::abs(cells[static_cast<size_t>(best)].Row - here.Row)) best = i;
      }
      to = best;
      break;
    }
    default:
      return;
  }
  e.CompleteCell = static_cast<uint8_t>(to);
}

bool StepCompleteCell(Program& p, bool up) {
  const CompleteCell* cell = CellUnderCursor(p.editor);
  if (cell == nullptr) return false;
  uint8_t& byte = p.patch.EditBuffer.At(CompletePosition(p.editor.EditPage, *cell));
  if (up ? byte < CompleteParameter(p.editor.EditPage, *cell).Maximum : byte > 0) {
    byte = static_cast<uint8_t>(up ? byte + 1 : byte - 1);
    ShowCompleteCell(p, *cell);
  }
  return true;
}

CursorCell EditorCursor(const EditorState& e) {
  return ShownCompletePage(e) != nullptr ? CompleteCursorCell(e) : CursorCellOf(e);
}

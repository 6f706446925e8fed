// The complete pages through the key loop: every parameter byte of the patch
// is reached on some page and cell and changes alone, F8 steps through the
// pages, typed values are taken or refused, and the headings say what the
// key mode and the mute leave unheard.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/catalogues.h"
#include "editor/complete_pages.h"
#include "editor_bench.h"

namespace {
using namespace ScanCodes;

struct TsvRow {
  PatchBlock Block;
  int Offset, Length, Maximum;
  std::string Name;
};

// Every row of the parameter facts that names a parameter.
std::vector<TsvRow> ParameterRows() {
  const std::map<std::string, PatchBlock> blocks{{"upper-partial-1", PatchBlock::UpperPartial1},
                                                 {"upper-partial-2", PatchBlock::UpperPartial2},
                                                 {"upper-common", PatchBlock::UpperCommon},
                                                 {"lower-partial-1", PatchBlock::LowerPartial1},
                                                 {"lower-partial-2", PatchBlock::LowerPartial2},
                                                 {"lower-common", PatchBlock::LowerCommon},
                                                 {"patch", PatchBlock::PatchCommon}};
  std::ifstream in(TVX_PARAMETERS_TSV);
  std::vector<TsvRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string block, offset, name, maximum;
    std::getline(fields, block, '\t');
    std::getline(fields, offset, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, maximum, '\t');
    const auto known = blocks.find(block);
    if (known == blocks.end() || name == "(unused)") continue;
    const size_t dash = offset.find('-');
    const int first = std::stoi(offset.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(offset.substr(dash + 1));
    rows.push_back({known->second, first, last - first + 1, std::stoi(maximum), name});
  }
  return rows;
}

// The editor pages (0..6) that show a block.
std::vector<int> PagesOf(PatchBlock block) {
  std::vector<int> pages;
  for (int page = 0; page < D50::EditPageCount; ++page)
    if (D50::EditPageBlocks[static_cast<size_t>(page)] == block) pages.push_back(page);
  return pages;
}

// Where a byte is edited: a page of today with its cursor indexes, or a
// complete page with its line.
struct Place {
  int Page = -1;
  uint8_t Complete = 0, Line = 0;
  uint8_t Column = 0, Row = 0;
  int Maximum = -1;
};

Place FindPlace(int page, int offset) {
  Place at;
  for (const ParameterRow& r : EditorPages[static_cast<size_t>(page)].Layout->Parameters) {
    if (r.Offset != offset) continue;
    at.Page = page;
    for (uint8_t c = 0; c < CursorColumnTable.size(); ++c)
      if (CursorColumnTable[c] == r.CellColumn) at.Column = static_cast<uint8_t>(c + 1);
    for (uint8_t w = 0; w < CursorRowTable.size(); ++w)
      if (CursorRowTable[w] == r.CellRow) at.Row = static_cast<uint8_t>(w + 1);
    at.Maximum = r.Maximum;
    return at;
  }
  const std::span<const CompletePage> pages = CompletePagesOf(page);
  for (size_t n = 0; n < pages.size(); ++n)
    for (size_t i = 0; i < pages[n].Cells.size(); ++i)
      if (pages[n].Cells[i].Offset == offset) {
        at.Page = page;
        at.Complete = static_cast<uint8_t>(n + 1);
        at.Line = static_cast<uint8_t>(i);
        at.Maximum = CompleteParameter(page, pages[n].Cells[i]).Maximum;
        return at;
      }
  return at;
}

TEST(CompletePages, EveryParameterByteIsEditedOnSomePageAndChangesAlone) {
  const std::vector<TsvRow> rows = ParameterRows();
  ASSERT_GT(rows.size(), 200u) << "the parameter facts could not be read";
  int walked = 0;
  for (const TsvRow& row : rows) {
    if (row.Length > 1) {
      // The names: the N key's entry writes them (name_entry_test); the
      // header lines show them.
      EXPECT_TRUE(row.Offset == 0 && (row.Length == 10 || row.Length == 18)) << row.Name;
      continue;
    }
    for (int page : PagesOf(row.Block)) {
      SCOPED_TRACE(testing::Message() << row.Name << " on page " << page);
      const Place at = FindPlace(page, row.Offset);
      ASSERT_GE(at.Page, 0) << "no page edits this byte";
      EXPECT_EQ(at.Maximum, row.Maximum) << "the range differs from the parameter facts";

      EditorBench bench;
      PatchImage patch;
      for (const TsvRow& r : rows)
        for (int i = 0; i < r.Length; ++i)
          patch.At(BlockStart(r.Block) + r.Offset + i) = static_cast<uint8_t>(r.Maximum / 2);
      bench.SetSlot({1, 1}, patch);
      bench.p.editor = {};
      bench.p.editor.EditPage = static_cast<uint8_t>(page);
      bench.p.editor.CompletePage = at.Complete;
      bench.p.editor.CompleteCell = at.Line;
      if (at.Complete == 0) {
        bench.p.editor.CursorColumnIndex = at.Column;
        bench.p.editor.CursorRowIndex = at.Row;
      }
      bench.Type("\r=\x1b");
      if (page != 0 || at.Complete != 0) bench.Type("\x1b");
      bench.Type("\x1b");
      bench.Edit();

      const int position = BlockStart(row.Block) + row.Offset;
      PatchImage expected = patch;
      expected.At(position) = static_cast<uint8_t>(row.Maximum / 2 + 1);
      EXPECT_EQ(bench.Slot({1, 1}).Bytes, expected.Bytes);
      const auto sent = bench.Sent();
      ASSERT_EQ(sent.size(), 1u);
      if (at.Complete != 0) {
        const uint8_t value = expected.At(position);
        EXPECT_EQ(sent[0], Dt1(D50::AddressOfPosition(position), &value, 1));
      } else {
        EXPECT_EQ(sent[0], BlockMessage(expected, PageBlocks[static_cast<size_t>(page)]));
      }
      ++walked;
    }
  }
  // 314 one-byte parameters (the names aside), each block on its one page.
  EXPECT_EQ(walked, 314);
}

TEST(CompletePages, EveryLineHasItsOwnByteAndNoneRepeatsAPageOfTodayExceptTheEnvelopes) {
  // The envelope sections show every time and level, so attack, sustain and
  // release stand on the partial's page of today too; nothing else repeats.
  const std::vector<int> envelopeRepeats{39, 43, 47};
  for (int page = 0; page < D50::EditPageCount; ++page)
    for (const CompletePage& complete : CompletePagesOf(page))
      for (const CompleteCell& cell : complete.Cells)
        for (const ParameterRow& r : EditorPages[static_cast<size_t>(page)].Layout->Parameters)
          if (r.Offset == cell.Offset) {
            EXPECT_TRUE(page >= 3 && std::find(envelopeRepeats.begin(), envelopeRepeats.end(),
                                               cell.Offset) != envelopeRepeats.end())
                << "page " << page << " offset " << int(cell.Offset);
          }
}

TEST(CompletePages, F8StepsThroughTheBlocksPagesAndBackToThePageOfToday) {
  struct Case {
    uint8_t functionKey;  // 0: page 0
    int pages;
  } cases[] = {{0, 1}, {F1, 1}, {F5, 1}, {F2, 2}, {F6, 2}, {F3, 2}, {F7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "function key " << int(c.functionKey));
    EditorBench bench;
    bench.t.terminal.onKeyRead = [&](const Screen&) {
      bench.pages.push_back(bench.p.editor.CompletePage);
    };
    bench.Type("\r");
    if (c.functionKey) bench.Press(c.functionKey);
    for (int i = 0; i <= c.pages; ++i) bench.Press(F8);
    bench.Type("\x1b");
    if (c.functionKey) bench.Type("\x1b");
    bench.Type("\x1b");
    bench.Edit();
    // At each key read: the select prompt's, the function key's, then the F8s'.
    std::vector<int> expected{0, 0};
    if (c.functionKey) expected.push_back(0);
    for (int i = 1; i <= c.pages; ++i) expected.push_back(i);
    expected.push_back(0);  // back on the page of today
    EXPECT_EQ(std::vector<int>(bench.pages.begin(),
                               bench.pages.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_TRUE(bench.Sent().empty());
  }
}

TEST(CompletePages, EscapeAndFunctionKeysLeaveACompletePageAsTheyLeaveAPageOfToday) {
  struct Case {
    std::vector<uint8_t> keys;
    int page, complete;
  } cases[] = {
      {{F6, F8, Escape}, 0, 0},  // Esc from a complete page: page 0 of today
      {{F6, F8, Q}, 0, 0},
      {{F6, F8, F8, F1}, 1, 0},  // a function key: that page of today
      {{F6, F8, F4}, 4, 1},      // F4 does nothing
      {{F8, F5}, 2, 0},
      {{F8, Escape}, 0, 0},  // from the patch's own complete page too, without a prompt
  };
  for (const Case& c : cases) {
    EditorBench bench;
    std::vector<std::pair<int, int>> states;
    bench.t.terminal.onKeyRead = [&](const Screen&) {
      states.emplace_back(bench.p.editor.EditPage, bench.p.editor.CompletePage);
    };
    bench.Type("\r");
    for (uint8_t k : c.keys) bench.Press(k);
    bench.Type("\x1b");
    if (c.page != 0) bench.Type("\x1b");
    bench.Type("\x1b");
    bench.Edit();
    // The read after the select prompt's key and the case's keys.
    ASSERT_GT(states.size(), c.keys.size() + 1);
    EXPECT_EQ(states[c.keys.size() + 1], std::make_pair(c.page, c.complete));
  }
}
}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "browser/browser_view.h"
#include "fakes.h"
#include "library_fixture.h"

namespace {
// The list's text columns and the collection's.
std::string ListText(const Screen& s, int row) {
  return RowText(s, row, 2, 55);
}
std::string SlotText(const Screen& s, int row) {
  return RowText(s, row, 58, 22);
}
}  // namespace

// A program in colour and a browser on the tree's library, filtered by text.
struct View : LibraryTree {
  std::unique_ptr<Program> program = std::make_unique<Program>();
  std::unique_ptr<BrowserState> b = std::make_unique<BrowserState>();
  Program& p = *program;
  View() {
    p.shell.Scheme = ChooseColourScheme(true);
    b->library = *library;
    b->orders = MakeOrders(b->library);
  }
  void Filter(const std::string& text) {
    b->filterText = text;
    b->filter = ParseFilter(text);
    Refilter(*b);
  }
};

TEST_F(View, RowsShowMarkNameSlotAndTheEndOfTheFile) {
  Filter("descent");
  PutPatch(b->collection, 1, b->library.Patches[0].Patch);
  DrawBrowser(p, *b);
  const Screen& s = p.screen;
  EXPECT_EQ(RowText(s, 2, 2, 14), "Find: descent ");
  EXPECT_EQ(RowText(s, 3, 2, 36), "1 of 130 patches, 4 files, 2 refused");
  EXPECT_EQ(SlotText(s, 3).substr(0, 17), "Collection 1/64 *");
  // The Descent is in the library once: no mark.
  const std::string row = ListText(s, ListTop);
  EXPECT_EQ(row.substr(0, 23), " The Descent        11 ") << row;
  // A path longer than its column keeps its end, the file's own name.
  const std::string path = (root / "tree/descent.syx").string();
  const std::string file = row.substr(23);
  EXPECT_EQ(file.substr(0, 3), "...");
  EXPECT_EQ(file.substr(file.size() - 11), "descent.syx");
  EXPECT_TRUE(path.ends_with(file.substr(3))) << file;
  EXPECT_EQ(ListText(s, ListTop + 1), std::string(55, ' '));
  // The cursor's row in the chosen colours, the collection's in the others.
  EXPECT_EQ(CellAt(s, 2, ListTop).Attr, Attribute(0, 7));
  EXPECT_EQ(CellAt(s, 58, ListTop).Attr, Attribute(14, 1));
  EXPECT_EQ(SlotText(s, ListTop), "11                    ");
  EXPECT_EQ(SlotText(s, ListTop + 1), "12 The Descent        ");
}

// Found by the twin's name, in file order: the original (slot 16 of the
// bank) is another name, so the twin alone is listed, and marked.
TEST_F(View, ASoundFoundTwiceIsMarked) {
  const LibraryPatch& twin = b->library.Patches[static_cast<size_t>(Find("tree/twin.syx", -1))];
  b->sort = SortOrder::File;
  Filter(NameText(twin));
  DrawBrowser(p, *b);
  const std::string row = ListText(p.screen, ListTop);
  EXPECT_EQ(row.substr(0, 1 + NameText(twin).size()), "=" + NameText(twin)) << row;
  EXPECT_EQ(row.substr(20, 3), "-- ");
}

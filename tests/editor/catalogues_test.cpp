#include "editor/catalogues.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "screen/screen.h"

namespace {
bool Printable(const ValueText& text) {
  for (uint8_t i = 0; i < text.Length; ++i)
    if (text.Chars[i] < 0x20 || text.Chars[i] > 0x7e) return false;
  return true;
}
}  // namespace

// Every parameter line of every page, for whatever byte a bank holds: the
// value text has its rule's fixed width, is printable, and the whole line
// stays on its screen row.
TEST(ValueFormats, EveryByteOnEveryParameterLineKeepsItsWidthAndRow) {
  const std::span<const ParameterRow> catalogues[] = {PatchCommonCatalogue, ToneCommonCatalogue,
                                                      PartialCatalogue};
  for (std::span<const ParameterRow> rows : catalogues)
    for (const ParameterRow& row : rows)
      for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(testing::Message() << row.Label << "byte " << byte);
        const ValueText text = FormatValue(row.Display, static_cast<uint8_t>(byte));
        ASSERT_EQ(text.Length, row.Display.Width());
        ASSERT_TRUE(Printable(text)) << text.View();
        ASSERT_LE(row.LineColumn + static_cast<int>(row.Label.size()) + text.Length - 1,
                  ScreenColumns);
      }
}

// Each row of each of the seven pages against the model's row of its block's
// byte: the same range, and every value in it shown on the page as a text
// that the model reads back as that byte.
TEST(Catalogues, EveryRowOfEveryPageShowsWhatTheModelSays) {
  int rows = 0;
  for (const EditorPage& page : EditorPages)
    for (const ParameterRow& row : page.Layout->Parameters) {
      const PatchParameter* p = ParameterAt(page.Block, row.Offset);
      ASSERT_NE(p, nullptr);
      SCOPED_TRACE(testing::Message() << p->Path << " as " << row.Label);
      EXPECT_EQ(row.Maximum, p->Maximum);
      EXPECT_EQ(row.Display.Entries, p->Screen);
      for (int byte = 0; byte <= p->Maximum; ++byte) {
        const ValueText shown = FormatValue(row.Display, static_cast<uint8_t>(byte));
        EXPECT_EQ(ParseParameter(*p, shown.View()), byte) << '"' << shown.View() << '"';
      }
      ++rows;
    }
  EXPECT_EQ(rows, 19 + 2 * 19 + 4 * 16);
}

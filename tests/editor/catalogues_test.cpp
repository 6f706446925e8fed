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
  for (size_t page = 0; page < EditorPages.size(); ++page)
    for (const ParameterRow& row : EditorPages[page].Layout->Parameters) {
      const PatchParameter* parameter = ParameterAt(D50::EditPageBlocks[page], row.Offset);
      ASSERT_NE(parameter, nullptr);
      SCOPED_TRACE(testing::Message() << parameter->Path << " as " << row.Label);
      EXPECT_EQ(row.Maximum, parameter->Maximum);
      EXPECT_EQ(row.Display.Entries, parameter->Screen);
      // A text for every value in range, never the table's "?".
      if (parameter->Screen != nullptr) {
        EXPECT_GT(parameter->Screen->Entries.size(), parameter->Maximum);
      }
      for (int byte = 0; byte <= parameter->Maximum; ++byte) {
        const ValueText shown = FormatValue(row.Display, static_cast<uint8_t>(byte));
        EXPECT_EQ(ParseParameter(*parameter, shown.View()), byte) << '"' << shown.View() << '"';
      }
      ++rows;
    }
  EXPECT_EQ(rows, 19 + 2 * 19 + 4 * 16);
}

// The editor's texts of a label and the model's label for the same byte say
// the same thing, where the two spell it differently.
TEST(Catalogues, ScreenTextsAndModelLabelsMeanTheSameValue) {
  struct Case {
    std::string_view path;
    uint8_t byte;
    std::string_view screen, model;
  };
  const Case cases[] = {
      {"patch.key-mode", 3, "Seperate", "Separate"},
      {"patch.key-mode", 8, "Sep-Solo", "Separate-S"},
      {"patch.chase-mode", 1, "Upper/Lower/Lower", "ULL"},
      {"patch.hold-mode", 2, "Upper/Lower", "UL"},
      {"upper.common.partial-mute", 2, "P1:OFF  P2: ON", "P1 off P2 on"},
      {"upper.common.eq.high-frequency", 8, "1000", "1.0k"},
      {"lower.common.eq.low-frequency", 0, " 63", "63"},
      {"lower.common.chorus.type", 4, "FB Chorus", "Feedback Chorus"},
      {"upper.common.lfo1.waveform", 1, "   SawTooth", "SAW"},
      {"upper.common.lfo1.sync", 2, "        KEY", "KEY"},
      {"upper.partial1.wg.key-follow", 11, " (Standard)  1", "1"},
      {"upper.partial1.wg.key-follow", 16, "(+ 5 cents) S2", "s2"},
      {"lower.partial2.tvf.key-follow", 14, "             2", "2"},
      {"upper.partial2.wg.lfo-mode", 3, "AfTouch & Lever Only", "A&L"},
      {"upper.partial2.wg.bender-mode", 1, "Key Follow", "KF"},
      {"lower.partial1.wg.waveform", 1, "Sawtooth", "SAW"},
  };
  for (const Case& c : cases) {
    const PatchParameter* parameter = ParameterByPath(c.path);
    ASSERT_NE(parameter, nullptr) << c.path;
    ASSERT_NE(parameter->Screen, nullptr) << c.path;
    EXPECT_EQ(TableText(*parameter->Screen, c.byte), c.screen) << c.path;
    EXPECT_EQ(ParameterText(*parameter, c.byte), c.model) << c.path;
  }
}

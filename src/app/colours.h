#pragma once
// The program's colour roles, chosen once for a colour or a monochrome display.
#include <cstdint>
#include <string_view>

#include "screen/screen.h"

struct Colours {
  uint8_t Fg = 7;
  uint8_t Bg = 0;
};

struct ColourScheme {
  Colours NormalColours, BorderColours, TitleColours, PromptColours, LowerToneColours,
      UpperToneColours;
};

ColourScheme ChooseColourScheme(bool colourDisplay);

// The normal colours with foreground and background swapped, for file names.
constexpr Colours Swapped(Colours colours) {
  return Colours{colours.Bg, colours.Fg};
}

inline void WriteAt(Screen& screen, int column, int row, std::string_view text, Colours colours,
                    int mode) {
  WriteAt(screen, column, row, text, colours.Fg, colours.Bg, mode);
}
inline void ClearRegion(Screen& screen, int left, int top, int right, int bottom, Colours colours) {
  ClearRegion(screen, left, top, right, bottom, colours.Fg, colours.Bg);
}
inline void SelectColours(Screen& screen, Colours colours) {
  SetForeground(screen, colours.Fg);
  SetBackground(screen, colours.Bg);
}

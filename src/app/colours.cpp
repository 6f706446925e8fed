#include "app/colours.h"

ColourScheme ChooseColourScheme(bool colourDisplay) {
  ColourScheme scheme;
  if (colourDisplay) {
    scheme.NormalColours = {7, 0};
    scheme.BorderColours = {3, 0};
    scheme.TitleColours = {14, 1};
    scheme.PromptColours = {14, 1};
    scheme.LowerToneColours = {1, 3};
    scheme.UpperToneColours = {14, 5};
  } else {
    scheme.NormalColours = {7, 0};
    scheme.BorderColours = {7, 0};
    scheme.TitleColours = {0, 7};
    scheme.PromptColours = {0, 7};
    scheme.LowerToneColours = {0, 7};
    scheme.UpperToneColours = {0, 7};
  }
  return scheme;
}

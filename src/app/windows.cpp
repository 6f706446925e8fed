#include "app/windows.h"

ScreenWindow* MakeWindow(Program& p, int left, int top, int right, int bottom, uint8_t frame) {
  const ColourScheme& c = p.shell.Scheme;
  return CreateWindow(p.screen, left, top, right, bottom, c.NormalColours.Fg, c.NormalColours.Bg,
                      frame, c.BorderColours.Fg, c.BorderColours.Bg);
}

void CreateWindows(Program& p) {
  ShellState& sh = p.shell;
  sh.Scheme = ChooseColourScheme(p.screen.ColourDisplay);
  sh.MainMenuWindow = MakeWindow(p, 11, 2, 70, 21, FrameStyles::Double);
  sh.BankMenuWindow = MakeWindow(p, 2, 6, 63, 21, FrameStyles::Double);
  sh.EditorWindow = MakeWindow(p, 2, 2, 79, 23, FrameStyles::Double);
  sh.DirectoryWindow = MakeWindow(p, 1, 1, 80, 25, FrameStyles::None);
  sh.BankDisplayWindow = MakeWindow(p, 2, 2, 79, 21, FrameStyles::Single);
}

void DisposeWindows(Program& p) {
  ShellState& sh = p.shell;
  DisposeWindow(p.screen, sh.BankDisplayWindow);
  DisposeWindow(p.screen, sh.DirectoryWindow);
  DisposeWindow(p.screen, sh.EditorWindow);
  DisposeWindow(p.screen, sh.BankMenuWindow);
  DisposeWindow(p.screen, sh.MainMenuWindow);
}

void SelectPromptColours(Program& p) {
  SelectColours(p.screen, p.shell.Scheme.PromptColours);
}
void SelectNormalColours(Program& p) {
  SelectColours(p.screen, p.shell.Scheme.NormalColours);
}

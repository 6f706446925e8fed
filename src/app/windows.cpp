#include "app/windows.h"

namespace {
ScreenWindow* Make(Program& p, int left, int top, int right, int bottom, uint8_t frame) {
  const ColourScheme& c = p.shell.Scheme;
  return CreateWindow(p.screen, left, top, right, bottom, c.NormalColours.Fg, c.NormalColours.Bg,
                      frame, c.BorderColours.Fg, c.BorderColours.Bg);
}
}  // namespace

void CreateWindows(Program& p) {
  ShellState& sh = p.shell;
  sh.Scheme = ChooseColourScheme(p.screen.ColourDisplay);
  sh.MainMenuWindow = Make(p, 11, 2, 70, 21, FrameStyles::Double);
  sh.BankMenuWindow = Make(p, 2, 6, 63, 21, FrameStyles::Double);
  sh.EditorWindow = Make(p, 2, 2, 79, 23, FrameStyles::Double);
  sh.DirectoryWindow = Make(p, 1, 1, 80, 25, FrameStyles::None);
  sh.BankDisplayWindow = Make(p, 2, 2, 79, 21, FrameStyles::Single);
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

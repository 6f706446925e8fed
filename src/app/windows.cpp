#include "app/windows.h"

ScreenWindow* MakeWindow(Program& program, int left, int top, int right, int bottom,
                         uint8_t frame) {
  const ColourScheme& scheme = program.shell.Scheme;
  return CreateWindow(program.screen, left, top, right, bottom, scheme.NormalColours.Fg,
                      scheme.NormalColours.Bg, frame, scheme.BorderColours.Fg,
                      scheme.BorderColours.Bg);
}

void CreateWindows(Program& program) {
  ShellState& sh = program.shell;
  sh.Scheme = ChooseColourScheme(program.screen.ColourDisplay);
  sh.MainMenuWindow = MakeWindow(program, 11, 2, 70, 21, FrameStyles::Double);
  sh.BankMenuWindow = MakeWindow(program, 2, 6, 63, 21, FrameStyles::Double);
  sh.EditorWindow = MakeWindow(program, 2, 2, 79, 23, FrameStyles::Double);
  sh.DirectoryWindow = MakeWindow(program, 1, 1, 80, 25, FrameStyles::None);
  sh.BankDisplayWindow = MakeWindow(program, 2, 2, 79, 21, FrameStyles::Single);
}

void DisposeWindows(Program& program) {
  ShellState& sh = program.shell;
  DisposeWindow(program.screen, sh.BankDisplayWindow);
  DisposeWindow(program.screen, sh.DirectoryWindow);
  DisposeWindow(program.screen, sh.EditorWindow);
  DisposeWindow(program.screen, sh.BankMenuWindow);
  DisposeWindow(program.screen, sh.MainMenuWindow);
}

void SelectPromptColours(Program& program) {
  SelectColours(program.screen, program.shell.Scheme.PromptColours);
}
void SelectNormalColours(Program& program) {
  SelectColours(program.screen, program.shell.Scheme.NormalColours);
}

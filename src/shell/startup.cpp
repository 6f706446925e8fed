#include "shell/startup.h"

#include "app/windows.h"
#include "shell/menus.h"

void InitialiseState(Program& program) {
  InitialisePatchData(program.patch);
  program.editor = EditorState{};
  program.shell.MidiThruOn = false;
}

int RunProgram(Program& program) {
  Screen& screen = program.screen;
  program.shell.QuitRequested = false;
  ClearWindow(screen);
  InitialiseState(program);
  if (!StartInterface(program.mpu)) {
    ClearWindow(screen);
    WriteText(screen, MpuFailureText);
    Present(screen);
    return 1;
  }
  CreateWindows(program);
  ShowWindow(screen, program.shell.MainMenuWindow);
  MainMenu(program);
  program.shell.EndResetAcknowledged = MpuWriteCommand(program.mpu, MpuCommands::Reset);
  RemoveWindow(screen);
  DisposeWindows(program);
  HideCursor(screen, false);
  ClearWindow(screen);
  Present(screen);
  return 0;
}

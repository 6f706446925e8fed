#include "shell/startup.h"

#include "app/windows.h"
#include "shell/menus.h"

void InitialiseState(Program& p) {
  InitialisePatchData(p.patch);
  p.editor = EditorState{};
  p.shell.MidiThruOn = false;
}

int RunProgram(Program& p) {
  Screen& s = p.screen;
  p.shell.QuitRequested = false;
  ClearWindow(s);
  InitialiseState(p);
  if (!StartInterface(p.mpu)) {
    ClearWindow(s);
    WriteText(s, MpuFailureText);
    Present(s);
    return 1;
  }
  CreateWindows(p);
  ShowWindow(s, p.shell.MainMenuWindow);
  MainMenu(p);
  p.shell.EndResetAcknowledged = MpuWriteCommand(p.mpu, MpuCommands::Reset);
  RemoveWindow(s);
  DisposeWindows(p);
  HideCursor(s, false);
  ClearWindow(s);
  Present(s);
  return 0;
}

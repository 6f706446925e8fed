#pragma once
// All program-wide state, made of each subsystem's own. Everything is reached
// through one Program passed by reference, so a test builds a fresh one. It
// lies below the features that share it: the state of each feature is here too.
#include "app/colours.h"
#include "app/disk_state.h"
#include "app/editor_state.h"
#include "app/sound_state.h"
#include "midi/mpu_port.h"
#include "midi/transfers.h"
#include "patch/patch_image.h"
#include "screen/screen.h"

struct ShellState {
  bool QuitRequested = false;
  bool MidiThruOn = false;
  bool EndResetAcknowledged = false;  // the interface took the reset at shutdown
  ColourScheme Scheme;
  ScreenWindow* MainMenuWindow = nullptr;
  ScreenWindow* BankMenuWindow = nullptr;
  ScreenWindow* EditorWindow = nullptr;
  ScreenWindow* DirectoryWindow = nullptr;
  ScreenWindow* BankDisplayWindow = nullptr;
};

// Not copied: the screen's window stack points into its own window pool.
struct Program {
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Screen screen;
  MpuPort mpu;
  MidiSettings midi;
  PatchData patch;
  ShellState shell;
  DiskState disk;
  EditorState editor;
  SoundState sound;
};

// Text colours for messages on the editor's prompt row, and back.
void SelectPromptColours(Program& program);
void SelectNormalColours(Program& program);

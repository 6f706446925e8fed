#include "shell/menus.h"

#include <cctype>
#include <string>
#include <string_view>

#include "disk/bank_files.h"
#include "disk/directory.h"
#include "editor/edit_patch.h"
#include "librarian/bank_display.h"
#include "librarian/bank_transfer.h"
#include "time/ending.h"

namespace {
// While a menu waits for its key, a MIDI port that goes away is said on the
// row below the prompt, which no menu uses; it goes with the next key (and
// comes back at the prompt while the port stays gone).
constexpr std::string_view PortGoneNotice = "MIDI PORT GONE!  Check the cable or server.";
constexpr int PortGoneRow = 19;
constexpr int PortCheckMs = 250;

void ShowPortGone(Program& program, int column, bool shown) {
  WriteAt(program.screen, column, PortGoneRow,
          shown ? PortGoneNotice : std::string(PortGoneNotice.size(), ' '), 0, 0,
          WriteModes::CharactersOnly);
}

// The menu's key, upper case; noticeColumn is where its prompt starts.
uint8_t UpperKey(Program& program, int noticeColumn) {
  bool shown = false;
  for (;;) {
    if (const bool gone = MpuGone(program.mpu); gone != shown) {
      shown = gone;
      ShowPortGone(program, noticeColumn, shown);
    }
    if (KeyWaiting(program.screen, PortCheckMs) || RequestedEnd() != 0) break;
  }
  if (shown) ShowPortGone(program, noticeColumn, false);
  return static_cast<uint8_t>(std::toupper(GetKey(program.screen)));
}

struct MenuText {
  int column, row;
  const char* text;
};

constexpr MenuText MainMenuTexts[] = {
    {25, 7, "D-50 Patch Editor and Librarian"},
    {30, 8, "by the torvanellix team"},
    {33, 9, "Copyright 2026"},
    {30, 12, "(P)atch Banks  <Enter>"},
    {30, 13, "(D)isk Directory"},
    {30, 14, "(Q)uit  <Escape>"},
    {28, 18, "Please select an option? "},
};

constexpr MenuText BankMenuTexts[] = {
    {8, 12, "(R)eceive D-50 Patches"},
    {35, 12, "Send D-50 (P)atches"},
    {8, 13, "(S)ave Bank to Disk"},
    {35, 13, "(L)oad Bank from Disk"},
    {8, 14, "(D)irectory of Banks"},
    {8, 15, "(B)ank Display  <Enter>"},
    {35, 15, "(E)dit Patch"},
    {8, 16, "(Q)uit  <Escape>"},
    {20, 18, "Please select an option?"},
};
}  // namespace

const char* MidiThruText(const Program& program) {
  return program.shell.MidiThruOn ? " ON" : "OFF";
}

void ToggleMidiThru(Program& program) {
  // The switch shows what the interface acknowledged, not what was asked.
  if (MpuWriteCommand(program.mpu,
                      program.shell.MidiThruOn ? MpuCommands::ThruOff : MpuCommands::ThruOn))
    program.shell.MidiThruOn = !program.shell.MidiThruOn;
}

void MainMenu(Program& program) {
  Screen& screen = program.screen;
  const Colours normal = program.shell.Scheme.NormalColours;
  // An end asked for by a signal leaves as a confirmed quit does.
  while (!program.shell.QuitRequested && RequestedEnd() == 0) {
    WriteAt(screen, 32, 4, " TORVANELLIX PLUS ", program.shell.Scheme.TitleColours,
            WriteModes::WithAttribute);
    for (const MenuText& t : MainMenuTexts)
      WriteAt(screen, t.column, t.row, t.text, normal, WriteModes::CharactersOnly);
    MoveTo(screen, 43, 17);
    switch (UpperKey(program, 28)) {
      case EnterChar:
      case 'P':
        BankMenu(program);
        break;
      case 'D':
        DiskDirectory(program, ".*");
        break;
      case EscapeChar:
      case 'Q':
        MoveTo(screen, 18, 17);
        WriteText(screen, "Quit this program?  (Y/N) ");
        if (UpperKey(program, 28) == 'Y') program.shell.QuitRequested = true;
        break;
      default:
        break;
    }
  }
}

void BankMenu(Program& program) {
  Screen& screen = program.screen;
  const Colours normal = program.shell.Scheme.NormalColours;
  ShowWindow(screen, program.shell.BankMenuWindow);
  for (;;) {
    ClearWindow(screen);
    WriteAt(screen, 23, 9, " D-50 PATCH BANKS ", program.shell.Scheme.TitleColours,
            WriteModes::WithAttribute);
    for (const MenuText& t : BankMenuTexts)
      WriteAt(screen, t.column, t.row, t.text, normal, WriteModes::CharactersOnly);
    WriteAt(screen, 35, 14, std::string("(M)IDI Thru : ") + MidiThruText(program), normal,
            WriteModes::CharactersOnly);
    MoveTo(screen, 44, 13);
    switch (UpperKey(program, 20)) {
      case 'R':
        ReceiveBank(screen, program.mpu, program.midi, program.patch);
        break;
      case 'P':
        SendBank(screen, program.mpu, program.midi, program.patch);
        break;
      case 'S':
        SaveBank(program);
        break;
      case 'L':
        LoadBank(program);
        break;
      case 'D':
        DiskDirectory(program, ".D50");
        break;
      case 'M':
        ToggleMidiThru(program);
        break;
      case EnterChar:
      case 'B':
        BankDisplay(program);
        break;
      case 'E':
        EditPatch(program);
        break;
      case EscapeChar:
      case 'Q':
        RemoveWindow(screen);
        return;
      default:
        break;
    }
  }
}

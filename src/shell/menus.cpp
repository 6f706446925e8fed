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

void ShowPortGone(Program& p, int column, bool shown) {
  WriteAt(p.screen, column, PortGoneRow,
          shown ? PortGoneNotice : std::string(PortGoneNotice.size(), ' '), 0, 0,
          WriteModes::CharactersOnly);
}

// The menu's key, upper case; noticeColumn is where its prompt starts.
uint8_t UpperKey(Program& p, int noticeColumn) {
  bool shown = false;
  for (;;) {
    if (const bool gone = MpuGone(p.mpu); gone != shown) {
      shown = gone;
      ShowPortGone(p, noticeColumn, shown);
    }
    if (KeyWaiting(p.screen, PortCheckMs) || RequestedEnd() != 0) break;
  }
  if (shown) ShowPortGone(p, noticeColumn, false);
  return static_cast<uint8_t>(std::toupper(GetKey(p.screen)));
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

const char* MidiThruText(const Program& p) {
  return p.shell.MidiThruOn ? " ON" : "OFF";
}

void ToggleMidiThru(Program& p) {
  // The switch shows what the interface acknowledged, not what was asked.
  if (MpuWriteCommand(p.mpu, p.shell.MidiThruOn ? MpuCommands::ThruOff : MpuCommands::ThruOn))
    p.shell.MidiThruOn = !p.shell.MidiThruOn;
}

void MainMenu(Program& p) {
  Screen& s = p.screen;
  const Colours normal = p.shell.Scheme.NormalColours;
  // An end asked for by a signal leaves as a confirmed quit does.
  while (!p.shell.QuitRequested && RequestedEnd() == 0) {
    WriteAt(s, 32, 4, " TORVANELLIX PLUS ", p.shell.Scheme.TitleColours, WriteModes::WithAttribute);
    for (const MenuText& t : MainMenuTexts)
      WriteAt(s, t.column, t.row, t.text, normal, WriteModes::CharactersOnly);
    MoveTo(s, 43, 17);
    switch (UpperKey(p, 28)) {
      case EnterChar:
      case 'P':
        BankMenu(p);
        break;
      case 'D':
        DiskDirectory(p, ".*");
        break;
      case EscapeChar:
      case 'Q':
        MoveTo(s, 18, 17);
        WriteText(s, "Quit this program?  (Y/N) ");
        if (UpperKey(p, 28) == 'Y') p.shell.QuitRequested = true;
        break;
      default:
        break;
    }
  }
}

void BankMenu(Program& p) {
  Screen& s = p.screen;
  const Colours normal = p.shell.Scheme.NormalColours;
  ShowWindow(s, p.shell.BankMenuWindow);
  for (;;) {
    ClearWindow(s);
    WriteAt(s, 23, 9, " D-50 PATCH BANKS ", p.shell.Scheme.TitleColours, WriteModes::WithAttribute);
    for (const MenuText& t : BankMenuTexts)
      WriteAt(s, t.column, t.row, t.text, normal, WriteModes::CharactersOnly);
    WriteAt(s, 35, 14, std::string("(M)IDI Thru : ") + MidiThruText(p), normal,
            WriteModes::CharactersOnly);
    MoveTo(s, 44, 13);
    switch (UpperKey(p, 20)) {
      case 'R':
        ReceiveBank(s, p.mpu, p.midi, p.patch);
        break;
      case 'P':
        SendBank(s, p.mpu, p.midi, p.patch);
        break;
      case 'S':
        SaveBank(p);
        break;
      case 'L':
        LoadBank(p);
        break;
      case 'D':
        DiskDirectory(p, ".D50");
        break;
      case 'M':
        ToggleMidiThru(p);
        break;
      case EnterChar:
      case 'B':
        BankDisplay(p);
        break;
      case 'E':
        EditPatch(p);
        break;
      case EscapeChar:
      case 'Q':
        RemoveWindow(s);
        return;
      default:
        break;
    }
  }
}

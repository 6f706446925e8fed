#include "librarian/bank_display.h"

#include <cctype>

#include "d50/name_codec.h"
#include "librarian/patch_operations.h"

namespace {
constexpr int NameShown = 14;  // the last four name characters do not fit the table

// The 17 characters of one table entry: number, blank and the name's start.
std::string BankEntry(const PatchBank& bank, int index) {
  PatchImage patch;
  CopyBankToPatch(bank, PatchNumberOfIndex(index - 1), patch);
  return PatchNumberText(index) + D50::NameText(D50::PatchNameCodes(patch).first(NameShown));
}
}  // namespace

void ClearOptionRows(Program& program) {
  ClearRegion(program.screen, 2, 23, 79, 25, program.shell.Scheme.NormalColours);
}

std::string PatchNumberText(int index) {
  const PatchNumber number = PatchNumberOfIndex(index - 1);
  return {static_cast<char>('0' + number.Bank), static_cast<char>('0' + number.Number), ' '};
}

void DrawBankNames(Program& program) {
  Screen& screen = program.screen;
  HideCursor(screen, true);
  for (int i = 1; i <= PatchCount; ++i)
    WriteAt(screen, 4 + 19 * ((i - 1) / 16), 5 + (i - 1) % 16, BankEntry(program.patch.Bank, i),
            program.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
  HideCursor(screen, false);
}

void BankDisplay(Program& program) {
  Screen& screen = program.screen;
  const Colours normal = program.shell.Scheme.NormalColours;
  if (!program.patch.BankFilled) {
    // Written inside the bank menu's window, which is still current.
    MoveTo(screen, 4, 15);
    WriteText(screen, "Patch Bank Buffer is empty!  Hit any key to continue...");
    screen.LastKey = GetKey(screen);
    return;
  }
  ShowWindow(screen, program.shell.BankDisplayWindow);
  WriteAt(screen, 32, 3, " D-50 BANK DISPLAY ", program.shell.Scheme.TitleColours,
          WriteModes::WithAttribute);
  DrawBankNames(program);
  for (;;) {
    ClearOptionRows(program);
    WriteAt(screen, 7, 23, "(S)end Patch    (P)ick Patch    (E)xchange Patches    (Q)uit - <Esc>",
            normal, WriteModes::CharactersOnly);
    WriteAt(screen, 32, 24, "Select an option?", normal, WriteModes::CharactersOnly);
    PlaceCursor(screen, 50, 24);
    screen.LastKey = GetKey(screen);
    switch (std::toupper(screen.LastKey)) {
      case 'S':
      case EnterChar:
        SendPatch(program);
        break;
      case 'P':
        PickPatch(program);
        break;
      case 'E':
        ExchangePatches(program);
        break;
      case 'Q':
      case EscapeChar:
        RemoveWindow(screen);
        ClearOptionRows(program);
        return;
      default:
        break;
    }
  }
}

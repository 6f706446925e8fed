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

void ClearOptionRows(Program& p) {
  ClearRegion(p.screen, 2, 23, 79, 25, p.shell.Scheme.NormalColours);
}

std::string PatchNumberText(int index) {
  const PatchNumber n = PatchNumberOfIndex(index - 1);
  return {static_cast<char>('0' + n.Bank), static_cast<char>('0' + n.Number), ' '};
}

void DrawBankNames(Program& p) {
  Screen& s = p.screen;
  HideCursor(s, true);
  for (int i = 1; i <= PatchCount; ++i)
    WriteAt(s, 4 + 19 * ((i - 1) / 16), 5 + (i - 1) % 16, BankEntry(p.patch.Bank, i),
            p.shell.Scheme.NormalColours, WriteModes::CharactersOnly);
  HideCursor(s, false);
}

void BankDisplay(Program& p) {
  Screen& s = p.screen;
  const Colours normal = p.shell.Scheme.NormalColours;
  if (!p.patch.BankFilled) {
    // Written inside the bank menu's window, which is still current.
    MoveTo(s, 4, 15);
    WriteText(s, "Patch Bank Buffer is empty!  Hit any key to continue...");
    s.LastKey = GetKey(s);
    return;
  }
  ShowWindow(s, p.shell.BankDisplayWindow);
  WriteAt(s, 32, 3, " D-50 BANK DISPLAY ", p.shell.Scheme.TitleColours, WriteModes::WithAttribute);
  DrawBankNames(p);
  for (;;) {
    ClearOptionRows(p);
    WriteAt(s, 7, 23, "(S)end Patch    (P)ick Patch    (E)xchange Patches    (Q)uit - <Esc>",
            normal, WriteModes::CharactersOnly);
    WriteAt(s, 32, 24, "Select an option?", normal, WriteModes::CharactersOnly);
    PlaceCursor(s, 50, 24);
    s.LastKey = GetKey(s);
    switch (std::toupper(s.LastKey)) {
      case 'S':
      case EnterChar:
        SendPatch(p);
        break;
      case 'P':
        PickPatch(p);
        break;
      case 'E':
        ExchangePatches(p);
        break;
      case 'Q':
      case EscapeChar:
        RemoveWindow(s);
        ClearOptionRows(p);
        return;
      default:
        break;
    }
  }
}

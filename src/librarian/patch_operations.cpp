#include "librarian/patch_operations.h"

#include <string_view>

#include "app/send_patch.h"
#include "librarian/bank_display.h"

namespace {
constexpr int PromptColumn = 26;

// Asks for a patch number as two digit keys after a prompt at column 26 of a
// row, echoing each digit. False as soon as a key is not a digit 1-8.
bool AskPatch(Screen& s, int row, std::string_view prompt, PatchNumber& chosen) {
  PlaceCursor(s, PromptColumn, row);
  WriteText(s, prompt);
  char digits[2];
  for (char& digit : digits) {
    digit = static_cast<char>(GetKey(s));
    if (!IsPatchDigit(digit)) return false;
    WriteText(s, digit);
  }
  chosen = {static_cast<uint8_t>(digits[0] - '0'), static_cast<uint8_t>(digits[1] - '0')};
  return true;
}

// Asks for a patch and sends it; false when the question was cancelled.
bool SendChosenPatch(Program& p, std::string_view prompt, PatchNumber& chosen) {
  ClearOptionRows(p);
  if (!AskPatch(p.screen, 23, prompt, chosen)) return false;
  CopyBankToPatch(p.patch.Bank, chosen, p.patch.SendBuffer);
  SendWholePatch(p.screen, p.mpu, p.midi, p.patch.SendBuffer, 26, 24);
  return true;
}
}  // namespace

void SendPatch(Program& p) {
  PatchNumber chosen;
  SendChosenPatch(p, "SEND:  Patch  (11 - 88) __? ", chosen);
}

void PickPatch(Program& p) {
  PatchNumber chosen;
  if (!SendChosenPatch(p, "PICK:  Patch  (11 - 88) __? ", chosen)) return;
  // Q leaves the bank display, E starts the editor's patch choice, which takes
  // the digits. Keys that do not fit the type-ahead buffer are lost.
  const char keys[] = {'Q', 'E', static_cast<char>('0' + chosen.Bank),
                       static_cast<char>('0' + chosen.Number)};
  StuffKeys(p.screen, std::string_view(keys, sizeof keys));
}

void ExchangePatches(Program& p) {
  ClearOptionRows(p);
  PatchNumber first, second;
  if (!AskPatch(p.screen, 23, "EXCHANGE:  Patch  (11 - 88) __? ", first)) return;
  if (!AskPatch(p.screen, 24, "WITH:      Patch  (11 - 88) __? ", second)) return;
  // The two patch buffers serve as scratch; the editor reloads them before use.
  PatchData& d = p.patch;
  CopyBankToPatch(d.Bank, first, d.EditBuffer);
  CopyBankToPatch(d.Bank, second, d.SavedPatch);
  CopyPatchToBank(d.EditBuffer, d.Bank, second);
  CopyPatchToBank(d.SavedPatch, d.Bank, first);
  DrawBankNames(p);
}

#include "librarian/patch_operations.h"

#include <string_view>

#include "app/send_patch.h"
#include "librarian/bank_display.h"

namespace {
constexpr int PromptColumn = 26;

// Asks for a patch number as two digit keys after a prompt at column 26 of a
// row, echoing each digit. False as soon as a key is not a digit 1-8.
bool AskPatch(Screen& screen, int row, std::string_view prompt, PatchNumber& chosen) {
  PlaceCursor(screen, PromptColumn, row);
  WriteText(screen, prompt);
  char digits[2];
  for (char& digit : digits) {
    digit = static_cast<char>(GetKey(screen));
    if (!IsPatchDigit(digit)) return false;
    WriteText(screen, digit);
  }
  chosen = {static_cast<uint8_t>(digits[0] - '0'), static_cast<uint8_t>(digits[1] - '0')};
  return true;
}

// Asks for a patch and sends it; false when the question was cancelled.
bool SendChosenPatch(Program& program, std::string_view prompt, PatchNumber& chosen) {
  ClearOptionRows(program);
  if (!AskPatch(program.screen, 23, prompt, chosen)) return false;
  CopyBankToPatch(program.patch.Bank, chosen, program.patch.SendBuffer);
  SendWholePatch(program.screen, program.mpu, program.midi, program.patch.SendBuffer, 26, 24);
  return true;
}
}  // namespace

void SendPatch(Program& program) {
  PatchNumber chosen;
  SendChosenPatch(program, "SEND:  Patch  (11 - 88) __? ", chosen);
}

void PickPatch(Program& program) {
  PatchNumber chosen;
  if (!SendChosenPatch(program, "PICK:  Patch  (11 - 88) __? ", chosen)) return;
  // Q leaves the bank display, E starts the editor's patch choice, which takes
  // the digits. Keys that do not fit the type-ahead buffer are lost.
  const char keys[] = {'Q', 'E', static_cast<char>('0' + chosen.Bank),
                       static_cast<char>('0' + chosen.Number)};
  StuffKeys(program.screen, std::string_view(keys, sizeof keys));
}

void ExchangePatches(Program& program) {
  ClearOptionRows(program);
  PatchNumber first, second;
  if (!AskPatch(program.screen, 23, "EXCHANGE:  Patch  (11 - 88) __? ", first)) return;
  if (!AskPatch(program.screen, 24, "WITH:      Patch  (11 - 88) __? ", second)) return;
  // The two patch buffers serve as scratch; the editor reloads them before use.
  PatchData& data = program.patch;
  CopyBankToPatch(data.Bank, first, data.EditBuffer);
  CopyBankToPatch(data.Bank, second, data.SavedPatch);
  CopyPatchToBank(data.EditBuffer, data.Bank, second);
  CopyPatchToBank(data.SavedPatch, data.Bank, first);
  DrawBankNames(program);
}

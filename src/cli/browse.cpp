// browse: the library browser on the screen, with what it needs of the
// commands: the parameters, and the writing of bank files.
#include "browser/browser.h"
#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/screen_session.h"

namespace {
Outcome<> SaveBank(const std::string& path, const std::string& layout, const PatchBank& bank,
                   bool hasReverb, uint8_t device) {
  const Outcome<OutputChoice> choice = ChooseOutput(path, layout, true);
  if (!choice.Ok()) return {.Error = choice.Error};
  const BankLayout chosen = choice.Value.Layout;
  if (!hasReverb && CarriesReverb(chosen))
    // One status row: at most 78 characters.
    return {.Error = "The " + std::string(LayoutName(chosen)) +
                     " layout needs reverb data: F8 picks a bank, or save as singles"};
  BankExtras extras;
  extras.HasReverb = hasReverb;
  return WriteOutput(path, BankOutputBytes(choice.Value, bank, extras, device));
}
}  // namespace

int RunBrowse(const CommandLine& line) {
  std::vector<std::string> paths = line.Arguments.Operands;
  if (paths.empty()) paths.push_back(".");
  BrowserHooks hooks;
  hooks.Reading = ReadingOptions(line);
  const uint8_t device = WriteDevice(line);
  hooks.Save = [device](const std::string& path, const std::string& layout, const PatchBank& bank,
                        bool hasReverb) { return SaveBank(path, layout, bank, hasReverb, device); };
  return RunOnScreen(line.Settings, [&](Program& program) {
    if (!StartInterface(program.mpu)) return 1;
    const int code = RunBrowser(program, paths, hooks);
    program.shell.EndResetAcknowledged = MpuWriteCommand(program.mpu, MpuCommands::Reset);
    return code;
  });
}

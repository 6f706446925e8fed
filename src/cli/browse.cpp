// browse: the library browser on the screen, with what it needs of the
// commands: the parameters, and the writing of bank files.
#include "browser/browser.h"
#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/screen_session.h"

namespace {
bool SaveBank(const std::string& path, const std::string& layout, const PatchBank& bank,
              bool hasReverb, uint8_t device, std::string& error) {
  OutputChoice choice;
  if (!ChooseOutput(path, layout, true, choice, error)) return false;
  if (!hasReverb && CarriesReverb(choice.Layout)) {
    // One status row: at most 78 characters.
    error = "The " + std::string(LayoutName(choice.Layout)) +
            " layout needs reverb data: F8 picks a bank, or save as singles";
    return false;
  }
  BankExtras extras;
  extras.HasReverb = hasReverb;
  return WriteOutput(path, BankOutputBytes(choice, bank, extras, device), error);
}
}  // namespace

int RunBrowse(const CommandLine& line) {
  std::vector<std::string> paths = line.Arguments.Operands;
  if (paths.empty()) paths.push_back(".");
  BrowserHooks hooks;
  hooks.Reading = ReadingOptions(line);
  const uint8_t device = WriteDevice(line);
  hooks.Save = [device](const std::string& path, const std::string& layout, const PatchBank& bank,
                        bool hasReverb, std::string& error) {
    return SaveBank(path, layout, bank, hasReverb, device, error);
  };
  return RunOnScreen(line.Settings, [&](Program& p) {
    if (!StartInterface(p.mpu)) return 1;
    const int code = RunBrowser(p, paths, hooks);
    p.shell.EndResetAcknowledged = MpuWriteCommand(p.mpu, MpuCommands::Reset);
    return code;
  });
}

#pragma once
// The commands: what each takes, and the function that runs it.
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/patch_refs.h"
#include "cli/sources.h"
#include "formats/bank_layouts.h"
#include "time/outcome.h"

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;  // a file that cannot be read or written, a transfer that failed
constexpr int ExitUsage = 2;

// The options a command on sounds takes besides the common ones.
enum SoundOption : uint8_t {
  MutateOptions = 1,   // --amount, --groups, --seed, --count
  RatioOption = 2,     // --ratio
  InitOptions = 4,     // --tone, --partial
  TestNoteOption = 8,  // --test-note
};

struct OperandSpec {
  std::string_view Name;  // as the help shows it
  std::string_view Help;
  bool Many = false;      // one or more
  bool Optional = false;  // may be left out
};

struct CommandSpec {
  std::string_view Name;
  std::string_view Summary;
  OperandSpec First, Second;  // Second.Name empty: one operand only
  bool Json = false;          // prints data, so --json
  bool Layout = false;        // writes a file whose layout --layout may choose
  bool Reverb = false;        // may need --reverb FILE
  int (*Run)(const CommandLine& line) = nullptr;
  bool Output = false;      // -o OUT: write elsewhere than the file it changes
  bool Paths = false;       // --path: print each parameter's path
  bool Memory = false;      // may take --memory NN: a patch of the synthesizer's memory
  bool FullScreen = false;  // takes the screen's own options (--mono)
  uint8_t Sound = 0;        // SoundOption bits
};

std::span<const CommandSpec> Commands();
// Whether the command writes or sends messages, which carry the device number.
bool UsesDevice(std::string_view command);
// Runs line.Command; the exit code.
int RunCommand(const CommandLine& line);

// Each command, run on its parsed command line.
int RunNames(const CommandLine& line);
int RunShow(const CommandLine& line);
int RunDiff(const CommandLine& line);
int RunCheck(const CommandLine& line);
int RunConvert(const CommandLine& line);
int RunFind(const CommandLine& line);
int RunDupes(const CommandLine& line);
int RunBuild(const CommandLine& line);
int RunReceive(const CommandLine& line);
int RunSend(const CommandLine& line);
int RunGet(const CommandLine& line);
int RunPut(const CommandLine& line);
int RunSet(const CommandLine& line);
int RunParams(const CommandLine& line);
int RunMutate(const CommandLine& line);
int RunBlend(const CommandLine& line);
int RunInit(const CommandLine& line);
int RunCopy(const CommandLine& line);
int RunPlay(const CommandLine& line);
int RunServe(const CommandLine& line);
int RunListen(const CommandLine& line);
int RunBrowse(const CommandLine& line);

// How the commands read files: --accept-checksums keeps data with wrong checksums.
inline ReadOptions ReadingOptions(const CommandLine& line) {
  return {.AcceptChecksums = line.Arguments.AcceptChecksums};
}

// The device number of what the commands write and send: --device less one.
inline uint8_t WriteDevice(const CommandLine& line) {
  return static_cast<uint8_t>(line.Settings.Device - 1);
}
// What a bank or patch read from a source is written with: the source's own
// device number (sourceDevice, -1 for none, as of an image) unless the device
// was chosen.
inline uint8_t KeptDevice(const CommandLine& line, int sourceDevice) {
  return line.Settings.DeviceChosen || sourceDevice < 0 ? WriteDevice(line)
                                                        : static_cast<uint8_t>(sourceDevice);
}

// The patch an operand names (FILE:NN, or FILE of one patch), read, and the
// file it came from. False once the reason is on stderr, with the exit code in code.
bool ReadNamedPatch(const CommandLine& line, const std::string& operand, PatchRef& ref,
                    Source& source, PatchImage& patch, int& code);

// The file an operand (FILE:NN or FILE) names, read whole; the same contract.
bool ReadNamedSource(const CommandLine& line, const std::string& operand, PatchRef& ref,
                     Source& source, int& code);

// One line on stderr: "torvanellix: " and the message.
void Complain(const std::string& message);
// True when the outcome failed, its reason then on stderr as Complain puts it.
template <typename T>
bool Complained(const Outcome<T>& outcome) {
  if (!outcome.Ok()) Complain(outcome.Error);
  return !outcome.Ok();
}

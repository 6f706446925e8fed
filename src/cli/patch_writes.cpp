#include "cli/patch_writes.h"

#include <sys/stat.h>

#include "cli/commands.h"
#include "cli/output_files.h"

namespace {
bool Fail(const std::string& message, int exit, int& code) {
  Complain(message);
  code = exit;
  return false;
}

// The file read when there is one and it reads as a bank or a patch; a file
// that does not read is written over as a new one would be.
bool ReadIfThere(const CommandLine& line, const std::string& path, Source& source) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  Outcome<Source> loaded = LoadSource(path, ReadingOptions(line));
  source = std::move(loaded.Value);
  return loaded.Ok();
}

// The choice that rewrites a file in its own layout, encoding and device.
bool OwnLayout(const Source& source, OutputChoice& choice, uint8_t& device, int& code) {
  if (source.Read.Encoding == BankEncoding::HexText)
    return Fail(source.Path + ": hex text is read, never written", ExitUsage, code);
  choice.Layout = source.Read.Layout;
  choice.MidiFile = source.Read.Encoding == BankEncoding::MidiFile;
  if (source.Read.Device >= 0) device = static_cast<uint8_t>(source.Read.Device);
  return true;
}
}  // namespace

bool WritePatches(const CommandLine& line, const std::string& operand,
                  std::span<const PatchImage> patches, const ReadResult* reverbFrom,
                  std::string& written, int& code) {
  const Outcome<PatchRef> parsed = ParsePatchRef(operand);
  if (!parsed.Ok()) return Fail(parsed.Error, ExitUsage, code);
  PatchRef ref = parsed.Value;
  uint8_t device = WriteDevice(line);
  OutputChoice choice;
  WriteResult bytes;
  if (!ref.WholeFile()) {
    const Outcome<Source> loaded = LoadSource(ref.File, ReadingOptions(line));
    if (!loaded.Ok()) return Fail(loaded.Error, ExitFailure, code);
    const Source& source = loaded.Value;
    if (!HoldsWholeBank(source.Read.Layout))
      return Fail(ref.File + ": " + ContentText(source.Read) + ", not a bank to write a slot of",
                  ExitUsage, code);
    if (ref.Index + static_cast<int>(patches.size()) > PatchCount)
      return Fail(
          operand + ": " + std::to_string(patches.size()) + " patches from there run past slot 88",
          ExitUsage, code);
    if (!OwnLayout(source, choice, device, code)) return false;
    PatchBank bank = source.Read.Bank;
    for (size_t i = 0; i < patches.size(); ++i)
      CopyPatchToBank(patches[i], bank, PatchNumberOfIndex(ref.Index + static_cast<int>(i)));
    bytes = BankOutputBytes(choice, bank, ExtrasOf(source.Read), device);
  } else if (Source existing;
             ReadIfThere(line, ref.File, existing) && HoldsWholeBank(existing.Read.Layout)) {
    // A bank that exists is never replaced whole by what was made from one patch.
    return Fail(ref.File + ": a bank of 64 patches; name the slot to write as " + ref.File + ":NN",
                ExitUsage, code);
  } else if (patches.size() == 1) {
    if (existing.Read.Patches == 1) {  // a file of one patch keeps its layout
      if (!OwnLayout(existing, choice, device, code)) return false;
    } else if (const Outcome<OutputChoice> chosen = ChooseOutput(ref.File, "", false);
               chosen.Ok()) {
      choice = chosen.Value;
    } else {
      return Fail(chosen.Error, ExitUsage, code);
    }
    bytes = PatchOutputBytes(choice, patches[0], device);
  } else {
    const Outcome<OutputChoice> chosen = ChooseOutput(ref.File, "", true);
    if (!chosen.Ok()) return Fail(chosen.Error, ExitUsage, code);
    choice = chosen.Value;
    PatchBank bank;
    BankExtras extras;
    if (reverbFrom != nullptr && reverbFrom->HasReverb && line.Arguments.Reverb.empty()) {
      bank.ReverbArea = reverbFrom->Bank.ReverbArea;
      extras.HasReverb = true;
    }
    for (int i = 0; i < PatchCount; ++i)
      CopyPatchToBank(patches[static_cast<size_t>(i) < patches.size() ? static_cast<size_t>(i) : 0],
                      bank, PatchNumberOfIndex(i));
    if (const Outcome<> settled =
            SettleReverb(line.Arguments.Reverb, ReadingOptions(line), choice.Layout,
                         ref.File + ": its source has no reverb data", bank, extras);
        !settled.Ok())
      return Fail(settled.Error, ExitFailure, code);
    bytes = BankOutputBytes(choice, bank, extras, device);
    ref.Index = 0;
  }
  if (const Outcome<> out = WriteOutput(ref.File, bytes); !out.Ok())
    return Fail(out.Error, ExitFailure, code);
  written = PatchRefName(ref);
  return true;
}

#include "cli/sources.h"

#include "cli/commands.h"
#include "formats/bank_file.h"

Outcome<Source> LoadSource(const std::string& path, ReadOptions options) {
  Outcome<Source> out{.Value = {path, ReadBankFile(path, options)}};
  if (out.Value.Read.Ok()) {
    ReportKeptChecksums(path, out.Value.Read);
  } else {
    out.Error = path + ": " + out.Value.Read.Error;
  }
  return out;
}

Outcome<PatchImage> PatchOfSource(const Source& source, const PatchRef& ref) {
  const bool bank = NumbersItsPatches(source.Read);
  if (ref.WholeFile() && bank) {
    return {.Error = source.Path + ": " +
                     (HoldsWholeBank(source.Read.Layout) ? "a bank of 64 patches"
                                                         : ContentText(source.Read)) +
                     "; name one as " + source.Path + ":NN (11-" +
                     PatchNumberName(source.Read.Patches - 1) + ")"};
  }
  if (bank && ref.Index >= source.Read.Patches) {
    return {.Error = source.Path + ": " + ContentText(source.Read) + ", so no patch " +
                     PatchNumberName(ref.Index) + " (11-" +
                     PatchNumberName(source.Read.Patches - 1) + ")"};
  }
  if (!ref.WholeFile() && !bank) {
    return {.Error = source.Path + ": " + ContentText(source.Read) + ", so no patch " +
                     PatchNumberName(ref.Index) + "; name it as " + source.Path};
  }
  return {.Value = PatchOf(source.Read, ref.WholeFile() ? 0 : ref.Index)};
}

void ReportKeptChecksums(const std::string& path, const ReadResult& read) {
  if (!read.Ok() || read.ChecksumFaults.empty()) return;
  Complain(
      path + ": " + ChecksumFaultsText(read) + "; kept" +
      (read.Layout == BankLayout::Single458 ? " (single-458)" : ", as --accept-checksums asks"));
}

void AppendKeptChecksums(Json& list, const std::string& path, const ReadResult& read) {
  if (!read.Ok()) return;
  for (const ChecksumFault& f : read.ChecksumFaults)
    list.push_back(
        {{"file", path}, {"packet", f.Packet}, {"expected", f.Expected}, {"found", f.Found}});
}

std::string ContentText(const ReadResult& read) {
  const std::string layout(LayoutName(read.Layout));
  return read.Patches == 1 ? "one patch (" + layout + ")"
                           : std::to_string(read.Patches) + " patches (" + layout + ")";
}

#include "cli/sources.h"

#include "cli/commands.h"
#include "formats/bank_file.h"

bool LoadSource(const std::string& path, ReadOptions options, Source& source, std::string& error) {
  source.Path = path;
  source.Read = ReadBankFile(path, options);
  if (source.Read.Ok()) {
    ReportKeptChecksums(path, source.Read);
    return true;
  }
  error = path + ": " + source.Read.Error;
  return false;
}

bool PatchOfSource(const Source& source, const PatchRef& ref, PatchImage& patch,
                   std::string& error) {
  const bool bank = NumbersItsPatches(source.Read);
  if (ref.WholeFile() && bank) {
    error =
        source.Path + ": " +
        (HoldsWholeBank(source.Read.Layout) ? "a bank of 64 patches" : ContentText(source.Read)) +
        "; name one as " + source.Path + ":NN (11-" + PatchNumberName(source.Read.Patches - 1) +
        ")";
    return false;
  }
  if (bank && ref.Index >= source.Read.Patches) {
    error = source.Path + ": " + ContentText(source.Read) + ", so no patch " +
            PatchNumberName(ref.Index) + " (11-" + PatchNumberName(source.Read.Patches - 1) + ")";
    return false;
  }
  if (!ref.WholeFile() && !bank) {
    error = source.Path + ": " + ContentText(source.Read) + ", so no patch " +
            PatchNumberName(ref.Index) + "; name it as " + source.Path;
    return false;
  }
  patch = PatchOf(source.Read, ref.WholeFile() ? 0 : ref.Index);
  return true;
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

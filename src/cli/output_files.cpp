#include "cli/output_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cli/sources.h"
#include "d50/dump_plan.h"
#include "formats/bank_file.h"

namespace {
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

constexpr std::string_view LayoutList = "bulk, singles, single-518, single-468 or single-458";
}  // namespace

Outcome<OutputChoice> ChooseOutput(const std::string& path, const std::string& layout,
                                   bool wholeBank) {
  OutputChoice choice;
  const std::string ext = LowerExtension(path);
  if (ext != ".d50" && ext != ".syx" && ext != ".mid") {
    return {.Error =
                path + ": the name's extension chooses the layout: .D50 (image), .syx or .mid"};
  }
  choice.MidiFile = ext == ".mid";
  if (!layout.empty() && !LayoutOfName(layout, choice.Layout)) {
    return {.Error = "--layout " + layout + ": not a layout (" + std::string(LayoutList) + ")"};
  }
  if (ext == ".d50") {
    if (!layout.empty() && choice.Layout != BankLayout::Image) {
      return {.Error = path + ": a .D50 file is the bank image; --layout " + layout +
                       " needs .syx or .mid"};
    }
    choice.Layout = BankLayout::Image;
  } else if (layout.empty()) {
    choice.Layout = wholeBank ? BankLayout::Bulk : BankLayout::Single518;
  } else if (choice.Layout == BankLayout::Image) {
    return {.Error = path + ": the image is written as a .D50 file"};
  }
  if (wholeBank != HoldsWholeBank(choice.Layout)) {
    return {.Error = wholeBank
                         ? path + ": a bank of 64 patches cannot be written as " +
                               std::string(LayoutName(choice.Layout)) +
                               " (one patch: name it as FILE:NN)"
                         : path + ": one patch cannot be written as " +
                               std::string(LayoutName(choice.Layout)) + " (a bank: see build)"};
  }
  return {.Value = choice};
}

BankExtras ExtrasOf(const ReadResult& read) {
  BankExtras extras;
  extras.HasReverb = read.HasReverb;
  std::copy_n(read.ImageTail.begin(), read.ImageTailSize, extras.ImageTail.begin());
  return extras;
}

WriteResult BankOutputBytes(const OutputChoice& choice, PatchBank bank, const BankExtras& extras,
                            uint8_t device) {
  WriteResult out;
  if (CarriesReverb(choice.Layout) && !extras.HasReverb) {
    out.Error = "no reverb data, which the " + std::string(LayoutName(choice.Layout)) +
                " layout carries: give --reverb FILE with a bank that has them";
    return out;
  }
  D50::SetDumpAddresses(bank);
  if (choice.Layout == BankLayout::Image) {
    out.Bytes = ImageBytes(bank, extras.ImageTail);
    return out;
  }
  out = choice.Layout == BankLayout::Bulk ? BulkBytes(bank, device) : SinglesBytes(bank, device);
  if (out.Ok() && choice.MidiFile) out = MidiFileBytes(out.Bytes);
  return out;
}

WriteResult PatchOutputBytes(const OutputChoice& choice, const PatchImage& patch, uint8_t device) {
  WriteResult out = SingleBytes(patch, choice.Layout, device);
  if (out.Ok() && choice.MidiFile) out = MidiFileBytes(out.Bytes);
  return out;
}

Outcome<> CanWriteOutput(const std::string& path) {
  Outcome<PendingFile> file = CreateBeside(path);
  if (!file.Ok()) return {.Error = path + ": " + file.Error};
  AbandonFile(file.Value);
  return {};
}

Outcome<> WriteOutput(const std::string& path, const WriteResult& bytes) {
  if (!bytes.Ok()) return {.Error = path + ": " + bytes.Error};
  Outcome<> written = WriteFileAtomically(path, bytes.Bytes);
  if (!written.Ok()) written.Error = path + ": " + written.Error;
  return written;
}

Outcome<> SettleReverb(const std::string& reverbFile, ReadOptions options, BankLayout layout,
                       const std::string& lacking, PatchBank& bank, BankExtras& extras) {
  if (!reverbFile.empty()) {
    const ReadResult result = ReadBankFile(reverbFile, options);
    if (!result.Ok()) return {.Error = reverbFile + ": " + result.Error};
    ReportKeptChecksums(reverbFile, result);
    if (!result.HasReverb)
      return {.Error = reverbFile + ": no reverb data to take (" +
                       std::string(LayoutName(result.Layout)) + ")"};
    bank.ReverbArea = result.Bank.ReverbArea;
    extras.HasReverb = true;
  }
  if (extras.HasReverb || !CarriesReverb(layout)) return {};
  return {.Error = lacking + ", which the " + std::string(LayoutName(layout)) +
                   " layout carries: give --reverb FILE with a bank that has them"};
}

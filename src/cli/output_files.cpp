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

bool ChooseOutput(const std::string& path, const std::string& layout, bool wholeBank,
                  OutputChoice& choice, std::string& error) {
  const std::string ext = LowerExtension(path);
  if (ext != ".d50" && ext != ".syx" && ext != ".mid") {
    error = path + ": the name's extension chooses the layout: .D50 (image), .syx or .mid";
    return false;
  }
  choice.MidiFile = ext == ".mid";
  if (!layout.empty() && !LayoutOfName(layout, choice.Layout)) {
    error = "--layout " + layout + ": not a layout (" + std::string(LayoutList) + ")";
    return false;
  }
  if (ext == ".d50") {
    if (!layout.empty() && choice.Layout != BankLayout::Image) {
      error = path + ": a .D50 file is the bank image; --layout " + layout + " needs .syx or .mid";
      return false;
    }
    choice.Layout = BankLayout::Image;
  } else if (layout.empty()) {
    choice.Layout = wholeBank ? BankLayout::Bulk : BankLayout::Single518;
  } else if (choice.Layout == BankLayout::Image) {
    error = path + ": the image is written as a .D50 file";
    return false;
  }
  if (wholeBank != HoldsWholeBank(choice.Layout)) {
    error = wholeBank
                ? path + ": a bank of 64 patches cannot be written as " +
                      std::string(LayoutName(choice.Layout)) + " (one patch: name it as FILE:NN)"
                : path + ": one patch cannot be written as " +
                      std::string(LayoutName(choice.Layout)) + " (a bank: see build)";
    return false;
  }
  return true;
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

bool CanWriteOutput(const std::string& path, std::string& error) {
  PendingFile file;
  if (!CreateBeside(path, file, error)) {
    error = path + ": " + error;
    return false;
  }
  AbandonFile(file);
  return true;
}

bool WriteOutput(const std::string& path, const WriteResult& bytes, std::string& error) {
  if (!bytes.Ok()) {
    error = path + ": " + bytes.Error;
    return false;
  }
  if (WriteFileAtomically(path, bytes.Bytes, error)) return true;
  error = path + ": " + error;
  return false;
}

bool SettleReverb(const std::string& reverbFile, ReadOptions options, BankLayout layout,
                  const std::string& lacking, PatchBank& bank, BankExtras& extras,
                  std::string& error) {
  if (!reverbFile.empty()) {
    const ReadResult r = ReadBankFile(reverbFile, options);
    if (!r.Ok()) {
      error = reverbFile + ": " + r.Error;
      return false;
    }
    ReportKeptChecksums(reverbFile, r);
    if (!r.HasReverb) {
      error = reverbFile + ": no reverb data to take (" + std::string(LayoutName(r.Layout)) + ")";
      return false;
    }
    bank.ReverbArea = r.Bank.ReverbArea;
    extras.HasReverb = true;
  }
  if (extras.HasReverb || !CarriesReverb(layout)) return true;
  error = lacking + ", which the " + std::string(LayoutName(layout)) +
          " layout carries: give --reverb FILE with a bank that has them";
  return false;
}

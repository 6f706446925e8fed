#include "cli/check.h"

#include <cstdio>

#include "cli/commands.h"
#include "cli/listing.h"
#include "cli/patch_refs.h"
#include "d50/dump_plan.h"
#include "formats/bank_file.h"

namespace {
constexpr int NameCodes = 64;  // the synthesizer's character code runs 0-63

// An image keeps the addresses its dump came with: those of the dump, or none
// at all in a bank that never came from one.
void CheckImageTable(CheckReport& report) {
  const auto& table = report.Read.Bank.PacketAddressTable;
  bool empty = true;
  for (uint8_t b : table) empty = empty && b == 0;
  if (empty) {
    report.Addresses = "none kept (the bank never came as a dump)";
    return;
  }
  const int packet = D50::FirstMisplacedPacket(report.Read.Bank);
  if (packet >= 0) {
    report.AddressesDamaged = true;
    report.Addresses = "packet " + std::to_string(packet + 1) + " is kept as going to " +
                       AddressText(D50::KeptPacketAddress(report.Read.Bank, packet)) + " where " +
                       AddressText(D50::DumpPacketAddress(packet)) + " belongs";
    return;
  }
  report.Addresses = "the dump's 136, from " + AddressText(D50::DumpPacketAddress(0)) + " to " +
                     AddressText(D50::DumpPacketAddress(D50::DumpPackets - 1));
}

std::string PlanText(const ReadResult& read) {
  const std::string packets =
      std::to_string(read.Packets) + " packet" + (read.Packets == 1 ? "" : "s");
  switch (read.Layout) {
    case BankLayout::Bulk:
      return packets + " from " + AddressText(D50::DumpPacketAddress(0)) + " to " +
             AddressText(D50::DumpPacketAddress(D50::DumpPackets - 1)) + ", in order";
    case BankLayout::Singles:
      return packets + ", 7 per patch to the temporary area from 00-00-00 to 00-03-00, in order";
    case BankLayout::Single518:
      return packets + " to the temporary area from 00-00-00 to 00-03-00, in order";
    case BankLayout::Single468:
      return packets + " to the temporary area, 00-00-00 and 00-02-00";
    case BankLayout::Patches468:
      return packets + ", 2 per patch to the temporary area, 00-00-00 and 00-02-00";
    case BankLayout::Single458:
      return packets + " to the temporary area, 00-00-00";
    case BankLayout::Image:
      break;
  }
  return {};
}

void CheckPatch(CheckReport& report, int index, const PatchImage& patch) {
  for (const PatchParameter& p : Parameters()) {
    if (p.IsUnused()) continue;
    for (int i = 0; i < p.Length; ++i) {
      const uint8_t value = patch.At(p.Position() + i);
      if (p.IsName() && value >= NameCodes) report.Names.push_back({index, &p, i + 1, value});
      if (!p.IsName() && value > p.Maximum) report.Values.push_back({index, &p, value});
    }
  }
}

std::string PatchLabel(int index) {
  return index < 0 ? "the patch" : "patch " + PatchNumberName(index);
}
}  // namespace

CheckReport CheckBytes(const std::string& file, std::span<const uint8_t> bytes,
                       bool acceptChecksums) {
  CheckReport report;
  report.File = file;
  report.Read = ReadBankBytes(bytes, {.AcceptChecksums = true});
  report.Readable = report.Read.Ok();
  if (!report.Readable) {
    report.Error = report.Read.Error;
    return report;
  }
  report.ChecksumsAccepted = acceptChecksums || report.Read.Layout == BankLayout::Single458;
  if (report.Read.Layout == BankLayout::Image)
    CheckImageTable(report);
  else
    report.Addresses = PlanText(report.Read);
  const bool bank = NumbersItsPatches(report.Read);
  for (int i = 0; i < report.Read.Patches; ++i)
    CheckPatch(report, bank ? i : -1, PatchOf(report.Read, i));
  return report;
}

CheckReport CheckFile(const std::string& path, bool acceptChecksums) {
  const FileBytes file = path == StandardInputName ? ReadStandardInput() : ReadFileBytes(path);
  if (file.Ok()) return CheckBytes(path, file.Bytes, acceptChecksums);
  CheckReport report;
  report.File = path;
  report.Error = file.Error;
  report.Unopened = !file.Opened;
  return report;
}

std::string CheckText(const CheckReport& report) {
  std::string out = report.File + ": " +
                    (report.Unopened    ? "cannot be read"
                     : report.Damaged() ? "damaged"
                                        : "sound") +
                    "\n";
  auto line = [&out](const std::string& what, const std::string& text) {
    out += "  " + what + std::string(12 - what.size(), ' ') + text + "\n";
  };
  if (!report.Readable) {
    line(report.Unopened ? "file" : "layout", report.Error);
    return out;
  }
  const ReadResult& read = report.Read;
  line("layout", std::string(LayoutName(read.Layout)) + " (" +
                     std::string(EncodingName(read.Encoding)) + "), " +
                     (read.Patches == 1 ? "one patch" : std::to_string(read.Patches) + " patches") +
                     (CarriesReverb(read.Layout)
                          ? (read.HasReverb ? ", with reverb data" : ", reverb data all zero")
                          : ""));
  line("device", read.Device < 0 ? "none (an image has no device number)"
                                 : HexByteText(static_cast<unsigned>(read.Device)) +
                                       " (basic channel " + std::to_string(read.Device + 1) + ")");
  line("addresses", report.Addresses);
  const std::string packets = std::to_string(read.Packets);
  if (read.Layout == BankLayout::Image)
    line("checksums", "none (an image has no checksums)");
  else if (read.ChecksumFaults.empty())
    line("checksums", read.Packets == 1 ? "right in the one packet" : "right in all " + packets);
  else
    line("checksums", "wrong in " + std::to_string(read.ChecksumFaults.size()) + " of " + packets +
                          (read.Layout == BankLayout::Single458
                               ? " (usual in files of this shape: the data is kept)"
                               : (report.ChecksumsAccepted ? " (accepted)" : "")));
  for (const ChecksumFault& f : read.ChecksumFaults)
    line("", "packet " + std::to_string(f.Packet) + " has " + HexByteText(f.Found) + " where " +
                 HexByteText(f.Expected) + " belongs");
  line("values", report.Values.empty() ? "all within their ranges"
                                       : std::to_string(report.Values.size()) +
                                             (report.Values.size() == 1 ? " above its maximum"
                                                                        : " above their maximum"));
  for (const ValueFault& f : report.Values)
    line("", PatchLabel(f.Patch) + " " + std::string(BlockName(f.Parameter->Block)) + " " +
                 std::string(f.Parameter->Name) + ": " + std::to_string(f.Value) + ", at most " +
                 std::to_string(f.Parameter->Maximum));
  line("names", report.Names.empty()
                    ? "all characters valid"
                    : std::to_string(report.Names.size()) +
                          (report.Names.size() == 1 ? " character" : " characters") +
                          " outside 0-63");
  for (const NameFault& f : report.Names)
    line("", PatchLabel(f.Patch) + " " + std::string(BlockName(f.Parameter->Block)) + " " +
                 std::string(f.Parameter->Name) + ", character " + std::to_string(f.Character) +
                 ": code " + std::to_string(f.Code));
  return out;
}

Json CheckJson(const CheckReport& report) {
  const ReadResult& read = report.Read;
  Json out = {{"file", report.File},
              {"damaged", report.Damaged()},
              {"unreadable", report.Unopened},
              {"error", report.Readable ? Json() : Json(report.Error)}};
  const bool known = report.Readable;
  out["layout"] = known ? Json(LayoutName(read.Layout)) : Json();
  out["encoding"] = known ? Json(EncodingName(read.Encoding)) : Json();
  out["device"] = known && read.Device >= 0 ? Json(read.Device) : Json();
  out["packets"] = known ? Json(read.Packets) : Json();
  out["patches"] = known ? Json(read.Patches) : Json();
  out["reverb"] = known && read.HasReverb;
  out["break"] = read.BreakOffset >= 0
                     ? Json{{"packet", read.BreakPacket}, {"offset", read.BreakOffset}}
                     : Json();
  out["addresses"] = {{"damaged", report.AddressesDamaged}, {"text", report.Addresses}};
  Json checksums = Json::array();
  for (const ChecksumFault& f : read.ChecksumFaults)
    checksums.push_back({{"packet", f.Packet}, {"expected", f.Expected}, {"found", f.Found}});
  out["checksums"] = checksums;
  out["checksums_accepted"] = report.ChecksumsAccepted;
  Json values = Json::array();
  for (const ValueFault& f : report.Values) {
    Json one = ParameterJson(*f.Parameter);
    one["patch"] = PatchNumberJson(f.Patch);
    one["value"] = f.Value;
    one["max"] = f.Parameter->Maximum;
    values.push_back(std::move(one));
  }
  out["values"] = values;
  Json names = Json::array();
  for (const NameFault& f : report.Names) {
    Json one = ParameterJson(*f.Parameter);
    one["patch"] = PatchNumberJson(f.Patch);
    one["character"] = f.Character;
    one["code"] = f.Code;
    names.push_back(std::move(one));
  }
  out["names"] = names;
  return out;
}

int RunCheck(const CommandLine& line) {
  const CommandArguments& arguments = line.Arguments;
  Json files = Json::array();
  bool damaged = false;
  for (const std::string& path : arguments.Operands) {
    const CheckReport report = CheckFile(path, arguments.AcceptChecksums);
    damaged = damaged || report.Damaged() || report.Unopened;
    if (arguments.Json) {
      files.push_back(CheckJson(report));
    } else {
      const std::string text = CheckText(report);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
  }
  if (arguments.Json) PrintJson({{"files", files}});
  return damaged ? ExitFailure : ExitOk;
}

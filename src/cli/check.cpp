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
void CheckImageTable(CheckReport& r) {
  const auto& table = r.Read.Bank.PacketAddressTable;
  bool empty = true;
  for (uint8_t b : table) empty = empty && b == 0;
  if (empty) {
    r.Addresses = "none kept (the bank never came as a dump)";
    return;
  }
  const int packet = D50::FirstMisplacedPacket(r.Read.Bank);
  if (packet >= 0) {
    r.AddressesDamaged = true;
    r.Addresses = "packet " + std::to_string(packet + 1) + " is kept as going to " +
                  AddressText(D50::KeptPacketAddress(r.Read.Bank, packet)) + " where " +
                  AddressText(D50::DumpPacketAddress(packet)) + " belongs";
    return;
  }
  r.Addresses = "the dump's 136, from " + AddressText(D50::DumpPacketAddress(0)) + " to " +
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

void CheckPatch(CheckReport& r, int index, const PatchImage& patch) {
  for (const PatchParameter& p : Parameters()) {
    if (p.IsUnused()) continue;
    for (int i = 0; i < p.Length; ++i) {
      const uint8_t value = patch.At(p.Position() + i);
      if (p.IsName() && value >= NameCodes) r.Names.push_back({index, &p, i + 1, value});
      if (!p.IsName() && value > p.Maximum) r.Values.push_back({index, &p, value});
    }
  }
}

std::string PatchLabel(int index) {
  return index < 0 ? "the patch" : "patch " + PatchNumberName(index);
}
}  // namespace

CheckReport CheckBytes(const std::string& file, std::span<const uint8_t> bytes,
                       bool acceptChecksums) {
  CheckReport r;
  r.File = file;
  r.Read = ReadBankBytes(bytes, {.AcceptChecksums = true});
  r.Readable = r.Read.Ok();
  if (!r.Readable) {
    r.Error = r.Read.Error;
    return r;
  }
  r.ChecksumsAccepted = acceptChecksums || r.Read.Layout == BankLayout::Single458;
  if (r.Read.Layout == BankLayout::Image)
    CheckImageTable(r);
  else
    r.Addresses = PlanText(r.Read);
  const bool bank = NumbersItsPatches(r.Read);
  for (int i = 0; i < r.Read.Patches; ++i) CheckPatch(r, bank ? i : -1, PatchOf(r.Read, i));
  return r;
}

CheckReport CheckFile(const std::string& path, bool acceptChecksums) {
  const FileBytes file = path == StandardInputName ? ReadStandardInput() : ReadFileBytes(path);
  if (file.Ok()) return CheckBytes(path, file.Bytes, acceptChecksums);
  CheckReport r;
  r.File = path;
  r.Error = file.Error;
  r.Unopened = !file.Opened;
  return r;
}

std::string CheckText(const CheckReport& r) {
  std::string out = r.File + ": " +
                    (r.Unopened    ? "cannot be read"
                     : r.Damaged() ? "damaged"
                                   : "sound") +
                    "\n";
  auto line = [&out](const std::string& what, const std::string& text) {
    out += "  " + what + std::string(12 - what.size(), ' ') + text + "\n";
  };
  if (!r.Readable) {
    line(r.Unopened ? "file" : "layout", r.Error);
    return out;
  }
  const ReadResult& read = r.Read;
  line("layout", std::string(LayoutName(read.Layout)) + " (" +
                     std::string(EncodingName(read.Encoding)) + "), " +
                     (read.Patches == 1 ? "one patch" : std::to_string(read.Patches) + " patches") +
                     (CarriesReverb(read.Layout)
                          ? (read.HasReverb ? ", with reverb data" : ", reverb data all zero")
                          : ""));
  line("device", read.Device < 0 ? "none (an image has no device number)"
                                 : HexByteText(static_cast<unsigned>(read.Device)) +
                                       " (basic channel " + std::to_string(read.Device + 1) + ")");
  line("addresses", r.Addresses);
  const std::string packets = std::to_string(read.Packets);
  if (read.Layout == BankLayout::Image)
    line("checksums", "none (an image has no checksums)");
  else if (read.ChecksumFaults.empty())
    line("checksums", read.Packets == 1 ? "right in the one packet" : "right in all " + packets);
  else
    line("checksums", "wrong in " + std::to_string(read.ChecksumFaults.size()) + " of " + packets +
                          (read.Layout == BankLayout::Single458
                               ? " (usual in files of this shape: the data is kept)"
                               : (r.ChecksumsAccepted ? " (accepted)" : "")));
  for (const ChecksumFault& f : read.ChecksumFaults)
    line("", "packet " + std::to_string(f.Packet) + " has " + HexByteText(f.Found) + " where " +
                 HexByteText(f.Expected) + " belongs");
  line("values", r.Values.empty()
                     ? "all within their ranges"
                     : std::to_string(r.Values.size()) +
                           (r.Values.size() == 1 ? " above its maximum" : " above their maximum"));
  for (const ValueFault& f : r.Values)
    line("", PatchLabel(f.Patch) + " " + std::string(BlockName(f.Parameter->Block)) + " " +
                 std::string(f.Parameter->Name) + ": " + std::to_string(f.Value) + ", at most " +
                 std::to_string(f.Parameter->Maximum));
  line("names", r.Names.empty()
                    ? "all characters valid"
                    : std::to_string(r.Names.size()) +
                          (r.Names.size() == 1 ? " character" : " characters") + " outside 0-63");
  for (const NameFault& f : r.Names)
    line("", PatchLabel(f.Patch) + " " + std::string(BlockName(f.Parameter->Block)) + " " +
                 std::string(f.Parameter->Name) + ", character " + std::to_string(f.Character) +
                 ": code " + std::to_string(f.Code));
  return out;
}

Json CheckJson(const CheckReport& r) {
  const ReadResult& read = r.Read;
  Json out = {{"file", r.File},
              {"damaged", r.Damaged()},
              {"unreadable", r.Unopened},
              {"error", r.Readable ? Json() : Json(r.Error)}};
  const bool known = r.Readable;
  out["layout"] = known ? Json(LayoutName(read.Layout)) : Json();
  out["encoding"] = known ? Json(EncodingName(read.Encoding)) : Json();
  out["device"] = known && read.Device >= 0 ? Json(read.Device) : Json();
  out["packets"] = known ? Json(read.Packets) : Json();
  out["patches"] = known ? Json(read.Patches) : Json();
  out["reverb"] = known && read.HasReverb;
  out["break"] = read.BreakOffset >= 0
                     ? Json{{"packet", read.BreakPacket}, {"offset", read.BreakOffset}}
                     : Json();
  out["addresses"] = {{"damaged", r.AddressesDamaged}, {"text", r.Addresses}};
  Json checksums = Json::array();
  for (const ChecksumFault& f : read.ChecksumFaults)
    checksums.push_back({{"packet", f.Packet}, {"expected", f.Expected}, {"found", f.Found}});
  out["checksums"] = checksums;
  out["checksums_accepted"] = r.ChecksumsAccepted;
  Json values = Json::array();
  for (const ValueFault& f : r.Values) {
    Json one = ParameterJson(*f.Parameter);
    one["patch"] = PatchNumberJson(f.Patch);
    one["value"] = f.Value;
    one["max"] = f.Parameter->Maximum;
    values.push_back(std::move(one));
  }
  out["values"] = values;
  Json names = Json::array();
  for (const NameFault& f : r.Names) {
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
  const CommandArguments& a = line.Arguments;
  Json files = Json::array();
  bool damaged = false;
  for (const std::string& path : a.Operands) {
    const CheckReport report = CheckFile(path, a.AcceptChecksums);
    damaged = damaged || report.Damaged() || report.Unopened;
    if (a.Json) {
      files.push_back(CheckJson(report));
    } else {
      const std::string text = CheckText(report);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
  }
  if (a.Json) PrintJson({{"files", files}});
  return damaged ? ExitFailure : ExitOk;
}

#pragma once
// What check finds in a file: whether its layout reads, the device number,
// the packet addresses, the checksums, values above their maximum and name
// characters outside the synthesizer's code.
#include <span>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "d50/parameter_model.h"
#include "formats/bank_layouts.h"

struct ValueFault {
  int Patch;  // 0-63, or -1 for the patch of a single-patch file
  const PatchParameter* Parameter;
  uint8_t Value;
};

struct NameFault {
  int Patch;
  const PatchParameter* Parameter;  // the patch name or a tone name
  int Character;                    // 1-based
  uint8_t Code;
};

struct CheckReport {
  std::string File;
  bool Readable = false;  // the layout was read, perhaps with wrong checksums
  // The file itself could not be read (missing, no right to read it, no
  // ordinary file): nothing is known of its data, so it is not called damaged.
  bool Unopened = false;
  std::string Error;  // why not
  ReadResult Read;
  std::string Addresses;  // what the addresses are
  bool AddressesDamaged = false;
  bool ChecksumsAccepted = false;  // --accept-checksums, or the single-458 shape
  std::vector<ValueFault> Values;
  std::vector<NameFault> Names;

  bool Damaged() const {
    return (!Readable && !Unopened) || AddressesDamaged ||
           (!Read.ChecksumFaults.empty() && !ChecksumsAccepted) || !Values.empty() ||
           !Names.empty();
  }
};

CheckReport CheckBytes(const std::string& file, std::span<const uint8_t> bytes,
                       bool acceptChecksums);
CheckReport CheckFile(const std::string& path, bool acceptChecksums);

std::string CheckText(const CheckReport& report);
// {"file", "damaged", "error", "layout", "encoding", "device", "packets",
//  "patches", "reverb", "break": {"packet", "offset"}|null,
//  "addresses": {"damaged", "text"}, "checksums": [{"packet", "expected", "found"}],
//  "checksums_accepted", "values": [{"patch", "block", "offset", "name", "path", "value", "max"}],
//  "names": [{"patch", "block", "offset", "name", "path", "character", "code"}]}
Json CheckJson(const CheckReport& report);

#include "disk/bank_files.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "disk/drives.h"
#include "disk/file_names.h"
#include "formats/bank_file.h"

namespace {
constexpr int NameLength = 30;
constexpr std::string_view Description = "D-50 PATCH BANK", Extension = ".D50";
// What a bulk dump brings: the patch and reverb areas and the addresses of its packets.
constexpr size_t DumpAddresses = static_cast<size_t>(D50::DumpPackets) * D50::AddressBytes;

// The typed name's field, blanked before the name is asked for again: from
// the start of the field to where the last input's echo ended.
struct NameField {
  int Column = 0, Row = 0, EndColumn = 0, EndRow = 0;
};

std::string ReadName(Screen& screen, NameField& field) {
  if (field.Row != 0) {
    for (int row = field.Row; row <= field.EndRow; ++row) {
      screen.Console.CursorColumn = row == field.Row ? field.Column : CurrentArea(screen).Left;
      screen.Console.CursorRow = row;
      ClearToLineEnd(screen);
    }
    screen.Console.CursorColumn = field.Column;
    screen.Console.CursorRow = field.Row;
  }
  field.Column = screen.Console.CursorColumn;
  field.Row = screen.Console.CursorRow;
  std::string name = ReadUtf8Line(screen, NameLength);
  field.EndColumn = screen.Console.CursorColumn;
  field.EndRow = std::max(screen.Console.CursorRow, field.Row);
  return name;
}

// The memory area as a bank, for the writers.
PatchBank BankOf(const uint8_t* start) {
  PatchBank bank;
  std::memcpy(bank.PatchArea.data(), start, PatchAreaSize);
  std::memcpy(bank.ReverbArea.data(), start + PatchAreaSize, ReverbAreaSize);
  std::memcpy(bank.PacketAddressTable.data(), start + PatchAreaSize + ReverbAreaSize,
              PacketAddressTableSize);
  return bank;
}

// The bytes the named file gets: the bulk dump for an exchange name, the
// memory image for any other. The dump carries the synthesizer's device number.
WriteResult BytesToSave(const std::string& typed, const uint8_t* start, uint8_t device) {
  const PatchBank bank = BankOf(start);
  if (HasExtension(typed, ExchangeExtension)) return BulkBytes(bank, device);
  return {ImageBytes(bank, std::span<const uint8_t, BankRecordSize>(start + sizeof(PatchBank),
                                                                    BankRecordSize)),
          {}};
}

// A bank read from a file into the memory area, as much as its layout carries:
// an image replaces what it holds; a bulk dump the patches, the reverb data
// and the addresses of its packets; singles the patches alone.
void StoreBank(const ReadResult& result, const std::vector<uint8_t>& file, uint8_t* start) {
  constexpr size_t size = BankFileSize;
  auto put = [&](size_t at, const uint8_t* from, size_t count) {
    if (at < size) std::memcpy(start + at, from, std::min(count, size - at));
  };
  switch (result.Layout) {
    case BankLayout::Image:
      put(0, file.data(), file.size());
      break;
    case BankLayout::Bulk:
      put(0, result.Bank.PatchArea.data(), PatchAreaSize);
      put(PatchAreaSize, result.Bank.ReverbArea.data(), ReverbAreaSize);
      put(PatchAreaSize + ReverbAreaSize, result.Bank.PacketAddressTable.data(), DumpAddresses);
      break;
    default:
      put(0, result.Bank.PatchArea.data(), PatchAreaSize);
      break;
  }
}

// The first of the files a typed name may mean that opens; false when none does.
bool OpenNamedFile(const std::string& path, std::string_view extension, FileBytes& file) {
  for (const std::string& name : LoadCandidates(path, extension)) {
    file = ReadFileBytes(name);
    if (file.Opened) return true;
  }
  return false;
}

void WriteLine(Screen& screen, int column, int row, std::string_view text) {
  MoveTo(screen, column, row);
  WriteText(screen, text);
}

// The file name in the swapped normal colours, one blank either side.
void WriteFileName(Program& program) {
  Screen& screen = program.screen;
  const ConsoleState before = screen.Console;
  SelectColours(screen, Swapped(program.shell.Scheme.NormalColours));
  WriteUtf8(screen, " " + program.disk.CurrentFileName + " ");
  SetForeground(screen, before.Fg);
  SetBackground(screen, before.Bg);
}

void WaitForKey(Screen& screen, int row) {
  WriteLine(screen, 3, row, "Hit any key to continue...");
  screen.LastKey = GetKey(screen);
}
}  // namespace

void SaveBank(Program& program) {
  Screen& screen = program.screen;
  ClearWindow(screen);
  MoveTo(screen, 3, 3);
  WriteUtf8(screen, "Current Filename: " + program.disk.CurrentFileName);
  Outcome<PendingFile> file;
  NameField field;
  for (;;) {
    WriteLine(screen, 3, 5,
              "What filename do you want to SAVE " + std::string(Description) + " to?");
    WriteLine(screen, 3, 7, "Maximum of 8 characters without an extension!");
    WriteLine(screen, 3, 9, "<Enter> for no save.  ENTER FILENAME: ");
    program.disk.CurrentFileName = ReadName(screen, field);
    if (program.disk.CurrentFileName.empty()) return;
    // An exchange name is the file's whole name; any other gets the extension.
    std::string path = MapDriveName(program.disk.Drives, program.disk.CurrentFileName);
    if (!HasExtension(program.disk.CurrentFileName, ExchangeExtension)) path += Extension;
    // A name that cannot be written there is asked for again.
    file = CreateBeside(path);
    if (file.Ok()) break;
  }
  MoveTo(screen, 3, 11);
  // A bank without reverb data is not written as a dump with zeros in their place.
  const WriteResult bytes =
      BytesToSave(program.disk.CurrentFileName, BankMemory(program.patch), program.midi.Device);
  Outcome<> written{bytes.Error};
  if (written.Ok()) {
    written = CommitFile(file.Value, bytes.Bytes);
  } else {
    AbandonFile(file.Value);
  }
  const bool noReverb = !bytes.Ok() &&
                        HasExtension(program.disk.CurrentFileName, ExchangeExtension) &&
                        ReverbAreaEmpty(BankOf(BankMemory(program.patch)));
  if (noReverb) {
    // As the send says it: the disk is not at fault, the bank lacks them.
    WriteText(screen, "NO REVERB DATA IN THE BANK! - data not saved.");
    WriteLine(screen, 3, 12, "Load a whole bank first, or save it as an image.");
  } else if (!written.Ok()) {
    WriteText(screen, "Disk Write Error! - data not saved.");
    // Why, on the row below, cut to the window.
    WriteLine(screen, 3, 12,
              written.Error.substr(0, static_cast<size_t>(CurrentArea(screen).Right -
                                                          CurrentArea(screen).Left - 2)));
  } else {
    WriteFileName(program);
    WriteText(screen, " Saved to Disk. ");
  }
  WaitForKey(screen, 13);
}

void LoadBank(Program& program) {
  Screen& screen = program.screen;
  ClearWindow(screen);
  FileBytes file;
  NameField field;
  for (;;) {
    WriteLine(screen, 3, 4, "What filename do you want to LOAD?");
    WriteLine(screen, 3, 6, "Enter " + std::string(Description) + " name without an extension!");
    WriteLine(screen, 3, 8, "<Enter> for no load.  ENTER FILENAME: ");
    program.disk.CurrentFileName = ReadName(screen, field);
    if (program.disk.CurrentFileName.empty()) return;
    if (OpenNamedFile(MapDriveName(program.disk.Drives, program.disk.CurrentFileName), Extension,
                      file))
      break;
  }
  WriteLine(screen, 3, 10, "Loading " + std::string(Description) + ".");
  // Nothing is stored unless the whole file is a readable bank.
  const ReadResult bank = file.Ok() ? ReadBankBytes(file.Bytes) : ReadResult{};
  if (bank.Ok() && !HoldsWholeBank(bank.Layout)) {
    // No fault of the disk: the file is a patch, or a few, which the commands can use.
    if (bank.Patches == 1) {
      WriteLine(screen, 3, 10, "ONE PATCH, NOT A BANK! - data not loaded.");
      WriteLine(screen, 3, 11, "Send it with torvanellix put, or make a bank with build.");
    } else {
      WriteLine(screen, 3, 10,
                std::to_string(bank.Patches) + " PATCHES, NOT A BANK! - data not loaded.");
      WriteLine(screen, 3, 11, "Send one with torvanellix put FILE:NN, or build a bank.");
    }
    WaitForKey(screen, 12);
    return;
  }
  if (!file.Ok() || !bank.Ok()) {
    WriteLine(screen, 3, 10, "Error Reading Disk! - data not loaded.");
    WaitForKey(screen, 12);
    return;
  }
  StoreBank(bank, file.Bytes, BankMemory(program.patch));
  program.patch.BankFilled = true;
  program.patch.CurrentPatchNumber = {1, 1};
  MoveTo(screen, 3, 12);
  WriteFileName(program);
  WriteText(screen, " Loaded from Disk. ");
  WaitForKey(screen, 14);
}

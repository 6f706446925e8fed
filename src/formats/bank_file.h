#pragma once
// Bank files on disk: read without ever blocking on something that is not a
// file, and written so that a failure never destroys what stood there before.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/bank_layouts.h"
#include "time/outcome.h"

// No layout of a bank comes near this, even as hex text; anything larger is
// refused unread.
constexpr size_t MaxBankFileBytes = 1 << 20;
// Except a MIDI file, whose bank may sit among a song's other tracks.
constexpr size_t MaxMidiFileBytes = 16 << 20;

struct [[nodiscard]] FileBytes {
  std::vector<uint8_t> Bytes;
  std::string Error;    // one line, without the file's name; empty when read
  bool Opened = false;  // false: missing, not allowed, or not an ordinary file
  bool Ok() const { return Error.empty(); }
};

// The whole file. A directory, FIFO, device or socket is refused at once with
// the reason, and so is a file larger than maxBytes.
// maxBytes bounds every file but one that begins as a MIDI file, which may
// have up to MaxMidiFileBytes.
FileBytes ReadFileBytes(const std::string& path, size_t maxBytes = MaxBankFileBytes);
// Standard input to its end, within the same bounds.
FileBytes ReadStandardInput();
// The name that stands for standard input where a command reads a file.
constexpr std::string_view StandardInputName = "-";
// ReadFileBytes (ReadStandardInput for "-"), then ReadBankBytes.
ReadResult ReadBankFile(const std::string& path, ReadOptions options = {});

// A file being written beside its target, renamed over it only once every
// byte is on the disk.
struct PendingFile {
  int Fd = -1;
  std::string Temporary;
  std::string Target;
};

// The reason when the file cannot be created there: no such directory, no
// right to write, or a name that is not an ordinary file. A symbolic link is
// followed: the file it points at is replaced.
Outcome<PendingFile> CreateBeside(const std::string& path);
// Writes the bytes, syncs and renames; on failure the temporary file is gone
// and whatever stood under the name before is still there.
Outcome<> CommitFile(PendingFile& file, std::span<const uint8_t> bytes);
// Gives up a file created but not to be written.
void AbandonFile(PendingFile& file);
// CreateBeside and CommitFile in one.
Outcome<> WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

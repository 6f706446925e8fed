#include "disk/bank_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk/drives.h"

namespace {
constexpr int kNameLength = 30;
// A file shorter than the bank itself is broken; the EditBuffer bytes behind it may be missing.
constexpr size_t kShortestBank = sizeof(PatchBank);

size_t AreaSize(int records) {
  return static_cast<size_t>(std::clamp(records, 0, BankFileRecords)) * BankRecordSize;
}

// A new file is written beside the old one and renamed over it only when every
// byte is on the disk, so a failed save never destroys the bank saved before.
struct PendingFile {
  int fd = -1;
  std::string temporary;
  std::string target;
};

// False when the file cannot be created there: no such directory, no right to
// write it, or a name that is not an ordinary file.
bool CreateBeside(const std::string& name, PendingFile& out) {
  std::string target = name;
  struct stat st {};
  if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link points at, not the link.
    char resolved[PATH_MAX];
    if (realpath(name.c_str(), resolved) != nullptr) target = resolved;
  }
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)) return false;
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tvx%ld-%u", static_cast<long>(getpid()), ++counter);
    std::string temporary = directory + "." + base + suffix;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (exists) fchmod(fd, st.st_mode & 07777);
    out = {fd, std::move(temporary), std::move(target)};
    return true;
  }
  return false;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes the data and puts the file in place; on failure the temporary file
// is removed and whatever stood under the name before is still there.
bool Commit(PendingFile& file, const uint8_t* data, size_t size) {
  bool ok = WriteAll(file.fd, data, size) && fsync(file.fd) == 0;
  ok = close(file.fd) == 0 && ok;
  ok = ok && rename(file.temporary.c_str(), file.target.c_str()) == 0;
  if (!ok) {
    unlink(file.temporary.c_str());
    return false;
  }
  SyncDirectoryOf(file.target);
  return true;
}

// Opens for reading only, so read-only files load. A FIFO must not hang the
// open; reads block again afterwards.
int OpenForReading(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Bytes read until the size or the end of the file; -1 on a read error.
long ReadUpTo(int fd, uint8_t* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<long>(got);
}

void WriteLine(Screen& s, int column, int row, std::string_view text) {
  MoveTo(s, column, row);
  WriteText(s, text);
}

// The file name in the swapped normal colours, one blank either side.
void WriteFileName(Program& p) {
  Screen& s = p.screen;
  const ConsoleState before = s.Console;
  SelectColours(s, Swapped(p.shell.Scheme.NormalColours));
  WriteText(s, " " + p.disk.CurrentFileName + " ");
  SetForeground(s, before.Fg);
  SetBackground(s, before.Bg);
}

std::string FileNameFor(const Program& p, std::string_view extension) {
  return MapDriveName(p.disk.Drives, p.disk.CurrentFileName) + std::string(extension);
}

void WaitForKey(Screen& s, int row) {
  WriteLine(s, 3, row, "Hit any key to continue...");
  s.LastKey = GetKey(s);
}
}  // namespace

void SaveBank(Program& p, std::string_view description, std::string_view extension, uint8_t* start,
              int records) {
  Screen& s = p.screen;
  ClearWindow(s);
  WriteLine(s, 3, 3, "Current Filename: " + p.disk.CurrentFileName);
  PendingFile file;
  for (;;) {
    WriteLine(s, 3, 5, "What filename do you want to SAVE " + std::string(description) + " to?");
    WriteLine(s, 3, 7, "Maximum of 8 characters without an extension!");
    WriteLine(s, 3, 9, "<Enter> for no save.  ENTER FILENAME: ");
    p.disk.CurrentFileName = ReadLine(s, kNameLength);
    if (p.disk.CurrentFileName.empty()) return;
    if (CreateBeside(FileNameFor(p, extension), file)) break;
  }
  MoveTo(s, 3, 11);
  if (!Commit(file, start, AreaSize(records))) {
    WriteText(s, "Disk Write Error! - data not saved.");
  } else {
    WriteFileName(p);
    WriteText(s, " Saved to Disk. ");
  }
  WaitForKey(s, 13);
}

void LoadBank(Program& p, std::string_view description, std::string_view extension, uint8_t* start,
              int records) {
  Screen& s = p.screen;
  ClearWindow(s);
  int fd = -1;
  for (;;) {
    WriteLine(s, 3, 4, "What filename do you want to LOAD?");
    WriteLine(s, 3, 6, "Enter " + std::string(description) + " name without an extension!");
    WriteLine(s, 3, 8, "<Enter> for no load.  ENTER FILENAME: ");
    p.disk.CurrentFileName = ReadLine(s, kNameLength);
    if (p.disk.CurrentFileName.empty()) return;
    fd = OpenForReading(FileNameFor(p, extension));
    if (fd >= 0) break;
  }
  WriteLine(s, 3, 10, "Loading " + std::string(description) + ".");
  // Read into a scratch copy, so a broken file leaves the bank as it was.
  std::array<uint8_t, BankFileSize> scratch;
  const size_t size = AreaSize(records);
  const long got = ReadUpTo(fd, scratch.data(), size);
  close(fd);
  if (got < 0 || static_cast<size_t>(got) < std::min(size, kShortestBank)) {
    WriteLine(s, 3, 10, "Error Reading Disk! - data not loaded.");
    WaitForKey(s, 12);
    return;
  }
  std::memcpy(start, scratch.data(), static_cast<size_t>(got));
  p.patch.BankFilled = true;
  p.patch.CurrentPatchNumber = {1, 1};
  MoveTo(s, 3, 12);
  WriteFileName(p);
  WriteText(s, " Loaded from Disk. ");
  WaitForKey(s, 14);
}

#include "formats/bank_file.h"
#include "formats/pending_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Why a file of this kind is no bank file; empty for an ordinary file.
std::string KindRefusal(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not an ordinary file";
}

std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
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
// Reads until the end, or until more than maxBytes have come (an error).
void ReadUpTo(int fd, size_t firstSize, size_t maxBytes, FileBytes& out) {
  out.Bytes.resize(std::min(firstSize, maxBytes + 1));
  size_t got = 0;
  while (got < out.Bytes.size()) {
    const ssize_t arrived = read(fd, out.Bytes.data() + got, out.Bytes.size() - got);
    if (arrived < 0 && errno == EINTR) continue;
    if (arrived < 0) {
      out.Error = SystemError("cannot read");
      break;
    }
    if (arrived == 0) break;
    got += static_cast<size_t>(arrived);
    if (got == out.Bytes.size() && got <= maxBytes)
      out.Bytes.resize(std::min(got * 2, maxBytes + 1));
  }
  if (out.Ok() && got > maxBytes) out.Error = "too large for a D-50 bank";
  out.Bytes.resize(out.Ok() ? got : 0);
}
}  // namespace

FileBytes ReadFileBytes(const std::string& path, size_t maxBytes) {
  FileBytes out;
  struct stat st {};
  // The kind is known before the open, so that opening a device does nothing to it.
  if (stat(path.c_str(), &st) != 0) {
    out.Error = SystemError("cannot open");
    return out;
  }
  out.Error = KindRefusal(st.st_mode);
  if (!out.Ok()) return out;
  // Not blocking, in case the name was swapped for a FIFO since the stat.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    out.Error = SystemError("cannot open");
    return out;
  }
  out.Error = fstat(fd, &st) == 0 ? KindRefusal(st.st_mode) : SystemError("cannot read");
  if (!out.Ok()) {
    close(fd);
    return out;
  }
  out.Opened = true;
  // Only a file too large for anything else is looked at: does it begin "MThd"?
  char start[4] = {};
  if (static_cast<unsigned long long>(st.st_size) > maxBytes &&
      st.st_size <= long{MaxMidiFileBytes} &&
      pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
      std::memcmp(start, "MThd", sizeof start) == 0)
    maxBytes = std::max(maxBytes, MaxMidiFileBytes);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    out.Error = std::to_string(st.st_size) + " bytes: too large for a D-50 bank";
    close(fd);
    return out;
  }
  // One byte more than allowed tells a file that grew since the stat.
  ReadUpTo(fd, static_cast<size_t>(st.st_size) + 1, maxBytes, out);
  close(fd);
  return out;
}

FileBytes ReadStandardInput() {
  FileBytes out;
  out.Opened = true;
  ReadUpTo(STDIN_FILENO, 1 << 16, MaxMidiFileBytes, out);
  const bool midi = out.Bytes.size() >= 4 && std::memcmp(out.Bytes.data(), "MThd", 4) == 0;
  if (out.Ok() && out.Bytes.size() > MaxBankFileBytes && !midi) {
    out.Error = "too large for a D-50 bank";
    out.Bytes.clear();
  }
  return out;
}

ReadResult ReadBankFile(const std::string& path, ReadOptions options) {
  FileBytes file = path == StandardInputName ? ReadStandardInput() : ReadFileBytes(path);
  if (!file.Ok()) {
    ReadResult result;
    result.Error = file.Error;
    return result;
  }
  return ReadBankBytes(file.Bytes, options);
}

Outcome<PendingFile> CreateBeside(const std::string& path) {
  std::string target = path;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return {.Error = "cannot write: " + KindRefusal(st.st_mode)};
  if (exists && access(target.c_str(), W_OK) != 0) return {.Error = SystemError("cannot write")};
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return {.Error = "cannot write: no file name"};
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tvx%ld-%u", static_cast<long>(getpid()), ++counter);
    std::string temporary = directory;
    temporary.append(".").append(base).append(suffix);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {.Error = SystemError("cannot create")};
    }
    if (exists) fchmod(fd, st.st_mode & 07777);
    RememberPendingFile(temporary);
    return {.Value = {fd, std::move(temporary), std::move(target)}};
  }
  return {.Error = "cannot create: no free temporary name"};
}

Outcome<> CommitFile(PendingFile& file, std::span<const uint8_t> bytes) {
  Outcome<> out;
  bool ok = WriteAll(file.Fd, bytes.data(), bytes.size()) && fsync(file.Fd) == 0;
  if (!ok) out.Error = SystemError("cannot write");
  if (close(file.Fd) != 0 && ok) {
    ok = false;
    out.Error = SystemError("cannot write");
  }
  file.Fd = -1;
  if (ok && rename(file.Temporary.c_str(), file.Target.c_str()) != 0) {
    ok = false;
    out.Error = SystemError("cannot rename the new file into place");
  }
  if (!ok) unlink(file.Temporary.c_str());
  ForgetPendingFile(file.Temporary);
  if (ok) SyncDirectoryOf(file.Target);
  return out;
}

void AbandonFile(PendingFile& file) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = -1;
  if (file.Temporary.empty()) return;
  unlink(file.Temporary.c_str());
  ForgetPendingFile(file.Temporary);
}

Outcome<> WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  Outcome<PendingFile> file = CreateBeside(path);
  if (!file.Ok()) return {.Error = file.Error};
  return CommitFile(file.Value, bytes);
}

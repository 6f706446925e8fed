#include "formats/bank_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "formats/midi_file.h"
#include "formats/pending_files.h"
#include "formats_support.h"

namespace fs = std::filesystem;

namespace {
using BankFiles = TempDir;
}  // namespace

TEST_F(BankFiles, WhatIsNotAnOrdinaryFileIsRefusedAtOnceWithTheReason) {
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  WriteFile(dir / "huge", {});
  fs::resize_file(dir / "huge", 2 << 20);
  struct Case {
    fs::path Path;
    std::string Error;
    bool Opened;
  } cases[] = {
      {dir / "pipe", "a FIFO (named pipe), not a file", false},
      {dir / "folder", "a directory, not a file", false},
      {"/dev/null", "a device, not a file", false},
      {dir / "missing", "cannot open: No such file or directory", false},
      {dir / "huge", "2097152 bytes: too large for a D-50 bank", true},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const FileBytes file = ReadFileBytes(c.Path.string());
    EXPECT_EQ(file.Error, c.Error) << c.Path;
    EXPECT_EQ(file.Opened, c.Opened) << c.Path;
    EXPECT_TRUE(file.Bytes.empty());
    EXPECT_EQ(ReadBankFile(c.Path.string()).Error, c.Error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.Path;
  }
}

// A song's MIDI file holding a bank was refused past 1 MiB; MIDI files may
// have up to 16 MiB, other files still 1 MiB.
TEST_F(BankFiles, AMidiFileMayBeLargerThanAnyOtherBankFile) {
  const Bytes midi = Take(MidiFileBytes(Take(BulkBytes(MadeBank(5), 0x02))));
  // Padded by a chunk of a kind that readers pass over.
  auto padded = [&](size_t size) {
    Bytes bytes = midi;
    const size_t length = size - bytes.size() - 8;
    bytes.insert(bytes.end(), {'X', 'p', 'a', 'd', static_cast<uint8_t>(length >> 24),
                               static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    bytes.resize(size, 0);
    return bytes;
  };
  struct Case {
    std::string Name;
    Bytes File;
    std::string Error;
  };
  Bytes notMidi = padded(2 << 20);
  notMidi[0] = 'X';
  const std::vector<Case> cases = {
      {"song.mid", padded(2 << 20), ""},
      {"largest.mid", padded(16 << 20), ""},
      {"too-large.mid", padded((16 << 20) + 1), "16777217 bytes: too large for a D-50 bank"},
      {"other.syx", notMidi, "2097152 bytes: too large for a D-50 bank"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(dir / c.Name, c.File);
    const ReadResult result = ReadBankFile((dir / c.Name).string());
    EXPECT_EQ(result.Error, c.Error);
    if (c.Error.empty()) {
      EXPECT_EQ(result.Layout, BankLayout::Bulk);
      EXPECT_EQ(result.Bank.PatchArea, MadeBank(5).PatchArea);
    }
  }
}

TEST_F(BankFiles, AFileIsReadWholeAndItsLayoutFound) {
  const Bytes bulk = Take(BulkBytes(MadeBank(6), 0x04));
  WriteFile(dir / "bank.anything", bulk);
  const FileBytes file = ReadFileBytes((dir / "bank.anything").string());
  EXPECT_TRUE(file.Ok() && file.Opened);
  EXPECT_EQ(file.Bytes, bulk);
  const ReadResult result = ReadBankFile((dir / "bank.anything").string());
  EXPECT_TRUE(result.Ok()) << result.Error;
  EXPECT_EQ(result.Layout, BankLayout::Bulk);
  EXPECT_EQ(result.Device, 4);
  WriteFile(dir / "empty", {});
  EXPECT_EQ(ReadBankFile((dir / "empty").string()).Error, "an empty file");
}

TEST_F(BankFiles, AnAtomicWriteReplacesTheTargetOrLeavesItAsItWas) {
  const fs::path target = dir / "bank.syx";
  WriteFile(target, {1, 2, 3});
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Outcome<> written = WriteFileAtomically(target.string(), Bytes{4, 5});
  ASSERT_TRUE(written.Ok()) << written.Error;
  EXPECT_EQ(ReadFile(target), (Bytes{4, 5}));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Through a link, the file it points at is replaced and the link stays.
  fs::create_symlink("bank.syx", dir / "link.syx");
  written = WriteFileAtomically((dir / "link.syx").string(), Bytes{6});
  ASSERT_TRUE(written.Ok()) << written.Error;
  EXPECT_TRUE(fs::is_symlink(dir / "link.syx"));
  EXPECT_EQ(ReadFile(target), (Bytes{6}));

  fs::create_directory(dir / "folder");
  struct Case {
    fs::path Path;
    std::string Error;
  } cases[] = {
      {dir / "missing" / "bank.syx", "cannot create: No such file or directory"},
      {dir / "folder", "cannot write: a directory, not a file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteFileAtomically(c.Path.string(), Bytes{7}).Error, c.Error);
  }
  // A file created and then given up leaves nothing behind.
  Outcome<PendingFile> pending = CreateBeside(target.string());
  ASSERT_TRUE(pending.Ok()) << pending.Error;
  AbandonFile(pending.Value);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"bank.syx", "folder", "link.syx"}));
  EXPECT_EQ(ReadFile(target), (Bytes{6}));
}

// A write's hidden file was once left beside the target, full size, by a
// signal that ended the command; a later scan listed it as a bank.
TEST_F(BankFiles, AnEndingSignalDuringAWriteRemovesTheTemporaryFile) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RemovePendingFilesOnEndingSignals();
      const Outcome<PendingFile> created = CreateBeside((dir / "bank.D50").string());
      if (!created.Ok()) _exit(3);
      const PendingFile& file = created.Value;
      const std::vector<uint8_t> bytes(BankFileSize, 0x55);
      if (write(file.Fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        _exit(4);
      kill(getpid(), signal);
      _exit(5);  // not reached: the signal ends it
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Entries(), std::vector<std::string>{});
  }
}

TEST(PendingFileNames, OnlyTheWritesOwnPatternIsKnown) {
  struct Case {
    std::string_view Name;
    bool Pending;
  };
  for (const Case& c : std::initializer_list<Case>{{".bank.D50.tvx4123-1", true},
                                                   {".a.tvx1-27", true},
                                                   {".b.syx.tvx12-", false},
                                                   {".b.syx.tvx-3", false},
                                                   {"bank.D50.tvx4123-1", false},
                                                   {".tvx12-1", false},
                                                   {".bank.tvx12-1x", false},
                                                   {".hidden.D50", false},
                                                   {"bank.tvx", false}}) {
    EXPECT_EQ(IsPendingFileName(c.Name), c.Pending) << c.Name;
  }
}

#include "formats/bank_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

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
    const FileBytes f = ReadFileBytes(c.Path.string());
    EXPECT_EQ(f.Error, c.Error) << c.Path;
    EXPECT_EQ(f.Opened, c.Opened) << c.Path;
    EXPECT_TRUE(f.Bytes.empty());
    EXPECT_EQ(ReadBankFile(c.Path.string()).Error, c.Error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.Path;
  }
}

TEST_F(BankFiles, AFileIsReadWholeAndItsLayoutFound) {
  const Bytes bulk = Take(BulkBytes(MadeBank(6), 0x04));
  WriteFile(dir / "bank.anything", bulk);
  const FileBytes f = ReadFileBytes((dir / "bank.anything").string());
  EXPECT_TRUE(f.Ok() && f.Opened);
  EXPECT_EQ(f.Bytes, bulk);
  const ReadResult r = ReadBankFile((dir / "bank.anything").string());
  EXPECT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Layout, BankLayout::Bulk);
  EXPECT_EQ(r.Device, 4);
  WriteFile(dir / "empty", {});
  EXPECT_EQ(ReadBankFile((dir / "empty").string()).Error, "an empty file");
}

TEST_F(BankFiles, AnAtomicWriteReplacesTheTargetOrLeavesItAsItWas) {
  const fs::path target = dir / "bank.syx";
  WriteFile(target, {1, 2, 3});
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target.string(), Bytes{4, 5}, error)) << error;
  EXPECT_EQ(ReadFile(target), (Bytes{4, 5}));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Through a link, the file it points at is replaced and the link stays.
  fs::create_symlink("bank.syx", dir / "link.syx");
  ASSERT_TRUE(WriteFileAtomically((dir / "link.syx").string(), Bytes{6}, error)) << error;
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
    EXPECT_FALSE(WriteFileAtomically(c.Path.string(), Bytes{7}, error));
    EXPECT_EQ(error, c.Error);
  }
  // A file created and then given up leaves nothing behind.
  PendingFile pending;
  ASSERT_TRUE(CreateBeside(target.string(), pending, error));
  AbandonFile(pending);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"bank.syx", "folder", "link.syx"}));
  EXPECT_EQ(ReadFile(target), (Bytes{6}));
}

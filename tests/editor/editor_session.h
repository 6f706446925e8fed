#pragma once
// A bank menu with the editor reached through its E key, on the fakes: the
// keys are scripted, the screen is kept at each key read, and the bytes that
// reach the MPU-401 are cut into the exclusive messages that follow each 0xDF.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_patch.h"
#include "editor/editor_screen.h"
#include "fakes.h"

struct PageBlockAddress {
  uint8_t Page;
  uint8_t FunctionKey;  // 0 for page 0, which Esc brings back
  PatchBlock Block;
  std::array<uint8_t, 3> Address;
};
inline constexpr std::array<PageBlockAddress, 7> kPageBlocks{{
    {0, 0, PatchBlock::PatchCommon, {0x00, 0x03, 0x00}},
    {1, ScanCodes::F1, PatchBlock::LowerCommon, {0x00, 0x02, 0x40}},
    {2, ScanCodes::F5, PatchBlock::UpperCommon, {0x00, 0x01, 0x00}},
    {3, ScanCodes::F2, PatchBlock::LowerPartial1, {0x00, 0x01, 0x40}},
    {4, ScanCodes::F6, PatchBlock::UpperPartial1, {0x00, 0x00, 0x00}},
    {5, ScanCodes::F3, PatchBlock::LowerPartial2, {0x00, 0x02, 0x00}},
    {6, ScanCodes::F7, PatchBlock::UpperPartial2, {0x00, 0x00, 0x40}},
}};

// A DT1 message as the D-50 expects it, checksum worked out here.
inline std::vector<uint8_t> Dt1(const std::array<uint8_t, 3>& address, const uint8_t* data,
                                int count) {
  std::vector<uint8_t> m{0xF0, 0x41, 0x00, 0x14, 0x12, address[0], address[1], address[2]};
  int sum = address[0] + address[1] + address[2];
  for (int i = 0; i < count; ++i) {
    m.push_back(data[i]);
    sum += data[i];
  }
  m.push_back(static_cast<uint8_t>((128 - sum % 128) % 128));
  m.push_back(0xF7);
  return m;
}

inline std::vector<uint8_t> BlockMessage(const PatchImage& patch, const PageBlockAddress& page) {
  return Dt1(page.Address, patch.Block(page.Block), BlockSize);
}

// One per case, so that a table of cases starts each from a fresh program.
class EditorSession {
 public:
  EditorSession() { ShowWindow(s, p.shell.BankMenuWindow); }

  void Type(std::string_view chars) { t.terminal.Type(chars); }
  void Press(uint8_t scan) { t.terminal.Press(ExtendedKey(scan)); }

  // Runs the edit; every scripted key must be used and no further one asked for.
  void Edit() {
    EditPatch(p);
    EXPECT_EQ(t.terminal.starved, 0) << "the editor wanted more keys than the script had";
    EXPECT_TRUE(t.terminal.keys.empty()) << "the editor ended before the script did";
  }

  std::vector<std::vector<uint8_t>> Sent() const {
    std::vector<std::vector<uint8_t>> messages;
    bool open = false;
    for (const MpuEvent& e : t.mpu.events) {
      if (e.kind == MpuEvent::Command) {
        open = e.byte == 0xDF;
        if (open) messages.emplace_back();
      } else if (open) {
        messages.back().push_back(e.byte);
      }
    }
    return messages;
  }

  size_t Reads() const { return t.terminal.atKeyRead.size(); }
  std::string RowAtRead(size_t read, int row, int column = 1, int length = ScreenColumns) const {
    return GridRow(t.terminal.atKeyRead.at(read), row, column, length);
  }
  std::pair<int, int> CursorAtRead(size_t read) const {
    return t.terminal.cursorAtKeyRead.at(read);
  }
  uint8_t AttrAtRead(size_t read, int column, int row) const {
    return t.terminal.atKeyRead
        .at(read)[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)]
        .Attr;
  }

  PatchImage Slot(PatchNumber n) const {
    PatchImage patch;
    CopyBankToPatch(p.patch.Bank, n, patch);
    return patch;
  }
  void SetSlot(PatchNumber n, const PatchImage& patch) { CopyPatchToBank(patch, p.patch.Bank, n); }
  // A pattern of small values that differs from slot to slot.
  static PatchImage Pattern(int seed) {
    PatchImage patch;
    for (int i = 1; i <= PatchSize; ++i) patch.At(i) = static_cast<uint8_t>((seed + i) % 100);
    return patch;
  }
  // What the editor's row 25 shows between prompts.
  static std::string PromptRow() {
    std::string row(PromptLine);
    row.resize(ScreenColumns, ' ');
    return row;
  }
  // Records the editor page at every key read.
  void WatchPages() {
    t.terminal.onKeyRead = [this](const Screen&) { pages.push_back(p.editor.EditPage); };
  }

  TestProgram t;
  std::vector<int> pages;
  Program& p = t.p;
  Screen& s = t.p.screen;
};

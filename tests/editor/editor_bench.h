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
#include "messages.h"

// The editor's row 25 between prompts, all 80 columns.
inline constexpr const char* EditorPromptRow =
    "    Receive   Send   Name   Pick   F1-F3 Lower Tone   F5-F7 Upper Tone   Esc    ";

struct PageBlockAddress {
  uint8_t Page;
  uint8_t FunctionKey;  // 0 for page 0, which Esc brings back
  PatchBlock Block;
  std::array<uint8_t, 3> Address;
};
inline constexpr std::array<PageBlockAddress, 7> PageBlocks{{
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
  return RolandMessage(0x12, Bytes(address.begin(), address.end()), Bytes(data, data + count));
}

inline std::vector<uint8_t> BlockMessage(const PatchImage& patch, const PageBlockAddress& page) {
  return Dt1(page.Address, patch.Block(page.Block), BlockSize);
}

// One per case, so that a table of cases starts each from a fresh program.
class EditorBench {
 public:
  EditorBench() { ShowWindow(screen, p.shell.BankMenuWindow); }

  void Type(std::string_view chars) { t.terminal.Type(chars); }
  void Press(uint8_t scan) { t.terminal.Press(ExtendedKey(scan)); }

  // Runs the edit; every scripted key must be used and no further one asked for.
  void Edit() {
    EditPatch(p);
    EXPECT_EQ(t.terminal.starved, 0) << "the editor wanted more keys than the script had";
    EXPECT_TRUE(t.terminal.keys.empty()) << "the editor ended before the script did";
  }

  std::vector<std::vector<uint8_t>> Sent() const { return t.mpu.SentMessageBytes(); }

  size_t Reads() const { return t.terminal.atKeyRead.size(); }
  std::string RowAtRead(size_t read, int row, int column = 1, int length = ScreenColumns) const {
    return GridRow(t.terminal.atKeyRead.at(read), row, column, length);
  }
  std::pair<int, int> CursorAtRead(size_t read) const {
    return t.terminal.cursorAtKeyRead.at(read);
  }
  uint8_t AttrAtRead(size_t read, int column, int row) const {
    return AttrAt(t.terminal.atKeyRead.at(read), column, row);
  }

  PatchImage Slot(PatchNumber number) const {
    PatchImage patch;
    CopyBankToPatch(p.patch.Bank, number, patch);
    return patch;
  }
  void SetSlot(PatchNumber number, const PatchImage& patch) {
    CopyPatchToBank(patch, p.patch.Bank, number);
  }
  // A pattern of small values that differs from slot to slot.
  static PatchImage Pattern(int seed) {
    PatchImage patch;
    for (int i = 1; i <= PatchSize; ++i) patch.At(i) = static_cast<uint8_t>((seed + i) % 100);
    return patch;
  }
  // What the editor's row 25 shows between prompts.
  static std::string PromptRow() { return EditorPromptRow; }
  // Records the editor page at every key read.
  void WatchPages() {
    t.terminal.onKeyRead = [this](const Screen&) { pages.push_back(p.editor.EditPage); };
  }

  TestProgram t;
  std::vector<int> pages;
  Program& p = t.p;
  Screen& screen = t.p.screen;
};

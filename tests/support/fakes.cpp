#include "fakes.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/windows.h"

void ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) keys.push_back(KeyForChar(c == '\n' ? '\r' : c));
}

void ScriptedTerminal::Present(const Screen& screen) {
  ++presents;
  lastScreen_ = &screen;
}

bool ScriptedTerminal::ReadKey(Key& key, int timeoutMs) {
  // Scripted keys count as typed when the program waits for one; a poll
  // (timeout 0) finds nothing typed ahead.
  if (timeoutMs == 0) {
    if (typedAhead <= 0 || keys.empty() || keys.front() == TimeOut) return false;
    --typedAhead;
    key = keys.front();
    keys.pop_front();
    return true;
  }
  if (!lastScreen_) std::abort();
  atKeyRead.push_back(lastScreen_->Cells);
  cursorAtKeyRead.emplace_back(lastScreen_->Console.CursorColumn, lastScreen_->Console.CursorRow);
  if (onKeyRead) onKeyRead(*lastScreen_);
  while (!keys.empty() && keys.front() == TimeOut) {
    keys.pop_front();
    if (timeoutMs > 0) return false;
  }
  if (keys.empty()) {
    if (++starved > 200) std::abort();  // a loop that never ends on Escape
    key = Key{EscapeChar, ScanCodes::Escape};
    return true;
  }
  key = keys.front();
  keys.pop_front();
  return true;
}

uint8_t FakeMpuDevice::ReadStatus() {
  ++statusReads;
  if (!ackPending_) {
    if (!Masked())
      maskTrace += 'u';
    else if (maskTrace.empty() || maskTrace.back() != 'm')
      maskTrace += 'm';
  }
  const uint8_t taking = gone ? MpuStatus::CannotTake : 0;
  if (waiting_.empty()) {
    clock_.now += idleReadMicros;
    return MpuStatus::NoData | taking;
  }
  return taking;
}

uint8_t FakeMpuDevice::ReadData() {
  if (waiting_.empty()) return 0;
  const uint8_t b = waiting_.front();
  waiting_.pop_front();
  if (b == MpuAcknowledge) ackPending_ = false;
  if (waiting_.empty() && whenDrained) std::exchange(whenDrained, nullptr)();
  return b;
}

void FakeMpuDevice::WriteCommand(uint8_t command) {
  events.push_back({MpuEvent::Command, command, Masked()});
  eventTimes.push_back(clock_.now);
  char name[8];
  std::snprintf(name, sizeof name, "<%02X>", command);
  maskTrace += name;
  if (acknowledge) {
    waiting_.push_back(MpuAcknowledge);
    ackPending_ = true;
  }
  for (auto it = afterCommand_.begin(); it != afterCommand_.end(); ++it) {
    if (it->first == command) {
      waiting_.insert(waiting_.end(), it->second.begin(), it->second.end());
      afterCommand_.erase(it);
      break;
    }
  }
}

void FakeMpuDevice::Incoming(const std::vector<uint8_t>& bytes) {
  waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
}

void FakeMpuDevice::AfterCommand(uint8_t command, const std::vector<uint8_t>& bytes) {
  afterCommand_.emplace_back(command, bytes);
}

std::vector<std::string> FakeMpuDevice::ExclusiveSpans() const {
  std::vector<std::string> spans;
  for (size_t open = maskTrace.find("<97>"); open != std::string::npos;
       open = maskTrace.find("<97>", open + 1)) {
    const size_t close = maskTrace.find("<96>", open);
    const size_t from = open == 0 ? 0 : open - 1;
    spans.push_back(
        maskTrace.substr(from, close == std::string::npos ? std::string::npos : close + 4 - from));
  }
  return spans;
}

std::vector<uint8_t> FakeMpuDevice::Commands() const {
  std::vector<uint8_t> out;
  for (const MpuEvent& e : events)
    if (e.kind == MpuEvent::Command) out.push_back(e.byte);
  return out;
}

std::vector<FakeMpuDevice::SentMessage> FakeMpuDevice::SentMessages() const {
  std::vector<SentMessage> messages;
  bool open = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const MpuEvent& e = events[i];
    if (e.kind == MpuEvent::Command) {
      open = e.byte == MpuCommands::SendSystemMessage;
      if (open) messages.push_back({eventTimes[i], {}});
    } else if (open) {
      messages.back().bytes.push_back(e.byte);
    }
  }
  return messages;
}

std::vector<std::vector<uint8_t>> FakeMpuDevice::SentMessageBytes() const {
  std::vector<std::vector<uint8_t>> messages;
  for (SentMessage& m : SentMessages()) messages.push_back(std::move(m.bytes));
  return messages;
}

std::vector<uint8_t> FakeMpuDevice::DataBytes() const {
  std::vector<uint8_t> out;
  for (const MpuEvent& e : events)
    if (e.kind == MpuEvent::Data) out.push_back(e.byte);
  return out;
}

TestProgram::TestProgram(bool colour, bool createWindows) {
  p.screen.Term = &terminal;
  p.screen.Time = &clock;
  p.screen.ColourDisplay = colour;
  p.mpu.Device = &mpu;
  p.mpu.Time = &clock;
  mpu.port = &p.mpu;
  if (createWindows) CreateWindows(p);
}

const Cell& GridCell(const CellGrid& grid, int column, int row) {
  return grid[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
}

std::string GridRow(const CellGrid& grid, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= ScreenColumns; ++c)
    text += static_cast<char>(GridCell(grid, c, row).Char);
  return text;
}

std::string RowText(const Screen& s, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= s.Columns; ++c)
    text += static_cast<char>(CellAt(s, c, row).Char);
  return text;
}

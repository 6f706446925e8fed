#pragma once
// Test doubles for the platform: a clock that jumps, a terminal that plays
// scripted keys and keeps the screen as it stood at each key read, and an
// MPU-401 that records every byte and plays scripted answers.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "midi/mpu_device.h"
#include "screen/screen.h"

class FakeClock final : public Clock {
 public:
  int64_t NowMicros() override { return now; }
  void SleepMicros(int64_t micros) override {
    if (micros <= 0) return;
    now += micros + lateWake;
    lateWake = 0;
  }
  int64_t now = 0;
  int64_t lateWake = 0;  // the next sleep runs this much long, once (a loaded machine)
};

class ScriptedTerminal final : public Terminal {
 public:
  // Queues the characters of a text as keys (Enter as '\r', Escape as '\x1b').
  void Type(std::string_view chars);
  void Press(Key key) { keys.push_back(key); }
  // In the script: a wait with a time limit runs out here with no key (a
  // wait without one passes over it).
  static constexpr Key TimeOut{0xFF, 0xFF};
  void PassTime() { keys.push_back(TimeOut); }

  void Present(const Screen& screen) override;
  bool ReadKey(Key& key, int timeoutMs) override;
  void Bell() override { ++bells; }
  TerminalSize Size() const override { return size; }

  std::deque<Key> keys;
  // The screen as it was each time the program blocked for a key.
  std::vector<CellGrid> atKeyRead;
  // Where the cursor stood (column, row) at each key read.
  std::vector<std::pair<int, int>> cursorAtKeyRead;
  int presents = 0;
  int bells = 0;
  TerminalSize size;  // as the program asks it
  // Keys asked for after the script ran out; each gets Escape.
  int starved = 0;
  // Called whenever the program blocks for a key, before the key is handed over.
  std::function<void(const Screen&)> onKeyRead;
  // This many scripted keys, from the front, count as typed ahead: a poll
  // (timeout 0) takes them, as a held key's repeats wait on a real terminal.
  int typedAhead = 0;

 private:
  const Screen* lastScreen_ = nullptr;
};

// One event at the MPU-401's ports, in order.
struct MpuEvent {
  enum Kind { Command, Data } kind;
  uint8_t byte;
  bool masked;  // the driver's interrupt mask at that moment
  bool operator==(const MpuEvent&) const = default;
};

class FakeMpuDevice final : public MpuDevice {
 public:
  explicit FakeMpuDevice(FakeClock& clock) : clock_(clock) {}

  uint8_t ReadStatus() override;
  uint8_t ReadData() override;
  void WriteData(uint8_t byte) override {
    events.push_back({MpuEvent::Data, byte, Masked()});
    eventTimes.push_back(clock_.now);
  }
  void WriteCommand(uint8_t command) override;

  // Bytes waiting to be read, as if they had come from MIDI In.
  void Incoming(const std::vector<uint8_t>& bytes);
  // Bytes that become readable once the given command has been written.
  void AfterCommand(uint8_t command, const std::vector<uint8_t>& bytes);

  std::vector<uint8_t> Commands() const;
  std::vector<uint8_t> DataBytes() const;
  // The data bytes written after each 0xDF, up to the next command, with the
  // clock at its 0xDF.
  struct SentMessage {
    int64_t at;
    std::vector<uint8_t> bytes;
  };
  std::vector<SentMessage> SentMessages() const;
  // The same messages without their times.
  std::vector<std::vector<uint8_t>> SentMessageBytes() const;

  std::vector<MpuEvent> events;
  std::vector<int64_t> eventTimes;  // the clock at each event
  // The interrupt mask at each status read outside an acknowledge wait: 'm'
  // (runs of them collapsed) or 'u', with each command as "<97>" in between,
  // so the brackets around a receive can be checked.
  std::string maskTrace;
  // Each stretch from the status read before a 0x97 through its 0x96; a
  // receive bracketed as it should be reads "u<97>mu<96>".
  std::vector<std::string> ExclusiveSpans() const;
  // The port behind the interface: gone (the interface then takes no byte),
  // the messages it dropped or could not send, and a cue run once when the bytes waiting run
  // out (the cable pulled in mid-dump, the rest dropped).
  bool Gone() override { return gone; }
  size_t DroppedMessages() override { return dropped; }
  size_t UnsentMessages() override { return unsent; }
  bool gone = false;
  size_t dropped = 0;
  size_t unsent = 0;
  std::function<void()> whenDrained;
  bool acknowledge = true;        // answer each command with 0xFE
  const MpuPort* port = nullptr;  // for recording the interrupt mask
  int64_t idleReadMicros = 100;   // what an empty status read costs
  int statusReads = 0;

 private:
  bool Masked() const { return port != nullptr && port->InterruptsMasked; }
  FakeClock& clock_;
  bool ackPending_ = false;
  std::deque<uint8_t> waiting_;
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> afterCommand_;
};

// A Program wired to the fakes, with the windows created as at start-up
// (or not, for running the whole start-up).
struct TestProgram {
  explicit TestProgram(bool colour = true, bool createWindows = true);
  Program p;
  FakeClock clock;
  ScriptedTerminal terminal;
  FakeMpuDevice mpu{clock};
};

// A cell of a grid, its attribute, and a row as text for comparing whole
// screens; columns and rows count from 1.
const Cell& GridCell(const CellGrid& grid, int column, int row);
inline uint8_t AttrAt(const CellGrid& grid, int column, int row) {
  return GridCell(grid, column, row).Attr;
}
std::string GridRow(const CellGrid& grid, int row, int column = 1, int length = ScreenColumns);
// The same of the screen as it is now.
std::string RowText(const Screen& s, int row, int column = 1, int length = ScreenColumns);

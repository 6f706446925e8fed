#include "formats/midi_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr uint8_t SysexStart = 0xF0, SysexEscape = 0xF7, Meta = 0xFF, EndOfTrack = 0x2F;

bool ChunkIs(std::span<const uint8_t> file, size_t at, const char (&type)[5]) {
  return at + 4 <= file.size() && std::equal(type, type + 4, file.begin() + static_cast<long>(at));
}

uint32_t BigEndian(std::span<const uint8_t> file, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | file[at + static_cast<size_t>(i)];
  return value;
}

// One exclusive message as the file holds it, with the time it is due.
struct TimedMessage {
  uint64_t Tick;
  std::vector<uint8_t> Bytes;
  std::vector<uint32_t> Offsets;
};

class TrackReader {
 public:
  TrackReader(std::span<const uint8_t> file, size_t start, size_t end, ExclusiveStream& out,
              std::vector<TimedMessage>& messages)
      : file_(file), at_(start), end_(end), out_(out), messages_(messages) {}

  bool Read();

 private:
  bool Fail(size_t at, const std::string& what) {
    out_.Error = "MIDI file: " + what + " at byte " + std::to_string(at);
    out_.ErrorOffset = static_cast<long>(at);
    return false;
  }
  bool VariableLength(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= end_) return Fail(at_, "the track ends inside a number");
      const uint8_t byte = file_[at_++];
      value = value << 7 | (byte & 0x7Fu);
      if ((byte & 0x80) == 0) return true;
    }
    return Fail(at_, "a number longer than four bytes");
  }
  // The data of an F0 or F7 event: a new message, or the rest of an open one.
  void Exclusive(uint8_t status, size_t statusAt, size_t from, size_t to) {
    const bool continues = status == SysexEscape && open_;
    if (!continues) {
      // An F7 event outside a message carries bytes as they are; only those
      // that hold a message matter here.
      if (status == SysexEscape && (from == to || file_[from] != SysexStart)) return;
      messages_.push_back({tick_, {}, {}});
      if (status == SysexStart) {
        messages_.back().Bytes.push_back(SysexStart);
        messages_.back().Offsets.push_back(static_cast<uint32_t>(statusAt));
      }
    }
    TimedMessage& message = messages_.back();
    message.Bytes.insert(message.Bytes.end(), file_.begin() + static_cast<long>(from),
                         file_.begin() + static_cast<long>(to));
    message.Offsets.reserve(message.Bytes.size());
    for (size_t i = from; i < to; ++i) message.Offsets.push_back(static_cast<uint32_t>(i));
    open_ = to == from ? open_ || !continues : file_[to - 1] != SysexEscape;
  }

  std::span<const uint8_t> file_;
  size_t at_, end_;
  ExclusiveStream& out_;
  std::vector<TimedMessage>& messages_;
  uint64_t tick_ = 0;
  bool open_ = false;  // the last message still waits for its F7
};

bool TrackReader::Read() {
  uint8_t running = 0;
  while (at_ < end_) {
    uint32_t delta = 0;
    if (!VariableLength(delta)) return false;
    tick_ += delta;
    if (at_ >= end_) return Fail(at_, "the track ends before an event");
    const size_t statusAt = at_;
    uint8_t status = file_[at_];
    if (status >= 0x80) {
      ++at_;
    } else if (running == 0) {
      return Fail(at_, "a data byte without a status");
    } else {
      status = running;
    }
    if (status == Meta || status == SysexStart || status == SysexEscape) {
      running = 0;
      uint8_t type = 0;
      if (status == Meta) {
        if (at_ >= end_) return Fail(at_, "the track ends inside an event");
        type = file_[at_++];
      }
      uint32_t length = 0;
      if (!VariableLength(length)) return false;
      if (length > end_ - at_) return Fail(statusAt, "an event longer than its track");
      if (status != Meta) Exclusive(status, statusAt, at_, at_ + length);
      at_ += length;
      if (status == Meta && type == EndOfTrack) return true;
      continue;
    }
    if (status > SysexStart) return Fail(statusAt, "a system message that a file cannot hold");
    running = status;
    const size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (data > end_ - at_) return Fail(statusAt, "the track ends inside an event");
    at_ += data;
  }
  return true;
}
}  // namespace

bool LooksLikeMidiFile(std::span<const uint8_t> file) {
  return ChunkIs(file, 0, "MThd");
}

ExclusiveStream MidiFileExclusive(std::span<const uint8_t> file) {
  ExclusiveStream out;
  auto fail = [&](size_t at, const std::string& what) {
    out.Error = "MIDI file: " + what + " at byte " + std::to_string(at);
    out.ErrorOffset = static_cast<long>(at);
    return out;
  };
  if (!LooksLikeMidiFile(file) || file.size() < 14) return fail(0, "no whole header");
  const uint32_t headerLength = BigEndian(file, 4, 4);
  if (headerLength < 6 || headerLength > file.size() - 8) return fail(4, "a broken header");
  const uint32_t format = BigEndian(file, 8, 2);
  if (format > 1) {
    out.Error = "a MIDI file of format " + std::to_string(format) + ", not 0 or 1";
    out.ErrorOffset = 8;
    return out;
  }
  std::vector<TimedMessage> messages;
  size_t at = 8 + headerLength;
  int track = 0;
  while (at < file.size()) {
    if (file.size() - at < 8) return fail(at, "a chunk cut short");
    const uint32_t length = BigEndian(file, at + 4, 4);
    if (length > file.size() - at - 8) return fail(at, "a chunk longer than the file");
    if (ChunkIs(file, at, "MTrk")) {
      // Every track's messages stay in their order; tracks merge by time.
      const size_t first = messages.size();
      if (!TrackReader(file, at + 8, at + 8 + length, out, messages).Read()) return out;
      std::inplace_merge(messages.begin(), messages.begin() + static_cast<long>(first),
                         messages.end(), [](const TimedMessage& left, const TimedMessage& right) {
                           return left.Tick < right.Tick;
                         });
      ++track;
    }
    at += 8 + length;
  }
  if (messages.empty()) {
    out.Error = track == 0 ? "a MIDI file with no track" : "a MIDI file with no exclusive messages";
    return out;
  }
  size_t total = 0;
  for (const TimedMessage& m : messages) total += m.Bytes.size();
  out.Bytes.reserve(total);
  out.Offsets.reserve(total);
  for (const TimedMessage& m : messages) {
    out.Bytes.insert(out.Bytes.end(), m.Bytes.begin(), m.Bytes.end());
    out.Offsets.insert(out.Offsets.end(), m.Offsets.begin(), m.Offsets.end());
  }
  return out;
}

#include "midi/logging_link.h"

#include "midi/midi_bytes.h"

namespace {
// Length of a message that starts with this status byte; 0 for exclusive.
size_t MessageLength(uint8_t status) {
  return status == Midi::SysEx ? 0 : 1 + static_cast<size_t>(Midi::DataBytes(status));
}
}  // namespace

LoggingLink::LoggingLink(MidiLink& inner, Clock& clock, std::FILE* out, uint8_t device)
    : inner_(inner), clock_(clock), out_(out), start_(clock.NowMicros()) {
  std::fprintf(out_,
               "# torvanellix MIDI log: the synthesizer on basic channel %d, device number %02X\n",
               device + 1, device);
  std::fflush(out_);
}

void LoggingLink::Send(const uint8_t* bytes, size_t count) {
  Line("out", bytes, count);
  inner_.Send(bytes, count);
  NoteCount("unsent", inner_.UnsentMessages(), unsentLogged_);
}

size_t LoggingLink::Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) {
  const size_t received = inner_.Receive(buffer, max, timeoutMicros);
  // Drops happened before what comes out now: what came after them follows.
  NoteDropped();
  // Thru's own sends fail without a Send of ours.
  NoteCount("unsent", inner_.UnsentMessages(), unsentLogged_);
  for (size_t i = 0; i < received; ++i) Take(buffer[i]);
  return received;
}

bool LoggingLink::Gone() {
  const bool gone = inner_.Gone();
  if (gone && !goneLogged_) {
    goneLogged_ = true;
    NoteDropped();
    Line("gone", nullptr, 0);
  }
  return gone;
}

void LoggingLink::NoteDropped() {
  NoteCount("dropped", inner_.DroppedMessages(), droppedLogged_);
}

void LoggingLink::NoteCount(const char* what, size_t count, size_t& logged) {
  if (count == logged) return;
  Stamp(what);
  std::fprintf(out_, " %zu\n", count - logged);
  std::fflush(out_);
  logged = count;
}

void LoggingLink::Stamp(const char* what) {
  const int64_t elapsedMicros = clock_.NowMicros() - start_;
  std::fprintf(out_, "%lld.%03lld %s", static_cast<long long>(elapsedMicros / 1'000'000),
               static_cast<long long>(elapsedMicros / 1000 % 1000), what);
}

void LoggingLink::Line(const char* direction, const uint8_t* bytes, size_t count) {
  Stamp(direction);
  for (size_t i = 0; i < count; ++i) std::fprintf(out_, " %02X", bytes[i]);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void LoggingLink::Flush() {
  if (count_ > 0) Line("in", message_.data(), count_);
  count_ = 0;
}

void LoggingLink::Take(uint8_t byte) {
  if (byte >= 0xF8) {
    Line("in", &byte, 1);  // real-time bytes stand alone, even inside a message
    return;
  }
  if (byte >= 0x80 && !(inExclusive_ && byte == 0xF7)) {
    Flush();  // a status byte ends whatever came before, complete or not
    inExclusive_ = byte == 0xF0;
    expected_ = MessageLength(byte);
    runningStatus_ = byte < 0xF0 ? byte : 0;
  } else if (count_ == 0 && !inExclusive_) {
    if (runningStatus_ == 0) {
      Line("in", &byte, 1);  // a stray data byte is shown as it came
      return;
    }
    message_[count_++] = runningStatus_;
    expected_ = MessageLength(runningStatus_);
  }
  if (count_ == message_.size()) Flush();  // an overlong exclusive goes out in pieces
  message_[count_++] = byte;
  if (byte == 0xF7) inExclusive_ = false;
  if ((expected_ != 0 && count_ == expected_) || byte == 0xF7) Flush();
}

#pragma once
// Writes every MIDI message in and out to a file, one line each: seconds since
// start, direction, hex bytes, after a first line starting with '#' that names
// the synthesizer's device. It sits between the software MPU-401 and a link.
// What the link lost shows too: "dropped N" for messages its full buffer could
// not take, "unsent N" for messages it could not send, "gone" once its port
// has gone away.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "midi/midi_link.h"
#include "time/clock.h"

class LoggingLink final : public MidiLink {
 public:
  // device: the device number of the messages sent (the basic channel less one).
  LoggingLink(MidiLink& inner, Clock& clock, std::FILE* out, uint8_t device);
  // A message still coming in is written as far as it came.
  ~LoggingLink() override { Flush(); }
  LoggingLink(const LoggingLink&) = delete;
  LoggingLink& operator=(const LoggingLink&) = delete;

  void Send(const uint8_t* bytes, size_t count) override;
  size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) override;
  void ExclusiveInputChanged(bool on) override { inner_.ExclusiveInputChanged(on); }
  // Messages the inner link passes on by itself show only as "in".
  bool ForwardThru(bool on) override { return inner_.ForwardThru(on); }
  bool Gone() override;
  size_t DroppedMessages() override { return inner_.DroppedMessages(); }
  size_t UnsentMessages() override { return inner_.UnsentMessages(); }

 private:
  void Line(const char* direction, const uint8_t* bytes, size_t count);
  void NoteDropped();
  // A line with how much a count of the link's grew since it was last logged.
  void NoteCount(const char* what, size_t count, size_t& logged);
  void Stamp(const char* what);
  void Take(uint8_t byte);
  void Flush();

  MidiLink& inner_;
  Clock& clock_;
  std::FILE* out_;
  int64_t start_;
  // The incoming message being put together from the bytes as they come.
  std::array<uint8_t, 512> message_{};
  size_t count_ = 0;
  size_t expected_ = 0;  // length of a channel or common message; 0 for exclusive
  uint8_t runningStatus_ = 0;
  bool inExclusive_ = false;
  size_t droppedLogged_ = 0;
  size_t unsentLogged_ = 0;
  bool goneLogged_ = false;
};

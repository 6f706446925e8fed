#pragma once
// A MIDI connection under the software MPU-401: a real port through RtMidi,
// or the built-in virtual D-50.
#include <cstddef>
#include <cstdint>

class MidiLink {
 public:
  virtual ~MidiLink() = default;
  // Sends one complete MIDI message (an exclusive message from F0 to F7, or a
  // channel or real-time message).
  virtual void Send(const uint8_t* bytes, size_t count) = 0;
  // Moves up to max bytes that have arrived from MIDI In into buffer, waiting
  // up to timeoutMicros for the first one; returns how many were moved.
  virtual size_t Receive(uint8_t* buffer, size_t max, int64_t timeoutMicros) = 0;
  // The interface tells the link when exclusive messages start and stop being
  // passed to the computer; the virtual synthesizer uses it to play a dump
  // the way a user at the instrument would start one.
  virtual void ExclusiveInputChanged(bool /*on*/) {}
  // Asks the link to pass channel messages from MIDI In to MIDI Out itself, as
  // they arrive, so that MIDI Thru works while nobody polls the interface.
  // False when it cannot; the interface then forwards what it reads.
  virtual bool ForwardThru(bool /*on*/) { return false; }
  // True once the port has gone away (its server stopped, its cable was
  // pulled out): nothing more arrives, and a Receive returns at once. A link
  // that cannot go away never is.
  virtual bool Gone() { return false; }
  // Whole messages that arrived while the link's buffer was full and were
  // dropped, since the link opened.
  virtual size_t DroppedMessages() { return 0; }
  // Whole messages that could not be sent (the system's queue full, the port
  // closed), since the link opened.
  virtual size_t UnsentMessages() { return 0; }
};

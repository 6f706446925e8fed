#include "editor/request_patch.h"

#include <string>

namespace {
void ShowOnPromptRow(Screen& s, const std::string& text) {
  PlaceCursor(s, 5, 25);
  WriteText(s, text);
  FlushKeys(s);
  GetKey(s);
}
}  // namespace

void RequestCurrentPatch(Screen& s, MpuPort& port, const MidiSettings& midi,
                         PatchImage& editBuffer) {
  // Both halves land in a scratch image first: an answer that stops short or
  // fails its checksum must not leave the editor with any of it.
  PatchImage received = editBuffer;
  Present(s);
  TransferHooks hooks;
  hooks.Idle = [&s] { Present(s); };
  switch (RequestTemporaryPatch(port, midi.Device, received, hooks).Status) {
    case TransferStatus::Complete:
      editBuffer = received;
      return;
    case TransferStatus::NoAnswer: {
      // The basic channel the synthesizer must be set to: the one in use.
      const int channel = midi.Device % 16 + 1;
      ShowOnPromptRow(s, std::string("NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: ") +
                             static_cast<char>('0' + channel / 10) +
                             static_cast<char>('0' + channel % 10) + "   MIDI-3  Exclu: ON ? ");
      return;
    }
    case TransferStatus::NotSent:
      ShowOnPromptRow(s,
                      "REQUEST NOT SENT! - the MIDI interface is not responding.  Hit any key...");
      return;
    case TransferStatus::Damaged:
      ShowOnPromptRow(s,
                      "MIDI DATA DAMAGED!  Bad checksum - Edit Buffer unchanged.  Hit any key...");
      return;
    default:
      ShowOnPromptRow(s, "PATCH NOT RECEIVED COMPLETELY! - Edit Buffer unchanged.  Hit any key...");
      return;
  }
}

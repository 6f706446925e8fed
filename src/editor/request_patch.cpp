#include "editor/request_patch.h"

#include <string>

namespace {
void ShowOnPromptRow(Screen& screen, const std::string& text) {
  PlaceCursor(screen, 5, 25);
  WriteText(screen, text);
  FlushKeys(screen);
  GetKey(screen);
}
}  // namespace

void RequestCurrentPatch(Screen& screen, MpuPort& port, const MidiSettings& midi,
                         PatchImage& editBuffer) {
  // Both halves land in a scratch image first: an answer that stops short or
  // fails its checksum must not leave the editor with any of it.
  PatchImage received = editBuffer;
  Present(screen);
  TransferHooks hooks;
  hooks.Idle = [&screen] { Present(screen); };
  switch (RequestTemporaryPatch(port, midi.Device, received, hooks).Status) {
    case TransferStatus::Complete:
      editBuffer = received;
      return;
    case TransferStatus::NoAnswer: {
      // The basic channel the synthesizer must be set to: the one in use.
      const int channel = midi.Device % 16 + 1;
      ShowOnPromptRow(screen, std::string("NOT RECEIVING PATCH! - Is MIDI-1  BasicCH: ") +
                                  static_cast<char>('0' + channel / 10) +
                                  static_cast<char>('0' + channel % 10) +
                                  "   MIDI-3  Exclu: ON ? ");
      return;
    }
    case TransferStatus::NotSent:
      ShowOnPromptRow(screen,
                      "REQUEST NOT SENT! - the MIDI interface is not responding.  Hit any key...");
      return;
    case TransferStatus::Damaged:
      ShowOnPromptRow(screen,
                      "MIDI DATA DAMAGED!  Bad checksum - Edit Buffer unchanged.  Hit any key...");
      return;
    default:
      ShowOnPromptRow(screen,
                      "PATCH NOT RECEIVED COMPLETELY! - Edit Buffer unchanged.  Hit any key...");
      return;
  }
}

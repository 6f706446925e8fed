#include "cli/midi_connection.h"

#include "cli/virtual_bank.h"
#include "midi/rtmidi_link.h"

bool OpenMidiConnection(const Options& options, Clock& clock, MidiConnection& c,
                        std::string& error) {
  const auto device = static_cast<uint8_t>(options.Device - 1);
  MidiLink* link = nullptr;
  if (options.Midi == "virtual") {
    c.Synthesizer = std::make_unique<VirtualD50>(
        clock, VirtualD50Options{.Paced = options.VirtualPaced, .Device = device});
    if (!options.VirtualBank.empty() &&
        !LoadVirtualBank(options.VirtualBank, *c.Synthesizer, error))
      return false;
    link = c.Synthesizer.get();
  } else {
    c.Port = OpenRtMidiLink(options.Midi, options.MidiApi, c.LinkError);
    link = c.Port.get();
  }
  if (!options.MidiLog.empty() && link != nullptr) {
    c.LogFile.reset(std::fopen(options.MidiLog.c_str(), "w"));
    if (c.LogFile == nullptr) {
      error = "cannot write the MIDI log " + options.MidiLog;
      return false;
    }
    c.Logging = std::make_unique<LoggingLink>(*link, clock, c.LogFile.get(), device);
    link = c.Logging.get();
  }
  if (link != nullptr)
    c.Mpu = std::make_unique<SoftMpu>(*link, clock,
                                      options.WirePaced ? WirePacing::On : WirePacing::Off);
  return true;
}

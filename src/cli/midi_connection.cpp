#include "cli/midi_connection.h"

#include "cli/virtual_bank.h"
#include "midi/rtmidi_link.h"

Outcome<> OpenMidiConnection(const Options& options, Clock& clock, MidiConnection& c) {
  const auto device = static_cast<uint8_t>(options.Device - 1);
  MidiLink* link = nullptr;
  if (options.Midi == "virtual") {
    c.Synthesizer = std::make_unique<VirtualD50>(
        clock, VirtualD50Options{.Paced = options.VirtualPaced, .Device = device});
    if (!options.VirtualBank.empty()) {
      Outcome<> loaded = LoadVirtualBank(options.VirtualBank, *c.Synthesizer);
      if (!loaded.Ok()) return loaded;
    }
    link = c.Synthesizer.get();
  } else {
    Outcome<std::unique_ptr<MidiLink>> port = OpenRtMidiLink(options.Midi, options.MidiApi);
    c.Port = std::move(port.Value);
    c.LinkError = std::move(port.Error);
    link = c.Port.get();
  }
  if (!options.MidiLog.empty() && link != nullptr) {
    c.LogFile.reset(std::fopen(options.MidiLog.c_str(), "w"));
    if (c.LogFile == nullptr) return {.Error = "cannot write the MIDI log " + options.MidiLog};
    c.Logging = std::make_unique<LoggingLink>(*link, clock, c.LogFile.get(), device);
    link = c.Logging.get();
  }
  if (link != nullptr)
    c.Mpu = std::make_unique<SoftMpu>(*link, clock,
                                      options.WirePaced ? WirePacing::On : WirePacing::Off);
  return {};
}

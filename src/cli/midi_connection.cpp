#include "cli/midi_connection.h"

#include "cli/virtual_bank.h"
#include "midi/rtmidi_link.h"

Outcome<> OpenMidiConnection(const Options& options, Clock& clock, MidiConnection& connection) {
  const auto device = static_cast<uint8_t>(options.Device - 1);
  MidiLink* link = nullptr;
  if (options.Midi == "virtual") {
    connection.Synthesizer = std::make_unique<VirtualD50>(
        clock, VirtualD50Options{.Paced = options.VirtualPaced, .Device = device});
    if (!options.VirtualBank.empty()) {
      Outcome<> loaded = LoadVirtualBank(options.VirtualBank, *connection.Synthesizer);
      if (!loaded.Ok()) return loaded;
    }
    link = connection.Synthesizer.get();
  } else {
    Outcome<std::unique_ptr<MidiLink>> port = OpenRtMidiLink(options.Midi, options.MidiApi);
    connection.Port = std::move(port.Value);
    connection.LinkError = std::move(port.Error);
    link = connection.Port.get();
  }
  if (!options.MidiLog.empty() && link != nullptr) {
    connection.LogFile.reset(std::fopen(options.MidiLog.c_str(), "w"));
    if (connection.LogFile == nullptr)
      return {.Error = "cannot write the MIDI log " + options.MidiLog};
    connection.Logging =
        std::make_unique<LoggingLink>(*link, clock, connection.LogFile.get(), device);
    link = connection.Logging.get();
  }
  if (link != nullptr)
    connection.Mpu = std::make_unique<SoftMpu>(
        *link, clock, options.WirePaced ? WirePacing::On : WirePacing::Off);
  return {};
}

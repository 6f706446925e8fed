#include "shell/options.h"

#include <cctype>

namespace {
bool IsApi(const std::string& api) {
  return api == "alsa" || api == "jack" || api == "core" || api == "winmm";
}

// A whole decimal number from low to high, nothing else.
bool NumberIn(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

bool OnOrOff(const std::string& text, const char* option, bool& out, std::string& error) {
  if (text != "on" && text != "off") {
    error = std::string(option) + " takes on or off";
    return false;
  }
  out = text == "on";
  return true;
}

constexpr const char* DeviceRange = "a basic channel from 1 to 16";
}  // namespace

std::string UsageText() {
  return "usage: torvanellix [--midi PORT|virtual|list] [--midi-api alsa|jack|core|winmm]\n"
         "                   [--device N] [--send-pause MS] [--midi-log FILE]\n"
         "                   [--virtual-bank FILE] [--virtual-pacing on|off]\n"
         "                   [--wire-pacing on|off] [--drive A=DIR]...\n"
         "                   [--mono] [--help] [--version]\n"
         "\n"
         "  --midi PORT       a MIDI port for input and output: a number from --midi list\n"
         "                    or part of its name; \"virtual\" (the default) is the\n"
         "                    built-in virtual D-50, \"list\" lists the ports and ends\n"
         "  --midi-api API    the MIDI system to use\n"
         "  --device N        the D-50's basic channel, 1 (the default) to 16; every message\n"
         "                    sent carries device number N-1, as the synthesizer expects\n"
         "  --send-pause MS   the pause between the packets of a bank sent, 20 to 1000 ms\n"
         "                    (100 by default)\n"
         "  --midi-log FILE   write every MIDI message in and out to FILE, in hex\n"
         "  --virtual-bank F  fill the virtual D-50's memory from a bank file in any layout\n"
         "  --virtual-pacing  on (the default): the virtual D-50 at MIDI wire speed;\n"
         "                    off: as fast as the program takes it\n"
         "  --wire-pacing     on (the default): what is sent keeps MIDI speed, with 20 ms\n"
         "                    at least between messages; off is for tests only\n"
         "  --drive L=DIR     the directory that drive letter A, B or C stands for\n"
         "  --mono            monochrome colours (also when NO_COLOR is set)\n"
         "\n"
         "environment:\n"
         "  TORVANELLIX_MIDI    the port when --midi is not given\n"
         "  TORVANELLIX_DEVICE  the basic channel when --device is not given\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error,
                  const Environment& environment) {
  bool midiGiven = false, deviceGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      const auto eq = arg.find('=');
      if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        out = arg.substr(eq + 1);
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    const std::string name = arg.substr(0, arg.find('='));
    if (name == "--help" || name == "-h") {
      options.Help = true;
    } else if (name == "--version") {
      options.Version = true;
    } else if (name == "--mono") {
      options.Monochrome = true;
    } else if (name == "--midi") {
      midiGiven = true;
      if (!value(options.Midi)) return false;
      if (options.Midi.empty()) {
        error = "--midi needs a port, \"virtual\" or \"list\"";
        return false;
      }
    } else if (name == "--midi-api") {
      if (!value(options.MidiApi)) return false;
      if (!IsApi(options.MidiApi)) {
        error = "unknown MIDI API '" + options.MidiApi + "'";
        return false;
      }
    } else if (name == "--midi-log") {
      if (!value(options.MidiLog)) return false;
    } else if (name == "--virtual-bank") {
      if (!value(options.VirtualBank)) return false;
    } else if (name == "--virtual-pacing" || name == "--wire-pacing") {
      std::string pacing;
      if (!value(pacing)) return false;
      bool& paced = name == "--wire-pacing" ? options.WirePaced : options.VirtualPaced;
      if (!OnOrOff(pacing, name.c_str(), paced, error)) return false;
    } else if (name == "--device") {
      deviceGiven = true;
      std::string device;
      if (!value(device)) return false;
      if (!NumberIn(device, 1, 16, options.Device)) {
        error = "--device takes " + std::string(DeviceRange) + ", not '" + device + "'";
        return false;
      }
    } else if (name == "--send-pause") {
      std::string pause;
      if (!value(pause)) return false;
      if (!NumberIn(pause, MinBankPauseMs, MaxBankPauseMs, options.SendPauseMs)) {
        error = "--send-pause takes milliseconds from " + std::to_string(MinBankPauseMs) + " to " +
                std::to_string(MaxBankPauseMs) + ", not '" + pause + "'";
        return false;
      }
    } else if (name == "--drive") {
      std::string spec;
      if (!value(spec)) return false;
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
      if (spec.size() < 3 || spec[1] != '=' || letter < 'A' || letter > 'C') {
        error = "--drive takes A=DIR, B=DIR or C=DIR";
        return false;
      }
      options.Drives.Directories[static_cast<size_t>(letter - 'A')] = spec.substr(2);
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // The environment fills in what the command line left; an empty variable
  // counts as unset.
  auto variable = [&](const char* name) -> std::string {
    const char* text = environment ? environment(name) : nullptr;
    return text != nullptr ? text : "";
  };
  if (const std::string midi = variable(MidiVariable); !midiGiven && !midi.empty())
    options.Midi = midi;
  if (const std::string device = variable(DeviceVariable);
      !deviceGiven && !device.empty() && !NumberIn(device, 1, 16, options.Device)) {
    error = std::string(DeviceVariable) + " must be " + DeviceRange + ", not '" + device + "'";
    return false;
  }
  return true;
}
